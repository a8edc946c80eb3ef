// One dolphin: a game object on a torpedo-like body that swims to the
// player's boat while its pod is active, rides alongside, keeps clear of
// the hull, leaps now and then, and swims home otherwise.
//
// Made and owned by its pod; a node of the game scene (whose tree may free
// it first, when it leaves its pod). It owns the two force lists that push
// its body. Update allocates nothing once the force lists have grown.
#pragma once

#include "core/VectorMath.h"
#include "world/GameObject.h"

#include <memory>

class TDolphinPod;
class TForceList;
class TTorpedoObject;

class TDolphin final : public TGameObject {
public:
    static constexpr float Thrust = 3500;

    // "dolphin1.am" two times in three, else "dolphin2.am"; the body of
    // "dolphin.phys", the shape of "dolphin.coll"; half under the water at
    // the position, facing +X.
    TDolphin(TDolphinPod& pod, const TVec3& position, const TVec3& formationOffset);
    ~TDolphin() override;

    // Steering, keeping clear, swimming and leaping; nothing while the body
    // sleeps.
    void Update(float dt);

    TTorpedoObject* GetBody() const { return Body; }
    bool IsSubmerged() const;

    TDolphinPod* Pod;  // nullptr once the pod has let it go
    float TurnRate = 0.007f;
    float SpeedFactor = 1.0f;
    float Agility = 0.8f;
    float LeapCountdown = 3;
    TVec3 FormationOffset{0, 0, 0};
    TVec3 Heading{1, 0, 0};
    std::unique_ptr<TForceList> Leaps;
    std::unique_ptr<TForceList> Avoidance;

private:
    void Steer(const TGameObject* boat, bool active);
    void KeepClear(const TGameObject& boat, float dt);
    void Swim(float dt);
    void Leap(const TGameObject* boat, float dt);

    TTorpedoObject* Body = nullptr;  // the physic, as the torpedo it is
};
