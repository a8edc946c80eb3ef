// The engine's one particle service: the list of every live emitter, the
// frame's particle pass over them and the Paused flag of the particle
// systems.
//
// One instance, made and owned by the engine and reached through
// ParticleManager while it lives. The list does not own its emitters: each
// registers itself in its constructor and unregisters in its destructor.
// What the manager needs of the engine (the water height) comes through
// IParticleHost, borrowed for the manager's life. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

class TFrustum;
class TParticles;

class IParticleHost {
public:
    // World z of the still water surface.
    virtual float GetWaterHeight() const = 0;

protected:
    ~IParticleHost() = default;
};

class TParticleManager {
public:
    // A second instance raises EEngineError. Without a host the water lies
    // at height 0.
    explicit TParticleManager(const IParticleHost* host = nullptr);
    ~TParticleManager();
    TParticleManager(const TParticleManager&) = delete;
    TParticleManager& operator=(const TParticleManager&) = delete;

    // Only the emitter's constructor and destructor call these.
    void RegisterParticles(TParticles* emitter);
    void UnregisterParticles(TParticles* emitter);

    // The particle pass: every emitter, the last registered first, cut at
    // 0.9 x the water height, without depth writes, in flat shading. The
    // modelview holds the camera's view.
    void Render(const TFrustum& frustum);

    float GetWaterHeight() const;

    std::vector<TParticles*> EmitterList;  // registration order, borrowed
    bool Paused = false;                   // set by the game session's pause

private:
    const IParticleHost* Host;
};

extern TParticleManager* ParticleManager;
