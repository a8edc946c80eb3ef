#include "physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "core/EngineError.h"
#include "core/Scene.h"
#include "core/SceneNode.h"
#include "physics/PhysicsSolver.h"

namespace {

constexpr float MaxLinearSpeed = 540;  // m/s per component
constexpr float MaxAngularSpeed = 25;  // rad/s per component
constexpr int SleepTestsToSleep = 5;

TSceneNode* RequireTopLevel(TSceneNode* node)
{
    if (!node || (node->GetParent() && !dynamic_cast<TScene*>(node->GetParent())))
        throw EEngineError("Physical object may be placed only on Top-Level SceneNode");
    return node;
}

float LargestMagnitude(const TVec3& v) { return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}); }

// An infinity becomes +limit whatever its sign, a NaN 0.
float ClampComponent(float value, float limit)
{
    if (std::isinf(value)) return limit;
    if (std::isnan(value)) return 0;
    if (std::fabs(value) > limit) return value > 0 ? limit : -limit;
    return value;
}

TMat3 Upper3x3(const TMat4& m)
{
    TMat3 out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = m.m[r][c];
    return out;
}

// The squared distance of the camera to the node, or none without a camera.
bool CameraDistanceSquared(const TSceneNode& node, float& distanceSquared)
{
    if (!PhysicsSolver || !PhysicsSolver->Camera) return false;
    distanceSquared = Vec3DistanceSquared(PhysicsSolver->Camera->GetWorldPosition(), node.GetWorldPosition());
    return true;
}

}  // namespace

TRigidBody::TRigidBody(TSceneNode* node) : TSceneObject(RequireTopLevel(node))
{
    ENGINE_ASSERT(PhysicsSolver != nullptr, "TRigidBody.Create: no physics solver");
    // The base constructor could only call its own TransformChanged.
    TransformChanged();
    PhysicsSolver->Bodies.push_back(this);
}

TRigidBody::~TRigidBody() { RemoveFromSolver(); }

void TRigidBody::TransformChanged()
{
    TSceneObject::TransformChanged();
    const TSceneNode* node = GetNode();
    if (!node) return;
    Position = node->GetLocalPosition();
    Orientation = node->LocalMatrix();
    Mat4TransposeInPlace(Orientation);
}

void TRigidBody::RemoveFromSolver()
{
    if (!PhysicsSolver) return;
    auto& bodies = PhysicsSolver->Bodies;
    const auto it = std::find(bodies.begin(), bodies.end(), this);
    if (it != bodies.end()) bodies.erase(it);
}

void TRigidBody::AddToSolver()
{
    ENGINE_ASSERT(PhysicsSolver != nullptr, "TRigidBody.AddToSolver: no physics solver");
    if (InSolver()) throw EEngineError("TRigidBody.AddToSolver: object already in solver");
    PhysicsSolver->Bodies.push_back(this);
}

bool TRigidBody::InSolver() const
{
    if (!PhysicsSolver) return false;
    const auto& bodies = PhysicsSolver->Bodies;
    return std::find(bodies.begin(), bodies.end(), this) != bodies.end();
}

void TRigidBody::AssignParams(const TRigidBody& source)
{
    Mass = source.Mass;
    InverseMass = source.InverseMass;
    Inertia = source.Inertia;
    InverseInertia = source.InverseInertia;
}

void TRigidBody::Assign(const TRigidBody& source)
{
    SlowDamping = source.SlowDamping;
    VelocityDamping = source.VelocityDamping;
    SleepCounter = source.SleepCounter;
    SleepTestMode = source.SleepTestMode;
    WakeUpTestMode = source.WakeUpTestMode;
    Asleep = source.Asleep;
    Orientation = source.Orientation;
    StepTime = source.StepTime;
    Speed = source.Speed;
    InverseMass = source.InverseMass;
    Mass = source.Mass;
    Inertia = source.Inertia;
    InverseInertia = source.InverseInertia;
    WorldInverseInertia = source.WorldInverseInertia;
    Force = source.Force;
    Torque = source.Torque;
    Position = source.Position;
    LinearAcceleration = source.LinearAcceleration;
    AngularAcceleration = source.AngularAcceleration;
    LinearVelocity = source.LinearVelocity;
    AngularVelocity = source.AngularVelocity;
}

void TRigidBody::SetMassAndInertia(const TMat3& inertia, float mass)
{
    Mass = mass;
    InverseMass = 1.0f / mass;
    Inertia = inertia;
    InverseInertia = inertia;
    Mat3InvertInPlace(InverseInertia);
}

void TRigidBody::SetVelocity(const TVec3& v)
{
    LinearVelocity = v;
    Speed = Vec3Length(v);
}

void TRigidBody::SetSleeping(bool sleeping)
{
    Asleep = sleeping;
    if (!sleeping) SleepCounter = 0;
}

TVec3 TRigidBody::VectorToLocal(const TVec3& v) const
{
    TVec3 out;
    Vec3TransformByMat4(v, Orientation, out);
    return out;
}

TVec3 TRigidBody::VectorToWorld(const TVec3& v) const { return GetNode()->LocalToParentDirection(v); }

TVec3 TRigidBody::PointToWorld(const TVec3& p) const
{
    TVec3 out = GetNode()->LocalToParentDirection(p);
    Vec3AddInPlace(out, Position);
    return out;
}

TVec3 TRigidBody::GetPointVelocity(const TVec3& p) const
{
    TVec3 turning;
    Vec3Cross(AngularVelocity, p, turning);
    TVec3 out;
    Vec3Add(LinearVelocity, VectorToWorld(turning), out);
    return out;
}

void TRigidBody::AddLocalForce(const TVec3& force) { Vec3AddInPlace(Force, force); }

void TRigidBody::AddForceAtPoint(const TVec3& point, const TVec3& force)
{
    Vec3AddInPlace(Force, force);
    TVec3 moment;
    Vec3Cross(point, force, moment);
    Vec3AddInPlace(Torque, moment);
}

void TRigidBody::ApplyImpulse(const TVec3& impulse, const TVec3& point)
{
    Vec3AddScaled(LinearVelocity, impulse, InverseMass);
    if (point.x == 0 && point.y == 0 && point.z == 0) return;
    TVec3 arm, moment;
    Vec3Subtract(point, GetNode()->GetLocalPosition(), arm);
    Vec3Cross(arm, impulse, moment);
    const TVec3 localMoment = VectorToLocal(moment);
    TVec3 change;
    Vec3TransformByMat3(localMoment, InverseInertia, change);
    Vec3AddInPlace(AngularVelocity, change);
}

void TRigidBody::PrepareInertia(float dt)
{
    Force = TVec3{};
    Torque = TVec3{};
    StepTime = dt;
    const TMat3 rotation = Upper3x3(GetNode()->LocalMatrix());
    TMat3 transposed = rotation, product;
    Mat3TransposeInPlace(transposed);
    Mat3Multiply(rotation, InverseInertia, product);
    Mat3Multiply(product, transposed, WorldInverseInertia);
}

void TRigidBody::AccumulateForces(float dt)
{
    if (Asleep) {
        WakeUpTest();
        if (Asleep) return;
    }
    PrepareInertia(dt);
    ApplyForces();
    // Slow bodies lose a little speed each step so they settle.
    if (SlowDamping && SleepTestMode == stSlowMovement && LargestMagnitude(LinearVelocity) < 0.5f &&
        LargestMagnitude(AngularVelocity) < 0.5f) {
        Vec3ScaleInPlace(LinearVelocity, 0.997f);
        Vec3ScaleInPlace(AngularVelocity, 0.997f);
    }
    // A finished race boat or a braking traffic boat coasts to a stop.
    if (VelocityDamping != 1.0f) {
        Vec3ScaleInPlace(LinearVelocity, VelocityDamping);
        Speed = Vec3Length(LinearVelocity);
    }
}

void TRigidBody::Integrate(float dt)
{
    if (Asleep) return;
    TSceneNode* node = GetNode();

    Vec3Scale(VectorToWorld(Force), InverseMass, LinearAcceleration);
    Vec3AddScaled(LinearVelocity, LinearAcceleration, dt);

    // Euler's equations in body space, the gyroscopic term included.
    TVec3 momentum, gyroscopic, netTorque;
    Vec3TransformByMat3(AngularVelocity, Inertia, momentum);
    Vec3Cross(AngularVelocity, momentum, gyroscopic);
    Vec3Subtract(Torque, gyroscopic, netTorque);
    Vec3TransformByMat3(netTorque, InverseInertia, AngularAcceleration);
    Vec3AddScaled(AngularVelocity, AngularAcceleration, dt);

    ClampVelocities();
    Speed = Vec3Length(LinearVelocity);

    TVec3 move;
    Vec3Scale(LinearVelocity, dt, move);
    node->Translate(move);
    TVec3 turn;
    Vec3Scale(AngularVelocity, -dt, turn);
    node->RotateLocalX(turn.x);
    node->RotateLocalY(turn.y);
    node->RotateLocalZ(turn.z);
    node->UpdateWorld(true);
}

void TRigidBody::ClampVelocities()
{
    for (int i = 0; i < 3; ++i) {
        LinearVelocity[i] = ClampComponent(LinearVelocity[i], MaxLinearSpeed);
        AngularVelocity[i] = ClampComponent(AngularVelocity[i], MaxAngularSpeed);
    }
}

void TRigidBody::SleepTest()
{
    bool positive = false;
    switch (SleepTestMode) {
    case stNone: break;
    case stSlowMovement:
        positive = LargestMagnitude(LinearAcceleration) < 0.1f && LargestMagnitude(AngularAcceleration) < 0.1f &&
                   LargestMagnitude(LinearVelocity) < 0.1f && LargestMagnitude(AngularVelocity) < 0.1f;
        break;
    case stCameraFar: {
        float distanceSquared;
        positive = !CameraDistanceSquared(*GetNode(), distanceSquared) || distanceSquared > CameraLimit;
        break;
    }
    }
    if (!positive) return;
    if (++SleepCounter >= SleepTestsToSleep) {
        Asleep = true;
        SleepCounter = 0;
    }
}

void TRigidBody::WakeUpTest()
{
    if (WakeUpTestMode != wtCollisionOrCameraApproach) return;
    float distanceSquared;
    if (CameraDistanceSquared(*GetNode(), distanceSquared) && distanceSquared < CameraLimit) {
        Asleep = false;
        SleepCounter = 0;
    }
}
