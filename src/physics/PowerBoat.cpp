#include "physics/PowerBoat.h"

#include <cmath>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "core/TimeManager.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsConstants.h"
#include "physics/WaterSurface.h"

namespace {

constexpr float MinFrictionReynolds = 1e5f;  // lower end of the friction line
// s; the braking factor acts once per physics step of the engine's length
constexpr float StandardStep = static_cast<float>(IEngineTiming::PhysicsStep);
constexpr float NitroArmLimit = -3;         // s; the timer runs down to here
constexpr float NitroPushTime = 0.5f;       // s
constexpr float NitroSpeedScale = 0.0225f;  // 1 / 44.4 m/s
constexpr float NitroForce = 10;            // N per kg at full push
constexpr float DrySubmergedVolume = 0.001f;
constexpr float WetProbeVolume = 1e-5f;

const TWaterSurface& Water()
{
    ENGINE_ASSERT(PhysicalEnvironment != nullptr, "TPowerBoat: no physical environment");
    return *PhysicalEnvironment->WaterSurface;
}

}  // namespace

TPowerBoat::TPowerBoat(TSceneNode* node) : TBuoyObject(node)
{
    Asleep = false;
    SleepTestMode = stNone;
    SlowDamping = false;
}

TPowerBoat::~TPowerBoat()
{
    Propulsions.clear();
    Rudders.clear();
}

void TPowerBoat::ReadFromXml(const TXMLBoatType& element)
{
    // The boat's own parts are read before the floating body changes, so a
    // bad file leaves the boat as it was.
    std::vector<std::unique_ptr<TBoatPropulsion>> propulsions;
    for (const TXMLPropulsionType& propulsion : element.Propulsion())
        propulsions.push_back(std::make_unique<TBoatPropulsion>(this, propulsion));
    const TXMLBoundingBoxResistanceType box = element.BoundingBoxResistance();
    const TVec3 air = Vec3FromXml(box.Air());
    const TVec3 atRest = Vec3FromXml(box.MinWater());
    const TVec3 submerged = Vec3FromXml(box.MaxWater());
    TVec3 upgradedAtRest = atRest, upgradedSubmerged = submerged;
    if (box.HasRudderUpgMinWaterY()) upgradedAtRest.y = box.RudderUpgMinWaterY();
    if (box.HasRudderUpgMaxWaterY()) upgradedSubmerged.y = box.RudderUpgMaxWaterY();
    std::vector<std::unique_ptr<TRudder>> rudders;
    for (const TXMLRudderType& rudder : element.Rudder()) rudders.push_back(std::make_unique<TRudder>(this, rudder));

    TBuoyObject::ReadFromXml(element);
    Propulsions.swap(propulsions);
    AirBoxFactor = air;
    WaterBoxFactorAtRest = atRest;
    WaterBoxFactorSubmerged = submerged;
    UpgradedWaterBoxFactorAtRest = upgradedAtRest;
    UpgradedWaterBoxFactorSubmerged = upgradedSubmerged;
    Rudders.swap(rudders);
}

void TPowerBoat::AssignParams(const TRigidBody& source)
{
    TBuoyObject::AssignParams(source);
    const auto* prototype = dynamic_cast<const TPowerBoat*>(&source);
    if (!prototype) throw EEngineError("TPowerBoat.AssignParams: parameter must be powerboat");
    if (prototype == this) return;

    std::vector<std::unique_ptr<TBoatPropulsion>> propulsions;
    for (const auto& propulsion : prototype->Propulsions)
        propulsions.push_back(std::make_unique<TBoatPropulsion>(this, *propulsion));
    std::vector<std::unique_ptr<TRudder>> rudders;
    for (const auto& rudder : prototype->Rudders) rudders.push_back(std::make_unique<TRudder>(this, *rudder));
    Propulsions.swap(propulsions);
    Rudders.swap(rudders);
    AirBoxFactor = prototype->AirBoxFactor;
    WaterBoxFactorAtRest = prototype->WaterBoxFactorAtRest;
    WaterBoxFactorSubmerged = prototype->WaterBoxFactorSubmerged;
    UpgradedWaterBoxFactorAtRest = prototype->UpgradedWaterBoxFactorAtRest;
    UpgradedWaterBoxFactorSubmerged = prototype->UpgradedWaterBoxFactorSubmerged;
}

float TPowerBoat::FrictionCoefficient(float reynolds)
{
    // Also catches a NaN.
    if (!(reynolds >= MinFrictionReynolds)) reynolds = MinFrictionReynolds;
    const float offset = std::log10(reynolds) - 2;
    return 0.075f / (offset * offset);
}

float TPowerBoat::NitroPush(float x)
{
    constexpr float E = 2.7182817f;
    const float centred = 2 * x - 1;
    return PowerSingle(E, -(centred * centred) / 0.2f) - PowerSingle(E, -5);
}

void TPowerBoat::ApplyForces()
{
    TBuoyObject::ApplyForces();
    const float dt = StepTime;
    for (const auto& propulsion : Propulsions) propulsion->Update(dt);
    for (const auto& rudder : Rudders) rudder->Update(dt);

    if (ForwardVelocityFactor != 1) {
        TVec3 v = VectorToLocal(LinearVelocity);
        v.x += (v.x * ForwardVelocityFactor - v.x) * (dt / StandardStep);
        SetVelocity(VectorToWorld(v));
    }

    if (NitroTimer > NitroArmLimit) {
        if (NitroTimer > 0) {
            const float push = NitroPush(ClampSingle(NitroSpeedScale * Speed, 0, 1)) * Mass * NitroForce * Throttle /
                               static_cast<float>(GetPropulsionCount());
            for (const auto& propulsion : Propulsions)
                if (propulsion->InWater)
                    AddForceAtPoint(TVec3{0, 0, 2 * propulsion->PropellerPosition.z}, TVec3{push, 0, 0});
        }
        NitroTimer -= dt;
    }
}

void TPowerBoat::ApplyHullDrag(TBuoy& probe)
{
    probe.ApplyResistance();

    // The water's velocity relative to the hull, currents included.
    TVec3 u = VectorToLocal(LinearVelocity);
    Vec3ScaleInPlace(u, -1);
    const bool flowing = Water().HasFlowMap();
    TVec3 flow;
    if (flowing && probe.CutTriangleCount > 0) {
        flow = GetFlowAtPoint(probe.SubmergedBoxCentre);
        Vec3AddInPlace(u, flow);
    }
    if (Vec3IsZero(u)) return;

    // Skin friction along the flow.
    const float reynolds = Speed * probe.SubmergedBoxSize.x / WaterViscosity;
    TVec3 friction;
    Vec3Normalize(u, friction);
    Vec3ScaleInPlace(friction, Speed * Speed * probe.WettedArea * HalfWaterDensity * FrictionCoefficient(reynolds));
    AddForceAtPoint(probe.BuoyancyCentre, friction);

    u = VectorToLocal(GetPointVelocity(probe.SubmergedBoxCentre));
    Vec3ScaleInPlace(u, -1);

    // Air drag of the probe's box.
    TVec3 air;
    for (int i = 0; i < 3; ++i) air[i] = std::fabs(u[i]) * probe.FaceAreas[i] * AirBoxFactor[i] * HalfAirDensity * u[i];
    AddLocalForce(air);

    // Air drag of the box turning.
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        const float m = probe.HullSize[j] / 4 + probe.HullCentre[j];
        const float w = m * AngularVelocity[i];
        const float t = std::fabs(w) * w * probe.HullSize[i] * probe.HullSize[j] * HalfAirDensity;
        Torque[i] -= m * t;
        Force[i] -= t;
    }

    // Water drag of the submerged box, between the factors at rest and
    // submerged by how deep the probe lies.
    if (!(probe.SubmergedVolume > WetProbeVolume)) return;
    if (flowing) Vec3AddInPlace(u, flow);
    const float fraction = probe.SubmergedVolume / probe.Volume;
    TVec3 factor;
    if (RudderUpgrade)
        Vec3Lerp(UpgradedWaterBoxFactorAtRest, UpgradedWaterBoxFactorSubmerged, factor, fraction);
    else
        Vec3Lerp(WaterBoxFactorAtRest, WaterBoxFactorSubmerged, factor, fraction);
    ApplySubmergedBoxDrag(probe, u, factor);
}

void TPowerBoat::ApplyVehicleForces()
{
    for (const auto& probe : Buoys) ApplyHullDrag(*probe);
    if (GetSubmergedVolume() < DrySubmergedVolume)
        Vec3MultiplyInPlace(AngularVelocity, AirAngularDamping);
    else
        Vec3MultiplyInPlace(AngularVelocity, WaterAngularDamping);
}

void TPowerBoat::SetThrottle(float value)
{
    // A NaN would stall the engines for good.
    if (std::isnan(value)) value = 0;
    if (SignSingle(value) != SignSingle(Throttle))
        for (const auto& propulsion : Propulsions) propulsion->Reverse = value < 0;
    Throttle = ClampSingle(value, -1, 1);
    for (const auto& propulsion : Propulsions) propulsion->SetThrottle(std::fabs(Throttle));
}

void TPowerBoat::SetRudder(float angle)
{
    for (const auto& rudder : Rudders) {
        float a = angle;
        if (Nitro && !RudderUpgrade) a = ClampSingle(a, -rudder->MaxAngle / 2, rudder->MaxAngle / 2);
        rudder->SetAngle(a);
    }
}

float TPowerBoat::GetRudderAngle() const
{
    if (Rudders.empty()) return 0;
    float sum = 0;
    for (const auto& rudder : Rudders) sum += rudder->Angle;
    return sum / static_cast<float>(Rudders.size());
}

void TPowerBoat::StartEngines()
{
    for (const auto& propulsion : Propulsions) {
        propulsion->Throttle = propulsion->IdleThrottle;
        propulsion->Turns = propulsion->IdlingTurns;
    }
}

void TPowerBoat::StartEnginesRevved()
{
    for (const auto& propulsion : Propulsions) {
        propulsion->Throttle = propulsion->IdleThrottle;
        propulsion->Turns = 1.5f * propulsion->IdlingTurns;
    }
}

void TPowerBoat::StopEngines()
{
    for (const auto& propulsion : Propulsions) propulsion->Throttle = 0;
}

void TPowerBoat::StartNitro()
{
    Nitro = true;
    if (NitroTimer <= NitroArmLimit) NitroTimer = NitroPushTime;
    for (const auto& propulsion : Propulsions) propulsion->Nitro = true;
}

void TPowerBoat::StopNitro()
{
    Nitro = false;
    for (const auto& propulsion : Propulsions) propulsion->Nitro = false;
}

void TPowerBoat::SetMotorUpgrade(bool on)
{
    for (const auto& propulsion : Propulsions) propulsion->MotorUpgrade = on;
}

void TPowerBoat::SetRudderUpgrade(bool on)
{
    RudderUpgrade = on;
    for (const auto& propulsion : Propulsions) propulsion->RudderUpgrade = on;
}

float TPowerBoat::GetSignedSpeed() const
{
    return static_cast<float>(SignSingle(Vec3Dot(LinearVelocity, GetNode()->GetLocalXAxis()))) * Speed;
}

float TPowerBoat::GetForwardSpeed() const { return std::fabs(Vec3Dot(LinearVelocity, GetNode()->GetLocalXAxis())); }
