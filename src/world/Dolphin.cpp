#include "world/Dolphin.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "physics/CollisionApproxFormat.h"
#include "physics/ForceList.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/TorpedoObject.h"
#include "render/GraphicObject.h"
#include "world/DolphinSpace.h"
#include "world/GameScene.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float AlongsideMargin = 15;  // m beyond the boat's radius
constexpr float ClearDistance = 3;     // m from the hull's box
constexpr float AvoidForce = 5000;
constexpr float TailLift = 700;
constexpr float LeapBack = 1500, LeapUp = 6000;
constexpr float LeapSeconds = 0.5f;

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

TVec3 FlatUnit(const TVec3& v)
{
    const float length = std::hypot(v.x, v.y);
    return length > 0 ? TVec3{v.x / length, v.y / length, 0} : TVec3{0, 0, 0};
}

TVec3 Vec3Scaled(const TVec3& v, float k) { return TVec3{v.x * k, v.y * k, v.z * k}; }

TVec3 Towards(const TVec3& heading, const TVec3& goal, float rate)
{
    return TVec3{heading.x + (goal.x - heading.x) * rate, heading.y + (goal.y - heading.y) * rate,
                 heading.z + (goal.z - heading.z) * rate};
}

}  // namespace

TDolphin::TDolphin(TDolphinPod& pod, const TVec3& position, const TVec3& formationOffset)
    : TGameObject(GameScene, "Dolphin"), Pod(&pod), FormationOffset(formationOffset)
{
    TurnRate = 0.007f * static_cast<float>(1 + GameScene->RandomBelow(4));
    LeapCountdown = static_cast<float>(3 + GameScene->RandomBelow(4));
    const std::string model = GameScene->RandomBelow(3) < 2 ? "dolphin1.am" : "dolphin2.am";
    SetGraphic(new TGraphicObjectAbstract(this, true, model));  // the node owns it
    const float water = Engine != nullptr ? Engine->GetWaterHeight() : 0.0f;
    // Its origin at the water line: half under.
    SetLocalPosition(TVec3{position.x, position.y, water});
    UpdateWorld(true);
    Body = dynamic_cast<TTorpedoObject*>(CreatePhysicalObject(this, FileServices->FindFile("Physics\\dolphin.phys")));
    if (Body == nullptr) throw EEngineError("TDolphin: Physics\\dolphin.phys must describe a torpedo body");
    SetPhysic(Body);
    CollisionApprox = BuildCollisionApprox(this, 0, Body, FileServices->FindFile("Physics\\dolphin.coll"));
    Body->SleepTestMode = stCameraFar;
    Body->CameraLimit = pod.Radius * pod.Radius;
    Heading = FlatUnit(GetWorldXAxis());
    Body->SetHeading(Heading);
    Body->Thrust = Thrust;
    Leaps = std::make_unique<TForceList>(Body);
    Avoidance = std::make_unique<TForceList>(Body);
}

TDolphin::~TDolphin()
{
    // The force lists lean on the body, which the game object frees after.
    Leaps.reset();
    Avoidance.reset();
    if (Pod != nullptr) Pod->Forget(this);
}

bool TDolphin::IsSubmerged() const { return Body->GetSubmergedVolume() >= Body->TotalVolume - 0.01f; }

void TDolphin::Update(float dt)
{
    if (Body->Asleep) return;
    const TGameObject* boat = TDolphinPod::PlayerBoat();
    Steer(boat, Pod != nullptr && Pod->IsActive());
    if (boat != nullptr) KeepClear(*boat, dt);
    Swim(dt);
    Leap(boat, dt);
}

void TDolphin::Steer(const TGameObject* boat, bool active)
{
    const TVec3 at = GetWorldPosition();
    if (active && boat != nullptr && DistanceXY(boat->GetWorldPosition(), at) < boat->GetRadius() + AlongsideMargin) {
        // Alongside: the boat's pace and heading.
        const TRigidBody* body = boat->GetPhysic();
        const float speed = body != nullptr ? Vec3Length(body->LinearVelocity) : 0;
        SpeedFactor = std::clamp(speed / 6, 0.3f, 1.0f);
        Agility = 0.9f;
        Heading = Towards(Heading, FlatUnit(boat->GetWorldXAxis()), TurnRate);
    } else {
        TVec3 goal;
        if (active && boat != nullptr) {
            goal = boat->GetWorldPosition();
            SpeedFactor = 1;
            Agility = 0.4f;
        } else {
            goal = Pod != nullptr ? Pod->Centre : at;
            SpeedFactor = 0.9f;
            Agility = 0.9f;
        }
        const TVec3 desired = FlatUnit(TVec3{goal.x + FormationOffset.x - at.x, goal.y + FormationOffset.y - at.y, 0});
        Heading = Towards(Heading, desired, TurnRate);
    }
    const TVec3 flat = FlatUnit(Heading);
    if (flat.x != 0 || flat.y != 0) Heading = flat;
    Body->SetHeading(Heading);
}

void TDolphin::KeepClear(const TGameObject& boat, float dt)
{
    // The nearest point of the hull's box, in the boat's frame.
    const TMat4& m = boat.WorldMatrix();
    const TVec3 origin = boat.GetWorldPosition();
    const TVec3 at = GetWorldPosition();
    const TVec3 d{at.x - origin.x, at.y - origin.y, at.z - origin.z};
    const TVec3 half = Vec3Scaled(boat.GetExtent(), 0.5f);
    const TVec3 centre = boat.GetLocalCenter();
    TVec3 nearest = origin;
    for (int axis = 0; axis < 3; ++axis) {
        const TVec3 direction{m.m[axis][0], m.m[axis][1], m.m[axis][2]};
        const float c = (&centre.x)[axis], h = (&half.x)[axis];
        const float t = std::clamp(Vec3Dot(d, direction), c - h, c + h);
        nearest = TVec3{nearest.x + direction.x * t, nearest.y + direction.y * t, nearest.z + direction.z * t};
    }
    TVec3 away{at.x - nearest.x, at.y - nearest.y, at.z - nearest.z};
    const float distance = Vec3Length(away);
    if (distance >= ClearDistance) return;
    if (distance == 0) {
        const TVec3 middle = boat.GetCenter();
        away = TVec3{at.x - middle.x, at.y - middle.y, at.z - middle.z};
    }
    const float length = Vec3Length(away);
    if (!(length > 0)) return;
    const float push = AvoidForce * (1 - distance / ClearDistance) / length;
    Avoidance->AddForce(Vec3Scaled(away, push), true, 0.94f * dt);
}

void TDolphin::Swim(float dt)
{
    if (IsSubmerged()) {
        Body->Thrust = SpeedFactor * Thrust;
        Body->SleepTestMode = stCameraFar;
        return;
    }
    Body->Thrust = 0;
    Body->SleepTestMode = stNone;
    if (Body->GetSubmergedVolume() < 0.001f) {
        const float length = GetExtent().x;
        Avoidance->AddForceAtPoint(TVec3{-length / 2, 0, 0}, TVec3{0, 0, TailLift * std::sqrt(SpeedFactor) * Agility},
                                   true, 0.9f * dt);
    }
}

void TDolphin::Leap(const TGameObject* boat, float dt)
{
    if (LeapCountdown > 0) {
        LeapCountdown -= dt;
        return;
    }
    if (Leaps->GetCount() > 0) return;
    const int roll = GameScene->RandomBelow(10);
    if (!IsSubmerged() || !(Agility * 3 > static_cast<float>(roll))) return;
    // Never under the boat's bow: only clear of its width.
    if (boat != nullptr && DistanceXY(boat->GetWorldPosition(), GetWorldPosition()) <= boat->GetExtent().y) return;
    if (Vec3Dot(GetWorldXAxis(), Heading) <= 0.5f || GetWorldZAxis().z <= 0.95f) return;
    const float k = std::sqrt(SpeedFactor) * Agility;
    Leaps->AddForceAtPoint(TVec3{GetExtent().x / 2, 0, 0}, TVec3{-LeapBack * k, 0, LeapUp * k}, false, LeapSeconds);
    LeapCountdown = static_cast<float>(GameScene->RandomBelow(5)) + 4 / std::max(Agility, 0.5f);
}
