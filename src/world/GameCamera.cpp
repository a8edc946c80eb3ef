#include "world/GameCamera.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/CollisionLayer.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicalGround.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "scene/CameraLifter.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {

constexpr TVec3 Up{0, 0, 1};
constexpr float Pi = std::numbers::pi_v<float>;

TBuoyObject* FloatingBody(const TGameObject* vehicle)
{
    return vehicle != nullptr ? dynamic_cast<TBuoyObject*>(vehicle->GetPhysic()) : nullptr;
}

TVec3 Scaled(const TVec3& v, float s) { return TVec3{v.x * s, v.y * s, v.z * s}; }
TVec3 Sum(const TVec3& a, const TVec3& b) { return TVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
TVec3 Difference(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }

TVec3 TurnedAboutUp(const TVec3& v, float angle)
{
    TVec3 turned = v;
    Vec3RotateAboutAxis(turned, Up, angle);
    return turned;
}

// A boat reverses when its throttle works against the way it moves; a plane
// never does.
bool Reversing(const TGameObject* vehicle)
{
    const auto* boat = vehicle != nullptr ? dynamic_cast<const TPowerBoat*>(vehicle->GetPhysic()) : nullptr;
    if (boat == nullptr) return false;
    const float throttle = boat->Throttle;
    return std::abs(throttle) * Vec3Dot(vehicle->GetWorldXAxis(), boat->LinearVelocity) + 5 * throttle < 0;
}

std::function<int(int)> DefaultRandom()
{
    return [engine = std::make_shared<std::mt19937>(std::random_device{}())](int below) {
        return below > 0 ? std::uniform_int_distribution<int>(0, below - 1)(*engine) : 0;
    };
}

}  // namespace

TGameCamera::TGameCamera(TSceneNode* parent, const std::string& name) : TCamera(parent, name), Random(DefaultRandom())
{
    const double nearClip =
        FileServices != nullptr ? FileServices->GetSystemSettings().ReadFloat("WindowSettings", "NearClip", 1.0) : 1.0;
    SetNearClip(static_cast<float>(nearClip));
    DummyTarget = std::make_unique<TSceneNode>(nullptr, name + "DummyTarget");
    if (PhysicsSolver != nullptr) {
        // Out of every layer: the camera only asks layer 0 where it touches.
        Sphere = new TCollisionApprox(this, nullptr, -1);
        Sphere->AddSphere(TVec3{0, 0, 0}, 2 * NearClip);
        Sphere->ComputeBounds();
    }
    StoreDefaults();
    SetLookAtMode(clDummy);
}

TGameCamera::~TGameCamera() = default;

void TGameCamera::Assign(const TGameCamera& source)
{
    InputMode = source.InputMode;
    SupportsNitroEffect = source.SupportsNitroEffect;
    FovPair = source.FovPair;
    LazyPair = source.LazyPair;
    FlatDistancePair = source.FlatDistancePair;
    ZDistancePair = source.ZDistancePair;
    IdealPosLazy = source.IdealPosLazy;
    Behaviours = source.Behaviours;
    SlidingMode = source.SlidingMode;
    PositionMode = source.PositionMode;
    DummyTargetZDistance = source.DummyTargetZDistance;
    BoatFlatDistance = source.BoatFlatDistance;
    BoatZDistance = source.BoatZDistance;
    SwingFactor = source.SwingFactor;
    DeviationSpeed = source.DeviationSpeed;
    Lazy = source.Lazy;
    ConstSpeed = source.ConstSpeed;
    SetFovy(source.Fovy);
    SetLookAtMode(source.LookAtMode);
}

void TGameCamera::SetBoat(TGameObject* vehicle)
{
    ENGINE_ASSERT(vehicle == nullptr || FloatingBody(vehicle) != nullptr,
                  "TGameCamera.SetBoat: Physic must be TBuoyObject");
    Vehicle = vehicle;
    ModeNode = nullptr;
    if (LookAtMode == clBoat) Target = Vehicle;
}

void TGameCamera::SetLookAtMode(uint8_t mode)
{
    LookAtMode = mode;
    Target = mode == clBoat ? static_cast<TSceneNode*>(Vehicle) : mode == clDummy ? DummyTarget.get() : nullptr;
}

void TGameCamera::SetPositionMode(uint8_t mode)
{
    if (mode == PositionMode) return;
    PositionMode = mode;
    ModeNode = nullptr;  // modes 7 and 9 sit on different nodes
    if ((Behaviours & cbGotoIdealPosOnSetPositionMode) == 0) return;
    SwingFactor = mode == cpBoatLeft ? 1.0f : mode == cpBoatRight ? -1.0f : 0.0f;
    Snap();
}

void TGameCamera::StoreDefaults()
{
    FovPair = {Fovy, Fovy};
    LazyPair = {Lazy, Lazy};
    FlatDistancePair = {BoatFlatDistance, BoatFlatDistance};
    ZDistancePair = {BoatZDistance, BoatZDistance};
}

void TGameCamera::Snap()
{
    UpdateWorld(true);
    UpdateDummyTarget();
    const float lazy = IdealPosLazy;
    IdealPosLazy = 0;
    IdealPosition = ComputeIdealPosition();
    IdealPosLazy = lazy;
    SetLocalPosition(IdealPosition);
    UpdateWorld(true);
}

TSceneNode* TGameCamera::FindModeNode(const char* name)
{
    if (ModeNode == nullptr && Vehicle != nullptr) ModeNode = Vehicle->FindChild(name, true);
    return ModeNode != nullptr ? ModeNode : Vehicle;
}

float TGameCamera::VariationTurn() const
{
    if (Main == nullptr) return 0;
    if (Main->Left == this) return Pi / 2;
    if (Main->Right == this) return -Pi / 2;
    if (Main->Front == this) return Pi;
    return 0;
}

// Ideal position ------------------------------------------------------------------------

TVec3 TGameCamera::ComputeIdealPosition()
{
    if (Vehicle == nullptr || PositionMode == cpSelf || PositionMode > cpCamNode) return GetLocalPosition();
    if (PositionMode == cpCamNode) return FindModeNode("Cam")->GetWorldPosition();

    const TBuoyObject* body = FloatingBody(Vehicle);
    const TVec3 velocity = body != nullptr ? body->LinearVelocity : TVec3{0, 0, 0};
    const TVec3 axes[3] = {Vehicle->GetWorldXAxis(), Vehicle->GetWorldYAxis(), Vehicle->GetWorldZAxis()};
    static constexpr int Axis[7] = {0, 0, 0, 1, 1, 2, 2};
    static constexpr float Sign[7] = {0, -1, 1, 1, -1, 1, -1};
    float sign = Sign[PositionMode];
    const bool lengthwise = PositionMode == cpBoatBack || PositionMode == cpBoatFront;

    TVec3 d = axes[Axis[PositionMode]];
    const bool floats = body != nullptr && body->GetSubmergedVolume() > 0.0001f;
    if (lengthwise && std::hypot(velocity.x, velocity.y) > 1.5f && floats) {
        // Behind (or before) the way the boat moves, not the way it points:
        // the camera swings round a boat that drifts sideways.
        Vec3Normalize(velocity, d);
        const float along = Vec3Dot(velocity, axes[0]);
        const float moving = along > 0 ? 1.0f : along < 0 ? -1.0f : 0.0f;
        if (moving != sign) sign = -1;
    }
    d.z = 0;
    if (!Vec3IsZero(d)) Vec3NormalizeInPlace(d);
    d = Scaled(d, (Vehicle->GetRadius() + BoatFlatDistance) * sign);

    const float yawRate = body != nullptr ? body->AngularVelocity.z : 0.0f;
    if (lengthwise) {
        const TVec3 local = body != nullptr ? body->VectorToLocal(velocity) : TVec3{0, 0, 0};
        const float k = std::min(std::abs(local.y * 0.1f), 1.0f);
        const float rate = (1 - k) * DeviationSpeed * LastDt;
        SwingFactor = std::clamp(yawRate, SwingFactor - rate, SwingFactor + rate);
        d = TurnedAboutUp(d, -SwingFactor);
        if ((Behaviours & cbSwitchSideModes) != 0) PositionMode = Reversing(Vehicle) ? cpBoatFront : cpBoatBack;
    } else if (PositionMode == cpBoatLeft || PositionMode == cpBoatRight) {
        const float step = DeviationSpeed * LastDt;
        SwingFactor = std::clamp(
            std::clamp(SwingFactor + sign * 0.1f + yawRate, SwingFactor - step, SwingFactor + step), -1.0f, 1.0f);
        d = Scaled(d, sign * SwingFactor);
        if ((Behaviours & cbSwitchSideModes) != 0 && sign * SwingFactor < 0)
            PositionMode = PositionMode == cpBoatLeft ? cpBoatRight : cpBoatLeft;
    }

    d.z = BoatZDistance;
    const TVec3 offset = Sum(d, Scaled(Difference(LastIdealOffset, d), IdealPosLazy));
    LastIdealOffset = offset;
    return Sum(Vehicle->GetWorldPosition(), offset);
}

void TGameCamera::UpdateDummyTarget()
{
    if (Target != DummyTarget.get() || Vehicle == nullptr) return;
    const TVec3 camera = GetLocalPosition();
    const float distance = Vec3Distance(camera, DummyTarget->GetLocalPosition());
    const float radius = Vehicle->GetRadius();
    DummyTarget->LocalMatrix() = Vehicle->WorldMatrix();
    // A far camera looks above the vehicle, a near one at it.
    const float rise = radius > 0 ? std::sqrt(std::clamp((distance - radius) / (2 * radius), 0.0f, 1.0f))
                                  : (distance > 0 ? 1.0f : 0.0f);
    TVec3 position = DummyTarget->GetLocalPosition();
    position.z += rise * DummyTargetZDistance;

    const bool sideways = PositionMode == cpBoatLeft || PositionMode == cpBoatRight;
    const bool lengthwise = PositionMode == cpBoatBack || PositionMode == cpBoatFront;
    if ((sideways || lengthwise || PositionMode == cpCharacter) && radius < BoatFlatDistance) {
        const float halfLength = Vehicle->GetExtent().x / 2;
        const float c = (halfLength - std::clamp(Vec3DistanceXY(camera, position), 0.0f, halfLength)) * 0.5f;
        if (sideways) {
            const TBuoyObject* body = FloatingBody(Vehicle);
            const bool forwards = body == nullptr || Vec3Dot(body->LinearVelocity, Vehicle->GetWorldXAxis()) >= 0;
            position = Sum(position, Scaled(Vehicle->GetWorldXAxis(), forwards ? c : -c));
        } else if (lengthwise) {
            position = Sum(position, Scaled(Vehicle->GetWorldYAxis(), c));
        }
    }
    DummyTarget->SetLocalPosition(position);
    DummyTarget->UpdateWorld(true);
}

// Update --------------------------------------------------------------------------------

void TGameCamera::Update(float dt)
{
    LastDt = dt;
    if (ShakeTime > 0) {
        ShakeTime -= dt;
        const float a = ShakeTime / 0.5f;
        const TVec3 shake = Sum(Scaled(GetLocalXAxis(), std::sin(20 * a) * 0.2f * a),
                                Scaled(GetLocalZAxis(), std::cos(20 * a) * 0.2f * a));
        SetLocalPosition(Sum(GetLocalPosition(), shake));
    }
    UpdateWorld(true);
    IdealPosition = ComputeIdealPosition();
    UpdateDummyTarget();

    if (PositionMode == cpCamNode && Vehicle != nullptr) {
        LocalMatrix() = FindModeNode("Cam")->WorldMatrix();
        RotateLocalZ(VariationTurn());
    } else if (PositionMode == cpTracking && Target != nullptr) {
        const TVec3 at = Target->GetWorldPosition();
        const float distance = Vec3DistanceXY(GetLocalPosition(), at);
        if (distance > 80 || distance < 2) {
            TVec3 position = Sum(Sum(at, Scaled(Target->GetWorldXAxis(), static_cast<float>(Random(40) + 40))),
                                 Scaled(Target->GetWorldYAxis(), static_cast<float>(Random(40) - 39)));
            position.z = std::max(position.z, WaterLevel() + 4);
            SetLocalPosition(position);
        }
    } else if (PositionMode == cpCharacter && Vehicle != nullptr) {
        LocalMatrix() = FindModeNode("character")->WorldMatrix();
        MoveAlongX(-0.4f);
        MoveAlongZ(0.35f);
        RotateLocalZ(Pi / 2 + VariationTurn());
    }

    if ((Behaviours & cbSliding) != 0) Slide(dt);
    if ((Behaviours & cbUseLifters) != 0) {
        UpdateWorld(true);
        UpdateCameraLifters(this);
    }
    if ((Behaviours & cbObjectCollision) != 0) CollideWithObjects();
    TVec3 position = GetLocalPosition();
    float terrain = 0;
    const float water = WaterLevel();
    const bool hasTerrain = TerrainHeight(position.x, position.y, terrain);
    if ((Behaviours & cbWaterCollision) != 0) position.z = std::max(position.z, water + 2 * NearClip);
    if ((Behaviours & cbGroundCollision) != 0 && hasTerrain) position.z = std::max(position.z, terrain + 2 * NearClip);
    if ((Behaviours & cbWaterWalk) != 0) position.z = water + 1.98f;
    if ((Behaviours & cbGroundWalk) != 0 && hasTerrain)
        position.z = ((Behaviours & cbWaterWalk) != 0 && terrain <= water) ? water + 1.98f : terrain + 1.98f;
    SetLocalPosition(position);
    UpdateWorld(true);
}

void TGameCamera::Slide(float dt)
{
    if (SlidingMode == csNone) return;
    TVec3 position = GetLocalPosition();
    const TVec3 way = Difference(IdealPosition, position);
    const float length = Vec3Length(way);
    if (length > 0) {
        const TVec3 unit = Scaled(way, 1 / length);
        if (SlidingMode == csStep || Lazy == 0)
            position = IdealPosition;
        else if (SlidingMode == csConstSpeed)
            position = Sum(position, Scaled(unit, std::clamp(ConstSpeed * dt, 0.0f, length)));
        else
            position = Sum(position, Scaled(unit, std::clamp(dt * length / Lazy, 0.0f, length)));
    }
    if (Target != nullptr) {
        // Never inside what it looks at: a camera too near slowly circles out
        // to the vehicle's radius.
        const float radius = Vehicle != nullptr ? Vehicle->GetRadius() : 5.0f;
        const TVec3 at = Target->GetWorldPosition();
        TVec3 offset = Difference(position, at);
        const float distance = Vec3Length(offset);
        if (distance < radius) {
            offset = distance > 0 ? TurnedAboutUp(offset, 0.1f * dt) : TVec3{1, 0, 0};
            Vec3NormalizeInPlace(offset);
            position = Sum(at, Scaled(offset, radius));
        }
    }
    SetLocalPosition(position);
}

void TGameCamera::CollideWithObjects()
{
    if (Sphere == nullptr || PhysicsSolver == nullptr || PhysicsSolver->GetCollisionLayerCount() == 0) return;
    TCollisionLayer* layer = PhysicsSolver->GetCollisionLayer(0);
    for (int attempt = 0; attempt < 4; ++attempt) {
        UpdateWorld(true);
        TVec3 point, normal;
        float depth = 0;
        if (!layer->FindCollision(Sphere, point, normal, depth)) break;
        SetLocalPosition(Sum(GetLocalPosition(), Scaled(normal, depth)));
    }
}

float TGameCamera::WaterLevel() const { return Engine != nullptr ? Engine->GetWaterHeight() : 0.0f; }

bool TGameCamera::TerrainHeight(float x, float y, float& height) const
{
    if (Engine == nullptr || Engine->PhysicalEnvironment == nullptr || Engine->PhysicalEnvironment->Ground == nullptr)
        return false;
    height = Engine->PhysicalEnvironment->Ground->GetHeight(false, x, y);
    return true;
}
