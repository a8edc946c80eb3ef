#include "world/Seaplane.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "environment/BuoySwash.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/Particles.h"
#include "environment/Water.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/SeaplaneObject.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/RenderableMesh.h"
#include "render/StencilShadows.h"
#include "render/TextureManager.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneBuilder.h"
#include "sound/WaterTrailSound.h"
#include "world/BoatWaterTrail.h"
#include "world/GameCamera.h"
#include "world/GameScene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr float Return = 0.95f;            // of a surface left alone, per step
constexpr float WaterRudderYaw = 0.0075f;  // of the yaw rate, on the water
constexpr float WaterRudderFrom = 0.15f;
constexpr float SurfaceRate = 1.5f;  // deflection per amount
constexpr float SplashSpeed = -10;
constexpr float SplashSeconds = 2;
constexpr float StutterFrom = 11;  // s of the start timer: the propeller stutters below
constexpr float IdleRate = 0.21f;
constexpr float WindMillSpeed = 16;
constexpr float SprayHeight = 15;
constexpr int SprayParticles = 256;
constexpr int CollisionLayer = 1;
constexpr float Pi = std::numbers::pi_v<float>;
constexpr uint8_t CockpitMode = 7;

TVec3 Sub(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

float WaterHeight() { return CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f; }

bool SoundOn() { return SoundManager != nullptr && !SoundManager->Disabled; }

TCamera* CurrentCamera() { return Engine != nullptr ? Engine->GetCamera() : nullptr; }

TVec3 AxisOf(const TMat4& m, int row) { return TVec3{m.m[row][0], m.m[row][1], m.m[row][2]}; }

// A world point in the node's own space; the node's world matrix is a
// rotation and a translation.
TVec3 WorldToNode(const TSceneNode& node, const TVec3& p)
{
    const TVec3 d = Sub(p, node.GetWorldPosition());
    return TVec3{Vec3Dot(d, node.GetWorldXAxis()), Vec3Dot(d, node.GetWorldYAxis()), Vec3Dot(d, node.GetWorldZAxis())};
}

// "<model>.ent" carries a node tree; the plain "<model>.am" cannot.
std::string ModelFile(const std::string& model)
{
    const std::string withNodes = model + ".ent";
    if (FileServices != nullptr) try {
            FileServices->FindFile(withNodes);
            return withNodes;
        } catch (const std::exception&) {
        }
    return model + ".am";
}

bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

TSeaplane::TSeaplane(const std::string& model, TGameScene* scene, const std::string& skin)
    : TGameObject(scene, "Seaplane")
{
    try {
        auto* graphic = new TGraphicObjectAbstract(this, true, ModelFile(model));  // the node owns it
        SetGraphic(graphic);
        graphic->SetSubMeshTextureFile("_skin", skin, 0);
        CreateObjectShadowVolumes(*graphic);
        TBuoyObject* body = CreatePhysicalObject(this, FileServices->FindFile("Physics\\" + model + ".phys"));
        SetPhysic(body);
        CollisionApprox =
            BuildCollisionApprox(this, CollisionLayer, body, FileServices->FindFile("Physics\\" + model + ".coll"));
        if (ParticleManager != nullptr) ParticleManager->CreateBuoySpray(body, nullptr);
        if (SoundOn()) CreateSoundScene(FileServices->FindFile(model + ".sound"), this);
    } catch (...) {
        // The node's parts go with it; what it registered leaves first.
        while (!MotorListeners.empty()) delete MotorListeners.back();
        throw;
    }
    TTextureManager* textures = Engine != nullptr ? Engine->GetTextureManager() : nullptr;
    if (CurrentWaterLevel != nullptr && CurrentWaterLevel->UseNewTrails) {
        Swash = std::make_unique<TBuoySwash>();
        Swash->Initialize(nullptr, 1024);
        if (textures != nullptr) {
            Swash->Texture = textures->FindOrLoadTexture("BuoySwash1.tga");
            Swash->TextureMask = textures->FindOrLoadTexture("BuoySwashMask1.tga");
        }
        Swash->EmitTimeMult = 1.5f;
        Swash->HullOffset = 0.1f;
        Swash->Body = Body;
    } else {
        Trail = std::make_unique<TBoatWaterTrail>(this);
        if (textures != nullptr)
            Trail->SetUp(textures->FindOrLoadTexture("WaterTrail5.tga").Get(),
                         textures->FindOrLoadTexture("WaterTrail3.tga").Get());
        Trail->Points[3] = TVec3{2, 1.8f, 0};
        Trail->Points[2] = TVec3{2, -1.8f, 0};
        Trail->Points[0] = TVec3{-3.5f, 1.7f, 0};
        Trail->Points[1] = TVec3{-3.5f, -1.7f, 0};
    }
    MakeSprayers();
    if (SoundOn() && scene != nullptr)
        if (ISoundBuffer* sample = scene->FindSound("boat_trail"))
            WaterSound = std::make_unique<TWaterTrailSound>(this, 1.0f, sample);
}

TSeaplane::~TSeaplane()
{
    // The motor sounds on the plane's nodes would leave it after it is gone.
    while (!MotorListeners.empty()) delete MotorListeners.back();
    WaterSound.reset();
    Trail.reset();
    Swash.reset();
}

void TSeaplane::MakeSprayers()
{
    for (TParticleSystem** system : {&WaterSpray, &DustSpray}) {
        auto* node = new TSceneNode(this, system == &WaterSpray ? "WaterSpray" : "DustSpray");  // the plane owns it
        *system = new TParticleSystem(node, 1, SprayParticles);
        (*system)->Emitting = false;
        TParticles& emitter = (*system)->GetEmitter();
        if (TTextureManager* textures = Engine != nullptr ? Engine->GetTextureManager() : nullptr)
            emitter.Texture = textures->FindOrLoadTexture("particle.tga");
        emitter.VelocityScatter = TVec3{2, 2, 1};
        emitter.PositionScatter = TVec3{1.5f, 1.5f, 0.2f};
    }
}

void TSeaplane::SetGraphic(TGraphicObjectAbstract* graphic)
{
    TGameObject::SetGraphic(graphic);
    for (std::vector<TPart>& parts : Parts) parts.clear();
    SolidPropeller = PropellerDisc = nullptr;
    if (graphic == nullptr) return;
    // Longer prefixes first where one begins another: "tm_water_rudder" is
    // no "tm_rudder".
    static constexpr std::pair<const char*, TPartKind> prefixes[] = {{"tm_rudder", pkRudder},
                                                                     {"tm_water_rudder", pkWaterRudder},
                                                                     {"tm_aileron_left", pkAileronLeft},
                                                                     {"tm_aileron_right", pkAileronRight},
                                                                     {"tm_propeller", pkPropeller},
                                                                     {"tm_elevator", pkElevator},
                                                                     {"tm_flap", pkFlap}};
    for (int i = 0; i < graphic->GetChildNodeCount(); ++i) {
        TSceneNode* node = graphic->GetChildNode(i);
        for (const auto& [prefix, kind] : prefixes)
            if (StartsWith(node->GetName(), prefix)) {
                Parts[kind].push_back(TPart{node, node->LocalMatrix()});
                break;
            }
    }
    TGraphicSubObject* sub = nullptr;
    while (graphic->NextSubObject(sub)) {
        if (sub->SubMesh == nullptr) continue;
        const std::string& name = sub->SubMesh->GetName();
        if (PropellerDisc == nullptr && StartsWith(name, "prop_whirl")) {
            PropellerDisc = sub;
            sub->Visible = false;
        } else if (SolidPropeller == nullptr && StartsWith(name, "prop") && !StartsWith(name, "prop_whirl")) {
            SolidPropeller = sub;
        }
    }
}

void TSeaplane::SetPhysic(TRigidBody* physic)
{
    if (physic == nullptr) {
        TGameObject::SetPhysic(nullptr);
        Body = nullptr;
        if (Swash) Swash->Body = nullptr;
        return;
    }
    auto* plane = dynamic_cast<TSeaplaneObject*>(physic);
    if (plane == nullptr) throw EEngineError("TSeaplane.SetPhysic: FPhysic must be seaplane");
    TGameObject::SetPhysic(physic);
    Body = plane;
    if (Swash) Swash->Body = plane;
}

void TSeaplane::StopParticles()
{
    TGameObject::StopParticles();
    if (WaterSpray != nullptr) WaterSpray->Emitting = false;
    if (DustSpray != nullptr) DustSpray->Emitting = false;
}

void TSeaplane::StopWaterTrail()
{
    if (Trail) Trail->Stop();
}

// Engine and controls ----------------------------------------------------------------------

void TSeaplane::Reset()
{
    if (Body != nullptr) Body->Power = 0.5f;
    StartTimer = 0;
    SetThrottle(0.8f);
    // One mix without the start samples: the running engine is heard at once.
    // The samples are held here meanwhile: the sound's own reference goes.
    std::vector<TSoundBufferRef> starts;
    starts.reserve(MotorListeners.size());
    for (TMotorSound* sound : MotorListeners) {
        starts.emplace_back(sound->GetStartSample());
        sound->SetStartSample(nullptr);
    }
    for (TMotorSound* sound : MotorListeners) sound->UpdateMix(GetEngineRate());
    for (size_t i = 0; i < MotorListeners.size(); ++i) MotorListeners[i]->SetStartSample(starts[i].Get());
}

void TSeaplane::SetThrottle(float value)
{
    Throttle = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    if (Body != nullptr) Body->SetThrottle(StartTimer > 0 ? std::min(Throttle, StartThrottle) : Throttle);
}

bool TSeaplane::IsOnWater() const { return Body != nullptr && Body->GetSubmergedVolume() > 0; }

float TSeaplane::GetEngineRate() const { return Body != nullptr ? Body->Power : 0.0f; }

namespace {

void Deflect(float& surface, float by)
{
    surface = std::clamp(surface + by, -TSeaplane::MaxDeflection, TSeaplane::MaxDeflection);
}

}  // namespace

void TSeaplane::RudderMinus(float x)
{
    RudderTouched = true;
    if (Body != nullptr) Deflect(Body->RudderAngle, -SurfaceRate * x);
}

void TSeaplane::RudderPlus(float x)
{
    RudderTouched = true;
    if (Body != nullptr) Deflect(Body->RudderAngle, SurfaceRate * x);
}

void TSeaplane::ElevatorPlus(float x)
{
    ElevatorTouched = true;
    if (Body != nullptr) Deflect(Body->ElevatorAngle, SurfaceRate * x);
}

void TSeaplane::ElevatorMinus(float x)
{
    ElevatorTouched = true;
    if (Body != nullptr) Deflect(Body->ElevatorAngle, -SurfaceRate * x);
}

void TSeaplane::AileronPlus(float x)
{
    if (IsOnWater()) {
        RudderMinus(x);
        return;
    }
    AileronsTouched = true;
    if (Body != nullptr) Deflect(Body->AileronAngle, SurfaceRate * x);
    RudderMinus(0.2f * x);
    ElevatorMinus(0.1f * x);
}

void TSeaplane::AileronMinus(float x)
{
    if (IsOnWater()) {
        RudderPlus(x);
        return;
    }
    AileronsTouched = true;
    if (Body != nullptr) Deflect(Body->AileronAngle, -SurfaceRate * x);
    RudderPlus(0.2f * x);
    ElevatorMinus(0.1f * x);
}

float TSeaplane::StutterRate(float t)
{
    const float q = (std::sin(t / StutterFrom * 35.2f) + 1) * 0.149f;
    return q + (0.29f - q) * std::sqrt(std::max(0.0f, 1 - t / StutterFrom));
}

// The physics step --------------------------------------------------------------------------

void TSeaplane::TransformChanged()
{
    TGameObject::TransformChanged();
    if (Body == nullptr) return;
    if (Trail && Trail->Ready) Trail->Update(StepLength, false);
    UpdateSpray();
    ReturnSurfaces();
    if (IsOnWater() != OnWater) {
        OnWater = !OnWater;
        if (Console != nullptr) Console->Log("Seaplane", OnWater ? "On the water" : "Off the water");
    }
    CheckSplash();
    RunEngine();
    AnimateParts();
    UpdateSounds();
}

void TSeaplane::ReturnSurfaces()
{
    if (ElevatorTouched)
        ElevatorTouched = false;
    else
        Body->ElevatorAngle *= Return;
    if (AileronsTouched)
        AileronsTouched = false;
    else
        Body->AileronAngle *= Return;
    if (RudderTouched) {
        RudderTouched = false;
    } else if (std::fabs(Body->RudderAngle) < WaterRudderFrom || !IsOnWater()) {
        Body->RudderAngle *= Return;
    } else {
        // On the water a hard rudder eases off as the plane turns into it.
        Body->RudderAngle =
            std::clamp(Body->RudderAngle + Body->AngularVelocity.z * WaterRudderYaw, -MaxDeflection, MaxDeflection);
    }
}

void TSeaplane::CheckSplash()
{
    if (SplashTimer > 0) {
        SplashTimer -= StepLength;
        return;
    }
    if (Body->GetSubmergedVolume() > 0.5f * Body->TotalVolume && Body->LinearVelocity.z < SplashSpeed) {
        if (ParticleManager != nullptr) ParticleManager->EmitSplash(GetWorldPosition(), 1.5f, 0.1f);
        SplashTimer = SplashSeconds;
        ++Splashes;
    }
}

void TSeaplane::RunEngine()
{
    const float r = Body->Power;
    if (r == 0) {
        PropellerRate = 0;
        Throttle = 0;
        StartTimer = SoundOn() ? StartSeconds : QuietStartSeconds;
    } else if (StartTimer > 0) {
        StartTimer -= StepLength;
        PropellerRate = StartTimer >= StutterFrom ? StartThrottle : StutterRate(StartTimer);
        // Whole steps: what a float's sum of steps leaves over is no time.
        if (StartTimer < StepLength / 2) {
            StartTimer = 0;
            Body->SetThrottle(std::clamp(Throttle, 0.0f, 1.0f));
            if (Console != nullptr) Console->Log("Seaplane", "Engine running");
        }
    } else {
        PropellerRate = std::max(r, IdleRate);
    }
}

void TSeaplane::AnimateParts()
{
    const TCamera* camera = CurrentCamera();
    if (camera == nullptr || !camera->Frustum.IsSphereVisible(GetCenter(), GetRadius())) return;
    const auto turn = [](const TPart& part, int axis, float angle) {
        part.Node->LocalMatrix() = part.Rest;
        part.Node->RotateAboutAxis(AxisOf(part.Rest, axis), angle);
    };
    const float rudder = Body->RudderAngle, elevator = Body->ElevatorAngle, ailerons = Body->AileronAngle;
    for (const TPart& part : Parts[pkRudder]) turn(part, 2, -rudder);
    for (const TPart& part : Parts[pkWaterRudder]) turn(part, 2, -rudder);
    for (const TPart& part : Parts[pkElevator]) turn(part, 1, elevator);
    const float droop = (Body->Flaps - 1) / 4 * Pi / 2 * 0.25f;
    for (const TPart& part : Parts[pkAileronLeft]) turn(part, 1, droop - ailerons);
    for (const TPart& part : Parts[pkAileronRight]) turn(part, 1, droop + ailerons);
    const float flapRange = Body->MaxFlapsCoef - 1;
    const float flaps = flapRange != 0 ? (Body->Flaps - 1) / flapRange * Pi / 2 * 0.5f : 0.0f;
    for (const TPart& part : Parts[pkFlap]) turn(part, 1, flaps);
    TurnPropellers();
}

void TSeaplane::TurnPropellers()
{
    const float s = PropellerRate;
    const bool solid = SolidVisibleAt(s), disc = DiscVisibleAt(s);
    if (SolidPropeller != nullptr) SolidPropeller->Visible = solid;
    if (PropellerDisc != nullptr) PropellerDisc->Visible = disc;
    const TCamera* camera = CurrentCamera();
    const float speed = Body->Speed;
    for (const TPart& part : Parts[pkPropeller]) {
        if (disc && PropellerDisc != nullptr && camera != nullptr) {
            const TVec3 at = part.Node->GetWorldPosition();
            const TVec3 eye = camera->GetWorldPosition();
            bool nearer = Vec3Length(Sub(at, eye)) < Vec3Length(Sub(GetWorldPosition(), eye));
            if (const auto* game = dynamic_cast<const TGameCamera*>(camera))
                if (game->GetPositionMode() == CockpitMode && game->GetDummyTarget() != nullptr &&
                    Vec3Length(Sub(game->GetDummyTarget()->GetWorldPosition(), at)) <= 2)
                    nearer = true;
            PropellerDisc->RenderGroup = nearer ? 1 : 0;
        }
        float angle;
        if (solid && s < 0.1f && speed > WindMillSpeed) {
            const TVec3 z = part.Node->GetLocalZAxis();
            angle = (z.y + 2) * (1 - WindMillSpeed / speed) * -0.0625f;
        } else if (solid) {
            angle = -0.625f * s;
        } else {
            PropellerPhase += s * StepLength;
            if (PropellerPhase >= 2 * Pi) PropellerPhase = 0;
            angle = (6 * std::sin(PropellerPhase) - 15 * (1 - 0.7f * s)) * StepLength * (1 - 0.9f * s);
        }
        // Propellers turn on from where they are: no rest matrix.
        part.Node->RotateAboutAxis(part.Node->GetLocalXAxis(), angle);
    }
}

void TSeaplane::UpdateSpray()
{
    if (WaterSpray == nullptr || DustSpray == nullptr) return;
    const float water = WaterHeight();
    const TVec3 at = GetWorldPosition();
    const float h = at.z - water;
    const bool emit = h <= SprayHeight;
    WaterSpray->Emitting = emit;
    DustSpray->Emitting = emit;
    if (!emit) return;
    const float g = std::clamp(h / SprayHeight, 0.0f, 1.0f), w = 1 - g, r = GetEngineRate();
    TVec3 heading = GetWorldXAxis();
    heading.z = 0;
    const float length = Vec3Length(heading);
    if (length > 0) heading = TVec3{heading.x / length, heading.y / length, 0};
    const TVec3 below{at.x - heading.x * h, at.y - heading.y * h, water + 0.01f};
    const float alpha = std::clamp(Body->Speed / 27, 0.5f, 1.0f) * 0.5f * (w * r) * (w * r);
    const float rate = 70 * r * r;
    TParticles& spray = WaterSpray->GetEmitter();
    WaterSpray->GetNode()->SetLocalPosition(WorldToNode(*this, below));
    WaterSpray->GetNode()->UpdateWorld(true);
    spray.InitColor.w = alpha;
    spray.InitSize = 5 * std::sqrt(g) + 0.6f;
    spray.ParticleLife = 2.5f * r;
    spray.Velocity = TVec3{-5 * w * r * heading.x, -5 * w * r * heading.y, 0};
    spray.Acceleration = TVec3{spray.Velocity.x * -0.45f, spray.Velocity.y * -0.45f, 0};
    WaterSpray->SetParticlesPerSecond(rate);

    TParticles& dust = DustSpray->GetEmitter();
    const TVec3 above{below.x, below.y, below.z + 2};
    DustSpray->GetNode()->SetLocalPosition(WorldToNode(*this, above));
    DustSpray->GetNode()->UpdateWorld(true);
    const float ground = PhysicalEnvironment != nullptr && PhysicalEnvironment->Ground != nullptr
                             ? PhysicalEnvironment->Ground->GetHeight(true, below.x, below.y)
                             : -1.0f;
    dust.InitColor = ground > water ? TVec4{0.6f, 0.5f, 0.35f, alpha} : spray.InitColor;
    dust.InitSize = 4 * std::sqrt(g) + 1.7f;
    dust.ParticleLife = 2.5f * r;
    dust.Velocity = TVec3{-10 * w * r * heading.x, -10 * w * r * heading.y, 0};
    DustSpray->SetParticlesPerSecond(rate);
}

void TSeaplane::UpdateSounds()
{
    const float r = GetEngineRate();
    const float load = StartTimer > 0 && r != 0 ? StartThrottle : r;
    for (TMotorSound* sound : MotorListeners) {
        const TSceneNode* node = sound->GetNode();
        TVec3 velocity = Body->LinearVelocity;
        if (node != nullptr && node != this)
            velocity = Body->GetPointVelocity(WorldToNode(*this, node->GetWorldPosition()));
        sound->SetVelocity(velocity);
        sound->UpdateMix(load);
    }
    if (WaterSound) WaterSound->Update(StepLength);
}

void TSeaplane::RegisterMotorSound(TMotorSound* sound)
{
    if (std::find(MotorListeners.begin(), MotorListeners.end(), sound) == MotorListeners.end())
        MotorListeners.push_back(sound);
}

void TSeaplane::UnregisterMotorSound(TMotorSound* sound)
{
    std::erase(MotorListeners, sound);
    if (MotorListeners.empty()) MotorListeners.shrink_to_fit();
}
