#include "physics/Rocket.h"

#include <algorithm>
#include <cmath>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsConstants.h"

namespace {

constexpr float AimTolerance = 0.999999f;
constexpr float HomingRange = 50;  // m; beyond it the slowest turn
constexpr float NearTurn = 0.04f;  // rad per step at the target
constexpr float FarTurn = 0.005f;  // rad per step at the homing range
const TVec3 BodyDragFactor{0.05f, 2, 2};
const TVec3 TailFinFactor{0, 0.8f, 0.8f};
constexpr float TailFinDrag = 1.12f;

// Drag at a body point: factor (component-wise) x normalize(u) x -|u|^2 x k,
// u being the point's velocity in body space; nothing at rest.
void AddPointDrag(TRocket& rocket, const TVec3& point, const TVec3& factor, float k)
{
    const TVec3 u = rocket.VectorToLocal(rocket.GetPointVelocity(point));
    if (Vec3IsZero(u)) return;
    TVec3 force;
    Vec3Normalize(u, force);
    Vec3ScaleInPlace(force, -Vec3LengthSquared(u) * k);
    Vec3MultiplyInPlace(force, factor);
    rocket.AddForceAtPoint(point, force);
}

}  // namespace

TRocket::TRocket(TSceneNode* node) : TBuoyObject(node)
{
    Asleep = false;
    SleepTestMode = stNone;
    SlowDamping = false;
}

void TRocket::ReadFromXml(const TXMLBuoyObjectType& element)
{
    // The motor and the fins sit at the ends of the first probe.
    if (element.Buoy().empty()) element.Fail("TRocket.ReadFromXml: a rocket needs at least one <Buoy>");
    TBuoyObject::ReadFromXml(element);
}

void TRocket::AssignParams(const TRigidBody& source)
{
    TBuoyObject::AssignParams(source);
    const auto* prototype = dynamic_cast<const TRocket*>(&source);
    if (!prototype) throw EEngineError("TRocket.AssignParams: parameter must be rocket");
    BurnTime = prototype->BurnTime;
    Thrust = prototype->Thrust;
}

void TRocket::Launch(TSceneNode* targetNode, TRigidBody* targetBody)
{
    TargetNode = targetNode;
    TargetBody = targetBody;
    BurnTimer = BurnTime;
    FlightDirection = GetNode()->GetLocalXAxis();
}

void TRocket::TurnTowards(TVec3& flightDirection, const TVec3& aim, float distance)
{
    if (!(Vec3Dot(flightDirection, aim) < AimTolerance)) return;
    const float t = std::min(distance / HomingRange, 1.0f);
    TVec3 axis;
    Vec3Cross(aim, flightDirection, axis);
    // Straight behind there is no plane to turn in: any axis across the
    // flight does, where a zero axis would leave a NaN direction for good.
    if (Vec3IsZero(axis)) {
        Vec3Cross(flightDirection, std::fabs(flightDirection.z) < 0.9f ? ZAxis : XAxis, axis);
        if (Vec3IsZero(axis)) return;
    }
    Vec3RotateAboutAxis(flightDirection, axis, NearTurn + (FarTurn - NearTurn) * t);
}

void TRocket::ApplyForces()
{
    TBuoyObject::ApplyForces();
    // Only a body that was never read has no probe (ReadFromXml refuses it).
    if (Buoys.empty()) return;
    const TBuoy& hull = *Buoys[0];

    if (hull.SubmergedVolume > 0 && !InWater) {
        InWater = true;
        Vec3ScaleInPlace(LinearVelocity, 0.5f);
        AngularVelocity = TVec3{};
        BurnTimer = 0;
    }
    if (!(BurnTimer > 0)) return;

    TVec3 lift;
    Vec3Scale(UpVector, Mass * Gravity, lift);
    AddLocalForce(lift);
    const TVec3 nose{hull.HullCentre.x + 0.5f * hull.HullSize.x, hull.HullCentre.y, hull.HullCentre.z};
    BurnTimer -= StepTime;

    TVec3 thrustDirection = XAxis;
    if (TargetNode) {
        const TVec3 position = GetNode()->GetLocalPosition();
        const TVec3 targetPosition = TargetNode->GetLocalPosition();
        const float distance = Vec3Distance(TargetNode->GetWorldPosition(), position);
        const float t = std::min(distance / HomingRange, 1.0f);
        const float s = 0.5f * t;
        TVec3 predicted = position;
        Vec3AddScaled(predicted, LinearVelocity, s);
        Vec3AddScaled(predicted, LinearAcceleration, s * s / 2);

        TVec3 goal;
        if (TargetBody) {
            goal = targetPosition;
            // At rest the rocket cannot tell when it would arrive: no lead,
            // where the time to go would be infinite.
            if (Speed > 0)
                Vec3AddScaled(goal, TargetBody->LinearVelocity, Vec3Distance(position, targetPosition) / Speed);
            goal.z = targetPosition.z;
        } else {
            goal = TargetNode->GetWorldPosition();
        }
        TVec3 toGoal;
        Vec3Subtract(goal, predicted, toGoal);
        // On the goal itself there is nothing to turn towards.
        if (!Vec3IsZero(toGoal) && std::isfinite(Vec3LengthSquared(toGoal))) {
            TVec3 aim;
            Vec3Normalize(toGoal, aim);
            TurnTowards(FlightDirection, aim, distance);
        }
        thrustDirection = VectorToLocal(FlightDirection);
    }
    TVec3 push;
    Vec3Scale(thrustDirection, Thrust, push);
    AddForceAtPoint(nose, push);
}

void TRocket::ApplyVehicleForces()
{
    if (InWater || Buoys.empty()) {
        TBuoyObject::ApplyVehicleForces();
        return;
    }
    TBuoy& hull = *Buoys[0];
    hull.ApplyResistance();
    const TVec3 bodyFactor{hull.FaceAreas[0] * BodyDragFactor.x, hull.FaceAreas[1] * BodyDragFactor.y,
                           hull.FaceAreas[2] * BodyDragFactor.z};
    AddPointDrag(*this, hull.HullCentre, bodyFactor, HalfAirDensity);
    const TVec3 tail{hull.HullCentre.x - 0.5f * hull.HullSize.x, hull.HullCentre.y, hull.HullCentre.z};
    AddPointDrag(*this, tail, TailFinFactor, TailFinDrag * HalfAirDensity);
}
