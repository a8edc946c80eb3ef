#include "physics/BuoyObject.h"

#include <algorithm>
#include <cmath>

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsConstants.h"
#include "physics/WaterSurface.h"

namespace {

constexpr int CalmIterations = 10000;
constexpr float CalmTolerance = 10;  // kg of displaced water
constexpr float CalmStep = 0.25f;    // metres per unit of relative imbalance
constexpr float DryVolume = 0.01f;   // below it the body counts as out of the water
constexpr float DryAngularDamping = 0.98f;

TWaterSurface& Water()
{
    ENGINE_ASSERT(PhysicalEnvironment != nullptr, "TBuoyObject: no physical environment");
    return *PhysicalEnvironment->WaterSurface;
}

}  // namespace

TBuoyObject::TBuoyObject(TSceneNode* node) : TRigidBody(node) {}

TBuoyObject::~TBuoyObject()
{
    ClearAnchorages();
    Buoys.clear();
}

void TBuoyObject::ReadFromXml(const TXMLBuoyObjectType& element)
{
    const float mass = element.Mass();
    // An inverse mass of infinity would fling the body at the velocity clamp.
    if (!(mass > 0) || !std::isfinite(mass))
        element.Fail("TBuoyObject.ReadFromXml: <Mass> must be a positive number, not " + FloatToStr(mass));
    const TXMLInertiaTensorType tensor = element.InertiaTensor();
    TMat3 inertia;
    const TVec3 rows[3] = {Vec3FromXml(tensor.Vect0()), Vec3FromXml(tensor.Vect1()), Vec3FromXml(tensor.Vect2())};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) inertia.m[r][c] = rows[r][c];

    // Read in full before anything changes, so a bad probe leaves the body
    // as it was.
    std::vector<std::unique_ptr<TBuoy>> buoys;
    float totalVolume = 0;
    for (const TXMLBuoyType& probe : element.Buoy()) {
        buoys.push_back(std::make_unique<TBuoy>(this, probe));
        totalVolume += buoys.back()->Volume;
    }
    const TVec3 damping =
        element.HasWaterAngularDamping() ? Vec3FromXml(element.WaterAngularDamping()) : TVec3{1, 1, 1};

    SetMassAndInertia(inertia, mass);
    Buoys.swap(buoys);
    TotalVolume = totalVolume;
    ComputeProbeBounds();
    WaterAngularDamping = damping;
}

void TBuoyObject::ComputeProbeBounds()
{
    ProbeBoundsSize = TVec3{};
    ProbeBoundsCentre = TVec3{};
    if (Buoys.empty()) return;
    TVec3 low, high;
    for (size_t i = 0; i < Buoys.size(); ++i) {
        const TBuoy& probe = *Buoys[i];
        for (int axis = 0; axis < 3; ++axis) {
            const float probeLow = probe.HullCentre[axis] - probe.HullSize[axis] / 2;
            const float probeHigh = probe.HullCentre[axis] + probe.HullSize[axis] / 2;
            low[axis] = i == 0 ? probeLow : std::min(low[axis], probeLow);
            high[axis] = i == 0 ? probeHigh : std::max(high[axis], probeHigh);
        }
    }
    if (Buoys.size() == 1) {
        ProbeBoundsSize = Buoys[0]->HullSize;
        ProbeBoundsCentre = Buoys[0]->HullCentre;
        return;
    }
    Vec3Subtract(high, low, ProbeBoundsSize);
    Vec3Lerp(low, high, ProbeBoundsCentre, 0.5f);
}

void TBuoyObject::ApplyForces()
{
    UpVector = VectorToLocal(ZAxis);
    TVec3 weight;
    Vec3Scale(UpVector, -Mass * Gravity, weight);
    AddLocalForce(weight);
    PreviousSubmergedVolume = GetSubmergedVolume();
    for (const auto& probe : Buoys) probe->ApplyBuoyancy();
    UpdateWaterPlane();
    ApplyVehicleForces();
    ApplyAnchorages();
}

void TBuoyObject::ApplyVehicleForces()
{
    for (const auto& probe : Buoys) probe->ApplyResistance();
    if (GetSubmergedVolume() < DryVolume)
        Vec3ScaleInPlace(AngularVelocity, DryAngularDamping);
    else
        Vec3MultiplyInPlace(AngularVelocity, WaterAngularDamping);
}

void TBuoyObject::RemoveFromSolver()
{
    TRigidBody::RemoveFromSolver();
    if (!PhysicalEnvironment) return;
    for (const auto& probe : Buoys) PhysicalEnvironment->WaterSurface->UnregisterBuoy(probe.get());
}

void TBuoyObject::AddToSolver()
{
    TRigidBody::AddToSolver();
    for (const auto& probe : Buoys) Water().RegisterBuoy(probe.get());
}

void TBuoyObject::AssignParams(const TRigidBody& source)
{
    TRigidBody::AssignParams(source);
    const auto* prototype = dynamic_cast<const TBuoyObject*>(&source);
    if (!prototype) throw EEngineError("TBuoyObject.AssignParams: parameter must be buoy object");
    if (prototype == this) return;

    std::vector<std::unique_ptr<TBuoy>> buoys;
    for (const auto& probe : prototype->Buoys) buoys.push_back(std::make_unique<TBuoy>(this, *probe));
    Buoys.swap(buoys);
    ProbeBoundsSize = prototype->ProbeBoundsSize;
    ProbeBoundsCentre = prototype->ProbeBoundsCentre;
    TotalVolume = prototype->TotalVolume;
    WaterAngularDamping = prototype->WaterAngularDamping;
    AirAngularDamping = prototype->AirAngularDamping;

    // Each anchor keeps its offset from the hull point.
    ClearAnchorages();
    for (const TAnchorageRope& rope : prototype->AnchorageRopes) {
        TVec3 offset, anchor;
        Vec3Subtract(rope.Anchor, prototype->PointToWorld(rope.HullPoint), offset);
        Vec3Add(PointToWorld(rope.HullPoint), offset, anchor);
        AddAnchorage(rope.HullPoint, anchor, rope.Clearance);
    }
}

float TBuoyObject::CalmVolume(float waterLevel)
{
    const float z = GetNode()->GetLocalPosition().z;
    const TPlane plane =
        PlaneFromPointNormal(VectorToLocal(TVec3{0, 0, waterLevel - z}), VectorToLocal(TVec3{0, 0, -1}));
    float volume = 0;
    for (const auto& probe : Buoys) {
        probe->WaterPlane = plane;
        probe->ClipTriangles();
        // The reference point must lie on this plane, else the open
        // waterline face of the cut hull would count as volume.
        probe->UpdateWaterlinePoint();
        volume += probe->GetSubmergedVolume(probe->BuoyancyCentre);
    }
    return volume;
}

void TBuoyObject::Calm()
{
    if (TotalVolume * WaterDensity < Mass) return;
    TSceneNode* node = GetNode();
    const float waterLevel = Water().WaterLevel;

    // The bottom of the probe bounds touches the water.
    node->MakeUpright();
    node->UpdateWorld(true);
    const float startHeight = ProbeBoundsSize.z * 0.5f + waterLevel - ProbeBoundsCentre.z;
    TVec3 position = node->GetLocalPosition();
    position.z = startHeight;
    node->SetLocalPosition(position);
    PrepareInertia(StepTime);

    int remaining = CalmIterations;
    float displaced = 0;
    while (std::fabs(displaced - Mass) > CalmTolerance && remaining > 0) {
        --remaining;
        displaced = CalmVolume(waterLevel) * WaterDensity;
        if (displaced == 0 || displaced == Mass) displaced = Mass * 0.5f;
        node->TranslateXYZ(0, 0, (1 - Mass / displaced) * CalmStep);
        PrepareInertia(StepTime);
    }
    if (remaining == 0) {
        node->MakeUpright();
        position = node->GetLocalPosition();
        position.z = startHeight;
        node->SetLocalPosition(position);
    }

    LinearVelocity = TVec3{};
    AngularVelocity = TVec3{};
    LinearAcceleration = TVec3{};
    AngularAcceleration = TVec3{};
    Speed = 0;
    node->UpdateWorld(true);
}

int TBuoyObject::AddAnchorage(const TVec3& hullPoint, const TVec3& anchor, float clearance)
{
    const TSceneNode* node = GetNode();
    TVec3 hull = node->LocalToParentDirection(hullPoint);
    Vec3AddInPlace(hull, node->GetWorldPosition());
    AnchorageRopes.push_back(TAnchorageRope{anchor, hullPoint, clearance, clearance + Vec3Distance(anchor, hull)});
    return static_cast<int>(AnchorageRopes.size()) - 1;
}

void TBuoyObject::ClearAnchorages() { AnchorageRopes.clear(); }

float TBuoyObject::GetSubmergedVolume() const
{
    float volume = 0;
    for (const auto& probe : Buoys) volume += probe->SubmergedVolume;
    return volume;
}

void TBuoyObject::ApplySubmergedBoxDrag(const TBuoy& probe, const TVec3& u, const TVec3& factor)
{
    const TVec3& box = probe.SubmergedBoxSize;
    TVec3 drag;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3, k = (i + 2) % 3;
        drag[i] = std::fabs(u[i]) * box[j] * box[k] * factor[i] * HalfWaterDensity * u[i];
    }
    Vec3AddInPlace(Force, drag);
    const TVec3 arm{probe.BuoyancyCentre.x, probe.BuoyancyCentre.y, 0};
    TVec3 half, moment;
    Vec3Scale(drag, 0.5f, half);
    Vec3Cross(arm, half, moment);
    Vec3AddInPlace(Torque, moment);
}

TVec3 TBuoyObject::GetFlowAtPoint(const TVec3& point) const
{
    const TWaterSurface& water = Water();
    if (!water.HasFlowMap()) return TVec3{};
    return VectorToLocal(water.GetFlow(PointToWorld(point)));
}

void TBuoyObject::UpdateWaterPlane()
{
    const float level = Water().WaterLevel;
    WaterPlane = PlaneFromPointNormal(VectorToLocal(TVec3{0, 0, level - Position.z}), VectorToLocal(TVec3{0, 0, -1}));
}

void TBuoyObject::ApplyAnchorages()
{
    TSceneNode* node = GetNode();
    for (const TAnchorageRope& rope : AnchorageRopes) {
        const TVec3 p = PointToWorld(rope.HullPoint);
        const float distanceSquared = Vec3DistanceSquared(p, rope.Anchor);
        if (rope.Length * rope.Length >= distanceSquared) continue;

        // Taut at exactly the rope length.
        const float distance = std::sqrt(distanceSquared);
        TVec3 d;
        Vec3Subtract(rope.Anchor, p, d);
        Vec3ScaleInPlace(d, 1 / distance);
        TVec3 move;
        Vec3Scale(d, distance - rope.Length, move);
        node->Translate(move);

        // An impulse that cancels the hull point's velocity along the rope.
        TVec3 r;
        Vec3Subtract(p, node->GetLocalPosition(), r);
        const float s = -Vec3Dot(GetPointVelocity(rope.HullPoint), d);
        TVec3 rd, turned, back;
        Vec3Cross(r, d, rd);
        Vec3TransformByMat3(rd, WorldInverseInertia, turned);
        Vec3Cross(turned, r, back);
        const float k = Vec3Dot(d, back) + 1 / Mass;
        TVec3 impulse;
        Vec3Scale(d, s / k, impulse);
        ApplyImpulse(impulse, p);
    }
}
