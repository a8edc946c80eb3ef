#include "world/Cybernetes.h"

#include "engine/Engine.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/GameScene.h"

#include <cmath>

namespace {

constexpr float ThrottleFloorSpeed = 7;  // forward faster than this never idles
constexpr float ThrottleFloor = 0.001f;

}  // namespace

TPowerBoat* TCybernetes::GetPowerBoat() const { return Boat != nullptr ? Boat->GetPowerBoat() : nullptr; }

TVec3 TCybernetes::GetVelocity() const
{
    const TPowerBoat* body = GetPowerBoat();
    return body != nullptr ? body->LinearVelocity : TVec3{0, 0, 0};
}

float TCybernetes::GetSpeed() const { return Vec3Length(GetVelocity()); }

float TCybernetes::GetSignedSpeed() const
{
    if (Boat == nullptr) return 0;
    const TVec3 velocity = GetVelocity();
    const float speed = Vec3Length(velocity);
    return Vec3Dot(velocity, Boat->GetWorldXAxis()) < 0 ? -speed : speed;
}

void TCybernetes::SetThrottle(float value)
{
    TPowerBoat* body = GetPowerBoat();
    if (body == nullptr) return;
    body->SetThrottle(value);
    if (GetSignedSpeed() > ThrottleFloorSpeed && body->Throttle < ThrottleFloor) body->SetThrottle(ThrottleFloor);
}

float TCybernetes::GetThrottle() const
{
    const TPowerBoat* body = GetPowerBoat();
    return body != nullptr ? body->Throttle : 0;
}

void TCybernetes::SetSteering(float value)
{
    if (TPowerBoat* body = GetPowerBoat()) body->SetRudder(value);
}

float TCybernetes::GetSteering() const
{
    const TPowerBoat* body = GetPowerBoat();
    return body != nullptr ? body->GetRudderAngle() : 0;
}

bool TCybernetes::IsTouchingObstacle() const
{
    if (Boat == nullptr || Boat->CollisionApprox == nullptr || Engine == nullptr ||
        Engine->PhysicsSolver->GetCollisionLayerCount() == 0)
        return false;
    TCollisionApprox* approx = Boat->CollisionApprox;
    TVec3 point, normal;
    float depth = 0;
    // Back as it was afterwards, which is "on" for every driven boat.
    const bool wasDisabled = approx->GetDisableObjectCollision();
    approx->SetDisableObjectCollision(true);
    const bool touching = Engine->PhysicsSolver->GetCollisionLayer(0)->FindCollision(approx, point, normal, depth);
    approx->SetDisableObjectCollision(wasDisabled);
    return touching;
}

void TCybernetes::RefreshNotices()
{
    NoticeFlags = Boat != nullptr && GameScene != nullptr && GameScene->NoticeBoard != nullptr
                      ? GameScene->NoticeBoard->Query(Boat->GetWorldPosition())
                      : 0;
}
