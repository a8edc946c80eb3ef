#include "world/HumanPlayer.h"

#include "core/EngineError.h"
#include "engine/Engine.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"
#include "world/Boat.h"
#include "world/CheckPoint.h"
#include "world/GameScene.h"
#include "world/Navi.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float ArrivalDistance = 40;  // the navigation target counts as reached
constexpr float RechargeTime = 20;     // free ride: seconds per nitro charge
constexpr float StrandedVolume = 0.0001f;
constexpr float StrandedSpeed = 3;
constexpr float StrandedTime = 5.5f;
constexpr float CapsizedUp = -0.65f;  // the Z axis's up component at or below which it lies upside down
constexpr float CapsizedSpeed = 7;
constexpr float CapsizedRoll = 1;
constexpr float CapsizedVolume = 0.001f;
constexpr float CapsizedTime = 3;
constexpr int ZoneForbidden = 2;
constexpr float ZoneCheckPause = 10;
constexpr float ZoneEscape = 15;  // forward from the respawn point's heading
constexpr float RespawnLaneShare = 0.7f;
constexpr int RespawnLane = 2;
constexpr float RespawnSpeed = 9;
constexpr float RespawnClearBehind = 40;  // how far back along the lane a respawn looks for clear water
constexpr float RespawnClearStep = 1;
constexpr float SearchReach = 200;
constexpr float ClearAhead = 40;
constexpr float SearchLowering = 0.3f;

constexpr float Pi = std::numbers::pi_v<float>;

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool SoundIsOn() { return SoundManager != nullptr && !SoundManager->Disabled; }

TVec3 Heading(float angle) { return TVec3{std::cos(angle), std::sin(angle), 0}; }

// Whether the hull, where its node stands now, touches anything of the
// responsive layer: another boat, a buoy, a ramp, the ground.
bool TouchesObjects(TCollisionApprox* approx)
{
    if (approx == nullptr || Engine == nullptr || Engine->PhysicsSolver->GetCollisionLayerCount() == 0) return false;
    TVec3 point, normal;
    float depth = 0;
    return Engine->PhysicsSolver->GetCollisionLayer(0)->FindCollision(approx, point, normal, depth);
}

}  // namespace

THumanPlayer::THumanPlayer(int slot) : TPlayer(slot, true, 3)
{
    if (InputManager != nullptr) {
        InputManager->BindListener(PlayerInputGroup, this);
        Bound = true;
    }
    if (Console != nullptr) Console->RegisterListener("Player", this);
}

THumanPlayer::~THumanPlayer()
{
    if (Bound && InputManager != nullptr) InputManager->UnbindListener(this);
    if (Console != nullptr) Console->UnregisterListener(this);
}

void THumanPlayer::SetControlsEnabled(bool on)
{
    ControlsEnabled = on;
    ControlsEnabledCopy = on;
    if (InputManager == nullptr) return;
    if (on && !Bound)
        InputManager->BindListener(PlayerInputGroup, this);
    else if (!on && Bound)
        InputManager->UnbindListener(this);
    Bound = on;
}

void THumanPlayer::Reset(int slot)
{
    TPlayer::Reset(slot);
    CapsizeTimer = 0;
    StrandedTimer = 0;
    NitroRecharge = 0;
    NextZoneCheck = 0;
}

// Input ----------------------------------------------------------------------------------

void THumanPlayer::OnInputEvent(const TInputReader& reader, uint8_t event)
{
    if (!ControlsEnabled || GetSession().IsPaused()) return;
    if (reader.Index == ReaderHorn)
        SoundHorn(event == InputEventDown);
    else if (reader.Index == ReaderNitro && event == InputEventDown && GetSession().IsVideoDirectorIdle() && !NitroOn)
        StartNitro();
}

void THumanPlayer::SoundHorn(bool on)
{
    if (Horn != nullptr) {
        Horn->SetHornPlaying(on);
        return;
    }
    if (!SoundIsOn() || Boat == nullptr) return;
    Boat->SetHornPlaying(on);
}

void THumanPlayer::Drive(float dt)
{
    if (!ControlsEnabled || (NoticeFlags & NoticePulse) != 0 || InputManager == nullptr) return;
    if (InputManager->IsPressed(ReaderThrottleUp)) SetThrottle(GetThrottle() + dt);
    if (InputManager->IsPressed(ReaderThrottleDown)) SetThrottle(GetThrottle() - dt);
    if (InputManager->IsPressed(ReaderRudderRight)) SetSteering(GetSteering() + dt);
    if (InputManager->IsPressed(ReaderRudderLeft)) SetSteering(GetSteering() - dt);
}

// The step -------------------------------------------------------------------------------

void THumanPlayer::Update(float dt)
{
    TPlayer::Update(dt);
    Drive(dt);
    IPlayerSession& session = GetSession();

    if (NavigationTarget != -1 && GameScene != nullptr && NavigationTarget < GameScene->GetLocationCount() &&
        DistanceXY(BoatPosition(), GameScene->GetLocation(NavigationTarget)->Position) < ArrivalDistance)
        NavigationTarget = -1;

    if (!session.IsRaceSession() && NitroCharges < GetMaxNitroCharges() && !NitroOn) {
        NitroRecharge += dt;
        if (NitroRecharge > RechargeTime) {
            ++NitroCharges;
            NitroRecharge = 0;
        }
    }

    if (GetPowerBoat() == nullptr) return;
    CheckStranded(dt);
    CheckCapsized(dt);

    const float speed = GetSpeed();
    AverageSpeed = (AverageSpeed + speed) * 0.5f;
    if (speed > 1) DistanceTravelled += dt * speed;
    TopSpeed = std::max(TopSpeed, speed);

    CheckZone();
}

void THumanPlayer::CheckStranded(float dt)
{
    if (GetPowerBoat()->GetSubmergedVolume() < StrandedVolume && GetSpeed() < StrandedSpeed)
        StrandedTimer += dt;
    else
        StrandedTimer = 0;
    if (StrandedTimer > StrandedTime) {
        Respawn();
        StrandedTimer = 0;
    }
}

void THumanPlayer::CheckCapsized(float dt)
{
    const TPowerBoat& body = *GetPowerBoat();
    if (Boat->GetWorldZAxis().z <= CapsizedUp) {
        // A boat still rolling over, running fast or out of the water may
        // come right by itself: the timer holds.
        if (GetSpeed() < CapsizedSpeed && body.AngularVelocity.x < CapsizedRoll &&
            body.GetSubmergedVolume() > CapsizedVolume)
            CapsizeTimer += dt;
    } else {
        CapsizeTimer = 0;
    }
    if (CapsizeTimer > CapsizedTime) {
        Respawn();
        CapsizeTimer = 0;
    }
}

void THumanPlayer::CheckZone()
{
    IPlayerSession& session = GetSession();
    if (GameScene == nullptr || session.GetSessionClock() < NextZoneCheck) return;
    if (GameScene->GetRespawnZone(BoatPosition()) != ZoneForbidden) return;
    if (session.IsRaceSession()) {
        Respawn();
    } else {
        const int next = TargetCheckPoint != nullptr ? TargetCheckPoint->Number : 0;
        const TRespawnPoint* point =
            GameScene->FindRespawnPoint(GameScene->RespawnReference(next, Slot, BoatPosition()));
        if (point != nullptr) {
            FaceBoatAlong(point->Direction);
            Boat->MoveAlongX(ZoneEscape);
        } else {
            Boat->RotateLocalZ(3.14f);
        }
        Boat->UpdateWorld(true);
        Boat->ResetMotion();
        SetThrottle(1);
        StopNitro();
        session.ResetCamera();
    }
    NextZoneCheck = session.GetSessionClock() + ZoneCheckPause;
}

// Respawn --------------------------------------------------------------------------------

void THumanPlayer::Respawn()
{
    IPlayerSession& session = GetSession();
    const bool race = session.IsRaceSession();
    if ((race && TargetCheckPoint == nullptr) || Boat == nullptr) return;
    TPlayer::Respawn();
    if (race)
        RespawnOnLane();
    else
        FindFreeWater();
    session.StopVideoDirector();
    StopNitro();
    Boat->UpdateWorld(true);
    session.ResetCamera();
    session.SettleCamera();
}

void THumanPlayer::RespawnOnLane()
{
    if (GameScene == nullptr) return;
    const TCheckPoint* next = GameScene->GetCheckPoint(TargetCheckPoint->Number);
    const TCheckPoint* previous = GameScene->GetCheckPoint(TargetCheckPoint->Number - 1);
    const TNavRaceTrack* lane =
        GameScene->Navigation != nullptr ? GameScene->Navigation->GetRaceTrack(RespawnLane) : nullptr;
    if (next == nullptr || previous == nullptr || lane == nullptr) return;
    const TVec3 at = BoatPosition();
    const float p = DistanceXY(at, previous->Position), n = DistanceXY(at, next->Position);
    const float t = p + n > 0 ? p / (p + n) * RespawnLaneShare : 0;
    const TVec3 between{previous->Position.x + (next->Position.x - previous->Position.x) * t,
                        previous->Position.y + (next->Position.y - previous->Position.y) * t, 0};
    uint32_t flags = 0;
    TVec3 point;
    int hint = -1;
    // A lane without points gives no place: the boat stays where it is.
    if (!lane->Project(between, flags, point, hint)) return;
    TVec3 direction = lane->DirectionAt(point, hint);
    // Afloat at rest, where the hull will lie.
    const auto placeAt = [&](const TVec3& position, const TVec3& heading) {
        Boat->SetLocalPosition(position);
        FaceBoatAlong(heading);
        Boat->UpdateWorld(true);
        if (TPowerBoat* body = GetPowerBoat()) body->Calm();
        Boat->UpdateWorld(true);
    };
    placeAt(point, direction);
    // A lane may run over something solid (race1's runs up a ramp): the boat
    // goes back along it until its hull is clear, the obstacle ahead, rather
    // than being left inside it for the solver to throw out. Nothing clear
    // within reach keeps the first place.
    const TVec3 first = point, firstDirection = direction;
    for (float back = RespawnClearStep; back <= RespawnClearBehind && TouchesObjects(Boat->CollisionApprox);
         back += RespawnClearStep) {
        const TVec3 behind{first.x - firstDirection.x * back, first.y - firstDirection.y * back, first.z};
        if (!lane->Project(behind, flags, point, hint)) break;
        direction = lane->DirectionAt(point, hint);
        placeAt(point, direction);
    }
    if (TouchesObjects(Boat->CollisionApprox)) {
        direction = firstDirection;
        placeAt(first, direction);
    }
    Boat->ResetMotion();
    SetThrottle(1);
    if (TPowerBoat* body = GetPowerBoat()) Vec3Scale(direction, RespawnSpeed, body->LinearVelocity);
}

void THumanPlayer::FindFreeWater()
{
    TPowerBoat* body = GetPowerBoat();
    TCollisionApprox* approx = Boat->CollisionApprox;
    TCollisionLayer* layer = Engine != nullptr && Engine->PhysicsSolver->GetCollisionLayerCount() > 0
                                 ? Engine->PhysicsSolver->GetCollisionLayer(0)
                                 : nullptr;
    const TVec3 start = Boat->GetLocalPosition();
    // A boat without a model would never step on.
    const float length = std::max(Boat->GetExtent().x, 1.0f);

    TVec3 point, normal;
    float depth = 0;
    const auto touchesGround = [&] {
        return approx != nullptr && approx->CollideWithGround(false, point, normal, depth);
    };
    const auto hasContact = [&] {
        return approx != nullptr && layer != nullptr && layer->FindCollision(approx, point, normal, depth);
    };
    const auto placeAt = [&](const TVec3& position, const TVec3& direction) {
        Boat->SetLocalPosition(position);
        FaceBoatAlong(direction);
        Boat->UpdateWorld(true);
        if (body != nullptr) body->Calm();
        Boat->MoveAlongZ(-SearchLowering);
        Boat->UpdateWorld(true);
    };

    float bestDistance = SearchReach;
    bool found = false;
    TVec3 bestSpot{0, 0, 0}, bestHeading{1, 0, 0};
    const TVec3 own = Boat->GetWorldXAxis();
    for (int i = 0; i <= 16; ++i) {
        TVec3 direction = Heading(static_cast<float>(i) * 2 * Pi / 16);
        if (i == 0 && (own.x != 0 || own.y != 0)) direction = TVec3{own.x, own.y, 0};
        Vec3NormalizeInPlace(direction);
        // Walk out until the hull floats clear of the ground and of objects.
        bool free = false;
        TVec3 spot{0, 0, 0};
        for (float s = 0; s < SearchReach; s += length) {
            spot = TVec3{start.x + direction.x * s, start.y + direction.y * s, start.z};
            placeAt(spot, direction);
            if (touchesGround()) continue;
            if (!hasContact()) {
                free = true;
                break;
            }
        }
        if (!free) continue;
        const float distance = DistanceXY(spot, start);
        if (distance >= bestDistance) continue;
        // A spot counts when one heading has 40 of clear water ahead.
        for (int n = 16; n >= 1; --n) {
            const float turn = static_cast<float>(n) * 2 * Pi / 16 - Pi / 2;
            const float c = std::cos(turn), sn = std::sin(turn);
            const TVec3 heading{direction.x * c - direction.y * sn, direction.x * sn + direction.y * c, 0};
            bool clear = true;
            for (float ahead = length; ahead <= ClearAhead; ahead += length) {
                placeAt(TVec3{spot.x + heading.x * ahead, spot.y + heading.y * ahead, start.z}, heading);
                if (touchesGround() || hasContact()) {
                    clear = false;
                    break;
                }
            }
            if (!clear) continue;
            found = true;
            bestDistance = distance;
            bestSpot = spot;
            bestHeading = heading;
            break;
        }
    }

    if (found) {
        placeAt(bestSpot, bestHeading);
    } else {
        const TRespawnPoint* respawn =
            GameScene != nullptr ? GameScene->FindRespawnPoint(GameScene->RespawnReference(0, Slot, start)) : nullptr;
        ENGINE_ASSERT(respawn != nullptr, "THumanPlayer.FindFreeWater: no respawn point");
        Boat->SetLocalPosition(respawn->Position);
        FaceBoatAlong(respawn->Direction);
    }
    Boat->UpdateWorld(true);
    Boat->ResetMotion();
    Boat->UpdateWorld(true);
}

void THumanPlayer::Upright()
{
    TPlayer::Upright();
    GetSession().StopVideoDirector();
    StopNitro();
    GetSession().PlaceCameraAtIdeal();
}

// Items and nitro ------------------------------------------------------------------------

int THumanPlayer::PickUp(int kind)
{
    const int type = TPlayer::PickUp(kind);
    if (kind != 1 && kind != 2) return type;
    IPlayerSession& session = GetSession();
    const int count = session.CountPickUp(type);
    session.PlayInterfaceSound(kind == 2 ? "race_pickup_weapon" : "race_pickup_nitro");
    if (session.IsSingleRaceSession() && count < 3) PickUpHint = type;
    return type;
}

bool THumanPlayer::StartNitro()
{
    if (!TPlayer::StartNitro()) return false;
    GetSession().StartNitroEffect();
    GetSession().PlayInterfaceSound("race_nitro");
    return true;
}

void THumanPlayer::StopNitro()
{
    const bool wasOn = NitroOn;
    TPlayer::StopNitro();
    if (wasOn) GetSession().StopNitroEffect();
}
