#include "world/Weapons.h"

#include "core/EngineError.h"
#include "core/SyncedRandom.h"
#include "engine/Engine.h"
#include "environment/BuoyParticleSystem.h"
#include "environment/Ground.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/Particles.h"
#include "environment/WaterTrail.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/Rocket.h"
#include "physics/SeaplaneObject.h"
#include "physics/Spring.h"
#include "physics/TorpedoObject.h"
#include "render/GraphicObject.h"
#include "render/Material.h"
#include "render/ShaderProgram.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"
#include "sound/WaterTrailSound.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/Player.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float Gravity = 9.81f;
constexpr float Degree = std::numbers::pi_v<float> / 180;

constexpr float TorpedoThrust = 70000;  // N
constexpr float TorpedoDepth = 0.5f;    // m under the surface
constexpr float TorpedoLaunchSpeed = 20;
constexpr float TorpedoMinRange = 20, TorpedoMaxRange = 150, TorpedoDot = 0.887f;
constexpr float TorpedoTurn = 0.05f;      // share of the heading error per step
constexpr float TorpedoStallSpeed = 18;   // slower, with collisions on, it goes off
constexpr float MissileThrust = 1500;     // N
constexpr float MissileBurn = 4;          // seconds
constexpr float MissileLaunchSpeed = 20;  // plus the owner's
constexpr float MissileMaxRange = 250;
// The missile's trails: a short flame while the motor burns, smoke behind.
constexpr int32_t FlameParticles = 32;
constexpr float FlameRate = 80, FlameLife = 0.15f, FlameBlow = 8;  // per s, s, m/s backwards
constexpr int32_t SmokeParticles = 96;
constexpr float SmokeRate = 40, SmokeLife = 1.5f, SmokeBlow = 2;

float WaterLevel() { return Engine != nullptr ? Engine->GetWaterHeight() : 0.0f; }

float TerrainHeight(float x, float y)
{
    if (PhysicalEnvironment == nullptr || PhysicalEnvironment->Ground == nullptr) return -1;
    return PhysicalEnvironment->Ground->GetHeight(true, x, y);
}

TVec3 Minus(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

// Flattened and normalised; the fallback without a horizontal part.
TVec3 FlatUnit(const TVec3& v, const TVec3& fallback = TVec3{1, 0, 0})
{
    const float length = std::hypot(v.x, v.y);
    return length > 0 ? TVec3{v.x / length, v.y / length, 0} : fallback;
}

TVec3 Unit(const TVec3& v)
{
    const float length = Vec3Length(v);
    return length > 0 ? TVec3{v.x / length, v.y / length, v.z / length} : TVec3{0, 0, 0};
}

// The node faces along the horizontal heading, Z straight up.
void FaceAlong(TSceneNode& node, const TVec3& heading)
{
    node.SetLocalXAxis(heading);
    node.SetLocalYAxis(TVec3{-heading.y, heading.x, 0});
    node.SetLocalZAxis(TVec3{0, 0, 1});
}

// The boat whose node carries the collision shape, or nullptr.
TBoat* BoatOf(const TCollisionApprox* shape)
{
    return shape != nullptr ? dynamic_cast<TBoat*>(shape->GetNode()) : nullptr;
}

bool IsSeaplane(const TCollisionApprox* shape)
{
    return shape != nullptr && dynamic_cast<const TSeaplaneObject*>(shape->Body) != nullptr;
}

const ISceneSession& Session(const TGameScene& scene) { return scene.GetSession(); }

// The first boat of the session, other than the owner, horizontally within
// reach of the point and, unless any height will do, no higher under it than
// reach below the top of its model.
TBoat* BoatNear(const TGameScene& scene, const TBoat* owner, const TVec3& point, float reach, bool anyHeight = false)
{
    const ISceneSession& session = Session(scene);
    for (int i = 0; i < session.GetPlayerCount(); ++i) {
        const TPlayer* player = session.GetPlayer(i);
        TBoat* boat = player != nullptr ? player->Boat : nullptr;
        if (boat == nullptr || boat == owner) continue;
        const TVec3 centre = boat->GetCenter();
        if (std::hypot(point.x - centre.x, point.y - centre.y) > reach) continue;
        if (!anyHeight && point.z > centre.z + std::max(boat->GetExtent().z / 2, 1.0f) + reach) continue;
        return boat;
    }
    return nullptr;
}

}  // namespace

TBoat* FindItemTarget(const TBoat& owner, float minRange, float maxRange, float minDot)
{
    if (GameScene == nullptr) return nullptr;
    const ISceneSession& session = GameScene->GetSession();
    const TVec3 from = owner.GetWorldPosition();
    const TVec3 x = owner.GetWorldXAxis();
    TBoat* best = nullptr;
    float bestDot = minDot;
    for (int i = 0; i < session.GetPlayerCount(); ++i) {
        const TPlayer* player = session.GetPlayer(i);
        TBoat* boat = player != nullptr ? player->Boat : nullptr;
        if (boat == nullptr || boat == &owner) continue;
        const TVec3 to = Minus(boat->GetWorldPosition(), from);
        const float distance = std::hypot(to.x, to.y);
        if (distance < minRange || distance > maxRange) continue;
        const float dot = Vec3Dot(Unit(to), x);
        if (dot > bestDot) {
            bestDot = dot;
            best = boat;
        }
    }
    return best;
}

// Mine -----------------------------------------------------------------------

TMine::TMine(TGameScene& scene, TBoat* owner) : TItem(scene, itMine, owner, 9999)
{
    MoveAlongX(-(GetRadius() + OwnerRadius()));
    TVec3 at = GetLocalPosition();
    at.z = WaterLevel();
    SetLocalPosition(at);
    UpdateWorld(true);
    if (auto* body = dynamic_cast<TBuoyObject*>(GetPhysic())) {
        body->Calm();
        UpdateWorld(true);
    }
    if (CollisionApprox != nullptr)
        CollisionApprox->OnCollision = [this](TCollisionApprox*, TCollisionApprox* other, const TVec3&, const TVec3&,
                                              float) {
            if (other != nullptr && other->Body != nullptr && BoatOf(other) != nullptr) Touched = true;
        };
    scene.Splash(GetWorldPosition());
}

bool TMine::Update(float step)
{
    if (!Touched && !Detonated) Touched = TouchingBoat() != nullptr;
    if (Touched && !Passive) Detonate();
    return TItem::Update(step) && !Detonated;
}

void TMine::TakeEffect()
{
    TItem::TakeEffect();
    Detonate();
}

void TMine::Detonate()
{
    if (Passive || Detonated) return;
    NotifyDetonate();
    Scene.Explode(GetWorldPosition(), *this);
    Disarm();
}

// Torpedo --------------------------------------------------------------------

TTorpedo::TTorpedo(TGameScene& scene, TBoat* owner) : TItem(scene, itTorpedo, owner, 10)
{
    if (owner != nullptr) Heading = FlatUnit(owner->GetWorldXAxis());
    FaceAlong(*this, Heading);
    TVec3 at = owner != nullptr ? owner->GetWorldPosition() : GetLocalPosition();
    at.z = WaterLevel() - TorpedoDepth;
    SetLocalPosition(at);
    UpdateWorld(true);
    SetCollisions(true);
    if (CollisionApprox != nullptr) {
        CollisionApprox->SetDisableObjectCollision(true);
        CollisionApprox->OnCollision = [this](TCollisionApprox*, TCollisionApprox* other, const TVec3&, const TVec3&,
                                              float) {
            if (auto* torpedo = dynamic_cast<TTorpedoObject*>(GetPhysic())) torpedo->Thrust = 0;
            const TBoat* boat = BoatOf(other);
            if ((boat != nullptr && boat != Owner) || IsSeaplane(other)) Hit = true;
        };
    }
    if (auto* torpedo = dynamic_cast<TTorpedoObject*>(GetPhysic())) {
        torpedo->Thrust = TorpedoThrust;
        torpedo->Depth = TorpedoDepth;
        torpedo->SetHeading(Heading);
        TVec3 velocity = OwnerVelocity();
        Vec3AddScaled(velocity, Heading, TorpedoLaunchSpeed);
        torpedo->SetVelocity(velocity);
        if (ParticleManager != nullptr) Spray = ParticleManager->AttachBuoySpray(torpedo);
        if (ITexture* texture = scene.FindTexture("Item_torpedo_trail")) {
            Trail = std::make_unique<TWaterTrailEmitor>(texture, torpedo);
            Trail->Lifetime = TrailLifetime;
            Trail->SpreadSpeed = TrailSpread;
            Trail->TextureStep = TrailStep;
            SteerTrail();
        }
        if (SoundManager != nullptr && !SoundManager->Disabled)
            if (ISoundBuffer* sample = scene.FindSound("torpedo_trail"))
                WaterSound = std::make_unique<TWaterTrailSound>(this, WaterSoundGain, sample);
    }
    if (owner != nullptr) Target = FindItemTarget(*owner, TorpedoMinRange, TorpedoMaxRange, TorpedoDot);
    if (TSampleSoundSource* sound = LoopSound("Item_torpedo_sound", 1)) {
        sound->SetReferenceDistance(2);
        sound->SetRollOffFactor(2);
        sound->SetMaxDistance(700);
        Sound = sound;
    }
}

TTorpedo::~TTorpedo()
{
    WaterSound.reset();
    TWaterTrailEmitor::Abandon(std::move(Trail));
}

// The wake's edges on the water across the heading; it grows while the
// torpedo runs near the surface and ends once it has gone off.
void TTorpedo::SteerTrail()
{
    if (Trail == nullptr) return;
    const TVec3 at = GetWorldPosition();
    const float level = WaterLevel();
    Trail->Emitting = !Detonated && std::fabs(at.z - level) <= TrailReach;
    const TVec3 side{-Heading.y * TrailWidth / 2, Heading.x * TrailWidth / 2, 0};
    Trail->SetEmitPoints(TVec3{at.x + side.x, at.y + side.y, level}, TVec3{at.x - side.x, at.y - side.y, level});
}

bool TTorpedo::Update(float step)
{
    const bool alive = TItem::Update(step);
    SteerTrail();
    if (WaterSound != nullptr) WaterSound->Update(step);
    if (Detonated) return alive && Spray != nullptr && Spray->GetEmitter().GetLiveCount() > 0;
    auto* torpedo = dynamic_cast<TTorpedoObject*>(GetPhysic());
    const TVec3 at = GetWorldPosition();
    if (CollisionApprox != nullptr && Owner != nullptr)
        CollisionApprox->SetDisableObjectCollision(Vec3Distance(at, Owner->GetWorldPosition()) <
                                                   GetRadius() + OwnerRadius() + 1);
    if (Target != nullptr) {
        const TVec3 towards = Unit(Minus(Target->GetWorldPosition(), at));
        TVec3 turned = Heading;
        Vec3AddScaled(turned, Minus(towards, Heading), TorpedoTurn);
        Heading = FlatUnit(turned, Heading);
        if (torpedo != nullptr) torpedo->SetHeading(Heading);
    }
    if (!Hit && TouchingBoat() != nullptr) Hit = true;
    if (!Passive && (Hit || (torpedo != nullptr && CollisionsOn() && torpedo->Speed < TorpedoStallSpeed))) Detonate();
    if (!alive && torpedo != nullptr) torpedo->Thrust = 0;
    return alive;
}

void TTorpedo::TakeEffect()
{
    TItem::TakeEffect();
    Detonate();
}

void TTorpedo::Detonate()
{
    if (Passive || Detonated) return;
    NotifyDetonate();
    Scene.Explode(GetWorldPosition(), *this);
    if (auto* torpedo = dynamic_cast<TTorpedoObject*>(GetPhysic())) torpedo->Thrust = 0;
    Disarm();
    if (Spray != nullptr) Spray->SetParticlesPerSecond(0);
    if (Sound != nullptr) Sound->Stop(true);
    SteerTrail();
}

// Missile --------------------------------------------------------------------

TMissile::TMissile(TGameScene& scene, TBoat* owner, TMissile* twin) : TItem(scene, itMissile, owner, 8), Twin(twin)
{
    ENGINE_ASSERT(GetPhysic() == nullptr || dynamic_cast<TRocket*>(GetPhysic()) != nullptr,
                  "TMissile: Physic must be a rocket");
    const float side = twin == nullptr ? 1.0f : -1.0f;
    const float halfWidth = owner != nullptr ? owner->GetExtent().y / 2 : 0.0f;
    MoveAlongY(side * halfWidth);
    MoveAlongZ(1);
    UpdateWorld(true);
    if (CollisionApprox != nullptr) {
        // It only tells what it touched: launched beside its owner's hull, it
        // must not push it.
        CollisionApprox->NoContacts = true;
        CollisionApprox->OnCollision = [this](TCollisionApprox*, TCollisionApprox* other, const TVec3&, const TVec3&,
                                              float) {
            if (other != nullptr && (other->GetNode() == Owner || other->GetNode() == Twin)) return;
            Hit = true;
        };
    }
    Target = twin != nullptr
                 ? twin->Target
                 : (owner != nullptr ? FindItemTarget(*owner, TorpedoMinRange, MissileMaxRange, TorpedoDot) : nullptr);
    if (auto* rocket = dynamic_cast<TRocket*>(GetPhysic())) {
        const float ownerSpeed = Vec3Length(OwnerVelocity());
        TVec3 velocity;
        Vec3Scale(GetWorldXAxis(), MissileLaunchSpeed + ownerSpeed, velocity);
        rocket->SetVelocity(velocity);
        rocket->AngularVelocity =
            TVec3{static_cast<float>(SyncedRandom(15) - 7), 0, static_cast<float>(SyncedRandom(7) - 3) * 0.3f};
        rocket->Thrust = MissileThrust;
        rocket->BurnTime = MissileBurn;
        rocket->Launch(Target, Target != nullptr ? Target->GetPhysic() : nullptr);
    }
    Sound = LoopSound("Item_missile_sound", twin == nullptr ? 1.0f : 0.5f);
    MakeTrails();
    if (twin == nullptr) {
        Twin = new TMissile(scene, owner, this);
        scene.AddItem(Twin);
    }
}

TMissile::~TMissile()
{
    if (Twin != nullptr) Twin->Twin = nullptr;
}

void TMissile::SetPassive(bool on)
{
    TItem::SetPassive(on);
    SetCollisions(!on);
}

// Each trail on a node of its own at the tail; emission follows the flight
// (SteerTrails).
void TMissile::MakeTrails()
{
    if (ParticleManager == nullptr) return;
    auto make = [this](const char* name, int32_t slots) {
        auto* node = new TSceneNode(this, name);  // the missile owns the node, the node the system
        node->SetLocalPosition(TVec3{-GetExtent().x / 2, 0, 0});
        node->UpdateWorld(true);
        auto* system = new TParticleSystem(node, 1, slots);
        TParticles& p = system->GetEmitter();
        p.VelocityScatter = TVec3{0.5f, 0.5f, 0.5f};
        p.PositionScatter = TVec3{0.05f, 0.05f, 0.05f};
        p.Acceleration = TVec3{0, 0, 0};
        p.ForceField = TVec3{0, 0, 0};
        return system;
    };
    Flame = make("MissileFlame", FlameParticles);
    TParticles& flame = Flame->GetEmitter();
    flame.Texture = ParticleManager->RocketEngineTexture;
    flame.ParticleLife = FlameLife;
    flame.InitSize = 0.5f;
    flame.FinSize = 0.15f;
    flame.InitColor = TVec4{1, 0.85f, 0.5f, 1};
    flame.FinColor = TVec4{1, 0.35f, 0.1f, 0};
    flame.ColorScatter = TVec4{0, 0, 0, 0};
    flame.BlendAdditive = true;
    Flame->SetParticlesPerSecond(FlameRate);

    Smoke = make("MissileSmoke", SmokeParticles);
    TParticles& smoke = Smoke->GetEmitter();
    smoke.Texture = ParticleManager->SmokeTexture;
    smoke.ParticleLife = SmokeLife;
    smoke.LifeScatter = 0.3f;
    smoke.InitSize = 0.3f;
    smoke.FinSize = 1.6f;
    smoke.InitColor = TVec4{0.85f, 0.85f, 0.85f, 0.45f};
    smoke.FinColor = TVec4{0.6f, 0.6f, 0.62f, 0};
    smoke.Acceleration = TVec3{0, 0, 0.5f};  // warm smoke rises a little
    Smoke->SetParticlesPerSecond(SmokeRate);
    SteerTrails();
}

void TMissile::SteerTrails()
{
    const auto* rocket = dynamic_cast<const TRocket*>(GetPhysic());
    const TVec3 back = GetWorldXAxis();
    if (Flame != nullptr) {
        Flame->Emitting = !Detonated && rocket != nullptr && rocket->BurnTimer > 0;
        Vec3Scale(back, -FlameBlow, Flame->GetEmitter().Velocity);
    }
    if (Smoke != nullptr) {
        Smoke->Emitting = !Detonated;
        Vec3Scale(back, -SmokeBlow, Smoke->GetEmitter().Velocity);
    }
}

bool TMissile::Update(float step)
{
    const bool alive = TItem::Update(step);
    if (Detonated) return false;
    const auto* rocket = dynamic_cast<const TRocket*>(GetPhysic());
    if (!Hit && TouchingBoat() != nullptr) Hit = true;
    if (!Passive && (Hit || (rocket != nullptr && rocket->InWater))) Detonate();
    SteerTrails();
    return alive && !Detonated;
}

void TMissile::TakeEffect()
{
    SetPassive(false);
    Detonate();
}

void TMissile::Detonate()
{
    if (Detonated) return;
    NotifyDetonate();
    if (auto* rocket = dynamic_cast<TRocket*>(GetPhysic())) {
        rocket->Thrust = 0;
        rocket->BurnTimer = 0;
    }
    if (Sound != nullptr) Sound->Stop(true);
    if (!Passive) Scene.Explode(GetWorldPosition(), *this);
    Disarm();
    if (Twin != nullptr) Twin->Twin = nullptr;
    Twin = nullptr;
}

// Dragnet --------------------------------------------------------------------

TDragnet::TDragnet(TGameScene& scene, TBoat* owner, bool launch, float side) : TItem(scene, itDragnet, owner, 9999)
{
    if (owner != nullptr) FaceAlong(*this, FlatUnit(owner->GetWorldXAxis()));
    MoveAlongX(-(GetRadius() + OwnerRadius()));
    MoveAlongY(side * SideOffset);
    TVec3 at = GetLocalPosition();
    at.z = WaterLevel();
    SetLocalPosition(at);
    SetParameter("DisableSound", true);
    UpdateWorld(true);
    if (auto* body = dynamic_cast<TBuoyObject*>(GetPhysic())) {
        body->Calm();
        MoveAlongZ(GetLocalCenter().z - GetRadius());
        UpdateWorld(true);
        body->SetVelocity(TVec3{0, 0, RiseSpeed});
        if (ParticleManager != nullptr) ParticleManager->AttachBuoySpray(body);
    }
    if (CollisionApprox != nullptr)
        CollisionApprox->OnCollision = [this](TCollisionApprox*, TCollisionApprox* other, const TVec3&, const TVec3&,
                                              float) {
            TBoat* boat = BoatOf(other);
            if (boat != nullptr && boat != Owner && other->Body != nullptr && Touched == nullptr) Touched = boat;
        };
    if (launch) {
        Twin = new TDragnet(scene, owner, false, -side);
        Twin->Twin = this;
        scene.AddItem(Twin);
    }
}

TDragnet::~TDragnet()
{
    Hold.reset();
    if (Twin != nullptr) Twin->Twin = nullptr;
}

void TDragnet::Catch(TBoat* boat)
{
    TRigidBody* held = boat->GetPhysic();
    if (held == nullptr) return;
    NotifyDetonate();
    Caught = boat;
    HoldLeft = HoldTime;
    Hold = std::make_unique<TSpring>();
    Hold->Stiffness = Stiffness;
    Hold->RestLength = RestLength;
    Hold->MaxLength = MaxLength;
    Hold->BodyA = held;
    Hold->PointA = boat->GetSternPoint();
    Hold->BodyB = GetPhysic();
    Hold->PointB = GetPhysic() != nullptr ? TVec3{0, 0, 0} : GetWorldPosition();
    Scene.ScoreHit(*this, *boat);
}

bool TDragnet::Update(float step)
{
    if (Touched == nullptr && !Detonated) Touched = TouchingBoat();
    if (!Passive && Touched != nullptr && !Detonated) Catch(Touched);
    if (Caught != nullptr) {
        HoldLeft -= step;
        // Let go, it sinks out of play.
        if (HoldLeft <= 0) return false;
    }
    return TItem::Update(step);
}

void TDragnet::TakeEffect()
{
    TItem::TakeEffect();
    if (Touched != nullptr && !Detonated) Catch(Touched);
}

// Balloon bomb ---------------------------------------------------------------

TBalloonBomb::TBalloonBomb(TGameScene& scene, TBoat* owner) : TItem(scene, itBalloonBomb, owner, 9999)
{
    const TVec3 heading = owner != nullptr ? FlatUnit(owner->GetWorldXAxis()) : TVec3{1, 0, 0};
    Drift = TVec3{heading.x * DriftSpeed, heading.y * DriftSpeed, 0};
    // Upright and unturned, so that the bomb's offset is a world offset.
    TVec3 at = GetLocalPosition();
    Vec3AddScaled(at, heading, -(GetRadius() + OwnerRadius()));
    at.z = WaterLevel() + Height;
    LocalMatrix() = IdentityMat4;
    SetLocalPosition(at);
    if (const TGraphicObjectAbstract* model = scene.FindGraphic("Item_bomb")) {
        Bomb = new TSceneNode(this, "Item_bomb");
        TGraphicObjectAbstract::CreateCopy(Bomb, true, *model)->SetVisible(true);
        Bomb->SetLocalPosition(TVec3{0, 0, -BombDrop});
    }
    UpdateWorld(true);
    SetCollisions(false);
    if (CollisionApprox != nullptr) CollisionApprox->NoContacts = true;
    DrawWithBalloonShaders();
    LoopSound("Item_balloon_sound", 0.6f);
}

TBalloonBomb::~TBalloonBomb()
{
    // The model goes before the material it draws with.
    if (TGraphicObjectAbstract* graphic = GetGraphic()) {
        SetGraphic(nullptr);
        delete graphic;
    }
}

void TBalloonBomb::DrawWithBalloonShaders()
{
    const std::vector<std::string>* vertex = Scene.FindTextList("Item_balloon_vs");
    const std::vector<std::string>* fragment = Scene.FindTextList("Item_balloon_fs");
    if (GetGraphic() == nullptr || vertex == nullptr || fragment == nullptr) return;
    const auto join = [](const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& line : lines) text += line + "\n";
        return text;
    };
    auto material = TShaderMat::CreateNamed("Item_balloon");
    try {
        material->GetProgram().Build(join(*vertex), join(*fragment), false);
    } catch (const EEngineError&) {
        // Without the shaders the balloon keeps its model's own look.
        return;
    }
    material->BlendSrc = GL_SRC_ALPHA;
    material->BlendDst = GL_ONE_MINUS_SRC_ALPHA;
    material->SetBlending(true);
    TGraphicSubObject* part = nullptr;
    while (GetGraphic()->NextSubObject(part)) part->SetMaterial(material.get());
    Material = std::move(material);
}

void TBalloonBomb::SetPassive(bool on) { TItem::SetPassive(on); }

void TBalloonBomb::Release()
{
    if (Released) return;
    Released = true;
    BombAt = GetWorldPosition();
    BombAt.z -= BombDrop;
}

void TBalloonBomb::Blow()
{
    NotifyDetonate();
    Scene.Explode(BombAt, *this);
    if (Bomb != nullptr) {
        delete Bomb;
        Bomb = nullptr;
    }
    // The empty balloon rises out of sight.
    Drift = TVec3{0, 0, 4};
    Lifetime = std::min(Lifetime, FlyAway);
}

bool TBalloonBomb::Update(float step)
{
    TVec3 at = GetLocalPosition();
    Vec3AddScaled(at, Drift, step);
    SetLocalPosition(at);
    if (!Released && !Passive && BoatNear(Scene, Owner, at, ReleaseRadius, true) != nullptr) Release();
    if (Released && !Detonated) {
        Fall += Gravity * step;
        BombAt.z -= Fall * step;
        if (BombAt.z <= WaterLevel() || BoatNear(Scene, Owner, BombAt, 1) != nullptr) Blow();
    }
    if (Bomb != nullptr) Bomb->SetLocalPosition(Released ? Minus(BombAt, at) : TVec3{0, 0, -BombDrop});
    UpdateWorld(true);
    return TItem::Update(step);
}

void TBalloonBomb::TakeEffect()
{
    TItem::TakeEffect();
    Release();
}

// Frog bomb ------------------------------------------------------------------

TFrogBomb::TFrogBomb(TGameScene& scene, TBoat* owner, bool launch) : TItem(scene, itFrogBomb, owner, 20)
{
    if (owner != nullptr) Heading = FlatUnit(owner->GetWorldXAxis());
    FaceAlong(*this, Heading);
    TVec3 at = GetLocalPosition();
    Vec3AddScaled(at, Heading, GetRadius() + OwnerRadius() + 2);
    at.z = WaterLevel();
    SetLocalPosition(at);
    UpdateWorld(true);
    Ground = at;
    SetCollisions(false);
    if (launch && owner != nullptr) Target = FindItemTarget(*owner, 0, TargetRange, TargetDot);
    Sound = LoopSound("Item_frogbomb_sound", 1);
}

bool TFrogBomb::Update(float step)
{
    if (Detonated) return false;
    TVec3 direction = Heading;
    if (Target != nullptr) direction = FlatUnit(Minus(Target->GetWorldPosition(), Ground), Heading);
    HopClock += step;
    if (HopClock >= HopTime) {
        HopClock -= HopTime;
        Vec3AddScaled(Ground, direction, HopLength);
        Heading = direction;
        if (TerrainHeight(Ground.x, Ground.y) > WaterLevel()) {
            SetLocalPosition(Ground);
            UpdateWorld(true);
            Detonate();
            return false;
        }
        Scene.Splash(Ground);
    }
    const float t = HopClock / HopTime;
    TVec3 at = Ground;
    Vec3AddScaled(at, direction, HopLength * t);
    at.z += HopHeight * 4 * t * (1 - t);
    FaceAlong(*this, direction);
    SetLocalPosition(at);
    UpdateWorld(true);
    if (!Passive && BoatNear(Scene, Owner, at, BlastReach) != nullptr) Detonate();
    const bool alive = TItem::Update(step);
    // Its life out, it goes off where it is.
    if (!alive) Detonate();
    return alive && !Detonated;
}

void TFrogBomb::TakeEffect()
{
    TItem::TakeEffect();
    Detonate();
}

void TFrogBomb::Detonate()
{
    if (Passive || Detonated) return;
    NotifyDetonate();
    Scene.Explode(GetWorldPosition(), *this);
    Disarm();
    if (Sound != nullptr) Sound->Stop(true);
}

// Depth charge ---------------------------------------------------------------

TDepthChargeMat::TDepthChargeMat()
{
    Name = "DepthChargeRing";
    Flags = Blended;
}

void TDepthChargeMat::BeginPass(uint8_t /*pass*/)
{
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT | GL_DEPTH_BUFFER_BIT | GL_LIGHTING_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDepthMask(GL_FALSE);
    glColor4f(0.75f, 0.9f, 1.0f, 0.7f * std::clamp(Strength, 0.0f, 1.0f));
}

void TDepthChargeMat::EndPass(uint8_t /*pass*/) { glPopAttrib(); }

TDepthCharge::TDepthCharge(TGameScene& scene, TBoat* owner) : TItem(scene, itDepthCharge, owner, FuseTime)
{
    if (owner != nullptr) FaceAlong(*this, FlatUnit(owner->GetWorldXAxis()));
    MoveAlongX(-OwnerRadius());
    TVec3 at = GetLocalPosition();
    at.z = WaterLevel();
    SetLocalPosition(at);
    UpdateWorld(true);
    SetCollisions(false);
    // It goes down by its own weight, not on a body that a boat could hit.
    if (GetPhysic() != nullptr) GetPhysic()->RemoveFromSolver();
    scene.Splash(at);
}

TDepthCharge::~TDepthCharge()
{
    // The ring's model goes with its node before the material it draws with.
    if (Ring != nullptr) delete Ring;
}

bool TDepthCharge::Update(float step)
{
    if (!Detonated) {
        TVec3 at = GetLocalPosition();
        at.z -= SinkSpeed * step;
        SetLocalPosition(at);
        UpdateWorld(true);
        const bool alive = TItem::Update(step);
        if (alive || Passive) return alive;
        Blast();
        return true;
    }
    RingClock += step;
    if (RingMaterial != nullptr) RingMaterial->Strength = 1 - RingClock / RingTime;
    if (Ring != nullptr) {
        const float radius = 1 + RingGrowth * RingClock;
        Ring->LocalMatrix() = IdentityMat4;
        Ring->ScaleLocal(TVec3{radius, radius, 1});
        Ring->SetLocalPosition(TVec3{0, 0, WaterLevel() + 0.05f - GetWorldPosition().z});
        Ring->UpdateWorld(true);
    }
    return RingClock < RingTime;
}

void TDepthCharge::TakeEffect()
{
    TItem::TakeEffect();
    if (!Detonated) Blast();
}

void TDepthCharge::Blast()
{
    if (Detonated) return;
    NotifyDetonate();
    TVec3 surface = GetWorldPosition();
    surface.z = WaterLevel();
    Scene.PushObjects(surface, Reach, *this);
    if (ParticleManager != nullptr) {
        ParticleManager->EmitSplash(surface, 2.5f, 0.6f);
        ParticleManager->EmitWaterRing(surface.x, surface.y);
    }
    if (GetGraphic() != nullptr) GetGraphic()->SetVisible(false);
    if (const TGraphicObjectAbstract* model = Scene.FindGraphic("Item_8_ring")) {
        RingMaterial = std::make_unique<TDepthChargeMat>();
        Ring = new TSceneNode(this, "Item_8_ring");
        TGraphicObjectAbstract* ring = TGraphicObjectAbstract::CreateCopy(Ring, true, *model);
        ring->SetVisible(true);
        TGraphicSubObject* part = nullptr;
        while (ring->NextSubObject(part)) part->SetMaterial(RingMaterial.get());
    }
    if (SoundManager != nullptr && !SoundManager->Disabled)
        if (ISoundBuffer* sample = Scene.FindSound("DeepBlast")) {
            auto* source = new TSampleSoundSource(this);  // the node owns it
            source->SetBuffer(sample);
            source->PlayDelayed();
        }
}

// Pulse ----------------------------------------------------------------------

TPulse::TPulse(TGameScene& scene, TBoat* owner) : TItem(scene, itPulse, owner, 5)
{
    const TVec3 heading = owner != nullptr ? FlatUnit(owner->GetWorldXAxis()) : TVec3{1, 0, 0};
    FaceAlong(*this, heading);
    MoveAlongX(-(GetRadius() + OwnerRadius()));
    RotateLocalZ((90.0f + static_cast<float>(SyncedRandom(90) - 45)) * Degree);
    TVec3 at = GetLocalPosition();
    at.z = WaterLevel();
    SetLocalPosition(at);
    UpdateWorld(true);
    SetCollisions(false);
    scene.Splash(at);
    LoopSound("Item_emp_sound", 0.5f);
}

bool TPulse::Update(float step)
{
    if (!Passive && !Used) {
        if (Scene.NoticeBoard != nullptr) Scene.NoticeBoard->Post(NoticePulse, GetWorldPosition());
        Used = true;
    }
    return TItem::Update(step);
}

void TPulse::TakeEffect() { TItem::TakeEffect(); }
