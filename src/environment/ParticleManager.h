// The engine's one particle service: the list of every live emitter, the
// frame's particle pass over them and the Paused flag of the particle
// systems.
//
// One instance, made and owned by the engine and reached through
// ParticleManager while it lives. The list does not own its emitters: each
// registers itself in its constructor and unregisters in its destructor.
// What the manager needs of the engine (the water height, the time manager,
// the root node, the terrain and the textures) comes through IParticleHost,
// borrowed for the manager's life. Main thread only.
#pragma once

#include "render/Texture.h"

#include <cstdint>
#include <string>
#include <vector>

class TBuoyObject;
class TBuoyParticleSystem;
class TFrustum;
class TParticles;
class TParticleSystem;
class TSceneNode;
class TTextureManager;
class TRigidBody;
class TTimeManager;
struct TClipBox;
struct TVec3;

class IParticleHost {
public:
    // World z of the still water surface.
    virtual float GetWaterHeight() const = 0;
    // Each may be nullptr: particle systems then stand still, presets are
    // not built, textures are not loaded.
    virtual TTimeManager* GetTimeManager() const { return nullptr; }
    virtual TSceneNode* GetRootNode() const { return nullptr; }
    virtual TTextureManager* GetTextureManager() const { return nullptr; }
    // The terrain vertex height at the lower corner of the cell holding
    // (x, y); -1 outside the terrain or without one.
    virtual float GetGroundHeight(float /*x*/, float /*y*/) const { return -1; }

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
    TTimeManager* GetTimeManager() const;

    // A particle system on node from a ".particles" file; errors name the
    // file.
    TParticleSystem* LoadParticleSystem(TSceneNode* node, const std::string& fileName);

    // The nine effect textures of a game session, each clamped at its edges.
    void LoadEffectTextures();
    TTextureRef LoadEffectTexture(const std::string& fileName);
    void ReleaseEffectTextures();

    // Fire-and-forget effects: each system frees itself and its node (a
    // child of the root node) when its last particle is gone. Nothing is
    // built without a root node or time manager.
    void EmitWaterRing(float x, float y);
    void EmitBubbles(const TVec3& position);
    void EmitExplosion(const TVec3& position, bool onGround);
    void EmitSmoke(const TVec3& position);
    void EmitSplash(const TVec3& position, float size, float strength);

    // The spray of a floating body, on its node (which owns the system and
    // its emitter), textured with ParticleTexture. AttachBuoySpray asserts
    // that the body floats and cuts nothing.
    TBuoyParticleSystem* CreateBuoySpray(TBuoyObject* body, const TClipBox* clipBox);
    TBuoyParticleSystem* AttachBuoySpray(TRigidBody* body);

    std::vector<TParticles*> EmitterList;  // registration order, borrowed
    bool Paused = false;                   // set by the game session's pause

    TTextureRef BoomStoneTexture;
    TTextureRef SmokeTexture;
    TTextureRef FlashFlareTexture;
    TTextureRef DetonationTexture;
    TTextureRef BoomTexture;
    TTextureRef RocketEngineTexture;
    TTextureRef WaterWaveTexture;
    TTextureRef BubbleTexture;
    TTextureRef ParticleTexture;

private:
    // A preset's system on a new node under the root at position, zone 1.
    TParticleSystem* MakePresetSystem(const TVec3& position, int32_t maxCount);

    const IParticleHost* Host;
};

extern TParticleManager* ParticleManager;
