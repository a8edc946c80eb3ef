// The thin driver layer over one boat: throttle and rudder on the boat's
// powerboat body, the scene's notices at the boat, and whether the hull
// touches the ground.
//
// The boat is borrowed from the game scene, which outlives the drivers; it
// is assigned after construction and may be nullptr, in which case every
// control does nothing and every reading is 0.
#pragma once

#include "core/NonRefInterfacedObject.h"
#include "core/VectorMath.h"

#include <cstdint>

class TBoat;
class TPowerBoat;

// Notice kinds a driver reads at its boat.
inline constexpr uint32_t NoticeLaneChange = 1;
inline constexpr uint32_t NoticePulse = 4;

class TCybernetes : public TNonRefInterfacedObject {
public:
    // Clamped to -1 .. 1 by the powerboat; a boat running forward faster
    // than 7 keeps at least 0.001.
    void SetThrottle(float value);
    float GetThrottle() const;
    // Radians of rudder; read back as the rudders' mean angle.
    void SetSteering(float value);
    float GetSteering() const;
    // Whether the hull's approximation touches something of collision layer
    // 0 with the boat's object collisions switched off for the question.
    bool IsTouchingObstacle() const;
    // The OR of the kinds of the scene's notices that cover the boat.
    void RefreshNotices();

    TPowerBoat* GetPowerBoat() const;
    // The body's speed, m/s, and the same signed by its direction along the
    // boat's X axis.
    float GetSpeed() const;
    float GetSignedSpeed() const;
    TVec3 GetVelocity() const;

    TBoat* Boat = nullptr;     // borrowed
    uint32_t NoticeFlags = 0;  // refreshed at every step's start
};
