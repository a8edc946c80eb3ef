// A place where a race fills a crate: a plain record the game scene owns.
#pragma once

#include "core/VectorMath.h"

namespace XMLGameScenes {
class TXMLPickUpSpotType;
}

struct TPickUpSpot {
    explicit TPickUpSpot(const XMLGameScenes::TXMLPickUpSpotType& entry);

    // Becoming free records the time in EmptiedAt.
    void SetOccupied(bool on, double sessionTime);

    TVec3 Position{0, 0, 0};
    int Kind = 2;  // 1 nitro (the entry's Nitro set true), 2 item
    bool Static = false;
    bool Occupied = false;
    double EmptiedAt = 0;  // session time when its crate was taken
};
