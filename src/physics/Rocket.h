// A floating body that flies weightless along a flight direction while its
// burn lasts, turning that direction towards a target at a limited rate,
// and that stops its motor when it first touches the water.
//
// Made by CreatePhysicalObject from a "rocket" file (a BuoyObject element)
// or copied from such a prototype through AssignParams. Its motor pushes at
// the nose of its first probe, so a rocket without probes is refused when
// read. The game world sets the burn time and the thrust and calls Launch;
// the targets are borrowed and must outlive the burn (or the rocket is
// launched again without them). Never falls asleep by itself. A step
// allocates nothing.
#pragma once

#include "physics/BuoyObject.h"

class TXMLBuoyObjectType;

class TRocket : public TBuoyObject {
public:
    explicit TRocket(TSceneNode* node);

    // TBuoyObject::ReadFromXml; an element without a Buoy raises
    // EEngineError naming the element and leaves the rocket as it was.
    void ReadFromXml(const TXMLBuoyObjectType& element);
    // A prototype that is not a rocket raises EEngineError "TRocket.
    // AssignParams: parameter must be rocket". Copies burn time and thrust.
    void AssignParams(const TRigidBody& source) override;
    // Arms the burn and points the flight along the node's X axis. Either
    // target may be nullptr; with a node and no body the rocket aims at the
    // node, with both it leads the body's motion.
    void Launch(TSceneNode* targetNode, TRigidBody* targetBody);
    void ApplyForces() override;
    // In the water the floating body's; in the air the first probe's
    // resistance, body drag and the tail fins.
    void ApplyVehicleForces() override;

    // The flight direction turned towards the aim point by the rate for the
    // distance d to the target: 0.04 rad close to it, 0.005 at 50 m and
    // beyond. Nothing when they already agree within 0.999999.
    static void TurnTowards(TVec3& flightDirection, const TVec3& aim, float distance);

    bool InWater = false;
    TVec3 FlightDirection;             // world, unit once launched
    float BurnTimer = 0;               // seconds of burn left
    float BurnTime = 0;                // seconds
    float Thrust = 0;                  // N
    TRigidBody* TargetBody = nullptr;  // borrowed
    TSceneNode* TargetNode = nullptr;  // borrowed
};
