// One engine and propeller of a powerboat: a normalised engine speed that
// spins up against the propeller's load, and the thrust the propeller gives
// while it is in the water.
//
// Owned by its TPowerBoat, which it borrows back (never without one). The
// boat's operations set the throttle and the four flags; the game world
// reads the turns, the propeller turns and the flags for sound and trails.
#pragma once

#include "core/VectorMath.h"

class TPowerBoat;
class TXMLPropulsionType;

class TBoatPropulsion {
public:
    // Reads the element, with the format's defaults for what it lacks.
    // Without a boat: EAssertionFailed.
    TBoatPropulsion(TPowerBoat* boat, const TXMLPropulsionType& element);
    // Every parameter, the throttle and the turns of the source; the flags
    // start false.
    TBoatPropulsion(TPowerBoat* boat, const TBoatPropulsion& source);
    TBoatPropulsion(const TBoatPropulsion&) = delete;
    TBoatPropulsion& operator=(const TBoatPropulsion&) = delete;

    // Throttle := clamp(value, idle throttle, 1).
    void SetThrottle(float value);
    // The engine over dt seconds, then the thrust on the boat.
    void Update(float dt);

    bool InWater = false;      // the propeller was at least partly under water in the last step
    float PropellerTurns = 0;  // turns x clutch engagement of the last step
    float PropellerRadius = 0.15f;
    float LoadCoefficient = 0;
    float NitroLoadCoefficient = 0;
    float EngineFriction = 2;
    float EngineTorque = 2;
    float Throttle = 0;  // 0 .. 1
    float IdleThrottle = 0;
    float Inertia = 0.5f;
    float PropellerInertia = 2;  // extra inertia per unit of load
    float ClutchTurns = 0.2f;
    float IdlingTurns = 0.1f;
    float MaxLoadTurns = 0.7f;
    float Turns = 0;  // normalised engine speed
    float MaxNitroTurns = 0.7f;
    float UpgradedMaxThrust = 0;
    float ThrustRudderTransform = 0.05f;
    float UpgradedThrustRudderTransform = 0.05f;
    float MaxThrust = 0;
    TVec3 SteeringAxis;       // the rudder angle turns the thrust about it
    TVec3 PropellerPosition;  // body space
    TVec3 Thrust;             // of the last step, body space
    TVec3 ThrustDirection;    // unit
    TPowerBoat* Boat;
    bool MotorUpgrade = false;
    bool RudderUpgrade = false;
    bool Nitro = false;
    bool Reverse = false;
};
