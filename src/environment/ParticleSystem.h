// A particle system: an emitter on a scene node stepped by the time manager,
// emitting at a constant rate for an optional lifetime.
//
// The system owns its emitter; both sit on the same node, the system
// attached first. When a lifetime is set and has run out and the last
// particle is gone, the system frees its node (and with it itself and the
// emitter) or itself alone, from inside its own step. The time manager comes
// from the particle manager's host; without one the system never steps.
// Every step skips while the particle manager is Paused. Main thread only.
#pragma once

#include "core/SceneObject.h"
#include "core/TimeManager.h"

#include <cstdint>
#include <memory>

class TParticles;

class TParticleSystem : public TSceneObject, public IAnimable {
public:
    // zone 0 every frame, 1 every update step, 2 every physics step.
    TParticleSystem(TSceneNode* node, int zone, int32_t maxCount);
    ~TParticleSystem() override;

    // Restarts the lifetime; freeNode frees the node at its end, otherwise
    // the system alone.
    void SetLifetime(bool freeNode, float seconds);
    // 0 stops the rate emission.
    void SetParticlesPerSecond(float rate);
    float GetParticlesPerSecond() const;

    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    TParticles& GetEmitter() const { return *Emitter; }
    bool HasLifetime() const { return LifetimeSet; }
    float GetRemainingLifetime() const { return RemainingLifetime; }

    bool Emitting = true;  // the rate emission runs only while set

private:
    bool LifetimeSet = false;
    bool FreeNode = false;
    TAnimableReserved* Reserved = nullptr;
    std::unique_ptr<TParticles> Emitter;
    float RateTime = 0;                   // s towards the next emission
    float RemainingLifetime = 0;          // s
    float Interval = 0;                   // s per particle; 0: no rate emission
    TTimeManager* TimeManager = nullptr;  // borrowed
};
