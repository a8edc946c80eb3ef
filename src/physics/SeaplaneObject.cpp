#include "physics/SeaplaneObject.h"

#include <algorithm>
#include <cmath>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsConstants.h"
#include "physics/PowerBoat.h"
#include "physics/WaterSurface.h"

namespace {

constexpr float Pi = 3.14159265f;
constexpr float HalfPi = 1.57079633f;
constexpr float FlatPlateLift = 1.2f;  // lift coefficient of a stalled wing
constexpr float StallRange = 30;       // degrees past the stall over which the curve runs
constexpr float PowerRate = 2;         // per second
constexpr float IdlePower = 0.2f;      // the propeller pushes above it
constexpr float WingTipDrag = 0.07f;
constexpr float DrownedIntakeHeight = -0.7f;
constexpr float DrownedPowerDecay = 0.9f;
constexpr float DeadPower = 0.01f;
constexpr float WetProbeVolume = 1e-5f;
constexpr float DrySubmergedVolume = 0.001f;
// Water drag factors of the submerged box at a submerged fraction of 0 and 1.
const TVec3 HullDragAtRest{0, 0.2f, 0.2f};
const TVec3 HullDragSubmerged{0.01f, 1.2f, 0.5f};

TSeaplaneParams ReadParams(const TXMLSeaplaneObjectType& e)
{
    TSeaplaneParams p;
    p.VerticalStabilizerArea = e.VerticalStabilizerArea();
    p.HorizontalStabilizerArea = e.HorizontalStabilizerArea();
    p.WingLiftCoef = e.WingLiftCoef();
    p.WingArea = e.WingArea();
    p.AileronLiftCoef = e.AileronLiftCoef();
    p.AileronArea = e.AileronArea();
    p.RudderArea = e.RudderArea();
    p.ElevatorArea = e.ElevatorArea();
    p.FlapsStartRaiseSpeed = e.FlapsStartRaiseSpeed();
    p.FlapsRaiseSpeedDelta = e.FlapsRaiseSpeedDelta();
    p.WaterRudderArea = e.WaterRudderArea();
    p.MaxFlapsCoef = e.MaxFlapsCoef();
    p.PropMaxAirSpeed = e.PropMaxAirSpeed();
    p.FlapsDragCoef = e.FlapsDragCoef();
    p.VerticalStabilizerAirCenter = Vec3FromXml(e.VerticalStabilizerAirCenter());
    p.HorizontalStabilizerAirCenter = Vec3FromXml(e.HorizontalStabilizerAirCenter());
    p.ElevatorCenter = Vec3FromXml(e.ElevatorCenter());
    p.RudderCenter = Vec3FromXml(e.RudderCenter());
    p.LeftAileronCenter = Vec3FromXml(e.LeftAileronCenter());
    p.RightAileronCenter = Vec3FromXml(e.RightAileronCenter());
    p.RightWingCenter = Vec3FromXml(e.RightWingCenter());
    p.LeftWingCenter = Vec3FromXml(e.LeftWingCenter());
    p.WaterRudderPos = Vec3FromXml(e.WaterRudderPos());
    p.PropPos = Vec3FromXml(e.PropPos());
    p.DragCenter = Vec3FromXml(e.DragCenter());
    p.HorizontalStabilizerNormal = Vec3FromXml(e.HorizontalStabilizerNormal());
    p.LeftWingNormal = Vec3FromXml(e.LeftWingNormal());
    p.RightWingNormal = Vec3FromXml(e.RightWingNormal());
    p.AileronAxis = Vec3FromXml(e.AileronAxis());
    p.Drag = Vec3FromXml(e.Drag());
    p.PropThrust = Vec3FromXml(e.PropThrust());
    return p;
}

const TPhysicalEnvironment& Environment()
{
    ENGINE_ASSERT(PhysicalEnvironment != nullptr, "TSeaplane: no physical environment");
    return *PhysicalEnvironment;
}

}  // namespace

TSeaplaneObject::TSeaplaneObject(TSceneNode* node) : TBuoyObject(node) {}

void TSeaplaneObject::ReadFromXml(const TXMLSeaplaneObjectType& element)
{
    // Every value is read before the body changes.
    const TSeaplaneParams params = ReadParams(element);
    TBuoyObject::ReadFromXml(element);
    static_cast<TSeaplaneParams&>(*this) = params;
}

void TSeaplaneObject::AssignParams(const TRigidBody& source)
{
    TBuoyObject::AssignParams(source);
    const auto* prototype = dynamic_cast<const TSeaplaneObject*>(&source);
    if (!prototype) throw EEngineError("TSeaplane.AssignParams: parameter must be seaplane object");
    static_cast<TSeaplaneParams&>(*this) = static_cast<const TSeaplaneParams&>(*prototype);
    AutomaticFlaps = prototype->AutomaticFlaps;
}

void TSeaplaneObject::SetThrottle(float value)
{
    if (std::isnan(value)) value = 0;
    Throttle = ClampSingle(value, 0, 1);
}

float TSeaplaneObject::FlapsAtSpeed(float speed) const
{
    const float above = std::max(speed - FlapsStartRaiseSpeed, 0.0f);
    // Without a range the flaps retract at once, where 0 / 0 would give NaN.
    const float r = FlapsRaiseSpeedDelta > 0 ? std::min(above / FlapsRaiseSpeedDelta, 1.0f) : (above > 0 ? 1.0f : 0.0f);
    return MaxFlapsCoef + (1 - MaxFlapsCoef) * r;
}

float TSeaplaneObject::StallCurve(float x)
{
    const float s = (std::sin((1.5f - 2 * x) * Pi) + 1) / 2;
    return 1 - s * s;
}

float TSeaplaneObject::StallFactor() const
{
    TVec3 u = VectorToLocal(LinearVelocity);
    Vec3ScaleInPlace(u, -1);
    if (Vec3IsZero(u)) return 1;
    TVec3 direction, meanNormal;
    Vec3Normalize(u, direction);
    Vec3Add(LeftWingNormal, RightWingNormal, meanNormal);
    Vec3ScaleInPlace(meanNormal, 0.5f);
    const float c = Vec3Dot(direction, meanNormal);
    // Wing normals longer than 1 in a file would take the cosine out of
    // range and the angle to NaN.
    const float angle = RadiansToDegreesSingle(ArcCosSingle(ClampSingle(1 - std::fabs(c), -1, 1)));
    if (angle <= Speed) return 1;
    const float e = std::min(angle - Speed, StallRange * Flaps);
    return StallCurve(e / StallRange * Flaps);
}

TVec3 TSeaplaneObject::FlowAt(const TVec3& point) const
{
    TVec3 a = VectorToLocal(GetPointVelocity(point));
    Vec3ScaleInPlace(a, -1);
    return a;
}

TVec3 TSeaplaneObject::SurfaceForce(const TVec3& a, const TVec3& normal, float area, float coefficient)
{
    if (Vec3IsZero(a)) return TVec3{};
    TVec3 direction, force;
    Vec3Normalize(a, direction);
    Vec3Scale(normal, coefficient * Vec3Dot(direction, normal) * area * HalfAirDensity * Vec3LengthSquared(a), force);
    return force;
}

void TSeaplaneObject::ApplySurface(const TVec3& point, const TVec3& a, const TVec3& normal, float area,
                                   float coefficient, float xFactor)
{
    if (Vec3IsZero(a)) return;
    TVec3 force = SurfaceForce(a, normal, area, coefficient);
    force.x *= xFactor;
    AddForceAtPoint(point, force);
}

void TSeaplaneObject::ApplyForces()
{
    TBuoyObject::ApplyForces();
    const float dt = StepTime;
    Power += (Throttle - Power) * PowerRate * dt;
    if (AutomaticFlaps) Flaps = FlapsAtSpeed(Speed);
    const float k = StallFactor();

    // Wings, without the propeller's wash.
    const float wingLift = FlatPlateLift * Flaps + (Flaps * WingLiftCoef - FlatPlateLift * Flaps) * k;
    ApplySurface(LeftWingCenter, FlowAt(LeftWingCenter), LeftWingNormal, WingArea,
                 wingLift * (1 - AileronAngle / HalfPi), 1);
    ApplySurface(RightWingCenter, FlowAt(RightWingCenter), RightWingNormal, WingArea,
                 wingLift * (1 + AileronAngle / HalfPi), 1);

    // The tail sits in the wash.
    const TVec3 wash{-PropMaxAirSpeed * Power, 0, 0};
    TVec3 a = FlowAt(VerticalStabilizerAirCenter);
    Vec3AddInPlace(a, wash);
    ApplySurface(VerticalStabilizerAirCenter, a, YAxis, VerticalStabilizerArea, 1, 1);
    a = FlowAt(HorizontalStabilizerAirCenter);
    Vec3AddInPlace(a, wash);
    ApplySurface(HorizontalStabilizerAirCenter, a, HorizontalStabilizerNormal, HorizontalStabilizerArea, 1, 1);
    a = FlowAt(RudderCenter);
    Vec3AddInPlace(a, wash);
    ApplySurface(RudderCenter, a, TVec3{std::sin(RudderAngle), -std::cos(RudderAngle), 0}, RudderArea, 1,
                 FlapsDragCoef);
    ApplySurface(ElevatorCenter, FlowAt(ElevatorCenter), TVec3{-std::sin(ElevatorAngle), 0, std::cos(ElevatorAngle)},
                 ElevatorArea, 1, FlapsDragCoef);

    TMat3 rotation;
    TVec3 aileronNormal;
    Mat3Rotation(AileronAxis, rotation, -AileronAngle);
    Vec3TransformByMat3(LeftWingNormal, rotation, aileronNormal);
    ApplySurface(LeftAileronCenter, FlowAt(LeftAileronCenter), aileronNormal, AileronArea, Flaps * AileronLiftCoef,
                 FlapsDragCoef);
    Mat3Rotation(AileronAxis, rotation, AileronAngle);
    Vec3TransformByMat3(RightWingNormal, rotation, aileronNormal);
    ApplySurface(RightAileronCenter, FlowAt(RightAileronCenter), aileronNormal, AileronArea, Flaps * AileronLiftCoef,
                 FlapsDragCoef);

    // Body drag against the velocity, per axis.
    const TVec3 v = VectorToLocal(LinearVelocity);
    if (!Vec3IsZero(v)) {
        TVec3 drag;
        Vec3Scale(v, -Speed, drag);
        Vec3MultiplyInPlace(drag, Drag);
        AddForceAtPoint(DragCenter, drag);
    }

    if (Power > IdlePower) {
        TVec3 thrust;
        Vec3Scale(PropThrust, Power * (0.5f * Power + 0.5f), thrust);
        AddForceAtPoint(PropPos, thrust);
    }

    ApplyWingTip(LeftWingTip);
    ApplyWingTip(RightWingTip);

    if (PlaneEvaluate(WaterPlane, EngineIntake) > DrownedIntakeHeight) {
        Throttle = 0;
        Power *= DrownedPowerDecay;
        if (Power < DeadPower) Power = 0;
    }

    ApplyWaterRudder();
}

void TSeaplaneObject::ApplyWingTip(const TVec3& point)
{
    const float depth = PlaneEvaluate(WaterPlane, point);
    if (!(depth > 0)) return;
    const TVec3 u = FlowAt(point);
    if (Vec3IsZero(u)) return;
    TVec3 force;
    Vec3Scale(u, Vec3Length(u) * HalfWaterDensity * WingTipDrag * depth, force);
    AddForceAtPoint(point, force);
}

void TSeaplaneObject::ApplyWaterRudder()
{
    if (PlaneEvaluate(WaterPlane, WaterRudderPos) < 0) return;
    const TPhysicalEnvironment& environment = Environment();
    if (const IPhysicalGround* ground = environment.Ground) {
        const TVec3 p = PointToWorld(WaterRudderPos);
        if (ground->GetHeight(false, p.x, p.y) > environment.WaterSurface->WaterLevel) return;
    }
    const TVec3 v = VectorToLocal(GetPointVelocity(WaterRudderPos));
    if (Vec3IsZero(v)) return;
    TVec3 direction;
    Vec3Normalize(v, direction);
    const TVec3 blade{std::sin(RudderAngle), -std::cos(RudderAngle), 0};
    TVec3 force;
    Vec3Scale(blade,
              static_cast<float>(SignSingle(WaterRudderPos.x)) * Vec3Dot(direction, blade) * WaterRudderArea *
                  HalfWaterDensity * Vec3LengthSquared(v),
              force);
    AddForceAtPoint(WaterRudderPos, force);
}

void TSeaplaneObject::ApplyVehicleForces()
{
    if (Vec3IsZero(LinearVelocity)) return;
    TVec3 against = VectorToLocal(LinearVelocity);
    Vec3ScaleInPlace(against, -1);
    TVec3 direction;
    Vec3Normalize(against, direction);

    for (const auto& owned : Buoys) {
        TBuoy& probe = *owned;
        probe.ApplyResistance();

        if (probe.WettedArea > 0) {
            const float reynolds = Speed * probe.SubmergedBoxSize.x / WaterViscosity;
            TVec3 friction;
            Vec3Scale(direction,
                      Speed * Speed * probe.WettedArea * HalfWaterDensity * TPowerBoat::FrictionCoefficient(reynolds),
                      friction);
            AddForceAtPoint(probe.BuoyancyCentre, friction);
        }

        if (!(probe.SubmergedVolume > WetProbeVolume)) continue;
        const TVec3 u = FlowAt(probe.SubmergedBoxCentre);
        const float t = probe.SubmergedVolume / probe.Volume;
        TVec3 factor;
        Vec3Lerp(HullDragAtRest, HullDragSubmerged, factor, t);
        ApplySubmergedBoxDrag(probe, u, factor);
    }
    if (GetSubmergedVolume() >= DrySubmergedVolume) Vec3MultiplyInPlace(AngularVelocity, WaterAngularDamping);
}
