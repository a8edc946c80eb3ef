#include "physics/BoatPropulsion.h"

#include <cmath>

#include "core/EngineError.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PowerBoat.h"

namespace {

// Turns out of the water still drive the clutch against this much load.
constexpr float MinImmersionLoad = 0.1f;
constexpr float ReverseLoad = 0.5f;
constexpr float OverrevInertia = -0.25f;
constexpr float RudderThreshold = 0.02f;      // radians; smaller angles leave the thrust straight
constexpr float UpgradedRudderMaxSpeed = 14;  // m/s

// (1 - (1 - N)^2) x torque / N^2 - friction: full throttle under full load
// settles the turns at N.
float LoadCoefficientFor(float turns, float torque, float friction)
{
    const float slack = 1 - turns;
    return (1 - slack * slack) * torque / (turns * turns) - friction;
}

TPowerBoat* RequireBoat(TPowerBoat* boat)
{
    ENGINE_ASSERT(boat != nullptr, "TBoatPropulsion.Create: Boat must be assigned");
    return boat;
}

}  // namespace

TBoatPropulsion::TBoatPropulsion(TPowerBoat* boat, const TXMLPropulsionType& element) : Boat(RequireBoat(boat))
{
    if (element.HasIdlingTurns()) IdlingTurns = element.IdlingTurns();
    IdleThrottle = IdlingTurns * EngineFriction / ((2 - IdlingTurns) * EngineTorque);
    if (element.HasInertia()) Inertia = element.Inertia();
    if (element.HasClutchMaxTurns()) ClutchTurns = element.ClutchMaxTurns();
    if (element.HasMaxLoadTurns()) MaxLoadTurns = element.MaxLoadTurns();
    if (element.HasMaxNitroTurns()) MaxNitroTurns = element.MaxNitroTurns();
    LoadCoefficient = LoadCoefficientFor(MaxLoadTurns, EngineTorque, EngineFriction);
    NitroLoadCoefficient = LoadCoefficientFor(MaxNitroTurns, EngineTorque, EngineFriction);
    if (element.HasPropRadius()) PropellerRadius = element.PropRadius();
    if (element.HasPropInertia()) PropellerInertia = element.PropInertia();
    PropellerPosition = Vec3FromXml(element.PropPosition());
    MaxThrust = element.MaxThrust();
    if (element.HasThrustDirection()) {
        Vec3Normalize(Vec3FromXml(element.ThrustDirection()), ThrustDirection);
    } else {
        // From the propeller towards the body origin.
        Vec3Normalize(PropellerPosition, ThrustDirection);
        Vec3ScaleInPlace(ThrustDirection, -1);
    }
    UpgradedMaxThrust = element.HasUpgradedMaxThrust() ? element.UpgradedMaxThrust() : MaxThrust;
    if (ThrustDirection.x == 0 && ThrustDirection.y == 0 && ThrustDirection.z == 1) {
        SteeringAxis = YAxis;
    } else {
        TVec3 side;
        Vec3Cross(ThrustDirection, ZAxis, side);
        Vec3Cross(ThrustDirection, side, SteeringAxis);
    }
    if (element.HasThrustRudderTransform()) ThrustRudderTransform = element.ThrustRudderTransform();
    UpgradedThrustRudderTransform =
        element.HasUpgradedThrustRudderTransform() ? element.UpgradedThrustRudderTransform() : ThrustRudderTransform;
}

TBoatPropulsion::TBoatPropulsion(TPowerBoat* boat, const TBoatPropulsion& source)
    : PropellerRadius(source.PropellerRadius),
      LoadCoefficient(source.LoadCoefficient),
      NitroLoadCoefficient(source.NitroLoadCoefficient),
      EngineFriction(source.EngineFriction),
      EngineTorque(source.EngineTorque),
      Throttle(source.Throttle),
      IdleThrottle(source.IdleThrottle),
      Inertia(source.Inertia),
      PropellerInertia(source.PropellerInertia),
      ClutchTurns(source.ClutchTurns),
      IdlingTurns(source.IdlingTurns),
      MaxLoadTurns(source.MaxLoadTurns),
      Turns(source.Turns),
      MaxNitroTurns(source.MaxNitroTurns),
      UpgradedMaxThrust(source.UpgradedMaxThrust),
      ThrustRudderTransform(source.ThrustRudderTransform),
      UpgradedThrustRudderTransform(source.UpgradedThrustRudderTransform),
      MaxThrust(source.MaxThrust),
      SteeringAxis(source.SteeringAxis),
      PropellerPosition(source.PropellerPosition),
      ThrustDirection(source.ThrustDirection),
      Boat(RequireBoat(boat))
{
}

void TBoatPropulsion::SetThrottle(float value) { Throttle = ClampSingle(value, IdleThrottle, 1); }

void TBoatPropulsion::Update(float dt)
{
    const float depth = PlaneEvaluate(Boat->WaterPlane, PropellerPosition);
    const float immersion = (depth + PropellerRadius) / (2 * PropellerRadius);
    const float clutch = ClampSingle((Turns - IdlingTurns) / ClutchTurns, 0, 1);
    float load = ClampSingle(immersion, MinImmersionLoad, 1) * clutch;
    if (Reverse) load *= ReverseLoad;

    const float k = Nitro ? NitroLoadCoefficient : LoadCoefficient;
    const float slack = 1 - Turns;
    const float netTorque = (1 - slack * slack) * EngineTorque * Throttle - Turns * Turns * (k * load + EngineFriction);
    // Past the load limit the engine sheds turns quickly.
    const float extraInertia =
        Turns > MaxLoadTurns && (!Nitro || Turns > MaxNitroTurns) ? OverrevInertia * Inertia : PropellerInertia;
    Turns += netTorque / (Inertia + load * extraInertia) * dt;

    if (Reverse) load = -load;
    PropellerTurns = Turns * clutch;
    InWater = immersion > 0;
    if (!InWater) {
        Thrust = TVec3{};
        return;
    }

    Vec3Scale(ThrustDirection, (MotorUpgrade ? UpgradedMaxThrust : MaxThrust) * Turns * load, Thrust);
    const float rudderAngle = Boat->GetRudderAngle();
    if (std::fabs(rudderAngle) <= RudderThreshold) {
        Boat->AddForceAtPoint(PropellerPosition, Thrust);
        return;
    }
    // A share of the thrust follows the rudder.
    const float share =
        RudderUpgrade && Boat->Speed < UpgradedRudderMaxSpeed ? UpgradedThrustRudderTransform : ThrustRudderTransform;
    TVec3 straight;
    Vec3Scale(Thrust, 1 - share, straight);
    Boat->AddForceAtPoint(PropellerPosition, straight);
    Vec3RotateAboutAxis(Thrust, SteeringAxis, rudderAngle);
    TVec3 turned;
    Vec3Scale(Thrust, share, turned);
    Boat->AddForceAtPoint(PropellerPosition, turned);
}
