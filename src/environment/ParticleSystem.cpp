#include "environment/ParticleSystem.h"

#include "core/SceneNode.h"
#include "core/VectorMath.h"
#include "environment/ParticleManager.h"
#include "environment/Particles.h"

TParticleSystem::TParticleSystem(TSceneNode* node, int zone, int32_t maxCount)
    : TSceneObject(node), TimeManager(ParticleManager != nullptr ? ParticleManager->GetTimeManager() : nullptr)
{
    const float baseStep = TimeManager != nullptr ? TimeManager->GetNominalStep(zone) : 0.0f;
    Emitter = std::make_unique<TParticles>(node, maxCount, baseStep);
    if (TimeManager != nullptr) TimeManager->RegisterAnim(this, zone);
}

TParticleSystem::~TParticleSystem()
{
    if (TimeManager != nullptr && Reserved != nullptr) TimeManager->UnregisterAnim(this);
}

void TParticleSystem::SetLifetime(bool freeNode, float seconds)
{
    LifetimeSet = true;
    RemainingLifetime = seconds;
    FreeNode = freeNode;
}

void TParticleSystem::SetParticlesPerSecond(float rate) { Interval = rate == 0 ? 0.0f : 1.0f / rate; }

float TParticleSystem::GetParticlesPerSecond() const { return Interval == 0 ? 0.0f : 1.0f / Interval; }

void TParticleSystem::Animate(int /*timerId*/, float dt)
{
    if (ParticleManager != nullptr && ParticleManager->Paused) return;
    if (LifetimeSet) {
        RemainingLifetime -= dt;
        if (RemainingLifetime <= 0 && Emitter->GetLiveCount() == 0 && Emitter->GetPending() == 0) {
            // Nothing of this object may be touched once either delete ran.
            TSceneNode* node = GetNode();
            if (FreeNode && node != nullptr) {
                const bool ownedByNode = node->OwnsAttached;
                delete node;
                if (!ownedByNode) delete this;  // the node only detached it
            } else {
                delete this;
            }
            return;
        }
    }
    if (Emitting && Interval != 0 && (!LifetimeSet || RemainingLifetime > 0)) {
        RateTime += dt;
        if (RateTime >= Interval) {
            Emitter->QueueEmission(static_cast<int32_t>(RoundToInt64(RateTime / Interval)));
            RateTime = 0;
        }
    }
    Emitter->Animate(dt);
}
