// One rudder blade of a powerboat: a side force from the water flowing past
// it at its angle, and an angle that centres itself when no input holds it.
//
// Owned by its TPowerBoat, which it borrows back (never without one). The
// game world reads the maximum angle and the position.
#pragma once

#include "core/VectorMath.h"

class TPowerBoat;
class TXMLRudderType;

class TRudder {
public:
    // Without a boat: EAssertionFailed.
    TRudder(TPowerBoat* boat, const TXMLRudderType& element);
    // Position, return rate, area and maximum angle; the angle starts at 0.
    TRudder(TPowerBoat* boat, const TRudder& source);
    TRudder(const TRudder&) = delete;
    TRudder& operator=(const TRudder&) = delete;

    // Holds the clamped angle for the coming step.
    void SetAngle(float angle);
    // The side force, then the centring.
    void Update(float dt);

    TPowerBoat* Boat;
    bool AngleSet = false;  // set by SetAngle for one step
    TVec3 Position;         // body space
    float ReturnRate = 1;   // 1 / ReturnFactor, 1 for a factor of 0
    float Angle = 0;        // radians
    float Area = 0;         // m^2
    float MaxAngle = 0;     // radians
};
