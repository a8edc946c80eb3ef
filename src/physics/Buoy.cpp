#include "physics/Buoy.h"

#include <algorithm>
#include <cmath>

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "physics/BuoyObject.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsConstants.h"
#include "physics/WaterSurface.h"

namespace {

constexpr float OneSixth = 0.16666667f;
constexpr float WaterlineTolerance = 0.001f;

TWaterSurface& Water()
{
    ENGINE_ASSERT(PhysicalEnvironment != nullptr, "TBuoy: no physical environment");
    return *PhysicalEnvironment->WaterSurface;
}

// The signed volume of the tetrahedra from r over the triangles, and its
// first moment.
float VolumeIntegral(const THullTriangleList& triangles, int count, const TVec3& r, TVec3& moment)
{
    float total = 0;
    moment = TVec3{};
    for (int i = 0; i < count; ++i) {
        const THullTriangle& t = triangles[static_cast<size_t>(i)];
        TVec3 a, b, c, bc;
        Vec3Subtract(t.A, r, a);
        Vec3Subtract(t.B, r, b);
        Vec3Subtract(t.C, r, c);
        Vec3Cross(b, c, bc);
        const float v = Vec3Dot(a, bc) * OneSixth;
        total += v;
        TVec3 sum;
        Vec3Add(a, b, sum);
        Vec3AddInPlace(sum, c);
        Vec3AddScaled(moment, sum, 0.25f * v);
    }
    return total;
}

void GrowBox(const TVec3& p, TVec3& low, TVec3& high)
{
    for (int i = 0; i < 3; ++i) {
        low[i] = std::min(low[i], p[i]);
        high[i] = std::max(high[i], p[i]);
    }
}

}  // namespace

TBuoy::TBuoy(TBuoyObject* body, const TXMLBuoyType& element) : Body(body)
{
    ENGINE_ASSERT(body != nullptr, "TBuoy.Create: Body must be assigned");
    if (element.HasResistanceType()) {
        const std::string type = LowerCase(element.ResistanceType());
        if (type == "complex")
            WaterResistanceType = wrComplex;
        else if (type == "simple")
            WaterResistanceType = wrSimple;
        else if (type == "damping")
            WaterResistanceType = wrDamping;
    }
    if (element.HasAirResistanceType()) {
        const std::string type = LowerCase(element.AirResistanceType());
        if (type == "none")
            AirResistanceType = arNone;
        else if (type == "simple")
            AirResistanceType = arSimple;
        else if (type == "damping")
            AirResistanceType = arDamping;
    }
    if (element.HasResistanceFactor()) WaterResistanceFactor = Vec3FromXml(element.ResistanceFactor());
    if (element.HasAirResistanceFactor()) AirResistanceFactor = Vec3FromXml(element.AirResistanceFactor());

    // The box starts at the origin, not at the first vertex, so it always
    // holds the body origin.
    TVec3 low, high;
    for (const TXMLTriangleType& triangle : element.Triangle()) {
        const TVec3 a = Vec3FromXml(triangle.VertexA());
        const TVec3 b = Vec3FromXml(triangle.VertexB());
        const TVec3 c = Vec3FromXml(triangle.VertexC());
        Triangles.push_back(MakeHullTriangle(a, b, c));
        GrowBox(a, low, high);
        GrowBox(b, low, high);
        GrowBox(c, low, high);
    }
    Vec3Subtract(high, low, HullSize);
    Vec3Lerp(low, high, HullCentre, 0.5f);
    FaceAreas[0] = HullSize.y * HullSize.z;
    FaceAreas[1] = HullSize.x * HullSize.z;
    FaceAreas[2] = HullSize.x * HullSize.y;
    Size = std::max({HullSize.x, HullSize.y, HullSize.z});

    // Every ratio of the water models divides by the volume: a hull that
    // encloses nothing (open, flat or wound clockwise) is refused here.
    TVec3 moment;
    const float volume = VolumeIntegral(Triangles, GetTriangleCount(), TVec3{}, moment);
    if (!(volume > MinVolume))
        element.Fail(
            Format("TBuoy.Create: the probe's %d triangles enclose a volume of %s m^3, not above %s; "
                   "a probe must be a closed hull listed counter-clockwise seen from outside",
                   GetTriangleCount(), FloatToStr(volume).c_str(), FloatToStr(MinVolume).c_str()));

    CutTriangles = Triangles;
    CutTriangles.resize(Triangles.size() * 2);
    CutTriangleCount = GetTriangleCount();
    Volume = GetSubmergedVolume(VolumeCentre);
    // Last, so a refused probe leaves nothing registered.
    Register();
}

TBuoy::TBuoy(TBuoyObject* body, const TBuoy& source)
    : WaterResistanceFactor(source.WaterResistanceFactor),
      AirResistanceFactor(source.AirResistanceFactor),
      AirResistanceType(source.AirResistanceType),
      WaterResistanceType(source.WaterResistanceType),
      Size(source.Size),
      Body(body),
      Volume(source.Volume),
      Triangles(source.Triangles),
      CutTriangles(source.Triangles.size() * 2),
      VolumeCentre(source.VolumeCentre),
      BuoyancyCentre(source.BuoyancyCentre),
      HullSize(source.HullSize),
      HullCentre(source.HullCentre)
{
    ENGINE_ASSERT(body != nullptr, "TBuoy.Create: Body must be assigned");
    std::copy(std::begin(source.FaceAreas), std::end(source.FaceAreas), std::begin(FaceAreas));
    Register();
}

TBuoy::~TBuoy()
{
    if (PhysicalEnvironment) PhysicalEnvironment->WaterSurface->UnregisterBuoy(this);
}

void TBuoy::Register() { Water().RegisterBuoy(this); }

const TRigidBody& TBuoy::GetRigidBody() const { return *Body; }

void TBuoy::UpdateWaterPlane()
{
    const TWaterSurface& water = Water();
    float height = water.WaterLevel;
    TVec3 normal{0, 0, -1};
    // Without a wave length the wave has no phase to read: still water.
    if (water.WaveLength > 0 && std::isfinite(water.WaveLength)) {
        const TVec3 p = Body->PointToWorld(HullCentre);
        water.GetWave(p.x, p.y, Size * 2 / water.WaveLength, this, height, normal);
    }
    WaterPlane =
        PlaneFromPointNormal(Body->VectorToLocal(TVec3{0, 0, height - Body->Position.z}), Body->VectorToLocal(normal));
}

void TBuoy::ClipTriangles()
{
    int count = 0;
    for (const THullTriangle& triangle : Triangles) {
        const TVec3* vertex[3] = {&triangle.A, &triangle.B, &triangle.C};
        bool under[3];
        for (int i = 0; i < 3; ++i) under[i] = PlaneEvaluate(WaterPlane, *vertex[i]) >= 0;
        if (under[0] && under[1] && under[2]) {
            CutTriangles[static_cast<size_t>(count++)] = triangle;
            continue;
        }
        // At most two crossings and two wet vertices.
        TVec3 points[4];
        int pointCount = 0;
        for (int i = 0; i < 3; ++i) {
            const int next = (i + 1) % 3;
            if (under[i]) points[pointCount++] = *vertex[i];
            if (under[i] != under[next]) {
                TVec3 direction;
                Vec3Subtract(*vertex[i], *vertex[next], direction);
                points[pointCount] = *vertex[i];
                IntersectLinePlane(*vertex[i], direction, WaterPlane, &points[pointCount]);
                ++pointCount;
            }
        }
        if (pointCount >= 3)
            CutTriangles[static_cast<size_t>(count++)] =
                MakeHullPiece(points[0], points[1], points[2], triangle.Normal);
        if (pointCount == 4)
            CutTriangles[static_cast<size_t>(count++)] =
                MakeHullPiece(points[0], points[2], points[3], triangle.Normal);
    }
    CutTriangleCount = count;
}

void TBuoy::UpdateWaterlinePoint()
{
    TVec3 sum;
    int count = 0;
    for (int i = 0; i < CutTriangleCount; ++i) {
        const THullTriangle& piece = CutTriangles[static_cast<size_t>(i)];
        for (const TVec3* p : {&piece.A, &piece.B, &piece.C})
            if (std::fabs(PlaneEvaluate(WaterPlane, *p)) <= WaterlineTolerance) {
                Vec3AddInPlace(sum, *p);
                ++count;
            }
    }
    if (count == 0)
        WaterlinePoint = TVec3{};
    else
        Vec3Scale(sum, 1.0f / static_cast<float>(count), WaterlinePoint);
}

float TBuoy::GetSubmergedVolume(TVec3& centre) const
{
    TVec3 moment;
    const float total = VolumeIntegral(CutTriangles, CutTriangleCount, WaterlinePoint, moment);
    if (!(total > MinVolume)) {
        centre = TVec3{};
        return 0;
    }
    Vec3Scale(moment, 1.0f / total, centre);
    Vec3AddInPlace(centre, WaterlinePoint);
    return total;
}

void TBuoy::ApplyBuoyancy()
{
    UpdateWaterPlane();
    ClipTriangles();
    UpdateWaterlinePoint();
    SubmergedVolume = GetSubmergedVolume(BuoyancyCentre);
    TVec3 lift;
    Vec3Scale(Body->UpVector, Gravity * WaterDensity * SubmergedVolume, lift);
    Body->AddForceAtPoint(BuoyancyCentre, lift);
}

void TBuoy::ApplyResistance()
{
    const TVec3 velocity = Body->VectorToLocal(Body->LinearVelocity);
    Vec3Scale(velocity, -1, FlowVelocity);
    switch (WaterResistanceType) {
    case wrDamping: ApplyWaterDamping(); break;
    case wrSimple: ApplyWaterSimple(); break;
    case wrComplex: ApplyWaterComplex(); break;
    }
    switch (AirResistanceType) {
    case arNone: break;
    case arDamping: ApplyAirDamping(); break;
    case arSimple: ApplyAirSimple(); break;
    }
}

void TBuoy::DampBody(const TVec3& factor)
{
    Vec3MultiplyInPlace(Body->AngularVelocity, factor);
    TVec3 local = Body->VectorToLocal(Body->LinearVelocity);
    Vec3MultiplyInPlace(local, factor);
    // Written directly: the cached speed is refreshed by the integration.
    Body->LinearVelocity = Body->VectorToWorld(local);
}

bool TBuoy::CutBox(TVec3& centre, TVec3& size) const
{
    if (CutTriangleCount == 0) return false;
    TVec3 low = CutTriangles[0].A, high = low;
    for (int i = 0; i < CutTriangleCount; ++i) {
        const THullTriangle& piece = CutTriangles[static_cast<size_t>(i)];
        GrowBox(piece.A, low, high);
        GrowBox(piece.B, low, high);
        GrowBox(piece.C, low, high);
    }
    Vec3Subtract(high, low, size);
    Vec3Lerp(low, high, centre, 0.5f);
    return true;
}

void TBuoy::ApplyWaterDamping()
{
    const float t = SubmergedVolume / Volume;
    const TVec3 air = AirResistanceType == arDamping ? AirResistanceFactor : TVec3{1, 1, 1};
    TVec3 factor;
    Vec3Lerp(air, WaterResistanceFactor, factor, t);
    DampBody(factor);
}

void TBuoy::ApplyWaterSimple()
{
    TVec3 c, s;
    if (!CutBox(c, s)) return;
    TVec3 u = Body->VectorToLocal(Body->GetPointVelocity(c));
    Vec3ScaleInPlace(u, -1);
    if (!Vec3IsZero(u)) {
        TVec3 force;
        for (int i = 0; i < 3; ++i) {
            const int j = (i + 1) % 3, k = (i + 2) % 3;
            force[i] = HalfWaterDensity * WaterResistanceFactor[i] * s[j] * s[k] * std::fabs(u[i]) * u[i];
        }
        Body->AddForceAtPoint(c, force);
    }
    const TVec3& omega = Body->AngularVelocity;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        for (const float m : {c[j] + s[j] / 4, c[j] - s[j] / 4}) {
            const float w = m * omega[i];
            Body->Torque[i] -= m * HalfWaterDensity * s[i] * s[j] * std::fabs(w) * w;
        }
    }
}

void TBuoy::ApplyWaterComplex()
{
    WettedArea = 0;
    if (!CutBox(SubmergedBoxCentre, SubmergedBoxSize)) return;
    const TVec3& box = SubmergedBoxSize;
    const float fill = ClampSingle(box.x * box.y * box.z / (HullSize.x * HullSize.y * HullSize.z), 0.5f, 1);
    const TVec3& omega = Body->AngularVelocity;
    for (int i = 0; i < CutTriangleCount; ++i) {
        const THullTriangle& piece = CutTriangles[static_cast<size_t>(i)];
        // The water's velocity relative to the piece.
        TVec3 u, turning;
        Vec3Cross(piece.Centroid, omega, turning);
        Vec3Add(FlowVelocity, turning, u);
        if (Vec3IsZero(u)) continue;
        TVec3 direction;
        Vec3Normalize(u, direction);
        const float cosine = Vec3Dot(direction, piece.Normal);
        WettedArea += piece.Area;
        if (cosine > 0) {
            TVec3 push;
            Vec3Scale(piece.Normal, Vec3LengthSquared(u) * cosine * piece.Area * HalfWaterDensity * fill, push);
            Body->AddForceAtPoint(piece.Centroid, push);
        }
    }
}

void TBuoy::ApplyAirDamping()
{
    const float t = SubmergedVolume / Volume;
    const TVec3 water = WaterResistanceType == wrDamping ? WaterResistanceFactor : TVec3{1, 1, 1};
    TVec3 factor;
    Vec3Lerp(AirResistanceFactor, water, factor, t);
    DampBody(factor);
}

void TBuoy::ApplyAirSimple()
{
    const float dry = 1 - SubmergedVolume / Volume;
    const TVec3& u = FlowVelocity;
    if (!Vec3IsZero(u)) {
        TVec3 force;
        for (int i = 0; i < 3; ++i)
            force[i] = std::fabs(u[i]) * dry * FaceAreas[i] * AirDensity * HalfAirDensity * u[i];
        Body->AddForceAtPoint(HullCentre, force);
    }
    const TVec3& omega = Body->AngularVelocity;
    for (int i = 0; i < 3; ++i) {
        const int j = (i + 1) % 3;
        for (const float m : {HullCentre[j] + HullSize[j] / 4, HullCentre[j] - HullSize[j] / 4}) {
            const float w = m * omega[i];
            Body->Torque[i] -= m * std::fabs(w) * dry * w * HullSize[i] * HullSize[j] * HalfAirDensity;
        }
    }
}
