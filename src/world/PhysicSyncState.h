// The motion of one network-driven object as a physics-sync message carries
// it. Declared here so that a player can fill it from its boat; the message
// class of network play (flow/NetMessage.h) derives from it.
#pragma once

#include "core/VectorMath.h"

#include <cstdint>

struct TPhysicSyncState {
    uint8_t Kind = 0;     // 0 full state with controls, 1 full state, 2 position and velocity only
    uint8_t NetId = 0;    // the object's net id
    float TimeStamp = 0;  // the sender's net clock, seconds
    TVec3 Position;
    TVec3 Velocity;             // world space
    TVec3 LinearAcceleration;   // the body's term, as it is
    TVec3 AngularVelocity;      // body space
    TVec3 AngularAcceleration;  // the body's term, as it is
    TVec3 AxisY;                // local Y axis
    TVec3 AxisZ;                // local Z axis
    float Throttle = 0;         // -1 .. 1
    float Steering = 0;         // rudder angle, radians
    bool Nitro = false;
};
