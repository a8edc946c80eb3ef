// A self-propelled floating body that runs at a set depth under the water
// surface along a horizontal heading, held there by stabiliser fins for
// depth, yaw and roll.
//
// Made by CreatePhysicalObject from a "torpedo" file or copied from such a
// prototype through AssignParams. Its fins and motor act at the ends of its
// first probe, so a torpedo without probes is refused when read. The game
// world sets the thrust and the depth and calls SetHeading between steps.
// Never falls asleep by itself. A step allocates nothing.
#pragma once

#include "physics/BuoyObject.h"

class TXMLTorpedoType;

class TTorpedoObject : public TBuoyObject {
public:
    explicit TTorpedoObject(TSceneNode* node);

    // The floating body, then StabilizerArea and RollStabilizerArea. An
    // element without a Buoy raises EEngineError naming the element and
    // leaves the torpedo as it was.
    void ReadFromXml(const TXMLTorpedoType& element);
    // A prototype that is not a torpedo raises EEngineError "TTorpedo.
    // AssignParams: parameter must be torpedo". Copies thrust, both areas,
    // depth and heading.
    void AssignParams(const TRigidBody& source) override;
    // The horizontal part of the vector, normalised; a vector without one
    // keeps the old heading.
    void SetHeading(const TVec3& heading);
    void ApplyForces() override;
    // The floating body's resistance once the torpedo has been in the water.
    void ApplyVehicleForces() override;

    bool NotYetInWater = true;
    float Thrust = 0;          // N; 0 for good once the tail leaves the water after running
    float StabilizerArea = 0;  // depth and yaw fins, m^2
    float RollStabilizerArea = 0;
    float Depth = 0.5f;      // of the body origin below the water level, m
    TVec3 Heading{1, 0, 0};  // world, horizontal, unit
};
