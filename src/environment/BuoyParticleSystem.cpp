#include "environment/BuoyParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>

#include "core/SceneNode.h"
#include "environment/ClipBox.h"
#include "environment/ParticleManager.h"
#include "environment/Particles.h"
#include "environment/Water.h"
#include "physics/Buoy.h"
#include "physics/BuoyObject.h"
#include "render/Camera.h"
#include "render/RenderHost.h"

namespace {

constexpr float SprayCellSize = 1.0f;
constexpr int32_t SpraySlots = 512;
constexpr float SpraySpeed = 7;    // m/s above which the hull throws spray
constexpr float RunoffSpeed = 15;  // m/s above which water runs off a hull leaving the water
constexpr float SprayCameraDistance = 100;
constexpr float MaxSourceSpeed = 10;
constexpr float WaterlineTolerance = 0.001f;

int DefaultSprayRandom(int n)
{
    static std::mt19937 generator{std::random_device{}()};
    return n > 0 ? std::uniform_int_distribution<int>(0, n - 1)(generator) : 0;
}

}  // namespace

// Sources ------------------------------------------------------------------------------

TBuoyParticleSources::TBuoyParticleSources(TBuoyObject* body, float cellSize) : CellSize(cellSize), Body(body)
{
    BuildGrid();
}

void TBuoyParticleSources::BuildGrid()
{
    const int buoys = Body->GetBuoyCount();
    if (buoys == 0) {
        Columns = Rows = 1;
        Occupied.assign(1, false);
        return;
    }
    const TVec3 seed = Body->GetBuoy(0)->HullCentre;
    float lowX = seed.x, highX = seed.x, lowY = seed.y, highY = seed.y;
    for (int i = 0; i < buoys; ++i) {
        const TBuoy& buoy = *Body->GetBuoy(i);
        const float x = buoy.HullCentre.x + buoy.HullSize.x, y = buoy.HullCentre.y + buoy.HullSize.y;
        lowX = std::min(lowX, x), highX = std::max(highX, x);
        lowY = std::min(lowY, y), highY = std::max(highY, y);
    }
    const float width = highX - lowX, length = highY - lowY;
    Columns = CeilToInt(width / CellSize) + 1;
    Rows = CeilToInt(length / CellSize) + 1;
    HalfWidth = width / 2;
    HalfLength = length / 2;
    Occupied.assign(size_t(Columns) * size_t(Rows), false);
}

size_t TBuoyParticleSources::CellOf(const TVec3& point) const
{
    const int column = std::clamp(CeilToInt((point.x + HalfWidth) / CellSize) - 1, 0, Columns - 1);
    const int row = std::clamp(CeilToInt((point.y + HalfLength) / CellSize) - 1, 0, Rows - 1);
    return size_t(column) * size_t(Rows) + size_t(row);
}

bool TBuoyParticleSources::IsCellFree(const TVec3& point) const { return !Occupied[CellOf(point)]; }

void TBuoyParticleSources::AddSource(const TVec3& point, const TVec3& normal)
{
    if (size_t(Count) == Sources.size()) Sources.resize(Sources.size() + 8);
    Occupied[CellOf(point)] = true;
    TSource& source = Sources[size_t(Count)];
    source.Point = point;
    source.Direction = Body->GetNode()->LocalToParentDirection(TVec3{-normal.x, -normal.y, -normal.z});
    source.Velocity = Body->GetPointVelocity(point);
    const float speed = Vec3Length(source.Velocity);
    if (speed > MaxSourceSpeed) Vec3ScaleInPlace(source.Velocity, MaxSourceSpeed / speed);
    ++Count;
}

void TBuoyParticleSources::Refresh()
{
    Count = 0;
    if (Body->GetSubmergedVolume() == 0) return;
    std::fill(Occupied.begin(), Occupied.end(), false);
    const auto onPlane = [](const TPlane& plane, const TVec3& p) {
        return std::fabs(PlaneEvaluate(plane, p)) < WaterlineTolerance;
    };
    for (int b = 0; b < Body->GetBuoyCount(); ++b) {
        const TBuoy& buoy = *Body->GetBuoy(b);
        for (int t = 0; t < buoy.GetCutTriangleCount(); ++t) {
            const THullTriangle& piece = buoy.GetTriangle(t);
            const TVec3 vertices[3] = {piece.A, piece.B, piece.C};
            int k = 0;
            while (k < 3 && !onPlane(buoy.WaterPlane, vertices[k])) ++k;
            if (k == 3) continue;
            const TVec3& first = vertices[k];
            if (IsCellFree(first)) AddSource(first, piece.Normal);
            const TVec3* second = nullptr;
            if (onPlane(buoy.WaterPlane, vertices[(k + 1) % 3]))
                second = &vertices[(k + 1) % 3];
            else if (onPlane(buoy.WaterPlane, vertices[(k + 2) % 3]))
                second = &vertices[(k + 2) % 3];
            if (second == nullptr) continue;
            TVec3 along;
            Vec3Subtract(*second, first, along);
            const float d = Vec3Length(along) / CellSize;
            for (int i = 0; i <= TruncToInt(d); ++i) {
                TVec3 p;
                Vec3Lerp(first, *second, p, d > 0 ? float(i) / d : 0);
                if (IsCellFree(p)) AddSource(p, piece.Normal);
            }
        }
    }
}

// System -------------------------------------------------------------------------------

TBuoyParticleSystem::TBuoyParticleSystem(TBuoyObject* body, const TClipBox* clipBox)
    : TSceneObject(body->GetNode()),
      Random(DefaultSprayRandom),
      Sources(std::make_unique<TBuoyParticleSources>(body, SprayCellSize)),
      Body(body),
      TimeManager(ParticleManager != nullptr ? ParticleManager->GetTimeManager() : nullptr)
{
    const float step = TimeManager != nullptr ? TimeManager->GetNominalStep(1) : 0.025f;
    // The node frees it (after this system).
    Emitter = new TParticles(body->GetNode(), SpraySlots, step, clipBox);
    Emitter->OnClear = [this](TParticles&) { WaterState = -2; };
    if (TimeManager != nullptr) {
        TimeManager->RegisterAnim(this, 1);
        // Random phases, so that the bodies do not all fire together.
        for (const auto& [id, interval] : {std::pair{TimerEmit, 0.02f}, std::pair{TimerSources, 0.03f}})
            TimeManager->AddTimer(this, id, interval, float(Random(1000)) / 999 * interval);
    }
    ApplySpraySettings();
    WetTimers.assign(size_t(Body->GetBuoyCount()), 0.0f);
    MassFactor = 1 - std::clamp(Body->Mass / 5000, 0.0f, 1.0f);
    Active = true;
}

TBuoyParticleSystem::~TBuoyParticleSystem()
{
    // The node frees the emitter after this system; its Clear must not
    // reach back into it.
    if (Emitter != nullptr) Emitter->OnClear = nullptr;
    if (TimeManager != nullptr && Reserved != nullptr) TimeManager->UnregisterAnim(this);
}

void TBuoyParticleSystem::SetParticlesPerSecond(float rate) { EmissionInterval = rate == 0 ? 0.0f : 1 / rate; }

void TBuoyParticleSystem::ApplySpraySettings()
{
    TParticles& e = *Emitter;
    e.ParticleWeight = 0.2f;
    e.WeightScatter = 0.025f;
    e.Resistance = 0.001f;
    e.Acceleration = TVec3{0, 0, -4};
    e.VelocityScatter = TVec3{0, 0, 0};
    e.ParticleLife = 1.7f;
    e.LifeScatter = 0.5f;
    e.ForceField = TVec3{0, 0, 0};
    e.InitSize = 0.5f;
    e.FinSize = 2;
    e.SizeScatter = 0.15f;
    e.InitColor = TVec4{0.85f, 0.9f, 0.9f, 1};
    e.FinColor = TVec4{0.85f, 0.9f, 0.9f, 0};
    e.ColorScatter = TVec4{0.2f, 0.2f, 0.2f, 0};
    e.InitRotation = 0;
    e.FinRotation = 0;
    e.RotationScatter = std::numbers::pi_v<float> / 8;
    e.PositionScatter = TVec3{0.5f, 0.5f, 0.25f};
    e.AlphaRef = 0.05f;
    e.BlendAdditive = false;
    e.ClipByWater = true;
}

void TBuoyParticleSystem::Animate(int timerId, float dt)
{
    if (ParticleManager != nullptr && ParticleManager->Paused) return;
    if (timerId == TimerEmit) {
        EmitStep(false, dt);
    } else if (timerId == TimerSources) {
        if (Active) TuneEmitTimer();
    } else if (timerId < 0) {
        Emitter->Animate(dt);
        if (WaterState > 0 && Body->GetSubmergedVolume() <= 0) WaterState -= dt * 0.5f;
    }
}

void TBuoyParticleSystem::TuneEmitTimer()
{
    if (LastEffectiveSpeed > SpraySpeed) Sources->Refresh();
    if (TimeManager == nullptr || Reserved == nullptr) return;
    if (Body->GetSubmergedVolume() < 0.0000001f) {
        TimeManager->SetTimerInterval(this, TimerEmit, 10 * EmissionInterval, -1);
        return;
    }
    const int32_t n = Sources->GetCount();
    if (n == 0) return;
    const float boost = (std::clamp(Body->Speed / 15, 0.0f, 1.0f) + 1) * 0.5f;
    TimeManager->SetTimerInterval(this, TimerEmit, float(n) * EmissionInterval / boost, -1);
}

void TBuoyParticleSystem::EmitStep(bool direct, float dt)
{
    if (!Active) return;
    if (WaterState < -1) WaterState += dt;
    if (Body->GetSubmergedVolume() > 0) {
        if (WaterState <= 0) {
            // Back in the water: the runoff changed the emitter's settings.
            ApplySpraySettings();
            Sources->Refresh();
        }
        EmitFromSources(direct);
        WaterState = 1;
        for (int i = 0; i < Body->GetBuoyCount(); ++i) {
            float& wet = WetTimers[size_t(i)];
            if (Body->GetBuoy(i)->SubmergedVolume > 0.0001f)
                wet = 2;
            else if (wet > 0)
                wet -= dt;
        }
    } else if (WaterState > 0) {
        EmitRunoff(direct);
    }
}

void TBuoyParticleSystem::EmitFromSources(bool direct)
{
    const bool newTrails = CurrentWaterLevel != nullptr && CurrentWaterLevel->UseNewTrails;
    if (newTrails) {
        const TCamera* camera = RenderHost != nullptr ? RenderHost->GetCamera() : nullptr;
        if (camera != nullptr) {
            TVec3 d;
            Vec3Subtract(camera->GetWorldPosition(), Body->GetNode()->GetWorldPosition(), d);
            if (Vec3Length(d) > SprayCameraDistance) return;
        }
    }
    const int32_t count = Sources->GetCount();
    if (count == 0) return;
    float v = Body->Speed;
    const TVec3& w = Body->AngularVelocity;
    if (w.x != 0 || w.y != 0 || w.z != 0) v += Vec3Length(w) * Vec3Length(Body->ProbeBoundsSize) * 0.5f;
    LastEffectiveSpeed = v;
    if (v <= SpraySpeed) return;
    TParticles& e = *Emitter;
    e.InitColor = TVec4{0.95f, 1, 1, std::clamp((v - SpraySpeed) * 0.143f, 0.0f, newTrails ? 0.5f : 1.0f)};
    if (!direct) e.BeginEmit();
    const TSceneNode& node = *Body->GetNode();
    for (int32_t i = 0; i < count; ++i) {
        const TBuoyParticleSources::TSource& source = Sources->GetSource(i);
        TVec3 n{source.Direction.x, source.Direction.y, 0.1f};
        Vec3NormalizeInPlace(n);
        TVec3 velocity;
        Vec3Scale(n, Vec3Dot(source.Velocity, n), velocity);
        TVec3 p = node.LocalToParentPoint(source.Point);
        p.x += n.x * e.InitSize;
        p.y += n.y * e.InitSize;
        p.z -= (1 - e.InitColor.w) * MassFactor;
        e.DirectEmitEx(1, p, velocity);
    }
    if (!direct) e.EndEmit();
}

void TBuoyParticleSystem::EmitRunoff(bool direct)
{
    if (Body->Speed <= RunoffSpeed) return;
    TParticles& e = *Emitter;
    e.Acceleration = TVec3{0, 0, -5};
    e.ColorScatter = TVec4{0.1f, 0.1f, 0.1f, 0.05f};
    e.InitColor =
        TVec4{0.95f, 1, 1, WaterState * WaterState * std::clamp((Body->Speed - RunoffSpeed) * 0.06666f, 0.0f, 0.4f)};
    e.ParticleLife = 1.5f;
    e.LifeScatter = 0.25f;
    e.ParticleWeight = 0.05f;
    e.WeightScatter = 0.001f;
    if (!direct) e.BeginEmit();
    const TSceneNode& node = *Body->GetNode();
    const TVec3 x = node.GetLocalXAxis(), y = node.GetLocalYAxis(), z = node.GetLocalZAxis();
    for (int i = 0; i < Body->GetBuoyCount(); ++i) {
        if (!(WetTimers[size_t(i)] > 0)) continue;
        const TBuoy& buoy = *Body->GetBuoy(i);
        const float hx = buoy.HullSize.x / 2, hy = buoy.HullSize.y / 2;
        const int nx = int(RoundToInt64(hx * 10)), ny = int(RoundToInt64(hy * 10));
        TVec3 bottom = node.LocalToParentPoint(buoy.HullCentre);
        Vec3AddScaled(bottom, z, buoy.HullSize.z * -0.5f);
        for (int k = 0; k < 7; ++k) {
            TVec3 p = bottom;
            Vec3AddScaled(p, x, float(Random(nx)) * 0.2f - hx);
            Vec3AddScaled(p, y, float(Random(ny)) * 0.2f - hy);
            e.DirectEmitEx(1, p, TVec3{0, 0, 0});
        }
    }
    if (!direct) e.EndEmit();
}
