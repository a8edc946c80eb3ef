#include "world/MachinePlayer.h"

#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/Navi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float RaceStartDelay = 5;  // session seconds before the start
constexpr float LookAhead = 1;       // seconds of velocity
constexpr float RespawnSpeed = 9;

// Flattened and normalised; zero without a horizontal part.
TVec3 FlatUnit(const TVec3& v)
{
    const float length = std::hypot(v.x, v.y);
    return length > 0 ? TVec3{v.x / length, v.y / length, 0} : TVec3{0, 0, 0};
}

float Sign(float value) { return value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f); }

}  // namespace

const TNavRaceTrack* TMachinePlayer::GetLane() const
{
    return GameScene != nullptr && GameScene->Navigation != nullptr ? GameScene->Navigation->GetRaceTrack(Lane)
                                                                    : nullptr;
}

void TMachinePlayer::Reset(int slot)
{
    TPlayer::Reset(slot);
    const int laneCount = GameScene != nullptr ? GameScene->RaceLaneCount : 0;
    Lane = laneCount > 0 ? Slot % laneCount + 1 : 1;
    LaneHint = -1;
    SetThrottle(0);
}

void TMachinePlayer::Update(float dt)
{
    TPlayer::Update(dt);
    if (Finished || (NoticeFlags & NoticePulse) != 0) return;
    Steer();
    if (GetSession().GetSessionClock() > RaceStartDelay) SetThrottle(1);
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
    const TVec3 v = FlatUnit(velocity);
    // Without horizontal speed there is no heading to correct.
    if (v.x == 0 && v.y == 0) {
        SetSteering(0);
        return;
    }
    TVec3 y = Boat->GetWorldYAxis();
    y.z = 0;
    const TVec3 u = FlatUnit(TVec3{target.x - position.x, target.y - position.y, 0});
    const float a = Vec3Dot(y, u);
    const float b = Vec3Dot(v, u);
    const float turnNeed = 1 - std::clamp(b, 0.0f, 1.0f);
    const float speedFactor = std::clamp(std::fabs(GetSpeed()) / Boat->StartSteerCoef, 0.0f, 1.0f);
    const float maxAngle = body->GetRudderCount() > 0 ? body->GetRudder(0)->MaxAngle : 0;
    SetSteering(-Sign(a) * std::cbrt(speedFactor * turnNeed * Boat->SteerCoef) * maxAngle);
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
