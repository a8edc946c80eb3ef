#include "world/MachinePlayer.h"

#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/Navi.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

constexpr float RaceStartDelay = 5;  // session seconds before the start
constexpr float LookAhead = 1;       // seconds of velocity
constexpr float RespawnSpeed = 9;
constexpr float ThrottleStep = 0.025f;  // per step until full
constexpr float CatchUpAfter = 25;      // session seconds
constexpr int CatchUpPlaces = 5;        // places ahead of the human
constexpr float CatchUpDistance = 150;
constexpr float CatchUpShare = 0.33f;
constexpr float PassRange = 30;
constexpr float BesideRange = 35;
constexpr float AheadDot = -0.75f;
constexpr float BesideDot = 0.8f;
constexpr float StuckSpeed = 3;
constexpr float StuckTime = 5.5f;
constexpr float WrongWaySpeed = 3;
constexpr float WrongWayDot = -0.5f;
constexpr float WrongWayTime = 5;
constexpr double ComputerTargetChance = 0.05;  // per step, at a computer target
constexpr double BalloonChance = 0.05;         // per step

// The drivers' own dice, apart from the synchronised ones of network play.
double DefaultRandom()
{
    static std::mt19937 generator(20061);
    return std::uniform_real_distribution<double>(0.0, 1.0)(generator);
}

// Flattened and normalised; zero without a horizontal part.
TVec3 FlatUnit(const TVec3& v)
{
    const float length = std::hypot(v.x, v.y);
    return length > 0 ? TVec3{v.x / length, v.y / length, 0} : TVec3{0, 0, 0};
}

// Normalised; zero for a zero vector (two boats on one spot).
TVec3 Unit(const TVec3& v)
{
    const float length = Vec3Length(v);
    return length > 0 ? TVec3{v.x / length, v.y / length, v.z / length} : TVec3{0, 0, 0};
}

TVec3 Difference(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

float Sign(float value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }

const ISceneSession* Players() { return GameScene != nullptr ? GameScene->Session : nullptr; }

}  // namespace

const TNavRaceTrack* TMachinePlayer::GetLane() const
{
    return GameScene != nullptr && GameScene->Navigation != nullptr ? GameScene->Navigation->GetRaceTrack(Lane)
                                                                    : nullptr;
}

int TMachinePlayer::RaceLaneCount() const { return GameScene != nullptr ? GameScene->RaceLaneCount : 0; }

void TMachinePlayer::Reset(int slot)
{
    TPlayer::Reset(slot);
    const int laneCount = RaceLaneCount();
    // The lane goes with the start slot the boat is put on, not with the
    // player's number: a race draws the grid.
    const int start = slot != -1 ? slot : Slot;
    Lane = laneCount > 0 ? start % laneCount + 1 : 1;
    LaneHint = -1;
    StuckTimer = 0;
    WrongWayTimer = 0;
    SetThrottle(0);
}

void TMachinePlayer::Update(float dt)
{
    TPlayer::Update(dt);
    if (Finished || (NoticeFlags & NoticePulse) != 0) return;
    Steer();
    if (SameLaneAhead(PassRange) != nullptr) ChangeLane();
    Throttle();
    Weapons();
    Nitro();
    CheckStuck(dt);
    CheckWrongWay(dt);
}

void TMachinePlayer::Steer()
{
    const TNavRaceTrack* lane = GetLane();
    TPowerBoat* body = GetPowerBoat();
    if (lane == nullptr || body == nullptr) return;
    const TVec3 position = BoatPosition();
    const TVec3 velocity = GetVelocity();
    const TVec3 ahead{position.x + velocity.x * LookAhead, position.y + velocity.y * LookAhead, position.z};
    TVec3 target;
    if (!lane->Project(ahead, LaneFlags, target, LaneHint)) return;
    TVec3 v = FlatUnit(velocity);
    // A boat at rest has no direction of travel: its bow stands in for it.
    if (v.x == 0 && v.y == 0) v = FlatUnit(Boat->GetWorldXAxis());
    const TVec3 u = FlatUnit(TVec3{target.x - position.x, target.y - position.y, 0});
    // A target on the boat itself asks for no turn.
    if (u.x == 0 && u.y == 0) {
        SetSteering(0);
        return;
    }
    TVec3 y = Boat->GetWorldYAxis();
    y.z = 0;
    const float a = Vec3Dot(y, u);
    const float b = Vec3Dot(v, u);
    const float turnNeed = 1 - std::clamp(b, 0.0f, 1.0f);
    const float speedFactor = std::clamp(std::fabs(GetSpeed()) / Boat->StartSteerCoef, 0.0f, 1.0f);
    const float maxAngle = body->GetRudderCount() > 0 ? body->GetRudder(0)->MaxAngle : 0;
    SetSteering(-Sign(a) * std::cbrt(speedFactor * turnNeed * Boat->SteerCoef) * maxAngle);
}

TMachinePlayer* TMachinePlayer::SameLaneAhead(float range) const
{
    const ISceneSession* players = Players();
    if (players == nullptr || Boat == nullptr) return nullptr;
    const TVec3 position = BoatPosition();
    const TVec3 x = Boat->GetWorldXAxis();
    for (int i = 1; i < players->GetPlayerCount(); ++i) {
        auto* other = dynamic_cast<TMachinePlayer*>(players->GetPlayer(i));
        if (other == nullptr || other == this || other->Lane != Lane || other->Boat == nullptr) continue;
        const TVec3 to = Difference(other->BoatPosition(), position);
        if (std::hypot(to.x, to.y) > range) continue;
        if (Vec3Dot(Unit(to), x) >= AheadDot) return other;
    }
    return nullptr;
}

TMachinePlayer* TMachinePlayer::LaneBlocked(int delta) const
{
    const ISceneSession* players = Players();
    const int lane = Lane + delta;
    if (lane < 1 || lane > RaceLaneCount() || players == nullptr || Boat == nullptr) return nullptr;
    const TVec3 position = BoatPosition();
    const TVec3 x = Boat->GetWorldXAxis();
    for (int i = 1; i < players->GetPlayerCount(); ++i) {
        auto* other = dynamic_cast<TMachinePlayer*>(players->GetPlayer(i));
        if (other == nullptr || other == this || other->Lane != lane || other->Boat == nullptr) continue;
        const TVec3 to = Difference(other->BoatPosition(), position);
        if (Vec3Length(to) > BesideRange) continue;
        const float dot = Vec3Dot(Unit(to), x);
        if (dot >= -BesideDot && dot <= BesideDot) return other;
    }
    return nullptr;
}

float TMachinePlayer::TargetAngle(const TPlayer& player) const
{
    if (Boat == nullptr) return 0;
    return Vec3Dot(Boat->GetWorldXAxis(), Unit(Difference(player.BoatPosition(), BoatPosition())));
}

void TMachinePlayer::ChangeLane()
{
    if ((LaneFlags & NavInfoKeepLane) != 0 || (NoticeFlags & NoticeLaneChange) != 0) return;
    if ((LaneFlags & NavInfoNoLowerLane) == 0 && Lane >= 2 && LaneBlocked(-1) == nullptr)
        --Lane;
    else if ((LaneFlags & NavInfoNoHigherLane) == 0 && Lane < RaceLaneCount() && LaneBlocked(+1) == nullptr)
        ++Lane;
    else
        return;
    if (GameScene != nullptr && GameScene->NoticeBoard != nullptr)
        GameScene->NoticeBoard->Post(NoticeLaneChange, BoatPosition());
}

void TMachinePlayer::Throttle()
{
    IPlayerSession& session = GetSession();
    const float clock = session.GetSessionClock();
    if (clock <= RaceStartDelay) return;
    if (!session.IsCatchUpOn() || clock <= CatchUpAfter) {
        SetThrottle(GetThrottle() + ThrottleStep);
        return;
    }
    float factor = 1;
    const ISceneSession* players = Players();
    const TPlayer* human = players != nullptr && players->GetPlayerCount() > 1 ? players->GetPlayer(0) : nullptr;
    if (human != nullptr) {
        const int ahead = session.GetRacePosition(human) - session.GetRacePosition(this);
        const TVec3 to = Difference(human->BoatPosition(), BoatPosition());
        if (ahead >= CatchUpPlaces && std::hypot(to.x, to.y) > CatchUpDistance)
            factor = 1 - static_cast<float>(ahead) / static_cast<float>(players->GetPlayerCount() - 1) * CatchUpShare;
    }
    SetThrottle(factor);
}

bool TMachinePlayer::InWeaponReach(int itemType, float distance, float angle)
{
    switch (itemType) {
    case itMine: return distance > 5 && distance < 50 && angle < -0.75f;
    case itDragnet: return distance < 50 && angle < -0.75f;
    case itTorpedo:
    case itMissile: return distance > 10 && distance < 80 && angle > 0.7f;
    case itFrogBomb: return distance > 20 && distance < 80 && angle > 0.7f;
    case itDepthCharge: return distance < 10 && angle > -0.5f && angle < 0.5f;
    default: return false;
    }
}

TPlayer* TMachinePlayer::WeaponTarget() const
{
    const ISceneSession* players = Players();
    const int item = FirstItem();
    if (players == nullptr || Boat == nullptr || item == itNone) return nullptr;
    const TVec3 position = BoatPosition();
    for (int i = players->GetPlayerCount() - 1; i >= 0; --i) {
        TPlayer* other = players->GetPlayer(i);
        if (other == nullptr || other == this || other->Boat == nullptr) continue;
        const TVec3 to = Difference(other->BoatPosition(), position);
        if (InWeaponReach(item, std::hypot(to.x, to.y), TargetAngle(*other))) return other;
    }
    return nullptr;
}

void TMachinePlayer::Weapons()
{
    const int item = FirstItem();
    if (item == itNone) return;
    const double dice = Random ? Random() : DefaultRandom();
    if (item == itPulse) {
        TNoticeBoard* board = GameScene != nullptr ? GameScene->NoticeBoard.get() : nullptr;
        const TNavRaceTrack* lane = GetLane();
        const float clock = GetSession().GetSessionClock();
        // One computer pulse at most in every pause of PulsePause seconds.
        if (board == nullptr || clock - board->LastComputerPulse < PulsePause) return;
        if (lane == nullptr || !lane->IsStraightAhead(LaneHint)) return;
        board->LastComputerPulse = clock;
        UseItem(0);
        return;
    }
    if (item == itBalloonBomb) {
        if (dice < BalloonChance) UseItem(0);
        return;
    }
    const TPlayer* target = WeaponTarget();
    if (target != nullptr && (target->HumanLike || dice < ComputerTargetChance)) UseItem(0);
}

void TMachinePlayer::Nitro()
{
    const TNavRaceTrack* lane = GetLane();
    if (NitroCharges > 0 && lane != nullptr && lane->IsStraightAhead(LaneHint)) StartNitro();
}

void TMachinePlayer::CheckStuck(float dt)
{
    if (GetSpeed() >= StuckSpeed && !IsTouchingObstacle()) {
        StuckTimer = 0;
        return;
    }
    StuckTimer += dt;
    if (StuckTimer > StuckTime) {
        Respawn();
        StuckTimer = 0;
    }
}

void TMachinePlayer::CheckWrongWay(float dt)
{
    const TNavRaceTrack* lane = GetLane();
    if (!(GetSpeed() > WrongWaySpeed) || lane == nullptr || lane->PointCount() == 0 || Boat == nullptr) {
        WrongWayTimer = 0;
        return;
    }
    const TVec3 heading = FlatUnit(Boat->GetWorldXAxis());
    if (Vec3Dot(heading, lane->DirectionAt(BoatPosition(), LaneHint)) >= WrongWayDot) {
        WrongWayTimer = 0;
        return;
    }
    WrongWayTimer += dt;
    if (WrongWayTimer > WrongWayTime) {
        Respawn();
        WrongWayTimer = 0;
    }
}

void TMachinePlayer::Respawn()
{
    TPlayer::Respawn();
    const TNavRaceTrack* lane = GetLane();
    if (lane == nullptr || Boat == nullptr) return;
    LaneHint = -1;
    uint32_t flags = 0;
    TVec3 point;
    // A lane without points gives no place: the boat stays where it is.
    if (!lane->Project(BoatPosition(), flags, point, LaneHint)) return;
    const TVec3 direction = lane->DirectionAt(point, LaneHint);
    Boat->SetLocalPosition(point);
    FaceBoatAlong(direction);
    Boat->UpdateWorld(true);
    Boat->ResetMotion();
    SetThrottle(1);
    if (TPowerBoat* body = GetPowerBoat()) Vec3Scale(direction, RespawnSpeed, body->LinearVelocity);
}
