#include "world/VideoCamera.h"

#include "core/EngineError.h"
#include "engine/Engine.h"
#include "physics/CollisionApprox.h"
#include "physics/RigidBody.h"
#include "render/PostProductionEffect.h"
#include "render/ShaderProgram.h"
#include "scene/VideoCameraFormat.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace {

const char* const TypeNames[] = {"ctCommon", "ctHandCamera", "ctMiniCamera"};

TVec3 PointToWorld(const TVec3& p, const TMat4& m)
{
    TVec3 out;
    Vec3TransformByMat4(p, m, out);
    Vec3AddInPlace(out, TVec3{m.m[3][0], m.m[3][1], m.m[3][2]});
    return out;
}

TVec3 UnitOr(const TVec3& v, const TVec3& fallback)
{
    const float length = Vec3Length(v);
    if (!(length > 0)) return fallback;
    TVec3 out;
    Vec3Scale(v, 1 / length, out);
    return out;
}

TPostProductionEffectPass* FindPass(const char* name)
{
    if (Engine == nullptr || Engine->PostEffect == nullptr) return nullptr;
    return Engine->PostEffect->FindPass(name);
}

// Runs the setter with the pass's program in use; nothing without one.
template <class Set>
void WithProgram(const char* passName, Set&& set)
{
    TPostProductionEffectPass* pass = FindPass(passName);
    if (pass == nullptr || pass->ShaderProgram == nullptr) return;
    pass->ShaderProgram->Use();
    set(*pass->ShaderProgram);
    pass->ShaderProgram->Unuse();
}

}  // namespace

const char* VideoCameraTypeName(uint8_t type) { return TypeNames[type <= ctMiniCamera ? type : 0]; }

uint8_t VideoCameraTypeOf(const std::string& text)
{
    for (int type = ctMiniCamera; type > ctCommon; --type)
        if (text == TypeNames[type]) return static_cast<uint8_t>(type);
    return ctCommon;
}

TVideoCamera::TVideoCamera(const XMLVideoCameras::TXMLCameraType& entry, int id, TSceneNode* scene)
    : TCamera(nullptr, entry.Name()), Index(id), Scene(scene)
{
    SetNearClip(0.2f);
    if (entry.HasMatrix()) {
        const XMLVideoCameras::TXMLMatrixType matrix = entry.Matrix();
        for (int i = 0; i < 4; ++i) {
            const XMLVideoCameras::TXMLVector4Type row = matrix.Item(i);
            LocalMatrix().m[i][0] = row.X();
            LocalMatrix().m[i][1] = row.Y();
            LocalMatrix().m[i][2] = row.Z();
            LocalMatrix().m[i][3] = row.W();
        }
    }
    if (entry.HasRelativeParent()) {
        const std::string name = entry.RelativeParent();
        RelativeParent = scene != nullptr ? scene->FindChild(name, true) : nullptr;
        ENGINE_ASSERT(RelativeParent != nullptr, "TVideoCamera: Cant find specified relative parent " + name);
        RelativeParent->UpdateWorld(true);
        TMat4 placed;
        Mat4Multiply(LocalMatrix(), RelativeParent->WorldMatrix(), placed);
        LocalMatrix() = placed;
    }
    RestMatrix = LocalMatrix();
    UpdateWorld(true);
    LookDirection = UnitOr(GetWorldYAxis(), YAxis);
    if (entry.HasFOV()) SetFovy(entry.FOV());
    if (entry.HasTracking()) {
        const XMLVideoCameras::TXMLTrackingType tracking = entry.Tracking();
        if (tracking.HasTarget()) {
            Tracking = vtNamed;
            TargetName = tracking.Target();
        } else {
            Tracking = vtObject;
        }
        SetOwnTarget(tracking.Composition());
    }
    if (entry.HasMotion()) {
        const XMLVideoCameras::TXMLMotionType motion = entry.Motion();
        const XMLVideoCameras::TXMLVector3Type dest = motion.Dest();
        MotionDest = TVec3{dest.X(), dest.Y(), dest.Z()};
        if (RelativeParent != nullptr) MotionDest = PointToWorld(MotionDest, RelativeParent->WorldMatrix());
        MotionSpeed = motion.Speed();
        Motion = true;
    }
    if (entry.HasCameraType()) CameraType = VideoCameraTypeOf(entry.CameraType());
    if (CameraType == ctMiniCamera) Tracking = vtObject;
    Random = [engine = std::make_shared<std::mt19937>(std::random_device{}())](int n) {
        return static_cast<int>(std::uniform_int_distribution<int>(0, n - 1)(*engine));
    };
}

TVideoCamera::~TVideoCamera() { ReturnToRest(); }

void TVideoCamera::SetOwnTarget(int mode)
{
    OwnTargetMode = mode;
    if (mode == 1 && OwnTarget == nullptr) OwnTarget = std::make_unique<TSceneNode>(nullptr, "VCTO");
}

void TVideoCamera::BindTarget(TGameObject* object)
{
    if (Tracking == vtObject) {
        TargetObject = object;
    } else if (Tracking == vtNamed) {
        TSceneNode* node = Scene != nullptr ? Scene->FindChild(TargetName, true) : nullptr;
        if (node == nullptr) throw EEngineError("TVideoCamera: Unknown node " + TargetName);
        TargetObject = dynamic_cast<TGameObject*>(node);
        if (TargetObject == nullptr) throw EEngineError("TVideoCamera: " + TargetName + " is no game object");
    }
    ReturnToRest();
    if (TargetObject != nullptr && OwnTargetMode == 0) Target = TargetObject;
    if (TargetObject != nullptr && OwnTargetMode == 1) Target = OwnTarget.get();
    Arrived = false;
}

void TVideoCamera::ReturnToRest()
{
    if (Hooked != nullptr) {
        Hooked->OnCollision = std::move(HookedBefore);
        HookedBefore = nullptr;
        Hooked = nullptr;
    }
    LocalMatrix() = RestMatrix;
    UpdateWorld(true);
    // Back at its start, a moving camera has its way to go again.
    Arrived = false;
}

void TVideoCamera::LookAt(const TVec3& point)
{
    Tracking = vtNone;
    Target = nullptr;
    TVec3 direction;
    Vec3Subtract(point, GetWorldPosition(), direction);
    LookAlong(direction);
}

void TVideoCamera::StartLookMotion(const TVec3& point, float speed)
{
    Tracking = vtTurning;
    Target = nullptr;
    LookPoint = point;
    TurnSpeed = speed;
    TVec3 toPoint, e;
    Vec3Subtract(point, GetWorldPosition(), toPoint);
    Vec3Subtract(UnitOr(toPoint, LookDirection), LookDirection, e);
    InitialTurnSize = Vec3Length(e);
}

void TVideoCamera::LookAlong(const TVec3& direction)
{
    const TVec3 y = UnitOr(direction, LookDirection);
    LookDirection = y;
    TVec3 side;
    Vec3Cross(ZAxis, y, side);
    if (Vec3LengthSquared(side) < 1e-12f) side = TVec3{-1, 0, 0};
    Vec3NormalizeInPlace(side);
    TVec3 up;
    Vec3Cross(y, side, up);
    SetOrientationYZ(y, up);
    UpdateWorld(true);
}

float TVideoCamera::DistanceToTarget() const
{
    if (TargetObject == nullptr) return 0;
    return Vec3Distance(GetWorldPosition(), TargetObject->GetWorldPosition());
}

void TVideoCamera::Activate()
{
    const std::string prefix = VideoCameraTypeName(CameraType);
    if (Engine != nullptr && Engine->PostEffect != nullptr)
        for (int i = 0; i < Engine->PostEffect->GetPassCount(); ++i) {
            TPostProductionEffectPass* pass = Engine->PostEffect->GetPass(i);
            pass->Disabled = pass->Name.compare(0, prefix.size(), prefix) != 0;
        }
    StartDistance = TargetObject != nullptr ? DistanceToTarget() : -1;
    if (CameraType == ctHandCamera) SetFovy(45);
    if (CameraType == ctMiniCamera && TargetObject != nullptr) {
        if (TCollisionApprox* approx = TargetObject->CollisionApprox; approx != nullptr && Hooked == nullptr) {
            Hooked = approx;
            HookedBefore = approx->OnCollision;
            approx->OnCollision = [this](TCollisionApprox* sender, TCollisionApprox* other, const TVec3& point,
                                         const TVec3& normal, float depth) {
                if (HookedBefore) HookedBefore(sender, other, point, normal, depth);
                Glitch();
            };
        }
        Tracking = vtNone;
        Target = nullptr;
        Motion = false;
        OwnTargetMode = 0;
        SetFovy(70);
        Glitch();
    }
}

float TVideoCamera::RandomUnit(int steps) const { return Random ? static_cast<float>(Random(steps + 1)) / steps : 0; }

void TVideoCamera::Glitch()
{
    if (Err1 >= 0.1f) return;
    Err1 = 0.3f + 0.7f * RandomUnit(999);
    Err2 = Err1 + 0.1f + 0.1f * RandomUnit(999);
}

void TVideoCamera::UpdateShot(float dt)
{
    if (TargetObject != nullptr && (Tracking == vtObject || Tracking == vtNamed) && OwnTargetMode == 1)
        UpdateOwnTarget();
    if (Motion && !Arrived) UpdateMotion(dt);
    if (Tracking == vtTurning && TurnSpeed > 0) UpdateTurning(dt);
    if (CameraType == ctHandCamera && TargetObject != nullptr) UpdateHandCamera(dt);
    if (CameraType == ctMiniCamera) UpdateMiniCamera(dt);
}

void TVideoCamera::UpdateOwnTarget()
{
    TMat4 matrix = TargetObject->WorldMatrix();
    TVec3 position{matrix.m[3][0], matrix.m[3][1], matrix.m[3][2]};
    if (const TRigidBody* body = TargetObject->GetPhysic())
        Vec3AddScaled(position, body->LinearVelocity, 0.1f * std::sin(2.5f * Clock) + 0.14f);
    Vec3AddScaled(position, TVec3{matrix.m[2][0], matrix.m[2][1], matrix.m[2][2]}, 1.5f * std::sin(Clock));
    matrix.m[3][0] = position.x;
    matrix.m[3][1] = position.y;
    matrix.m[3][2] = position.z;
    OwnTarget->LocalMatrix() = matrix;
    OwnTarget->UpdateWorld(true);
}

void TVideoCamera::UpdateMotion(float dt)
{
    const TVec3 position = GetWorldPosition();
    TVec3 toDest;
    Vec3Subtract(MotionDest, position, toDest);
    const float distance = Vec3Length(toDest);
    const float step = MotionSpeed * dt / (TimeScale > 0 ? TimeScale : 1);
    TVec3 next = MotionDest;
    if (step < distance) {
        next = position;
        Vec3AddScaled(next, toDest, step / distance);
    }
    SetLocalPosition(next);
    UpdateWorld(true);
    if (Vec3Distance(next, MotionDest) < VideoCameraArrival) Arrived = true;
}

void TVideoCamera::UpdateTurning(float dt)
{
    TVec3 toPoint, e;
    Vec3Subtract(LookPoint, GetWorldPosition(), toPoint);
    Vec3Subtract(UnitOr(toPoint, LookDirection), LookDirection, e);
    const float size = Vec3Length(e);
    if (size < 0.01f) {
        TurnSpeed = 0;
        return;
    }
    const float c = InitialTurnSize > 0 ? 1 - size / InitialTurnSize : 0;
    TVec3 direction = LookDirection;
    Vec3AddScaled(direction, e, dt * TurnSpeed * std::clamp(1 - c * c, 0.01f, 5.0f) / size);
    LookAlong(direction);
}

void TVideoCamera::UpdateHandCamera(float dt)
{
    const float w = (std::sin(5 * Clock) + 1) * 0.5f;
    if (DistanceToTarget() >= StartDistance)
        SetFovy(std::max(Fovy - 30 * dt, 10.0f));
    else
        SetFovy(std::min(Fovy + 30 * dt, 80.0f));
    const float blur = std::max(0.001f * w, 0.0005f);
    WithProgram("ctHandCamera1", [&](TShaderProgramObject& p) { p.SetUniformVec2("blurVec", TVec2{blur, 0}); });
    WithProgram("ctHandCamera2", [&](TShaderProgramObject& p) {
        p.SetUniformVec2("blurVec", TVec2{0, blur});
        p.SetUniformFloat("noiseTime", RandomUnit(999));
    });
}

void TVideoCamera::UpdateMiniCamera(float dt)
{
    if (TargetObject != nullptr) {
        const TSceneNode* cam = TargetObject->FindChild("Cam", true);
        LocalMatrix() = cam != nullptr ? cam->WorldMatrix() : TargetObject->WorldMatrix();
        UpdateWorld(true);
        const TRigidBody* body = TargetObject->GetPhysic();
        if (body != nullptr && body->LinearAcceleration.z > MiniCameraJolt) Glitch();
    }
    Err1 = std::max(Err1 - dt, 0.0f);
    Err2 = std::max(Err2 - dt, 0.0f);
    WithProgram("ctMiniCamera2", [&](TShaderProgramObject& p) {
        p.SetUniformFloat("err1", Err1);
        p.SetUniformFloat("err2", Err2);
        p.SetUniformFloat("noiseTime", RandomUnit(999));
    });
}
