// The floating body of every boat that is driven: propulsions, rudders,
// hull drag of its own (skin friction, air drag of the probe boxes, water
// drag of the submerged box) and the controls the game world uses (throttle
// with reverse, steering, nitro with a timed push, two upgrades).
//
// Created like any floating body (CreatePhysicalObject for a "boat" file, or
// a copy of a prototype through AssignParams). It owns its propulsions and
// rudders. Never falls asleep by itself. The controls are called between
// steps; a step allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "physics/BoatPropulsion.h"
#include "physics/BuoyObject.h"
#include "physics/Rudder.h"

class TXMLBoatType;

class TPowerBoat : public TBuoyObject {
public:
    explicit TPowerBoat(TSceneNode* node);
    ~TPowerBoat() override;

    // The floating body part, then the propulsions, the box drag factors
    // and the rudders. Fails like TBuoyObject::ReadFromXml; a missing value
    // raises and leaves the boat as it was.
    void ReadFromXml(const TXMLBoatType& element);
    // A prototype that is not a powerboat raises EEngineError
    // "TPowerBoat.AssignParams: parameter must be powerboat". The controls,
    // flags and nitro timer are not copied.
    void AssignParams(const TRigidBody& source) override;
    void ApplyForces() override;
    void ApplyVehicleForces() override;

    // -1 .. 1, negative is reverse.
    void SetThrottle(float value);
    // Radians; with nitro and without the rudder upgrade each rudder gets at
    // most half its range.
    void SetRudder(float angle);
    // The mean of the rudders' angles, 0 without rudders.
    float GetRudderAngle() const;
    void StartEngines();
    void StartEnginesRevved();
    void StopEngines();
    // The push can be armed again 3.5 s after the last arming.
    void StartNitro();
    void StopNitro();
    void SetMotorUpgrade(bool on);
    void SetRudderUpgrade(bool on);
    // The speed, negative when moving backwards along the boat's X axis.
    float GetSignedSpeed() const;
    float GetForwardSpeed() const;
    // No range tests.
    TBoatPropulsion* GetPropulsion(int index) const { return Propulsions[static_cast<size_t>(index)].get(); }
    TRudder* GetRudder(int index) const { return Rudders[static_cast<size_t>(index)].get(); }
    int GetPropulsionCount() const { return static_cast<int>(Propulsions.size()); }
    int GetRudderCount() const { return static_cast<int>(Rudders.size()); }

    // The skin friction coefficient of the ITTC 1957 line for a Reynolds
    // number; below the line's range the value at its lower end, so the
    // pole at 100 and the slow speeds around it give a bounded force.
    static float FrictionCoefficient(float reynolds);
    // The nitro push curve over 0 .. 1: 0 at both ends, peak at 0.5.
    static float NitroPush(float x);

    bool RudderUpgrade = false;
    bool Nitro = false;
    float NitroTimer = -100000;  // seconds
    float Throttle = 0;          // -1 .. 1
    std::vector<std::unique_ptr<TRudder>> Rudders;
    TVec3 AirBoxFactor;
    TVec3 WaterBoxFactorAtRest;
    TVec3 WaterBoxFactorSubmerged;
    TVec3 UpgradedWaterBoxFactorAtRest;
    TVec3 UpgradedWaterBoxFactorSubmerged;
    std::vector<std::unique_ptr<TBoatPropulsion>> Propulsions;
    // Written by the game world to brake a boat (just below 1).
    float ForwardVelocityFactor = 1;

private:
    void ApplyHullDrag(TBuoy& probe);
};
