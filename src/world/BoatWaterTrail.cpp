#include "world/BoatWaterTrail.h"

#include "core/EngineError.h"
#include "environment/Water.h"
#include "environment/WaterTrail.h"
#include "physics/BuoyObject.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float PointLifetime = 4;  // s

void Release(std::unique_ptr<TWaterTrailEmitor>& emitter)
{
    if (emitter == nullptr) return;
    if (emitter->GetPointCount() == 0) {
        emitter.reset();
        return;
    }
    emitter->SetSource(nullptr);
    TWaterTrailEmitor::Abandon(std::move(emitter));
}

TVec3 Pushed(const TVec3& p, const TVec3& side, float by)
{
    return TVec3{p.x + side.x * by, p.y + side.y * by, p.z + side.z * by};
}

}  // namespace

TBoatWaterTrail::TBoatWaterTrail(TGameObject* owner) : Owner(owner) {}

TBoatWaterTrail::~TBoatWaterTrail()
{
    Release(Central);
    Release(Left);
    Release(Right);
}

void TBoatWaterTrail::SetUp(ITexture* centralTexture, ITexture* sideTexture)
{
    TRigidBody* body = Owner->GetPhysic();
    ENGINE_ASSERT(body != nullptr, "TBoatWaterTrail.SetUp: the boat has no body");
    Central = std::make_unique<TWaterTrailEmitor>(centralTexture, body);
    Left = std::make_unique<TWaterTrailEmitor>(sideTexture, body);
    Right = std::make_unique<TWaterTrailEmitor>(sideTexture, body);
    // The emitter's points live 0 s by default, which shows no wake at all.
    for (TWaterTrailEmitor* emitter : {Central.get(), Left.get(), Right.get()}) emitter->Lifetime = PointLifetime;
    const float length = std::max(Owner->GetExtent().x, 0.01f);
    Central->TextureStep = 1 / length;
    Left->TextureStep = 2 / length;
    Right->TextureStep = 2 / length;
    Ready = true;
}

void TBoatWaterTrail::Stop()
{
    for (TWaterTrailEmitor* emitter : {Central.get(), Left.get(), Right.get()})
        if (emitter != nullptr) emitter->Reset();
}

void TBoatWaterTrail::Update(float dt, bool nitroActive)
{
    static_cast<void>(dt);  // the water level advances the emitters
    auto* body = dynamic_cast<TBuoyObject*>(Owner->GetPhysic());
    if (!Ready || body == nullptr || body->Speed < 0.9f) return;
    TVec3 d{body->LinearVelocity.x, body->LinearVelocity.y, 0};
    if (d.x != 0 || d.y != 0) Vec3NormalizeInPlace(d);
    const TVec3 side{d.y, -d.x, 0};  // d x (0, 0, 1)
    std::array<TVec3, 4> world{};
    for (size_t i = 0; i < Points.size(); ++i) world[i] = Owner->LocalToWorldPoint(Points[i]);
    float w = std::clamp(-body->LinearVelocity.z, 0.0f, 2.0f);
    if (nitroActive) w *= 1.5f;

    const TVec3 centre = Owner->GetWorldPosition();
    auto sideOffset = [&](const TVec3& p) { return std::fabs((p.x - centre.x) * side.x + (p.y - centre.y) * side.y); };
    const float outer = w + std::max(sideOffset(world[FrontLeft]), sideOffset(world[FrontRight]));
    const TVec3 leftOuter = Pushed(world[FrontLeft], side, -outer);
    const TVec3 rightOuter = Pushed(world[FrontRight], side, outer);

    const float level = CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f;
    auto onWater = [level](TVec3 p) {
        p.z = level;
        return p;
    };
    Central->SetEmitPoints(onWater(world[BackLeft]), onWater(world[BackRight]));
    Left->SetEmitPoints(onWater(world[FrontLeft]), onWater(leftOuter));
    Right->SetEmitPoints(onWater(world[FrontRight]), onWater(rightOuter));

    Central->DriftSpeed = 0;
    Central->SpreadSpeed = w + 2;
    Left->DriftSpeed = w + 2;
    Left->SpreadSpeed = 0.7f;
    Right->DriftSpeed = -(w + 2);
    Right->SpreadSpeed = 0.7f;
    const bool emit = body->Speed > 1 && body->GetSubmergedVolume() > 1e-4f;
    Central->Emitting = emit;
    Left->Emitting = emit;
    Right->Emitting = emit;
}
