#include "world/Civilian.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "physics/PowerBoat.h"
#include "render/GraphicObject.h"
#include "render/RenderableMesh.h"
#include "world/Anchorage.h"
#include "world/Boat.h"
#include "world/CivilianProxy.h"
#include "world/GameScene.h"
#include "world/NavTrack.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float LookAhead = 30;       // m along the velocity to the steering target
constexpr float AnchorageReach = 50;  // m: where a cruising boat looks for an anchorage
constexpr float MooredReach = 2.5f;   // m: close enough to hold by ropes
constexpr float MooredAlign = 0.8f;   // the hull's X axis . the anchorage's
constexpr float ArrivalSpeed = 2.5f;  // m/s: below it the approach ends
constexpr float GiveUpDistance = 30;  // m: an approach ending farther gives up
constexpr float BrakeMargin = 5;      // m beyond the stopping distance
constexpr float BrakeDamping = 0.996f;
constexpr float SpringRate = 0.7f;
constexpr float StopStep = 0.0125f;  // s: the physics step
constexpr float StoppedSpeed = 1;    // m/s
constexpr float StopLimit = 50;      // m: an anchorage farther than the coast is refused
constexpr uint32_t NavInfoAnchorages = 1;

TVec3 FlatUnit(const TVec3& v)
{
    const float length = std::hypot(v.x, v.y);
    return length > 0 ? TVec3{v.x / length, v.y / length, 0} : TVec3{0, 0, 0};
}

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

float Sign(float value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }

float WaterLevel() { return Engine != nullptr ? Engine->GetWaterHeight() : 0.0f; }

}  // namespace

TCivilian::TCivilian(TCivilianProxy& proxy) : Proxy(proxy)
{
    if (!Proxy.IsStatic()) Track = GameScene->Navigation->FindCivilTrack(Proxy.TrackName);
    if (Proxy.Anchorages.empty())
        AssertionFailed(Proxy.Name + " has must have at least one anchorage!", "GameParticipants", 1564);
    MakeBoat();
    PlaceAtFirstAnchorage();
    TimeStamp = Now();
    State = csMoored;
}

TCivilian::~TCivilian() { FreeBoat(); }

double TCivilian::Now() const { return GameScene->GetSession().GetSessionTime(); }

void TCivilian::MakeBoat()
{
    TBoatOrder order = GameScene->CatalogueOrder(Proxy.ChooseAssembly(), Proxy.ChooseSkin());
    order.Name = Proxy.Name;
    Boat = GameScene->CreateBoat(order, 0);
    if (Track != nullptr) {
        // Somebody at the wheel of a boat that sails.
        TSceneNode* helm = Boat->FindChild("steersman", true);
        const TDataEntity* map = GameScene->MapEntity();
        if (helm != nullptr && map != nullptr && map->HasAttrib("Passangers") &&
            map->GetAttrib("Passangers").GetCount() > 0) {
            const TDataAttrib& people = map->GetAttrib("Passangers");
            const int person = people.GetItem(GameScene->RandomBelow(people.GetCount())).AsInt();
            char file[64];
            std::snprintf(file, sizeof file, "passenger%d_v%d.am", person, 1 + GameScene->RandomBelow(4));
            auto* figure = new TGraphicObjectAbstract(helm, true, file);  // the node owns it
            TGraphicSubObject* sub = nullptr;
            while (figure->NextSubObject(sub))
                sub->Visible = sub->SubMesh != nullptr && sub->SubMesh->GetName() == "steer";
            helm->UpdateWorld(true);
        }
        // The scratch copy that measures the coast, made once per boat.
        ScratchNode = std::make_unique<TSceneNode>(nullptr, "CivScratch");
        Scratch = new TPowerBoat(ScratchNode.get());  // the node owns it
        Scratch->AssignParams(*Boat->GetPowerBoat());
        Scratch->RemoveFromSolver();
    } else if (TRigidBody* body = Boat->GetPhysic()) {
        body->SleepTestMode = stCameraFar;
        body->SetSleeping(true);
    }
}

void TCivilian::FreeBoat()
{
    for (const std::unique_ptr<TAnchorage>& anchorage : Proxy.Anchorages)
        if (anchorage->Boat == Boat) anchorage->Boat = nullptr;
    delete Boat;
    Boat = nullptr;
    ScratchNode.reset();
    Scratch = nullptr;
}

void TCivilian::PlaceAtFirstAnchorage()
{
    TAnchorage& first = *Proxy.Anchorages.front();
    Boat->LocalMatrix() = first.Node->WorldMatrix();
    Boat->UpdateWorld(true);
    Boat->ResetMotion();
    // Moored with its engines off, as a boat that has come in.
    if (TPowerBoat* body = GetPowerBoat()) body->StopEngines();
    if (Track != nullptr)
        TieTo(first);
    else
        Boat->Moor(2);
    first.Boat = Boat;
    MooredAt = &first;
    TrackHint = -1;
}

void TCivilian::TieTo(TAnchorage& anchorage)
{
    const TVec3 at = anchorage.GetPosition();
    const TVec3 x = anchorage.GetXAxis();
    const float half = Boat->GetRadius() / 2;
    const float z = WaterLevel();
    Boat->AttachSprings(TVec3{at.x + x.x * half, at.y + x.y * half, z}, TVec3{at.x - x.x * half, at.y - x.y * half, z},
                        SpringRate);
    anchorage.Boat = Boat;
}

bool TCivilian::Update(float /*dt*/)
{
    RefreshNotices();
    if (Track == nullptr || Boat == nullptr) return true;
    if (State != csMoored) Steer();
    switch (State) {
    case csMoored: {
        KeepMoored();
        if (!TimeToLeave()) break;
        switch (MooredAt->Action) {
        case TAnchorage::acLeaveGame: return false;
        case TAnchorage::acReborn:
            LastLeft = MooredAt;
            TimeStamp = Now();
            FreeBoat();
            Proxy.ResetChoice();
            MakeBoat();
            PlaceAtFirstAnchorage();
            break;
        case TAnchorage::acSailOn: Depart(); break;
        default: break;  // stays
        }
        break;
    }
    case csCruising: Cruise(); break;
    case csApproaching: Approach(); break;
    default: break;
    }
    return true;
}

void TCivilian::KeepMoored()
{
    const TAnchorage& anchorage = *MooredAt;
    const bool there = DistanceXY(Boat->GetWorldPosition(), anchorage.GetPosition()) < MooredReach &&
                       Vec3Dot(Boat->GetWorldXAxis(), anchorage.GetXAxis()) >= MooredAlign;
    if (there && Boat->HasSprings()) {
        Boat->Moor(1);
        Boat->RemoveSprings();
    } else if (!there && !Boat->HasSprings()) {
        Boat->Unmoor();
        TieTo(*MooredAt);
    }
}

bool TCivilian::TimeToLeave() const
{
    const double now = Now();
    switch (MooredAt->WaitFor) {
    case TAnchorage::wfAtOnce: return true;
    case TAnchorage::wfSessionClock: return MooredAt->Time < now;
    case TAnchorage::wfAfterArrival: return MooredAt->Time + TimeStamp < now;
    default: return false;
    }
}

void TCivilian::Depart()
{
    State = csCruising;
    Boat->RemoveSprings();
    Boat->Unmoor();
    MooredAt->Boat = nullptr;
    LastLeft = MooredAt;
    MooredAt = nullptr;
    if (TPowerBoat* body = GetPowerBoat()) {
        body->VelocityDamping = 1;
        body->StartEnginesRevved();
    }
}

void TCivilian::Cruise()
{
    SetThrottle(Proxy.Speed / (Proxy.MaxSpeed / 2) * Proxy.HalfSpeedPwr);
    if ((TrackFlags & NavInfoAnchorages) == 0) return;
    const TVec3 at = Boat->GetWorldPosition();
    TAnchorage* candidate = nullptr;
    for (const std::unique_ptr<TAnchorage>& anchorage : Proxy.Anchorages)
        if (DistanceXY(anchorage->GetPosition(), at) < AnchorageReach) {
            candidate = anchorage.get();
            break;
        }
    if (candidate == nullptr) return;
    // A boat with one anchorage comes back to it, but not before its wait
    // there and a while more have passed since it last arrived.
    if (Proxy.Anchorages.size() == 1) {
        if (Now() - TimeStamp < candidate->Time + 15) return;
    } else if (candidate == LastLeft) {
        return;
    }
    StoppingDistance = MeasureStoppingDistance();
    if (StoppingDistance >= StopLimit) return;
    Target = candidate;
    Braking = false;
    State = csApproaching;
}

void TCivilian::Approach()
{
    TPowerBoat* body = GetPowerBoat();
    const float distance = DistanceXY(Boat->GetWorldPosition(), Target->GetPosition());
    if (GetSpeed() < ArrivalSpeed) {
        if (distance >= GiveUpDistance) {
            State = csCruising;
            if (body != nullptr) body->VelocityDamping = 1;
        } else {
            TieTo(*Target);
            if (body != nullptr) body->StopEngines();
            MooredAt = Target;
            Target = nullptr;
            State = csMoored;
            TimeStamp = Now();
        }
        return;
    }
    if (!Braking && distance < StoppingDistance + BrakeMargin) {
        if (body != nullptr) body->VelocityDamping = BrakeDamping;
        SetThrottle(0);
        Braking = true;
    }
}

void TCivilian::Steer()
{
    TPowerBoat* body = GetPowerBoat();
    if (body == nullptr) return;
    const TVec3 position = Boat->GetWorldPosition();
    TVec3 v = FlatUnit(GetVelocity());
    // A boat at rest has no direction of travel: its bow stands in for it.
    if (v.x == 0 && v.y == 0) v = FlatUnit(Boat->GetWorldXAxis());
    TVec3 target;
    if (State == csApproaching) {
        target = Target->GetPosition();
    } else {
        const TVec3 ahead{position.x + v.x * LookAhead, position.y + v.y * LookAhead, position.z};
        if (!Track->Project(ahead, TrackFlags, target, TrackHint)) return;
    }
    const TVec3 u = FlatUnit(TVec3{target.x - position.x, target.y - position.y, 0});
    if (u.x == 0 && u.y == 0) {
        SetSteering(0);
        return;
    }
    TVec3 y = Boat->GetWorldYAxis();
    y.z = 0;
    const float turnNeed = 1 - std::clamp(Vec3Dot(v, u), 0.0f, 1.0f);
    const float maxAngle = body->GetRudderCount() > 0 ? body->GetRudder(0)->MaxAngle : 0;
    SetSteering(-Sign(Vec3Dot(y, u)) * std::cbrt(turnNeed * Boat->SteerCoef) * maxAngle);
}

float TCivilian::MeasureStoppingDistance()
{
    const TPowerBoat* body = GetPowerBoat();
    if (Scratch == nullptr || body == nullptr) return 0;
    ScratchNode->LocalMatrix() = Boat->LocalMatrix();
    Scratch->Assign(*body);
    Scratch->SetThrottle(0);
    Scratch->SetRudder(0);
    Scratch->VelocityDamping = BrakeDamping;
    Scratch->Asleep = false;
    float distance = 0;
    while (Scratch->Speed > StoppedSpeed && distance < StopLimit) {
        Scratch->AccumulateForces(StopStep);
        Scratch->Integrate(StopStep);
        distance += Scratch->Speed * StopStep;
    }
    return std::min(distance, StopLimit);
}
