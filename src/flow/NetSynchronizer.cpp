#include "flow/NetSynchronizer.h"

#include "flow/NetMessage.h"
#include "physics/PowerBoat.h"
#include "world/GameObject.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float JumpDistance = 5.0f;   // beyond it the node jumps to the state
constexpr float AxisTolerance = 0.9f;  // an axis closer than this stays

// Turns the axes (the rows of an orientation) about their own X, then Y,
// then Z, as the body's integration turns its node.
void Rotate(TVec3& x, TVec3& y, TVec3& z, const TVec3& angles)
{
    TMat3 orientation;
    for (int c = 0; c < 3; ++c) {
        orientation.m[0][c] = x[c];
        orientation.m[1][c] = y[c];
        orientation.m[2][c] = z[c];
    }
    const TVec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int i = 0; i < 3; ++i) {
        TMat3 rotation, turned;
        Mat3Rotation(axes[i], rotation, angles[i]);
        Mat3Multiply(rotation, orientation, turned);
        orientation = turned;
    }
    for (int c = 0; c < 3; ++c) {
        x[c] = orientation.m[0][c];
        y[c] = orientation.m[1][c];
        z[c] = orientation.m[2][c];
    }
}

TVec3 Toward(const TVec3& from, const TVec3& to, float k)
{
    TVec3 out;
    Vec3Lerp(from, to, out, k);
    return out;
}

TVec3 Scaled(const TVec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
TVec3 Sum(const TVec3& a, const TVec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

}  // namespace

void TNetSyncObject::ApplyState(const TPhysicSyncMsg& message, double now)
{
    PositionOnly = message.Kind == 2;
    Position = message.Position;
    Velocity = message.Velocity;
    if (!PositionOnly) {
        AngularVelocity = message.AngularVelocity;
        LinearAcceleration = message.LinearAcceleration;
        AngularAcceleration = message.AngularAcceleration;
        AxisY = message.AxisY;
        AxisZ = message.AxisZ;
        AxisX = message.AxisX();
    }
    Lag = static_cast<float>(now - message.TimeStamp);
    TimeStamp = message.TimeStamp;
    if (message.Kind == 0)
        if (auto* boat = dynamic_cast<TPowerBoat*>(Node->GetPhysic())) {
            boat->SetThrottle(message.Throttle);
            boat->SetRudder(message.Steering);
            if (message.Nitro)
                boat->StartNitro();
            else
                boat->StopNitro();
        }
    Lag = std::clamp(Lag, 0.0f, 1.0f);

    bool changed = false;
    const TVec3 velocity = PositionOnly ? Velocity : Sum(Velocity, Scaled(LinearAcceleration, Lag));
    Position = Sum(Position, Scaled(velocity, Lag));
    TVec3 offset;
    Vec3Subtract(Position, Node->GetLocalPosition(), offset);
    if (Vec3Length(offset) > JumpDistance) {
        Node->SetLocalPosition(Position);
        changed = true;
    }
    if (!PositionOnly) {
        const TVec3 turn = Scaled(Sum(AngularVelocity, Scaled(AngularAcceleration, Lag)), -Lag);
        Rotate(AxisX, AxisY, AxisZ, turn);
        if (std::fabs(Vec3Dot(Node->GetLocalXAxis(), AxisX)) < AxisTolerance ||
            std::fabs(Vec3Dot(Node->GetLocalYAxis(), AxisY)) < AxisTolerance ||
            std::fabs(Vec3Dot(Node->GetLocalZAxis(), AxisZ)) < AxisTolerance) {
            Node->SetLocalXAxis(AxisX);
            Node->SetLocalYAxis(AxisY);
            Node->SetLocalZAxis(AxisZ);
            changed = true;
        }
    }
    if (changed) Node->UpdateWorld(true);
}

void TNetSyncObject::Extrapolate(float step)
{
    if (Lag < 0) return;
    const float k = 5.0f * step;
    if (!PositionOnly) Velocity = Sum(Velocity, Scaled(LinearAcceleration, step));
    Position = Sum(Position, Scaled(Velocity, step));
    Node->SetLocalPosition(Toward(Node->GetLocalPosition(), Position, 0.7f * k));
    if (!PositionOnly) {
        AngularVelocity = Sum(AngularVelocity, Scaled(AngularAcceleration, step));
        Rotate(AxisX, AxisY, AxisZ, Scaled(AngularVelocity, -step));
        TVec3 x = Toward(Node->GetLocalXAxis(), AxisX, k);
        TVec3 y = Toward(Node->GetLocalYAxis(), AxisY, k);
        TVec3 z = Toward(Node->GetLocalZAxis(), AxisZ, k);
        Vec3NormalizeInPlace(x);
        Vec3NormalizeInPlace(y);
        Vec3NormalizeInPlace(z);
        Vec3Cross(z, x, y);
        Vec3Cross(x, y, z);
        Node->SetLocalXAxis(x);
        Node->SetLocalYAxis(y);
        Node->SetLocalZAxis(z);
        if (TRigidBody* body = Node->GetPhysic()) {
            body->SetVelocity(Toward(body->LinearVelocity, Velocity, k));
            body->AngularVelocity = Toward(body->AngularVelocity, AngularVelocity, k);
            LinearAcceleration = Toward(LinearAcceleration, body->LinearAcceleration, k);
            AngularAcceleration = Toward(AngularAcceleration, body->AngularAcceleration, k);
        }
    }
    Node->UpdateWorld(true);
}

TNetSyncObject* TNetSynchronizer::Register(uint8_t netId, TGameObject* node)
{
    node->Networked = true;
    Objects.push_back(std::make_unique<TNetSyncObject>(netId, node));
    return Objects.back().get();
}

void TNetSynchronizer::Unregister(uint8_t netId)
{
    const auto found = std::find_if(Objects.begin(), Objects.end(), [&](const auto& o) { return o->NetId == netId; });
    if (found == Objects.end()) return;
    (*found)->Node->Networked = false;
    Objects.erase(found);
}

TGameObject* TNetSynchronizer::FindNode(uint8_t netId) const
{
    for (const auto& object : Objects)
        if (object->NetId == netId) return object->Node;
    return nullptr;
}

void TNetSynchronizer::Clear()
{
    for (const auto& object : Objects) object->Node->Networked = false;
    Objects.clear();
}

TNetSyncObject* TNetSynchronizer::ApplyMessage(const TPhysicSyncMsg& message)
{
    for (const auto& object : Objects)
        if (object->NetId == message.NetId) {
            object->ApplyState(message, NetClock);
            return object.get();
        }
    return nullptr;
}

void TNetSynchronizer::Update(float step)
{
    for (const auto& object : Objects) {
        object->Age = static_cast<float>(NetClock - object->TimeStamp);
        if (object->Age < MaxExtrapolationAge) object->Extrapolate(step);
    }
}
