#include "world/Boat.h"

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "environment/BuoySwash.h"
#include "environment/ParticleManager.h"
#include "environment/ParticleSystem.h"
#include "environment/Particles.h"
#include "environment/Water.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicalParticipant.h"
#include "physics/PowerBoat.h"
#include "physics/Spring.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "sound/HornSound.h"
#include "sound/SoundManager.h"
#include "sound/WaterTrailSound.h"
#include "world/BoatWaterTrail.h"
#include "world/GameScene.h"

#include <algorithm>
#include <cmath>

// Shrinks the docking springs once per physics step, however often the
// boat's transform changes in between, so docking takes the same time at
// any frame rate.
TBoat::TPrototypeLookup TBoat::FindPrototype = nullptr;

class TDockingSprings final : public TPhysicalParticipant {
public:
    explicit TDockingSprings(TBoat* boat) : Boat(boat) {}
    void Apply(double) override { Boat->ShrinkSprings(); }

private:
    TBoat* Boat;
};

namespace {

constexpr int SprayParticles = 128;
constexpr float DockingShrink = 0.0125f;  // of the rate, per physics step

TVec3 Add(const TVec3& a, const TVec3& b) { return TVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
TVec3 Sub(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

float WaterHeight() { return CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f; }

float TerrainHeight(float x, float y)
{
    if (PhysicalEnvironment == nullptr || PhysicalEnvironment->Ground == nullptr) return -1;
    return PhysicalEnvironment->Ground->GetHeight(true, x, y);
}

const TFrustum* CameraFrustum()
{
    if (Engine == nullptr || Engine->GetCamera() == nullptr) return nullptr;
    return &Engine->GetCamera()->Frustum;
}

TGraphicObjectAbstract* AttachedModel(const TSceneNode* node)
{
    if (node == nullptr) return nullptr;
    for (int i = 0; i < node->GetAttachedCount(); ++i)
        if (auto* model = dynamic_cast<TGraphicObjectAbstract*>(node->GetAttached(i))) return model;
    return nullptr;
}

// A world point in the node's own space; the node's world matrix is a
// rotation and a translation.
TVec3 WorldToNode(const TSceneNode& node, const TVec3& p)
{
    const TVec3 d = Sub(p, node.GetWorldPosition());
    return TVec3{Vec3Dot(d, node.GetWorldXAxis()), Vec3Dot(d, node.GetWorldYAxis()), Vec3Dot(d, node.GetWorldZAxis())};
}

TParticleSystem* MakeSprayer(TBoat& boat, const std::string& name)
{
    auto* node = new TSceneNode(&boat, name);  // the boat owns the node, the node the system
    auto* system = new TParticleSystem(node, 1, SprayParticles);
    system->Emitting = false;
    TParticles& emitter = system->GetEmitter();
    if (ParticleManager != nullptr) emitter.Texture = ParticleManager->ParticleTexture;
    emitter.InitSize = 1.5f;
    return system;
}

}  // namespace

TBoat::TBoat(TSceneNode* parent, const TBoatSetup& setup, bool useSwash)
    : TGameObject(parent, setup.Name), Setup(setup), NitroSlots(setup.NitroSlots)
{
    if (useSwash)
        Swash = std::make_unique<TBuoySwash>();
    else
        Trail = std::make_unique<TBoatWaterTrail>(this);
    Seats.assign(static_cast<size_t>(std::max(setup.Seats, 0)), nullptr);
    Timer = Engine != nullptr ? Engine->GetTimeManager() : nullptr;
    if (Timer != nullptr) Timer->RegisterAnim(this, 1);
    if (SoundManager != nullptr && !SoundManager->Disabled)
        if (const auto* scene = dynamic_cast<const TGameScene*>(parent))
            if (ISoundBuffer* sample = scene->FindSound("boat_trail"))
                WaterSound = std::make_unique<TWaterTrailSound>(this, 1.0f, sample);
    MakeHorn();
    Settled = true;
}

void TBoat::MakeHorn()
{
    if (SoundManager == nullptr || SoundManager->Disabled || GameDataBase == nullptr) return;
    if (Setup.Horn < 0 || Setup.Horn >= GameDataBase->GetHorns().GetCount()) return;
    const TDataEntity& entry = GameDataBase->GetHorn(Setup.Horn);
    if (!entry.HasAttrib("Sample")) return;
    HornMelodic = entry.HasAttrib("Melodic") && entry.GetAttrib("Melodic").AsInt() != 0;
    Horn = new THornSound(this, entry.GetAttrib("Sample").AsString(), !HornMelodic);  // a child: the boat owns it
}

void TBoat::SetHornPlaying(bool on)
{
    if (Horn != nullptr) Horn->SetPlaying(on);
}

TBoat::~TBoat()
{
    // The engine sounds on the boat's nodes would leave the boat after it is
    // gone: they go first (each leaves its node and this list).
    while (!MotorListeners.empty()) delete MotorListeners.back();
    if (Timer != nullptr && Reserved != nullptr) Timer->UnregisterAnim(this);
    RemoveSprings();
    SetGraphic(nullptr);
    SetPhysic(nullptr);
    Swash.reset();
    Trail.reset();
    WaterSound.reset();
}

void TBoat::SetGraphic(TGraphicObjectAbstract* graphic)
{
    FreeSprayers();
    TGameObject::SetGraphic(graphic);
    if (graphic != nullptr) BindParts();
}

void TBoat::SetPhysic(TRigidBody* physic)
{
    if (physic == nullptr) {
        TGameObject::SetPhysic(nullptr);
        PowerBoat = nullptr;
        PropulsionCount = 0;
        MaxThrust = 0;
        if (Swash) Swash->Body = nullptr;
        return;
    }
    auto* boat = dynamic_cast<TPowerBoat*>(physic);
    if (boat == nullptr) throw EEngineError("TBoat.SetPhysic: FPhysic must be boat");
    TGameObject::SetPhysic(physic);
    PowerBoat = boat;
    PropulsionCount = boat->GetPropulsionCount();
    if (PropulsionCount > 0) MaxThrust = boat->GetPropulsion(0)->MaxThrust;
    if (Swash) Swash->Body = boat;
}

void TBoat::StopParticles()
{
    TGameObject::StopParticles();
    for (TParticleSystem* system : PropellerSpray) system->Emitting = false;
    for (TParticleSystem* system : PropellerFoam) system->Emitting = false;
}

void TBoat::BindParts()
{
    std::fill(Seats.begin(), Seats.end(), nullptr);
    Rudders.clear();
    Propellers.clear();
    if (!Seats.empty()) Seats[0] = FindChild("character", true);
    for (size_t n = 1; n < Seats.size(); ++n) {
        Seats[n] = FindChild("passenger" + std::to_string(n), true);
        if (Seats[n] == nullptr && Console != nullptr)
            Console->Log("Boat", "Passenger node not found on boat " + GetName());
    }
    for (int i = 0;; ++i) {
        TSceneNode* node = FindChild("BoatPart_Rudder" + std::to_string(i), true);
        if (node == nullptr) break;
        Rudders.push_back(TPart{node, node->LocalMatrix()});
    }
    for (int i = 0;; ++i) {
        TSceneNode* node = FindChild("BoatPart_Propeller" + std::to_string(i), true);
        if (node == nullptr) break;
        Propellers.push_back(TPart{node, node->LocalMatrix()});
    }
    for (size_t i = 0; i < Propellers.size(); ++i) {
        TParticleSystem* spray = MakeSprayer(*this, "PropellerSpray" + std::to_string(i));
        TParticles& s = spray->GetEmitter();
        s.Velocity = TVec3{0, 1, 0};
        s.VelocityScatter = TVec3{0.1f, 0.5f, 0};
        s.ParticleLife = 1.0f;
        s.ParticleWeight = 1.0f;
        s.WeightScatter = 0.2f;
        PropellerSpray.push_back(spray);

        TParticleSystem* foam = MakeSprayer(*this, "PropellerFoam" + std::to_string(i));
        TParticles& f = foam->GetEmitter();
        f.PositionScatter = TVec3{0.3f, 0.1f, 0};
        f.ParticleLife = 0.1f;
        foam->GetNode()->SetLocalPosition(TVec3{-9, 0, 0});
        PropellerFoam.push_back(foam);
    }
}

void TBoat::FreeSprayers()
{
    for (TParticleSystem* system : PropellerSpray) delete system->GetNode();
    for (TParticleSystem* system : PropellerFoam) delete system->GetNode();
    PropellerSpray.clear();
    PropellerFoam.clear();
}

void TBoat::Animate(int timerId, float dt)
{
    if (timerId != -1 || PowerBoat == nullptr || PowerBoat->Asleep) return;
    AnimateParts();
    AnimateSpray();
    if (Trail) Trail->Update(dt, NitroActive);
    if (WaterSound) WaterSound->Update(dt);
}

void TBoat::AnimateParts()
{
    const TFrustum* frustum = CameraFrustum();
    if (frustum == nullptr || !frustum->IsSphereVisible(GetCenter(), GetRadius())) return;
    const float rudderAngle = PowerBoat->GetRudderAngle();
    for (TPart& rudder : Rudders) {
        rudder.Node->LocalMatrix() = rudder.Loaded;
        rudder.Node->RotateAboutAxis(TVec3{rudder.Loaded.m[2][0], rudder.Loaded.m[2][1], rudder.Loaded.m[2][2]},
                                     -rudderAngle);
    }
    if (PropulsionCount == 0) return;
    for (size_t i = 0; i < Propellers.size(); ++i) {
        const TBoatPropulsion* propulsion =
            PowerBoat->GetPropulsion(std::min(static_cast<int>(i), PropulsionCount - 1));
        const float turn = propulsion->Turns * (propulsion->Reverse ? -0.5f : 0.5f);
        const TMat4& loaded = Propellers[i].Loaded;
        Propellers[i].Node->RotateAboutAxis(TVec3{loaded.m[0][0], loaded.m[0][1], loaded.m[0][2]}, turn);
    }
}

void TBoat::AnimateSpray()
{
    if (PropulsionCount == 0) return;
    const float water = WaterHeight();
    const TVec3 boatX = GetWorldXAxis();
    for (size_t i = 0; i < Propellers.size(); ++i) {
        const TBoatPropulsion* propulsion =
            PowerBoat->GetPropulsion(std::min(static_cast<int>(i), PropulsionCount - 1));
        const float s = std::fabs(propulsion->PropellerTurns);
        TVec3 at = Propellers[i].Node->GetWorldPosition();
        const float depth = water - at.z;

        TParticleSystem* spray = PropellerSpray[i];
        spray->Emitting = propulsion->InWater;
        at.z = water + 0.01f;
        spray->GetNode()->SetLocalPosition(WorldToNode(*this, at));
        spray->GetNode()->UpdateWorld(true);
        TParticles& sp = spray->GetEmitter();
        sp.InitSize = s * 0.5f;
        sp.VelocityScatter = TVec3{s * 0.5f, s, 0};
        spray->SetParticlesPerSecond(s * 50);
        sp.ForceField = TVec3{-boatX.x * s, -boatX.y * s, 0};

        TParticleSystem* foam = PropellerFoam[i];
        foam->Emitting = depth > -0.1f && depth < 0.4f;
        TParticles& fo = foam->GetEmitter();
        fo.InitSize = s * 0.5f;
        const float minLife = std::max(s, 0.3f);
        const float maxLife = 2 * std::max(s, 0.4f);
        fo.ParticleLife = (minLife + maxLife) / 2;
        fo.LifeScatter = (maxLife - minLife) / 2;
        foam->SetParticlesPerSecond(s * 35);
        const float sink = 5 * s * std::clamp(std::fabs(depth) / 0.1f, 0.5f, 1.0f);
        fo.ForceField = LocalToWorldDirection(TVec3{-6 * s, -4 * s, sink});
    }
}

void TBoat::TransformChanged()
{
    if (HasSprings() && Settled && SpringA->RestLength + SpringB->RestLength <= SpringSlack) RemoveSprings();
    if (MotorListeners.empty() || PowerBoat == nullptr || PropulsionCount == 0) return;
    for (size_t i = 0; i < MotorListeners.size(); ++i) {
        TMotorSound* sound = MotorListeners[i];
        const float load = PowerBoat->GetPropulsion(std::min(static_cast<int>(i), PropulsionCount - 1))->Turns;
        TSceneNode* node = sound->GetNode();
        TVec3 velocity = PowerBoat->LinearVelocity;
        if (node != nullptr && node != this)
            velocity = PowerBoat->GetPointVelocity(WorldToNode(*this, node->GetWorldPosition()));
        sound->SetVelocity(velocity);
        sound->UpdateMix(load);
    }
}

void TBoat::RegisterMotorSound(TMotorSound* sound)
{
    if (std::find(MotorListeners.begin(), MotorListeners.end(), sound) == MotorListeners.end())
        MotorListeners.push_back(sound);
}

void TBoat::UnregisterMotorSound(TMotorSound* sound)
{
    std::erase(MotorListeners, sound);
    if (MotorListeners.empty()) MotorListeners.shrink_to_fit();
}

TGraphicObjectAbstract* TBoat::SeatModel(int seat) const { return AttachedModel(Seats[static_cast<size_t>(seat)]); }

int TBoat::GetFreeSeatCount() const
{
    int free = 0;
    for (int i = 0; i < GetSeatCount(); ++i)
        if (Seats[static_cast<size_t>(i)] != nullptr && SeatModel(i) == nullptr) ++free;
    return free;
}

void TBoat::PlaceModelOnSeat(int seat, TGraphicObjectAbstract* model, bool onlySit)
{
    static_cast<void>(seat);
    int count = 0;
    TGraphicSubObject* sub = nullptr;
    while (model->NextSubObject(sub)) ++count;
    if (!onlySit && count <= 1) return;
    sub = nullptr;
    while (model->NextSubObject(sub)) sub->Visible = sub->SubMesh != nullptr && sub->SubMesh->GetName() == "sit";
}

void TBoat::SeatDriver(int character)
{
    ENGINE_ASSERT(!Seats.empty() && Seats[0] != nullptr && SeatModel(0) == nullptr, "Boat: Driver already here");
    TGraphicObjectAbstract* model = nullptr;
    if (character == -1) {
        const TGraphicObjectAbstract* prototype = FindPrototype != nullptr ? FindPrototype("Character") : nullptr;
        if (prototype == nullptr) throw EEngineError("Boat: No Character prototype");
        model = TGraphicObjectAbstract::CreateCopy(Seats[0], true, *prototype);
    } else {
        model = new TGraphicObjectAbstract(Seats[0], true, "character" + std::to_string(character) + ".am");
    }
    PlaceModelOnSeat(0, model, false);
    Seats[0]->UpdateWorld(true);
}

int TBoat::FirstFreePassengerSeat() const
{
    for (int i = 1; i < GetSeatCount(); ++i)
        if (Seats[static_cast<size_t>(i)] != nullptr && SeatModel(i) == nullptr) return i;
    return -1;
}

void TBoat::SeatPassenger(int passenger)
{
    const int seat = FirstFreePassengerSeat();
    if (seat < 0) throw EEngineError("Boat: No free seat");
    TSceneNode* node = Seats[static_cast<size_t>(seat)];
    new TGraphicObjectAbstract(node, true, "passenger" + std::to_string(passenger) + ".am");
    node->UpdateWorld(true);
}

void TBoat::SeatCopy(const TGraphicObjectAbstract& prototype)
{
    const int seat = FirstFreePassengerSeat();
    if (seat < 0) throw EEngineError("Boat: No free seat");
    TSceneNode* node = Seats[static_cast<size_t>(seat)];
    PlaceModelOnSeat(seat, TGraphicObjectAbstract::CreateCopy(node, true, prototype), true);
    node->UpdateWorld(true);
}

void TBoat::FreeSeat(int seat) { delete SeatModel(seat); }

void TBoat::RemoveLastPassenger()
{
    for (int i = GetSeatCount() - 1; i >= 1; --i)
        if (Seats[static_cast<size_t>(i)] != nullptr && SeatModel(i) != nullptr) {
            FreeSeat(i);
            return;
        }
}

void TBoat::RemoveAllPassengers()
{
    for (int i = 1; i < GetSeatCount(); ++i)
        if (Seats[static_cast<size_t>(i)] != nullptr) FreeSeat(i);
}

void TBoat::SetDriverVisible(bool visible)
{
    if (Seats.empty()) return;
    if (TGraphicObjectAbstract* model = AttachedModel(Seats[0])) model->SetVisible(visible);
}

void TBoat::StartNitro()
{
    if (PowerBoat != nullptr) PowerBoat->StartNitro();
    NitroActive = true;
}

void TBoat::StopNitro()
{
    if (PowerBoat != nullptr) PowerBoat->StopNitro();
    NitroActive = false;
}

void TBoat::StopWaterTrail()
{
    if (Trail) Trail->Stop();
}

void TBoat::ResetMotion()
{
    if (PowerBoat == nullptr) return;
    PowerBoat->LinearVelocity = TVec3{0, 0, 0};
    PowerBoat->AngularVelocity = TVec3{0, 0, 0};
    PowerBoat->SetThrottle(0);
    for (int i = 0; i < PropulsionCount; ++i)
        if (PowerBoat->GetPropulsion(i)->IdleThrottle != 0) {
            PowerBoat->StartEngines();
            break;
        }
    PowerBoat->Calm();
}

TVec3 TBoat::GetBowPoint() const { return Add(GetLocalCenter(), TVec3{GetExtent().x / 2, 0, 0}); }

TVec3 TBoat::GetSternPoint() const { return Sub(GetLocalCenter(), TVec3{GetExtent().x / 2, 0, 0}); }

void TBoat::Moor(float clearance)
{
    Unmoor();
    if (PowerBoat == nullptr) return;
    for (const TVec3& hull : {GetBowPoint(), GetSternPoint()}) {
        const TVec3 at = LocalToWorldPoint(hull);
        PowerBoat->AddAnchorage(hull, TVec3{at.x, at.y, TerrainHeight(at.x, at.y)}, clearance);
    }
}

void TBoat::Unmoor()
{
    if (PowerBoat != nullptr) PowerBoat->ClearAnchorages();
}

void TBoat::AttachSprings(const TVec3& pointA, const TVec3& pointB, float rate)
{
    RemoveSprings();
    if (PowerBoat == nullptr) return;
    const TVec3 bow = GetBowPoint();
    const TVec3 stern = GetSternPoint();
    auto make = [this, rate](const TVec3& hull, const TVec3& anchor) {
        auto spring = std::make_unique<TSpring>();
        spring->BodyA = PowerBoat;
        spring->PointA = hull;
        spring->PointB = anchor;
        spring->Stiffness = PowerBoat->Mass * 0.1f * rate;
        spring->RestLength = Vec3Distance(LocalToWorldPoint(hull), anchor) + 0.25f;
        return spring;
    };
    SpringA = make(bow, pointA);
    SpringB = make(stern, pointB);
    const float anchors = Vec3Distance(pointA, pointB);
    const float hull = Vec3Distance(bow, stern);
    SpringSlack = std::fabs(std::max(anchors, hull) - std::min(anchors, hull)) + 3;
    SpringRate = rate;
    Docking = std::make_unique<TDockingSprings>(this);
}

void TBoat::RemoveSprings()
{
    Docking.reset();
    SpringA.reset();
    SpringB.reset();
}

bool TBoat::HasSprings() const
{
    ENGINE_ASSERT((SpringA == nullptr) == (SpringB == nullptr), "Boat: a docking spring without its pair");
    return SpringA != nullptr;
}

void TBoat::ShrinkSprings()
{
    if (!HasSprings() || SpringA->RestLength + SpringB->RestLength <= SpringSlack) return;
    for (TSpring* spring : {SpringA.get(), SpringB.get()})
        if (spring->RestLength > 0.45f * SpringSlack) spring->RestLength -= SpringRate * DockingShrink;
}
