// The scene nodes of remote objects, moved by the physics-sync messages of
// network play: each message sets an object's state (advanced by the
// message's lag), and every update extrapolates it while the last message
// is under 2 s old.
//
// The synchroniser owns its sync objects; the nodes are the game scene's and
// must outlive their registration (Unregister or Clear before the scene
// goes). A registered node carries the Networked flag.
#pragma once

#include "core/VectorMath.h"

#include <cstdint>
#include <memory>
#include <vector>

class TGameObject;
class TPhysicSyncMsg;

class TNetSyncObject {
public:
    TNetSyncObject(uint8_t netId, TGameObject* node) : NetId(netId), Node(node) {}

    // The message's state at the clock now (seconds of the net clock).
    void ApplyState(const TPhysicSyncMsg& message, double now);
    // One step of extrapolation; nothing before the first message.
    void Extrapolate(float step);

    uint8_t NetId;
    TGameObject* Node;  // borrowed
    bool PositionOnly = false;
    TVec3 Position;
    TVec3 Velocity;
    TVec3 AngularVelocity;
    TVec3 LinearAcceleration;
    TVec3 AngularAcceleration;
    TVec3 AxisX{1, 0, 0};
    TVec3 AxisY{0, 1, 0};
    TVec3 AxisZ{0, 0, 1};
    float Lag = -1;       // seconds; -1 until the first message
    float TimeStamp = 0;  // the sender's clock in the last message
    float Age = 0;        // net clock - TimeStamp, as of the last Update
};

class TNetSynchronizer {
public:
    // Extrapolation stops for an object whose last message is this old.
    static constexpr float MaxExtrapolationAge = 2.0f;

    TNetSyncObject* Register(uint8_t netId, TGameObject* node);
    void Unregister(uint8_t netId);
    TGameObject* FindNode(uint8_t netId) const;
    TNetSyncObject* Item(int index) const { return Objects.at(static_cast<size_t>(index)).get(); }
    int Count() const { return static_cast<int>(Objects.size()); }
    // Every node's flag cleared, every object freed.
    void Clear();
    // The object of the message's net id applies it; nullptr when none has it.
    TNetSyncObject* ApplyMessage(const TPhysicSyncMsg& message);
    void Update(float step);

    double NetClock = 0;  // seconds; the network session writes it every update

private:
    std::vector<std::unique_ptr<TNetSyncObject>> Objects;
};
