// A mooring place of a civil boat: a point on the water with a heading, what
// a boat moored there waits for and what it does when it leaves.
//
// Owned by its traffic entry (TCivilianProxy); it owns its unparented node
// "Civ" and borrows the boat moored to it, which the entry's civilian owns.
#pragma once

#include "core/SceneNode.h"
#include "core/VectorMath.h"

#include <cstdint>
#include <memory>

class TBoat;

class TAnchorage final {
public:
    // WaitFor: when a moored boat leaves.
    enum : uint8_t { wfAtOnce = 0, wfForEver = 1, wfSessionClock = 2, wfAfterArrival = 3 };
    // Action: what it does then.
    enum : uint8_t { acSailOn = 0, acLeaveGame = 1, acReborn = 2 };

    // At (x, y) on the water surface, turned by angle degrees about Z.
    TAnchorage(float x, float y, float angle, uint8_t waitFor, uint8_t action, float time);
    TAnchorage(const TAnchorage&) = delete;
    TAnchorage& operator=(const TAnchorage&) = delete;

    TVec3 GetPosition() const { return Node->GetWorldPosition(); }
    TVec3 GetXAxis() const { return Node->GetWorldXAxis(); }

    std::unique_ptr<TSceneNode> Node;  // "Civ", no parent
    uint8_t WaitFor = wfAtOnce;
    uint8_t Action = acSailOn;
    float Time = 0;
    TBoat* Boat = nullptr;  // moored here; borrowed
};
