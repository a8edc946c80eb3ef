#include "physics/WaterSurface.h"

#include <algorithm>
#include <cmath>

#include "core/SceneNode.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/RigidBody.h"
#include "physics/WaveMaker.h"

namespace {

constexpr float FullTurn = 6.28318531f;
constexpr float HalfTurn = 3.14159265f;
constexpr int UpdateZone = 1;

// Wave makers are fast, large and partly submerged.
constexpr float MinWaveMakerSize = 1;    // m
constexpr float MinWaveMakerSpeed = 10;  // m/s

void EraseFrom(std::vector<IWaveMaker*>& list, const IWaveMaker* buoy)
{
    list.erase(std::remove(list.begin(), list.end(), buoy), list.end());
}

}  // namespace

TWaterSurface::TWaterSurface(float waterLevel, const TPhysicalEnvironment* environment, TTimeManager* timeManager)
    : WaterLevel(waterLevel), Environment(environment), TimeManager(timeManager)
{
    if (TimeManager) TimeManager->RegisterAnim(this, UpdateZone);
}

TWaterSurface::~TWaterSurface()
{
    if (TimeManager && TimeManager->IsRegistered(this)) TimeManager->UnregisterAnim(this);
}

void TWaterSurface::Clear()
{
    ClearWaveBuoys();
    FlowMap.reset();
}

void TWaterSurface::ClearWaveBuoys() { WaveMakers.clear(); }

void TWaterSurface::RegisterBuoy(IWaveMaker* buoy)
{
    Candidates.push_back(buoy);
    // Animate rebuilds the wave makers within this room.
    if (WaveMakers.capacity() < Candidates.size()) WaveMakers.reserve(Candidates.capacity());
}

void TWaterSurface::UnregisterBuoy(IWaveMaker* buoy)
{
    EraseFrom(Candidates, buoy);
    EraseFrom(WaveMakers, buoy);
}

void TWaterSurface::LoadFlowMap(const std::string& fileName)
{
    // A refused image is dropped, never kept to be read as 24-bit later.
    FlowMap.reset();
    FlowMap = LoadRgbMap(fileName, "TWaterSurface.LoadFlowMap");
}

void TWaterSurface::SetTrailAngle(float degrees) { TrailThreshold = std::cos(degrees * 0.5f * HalfTurn / 180.0f); }

void TWaterSurface::Animate(int, float dt)
{
    Phase += AnimSpeed * dt;
    if (Phase >= FullTurn) Phase = 0;

    WaveMakers.clear();
    for (IWaveMaker* buoy : Candidates) {
        const int cut = buoy->GetCutTriangleCount();
        if (buoy->GetSize() > MinWaveMakerSize && buoy->GetRigidBody().Speed > MinWaveMakerSpeed && cut > 0 &&
            cut < buoy->GetTriangleCount())
            WaveMakers.push_back(buoy);
    }
}

void TWaterSurface::GetWave(float x, float y, float k, const IWaveMaker* asker, float& height, TVec3& normal) const
{
    const float theta = x / WaveLength + Phase;
    // Clamped: a small probe (small k) would otherwise get a slope beyond 1
    // and a NaN normal.
    const float s = ClampSingle(std::cos(theta) * (WaveHalfHeight / k), -1, 1);
    normal = TVec3{s, 0, -std::sqrt(1 - s * s)};
    height = -(std::sin(theta) + 1) * 0.5f * WaveHalfHeight;
    int count = 1;

    for (const IWaveMaker* buoy : WaveMakers) {
        if (buoy == asker) continue;
        const TRigidBody& body = buoy->GetRigidBody();
        TVec3 course{body.LinearVelocity.x, body.LinearVelocity.y, 0};
        if (Vec3IsZero(course)) continue;
        Vec3NormalizeInPlace(course);

        const TVec3 boat = body.GetNode()->GetWorldPosition();
        TVec3 offset{x - boat.x, y - boat.y, 0};
        const float distance = Vec3Length(offset);
        // The trail reaches speed x size metres behind the boat; the boat's
        // own position is not behind it.
        if (body.Speed * buoy->GetSize() < distance || distance == 0) continue;
        Vec3ScaleInPlace(offset, 1 / distance);
        // Behind the boat, within half the trail angle of its backward
        // direction.
        if (!(Vec3Dot(course, offset) < -TrailThreshold)) continue;

        const TVec3 left{-course.y, course.x, 0};
        const float lateral = Vec3Dot(left, offset) / TrailThreshold;
        const float fade = 1 - ClampSingle(distance / TrailFalloffDistance, 0, 1);
        const float phi = HalfTurn * lateral * TrailWaveCount + Phase;
        const float a =
            ClampSingle(static_cast<float>(SignSingle(lateral)) * std::cos(phi) * fade * TrailWaveHalfHeight, -1, 1);
        normal.x += a * left.x;
        normal.y += a * left.y;
        normal.z -= std::sqrt(1 - a * a);
        height += std::sin(phi) * fade * TrailWaveHalfHeight * 2;
        ++count;
    }

    Vec3ScaleInPlace(normal, 1.0f / static_cast<float>(count));
    height = height / k / static_cast<float>(count) + WaterLevel;
}

TVec3 TWaterSurface::GetFlow(const TVec3& p) const
{
    const float side = Environment ? Environment->GetSideLength() : 0;
    if (!FlowMap || side <= 0) return TVec3{};
    const int64_t column = RoundToInt64(static_cast<long double>(p.x / side * static_cast<float>(FlowMap->Width)));
    const int64_t row = RoundToInt64(static_cast<long double>(p.y / side * static_cast<float>(FlowMap->Height)));
    if (column < 0 || column >= FlowMap->Width || row < 0 || row >= FlowMap->Height) return TVec3{};
    const uint8_t* pixel =
        &FlowMap
             ->Pixels[(static_cast<size_t>(row) * static_cast<size_t>(FlowMap->Width) + static_cast<size_t>(column)) *
                      3];
    // Red is the high and green the low byte of the direction; 0 flows
    // towards -Y, a quarter turn towards +X.
    const float angle = static_cast<float>(pixel[2] * 256 + pixel[1]) / 65535.0f * FullTurn;
    const float strength = static_cast<float>(pixel[0]) / 255.0f * FlowSpeed;
    return TVec3{std::sin(angle) * strength, -std::cos(angle) * strength, 0};
}
