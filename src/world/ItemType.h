// The kinds of item a player can pick up and launch.
#pragma once

#include <cstdint>

enum TItemType : uint8_t {
    itNone = 0,
    itMine = 1,
    itTorpedo = 2,
    itDragnet = 3,
    itMissile = 4,
    itBalloonBomb = 5,
    itFrogBomb = 6,
    itPulse = 7,
    itDepthCharge = 8,
    itFakeCrate = 9,
};
