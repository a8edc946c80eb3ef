// A particle emitter: a fixed pool of slots, each slot one particle drawn as
// a quad, attached to a scene node.
//
// The emitter never steps by itself: its owner calls Animate once per step
// and decides when to emit. Its vertices live in one store of MaxCount slots
// of four 64-byte vertices: a GL buffer object mapped read-write when the
// driver offers GLSL programs (the buffer path), plain memory otherwise (the
// memory path). The simulation writes the store in place; Render (in
// ParticlesRender.cpp) draws the live slot range from it. Particle records
// are preallocated, one per slot, so stepping and emitting allocate nothing.
//
// Lifetime: the owner (or the node, while it owns its attached objects)
// frees the emitter. While it lives it is registered with the particle
// manager, if one exists. The store, the buffer and the use of the shared
// program are the emitter's; the texture reference is counted. Main thread,
// with the GL context current on the buffer path.
#pragma once

#include "core/SceneObject.h"
#include "core/VectorMath.h"
#include "environment/ClipBox.h"
#include "render/Texture.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TFrustum;
class TParticleProgram;

// A uniform integer in [0, 1000) per call.
using TParticleRandom = std::function<int()>;

// The process's generator, seeded once from the system's entropy.
int DefaultParticleRandom();

// One vertex of the store; the four of a slot differ only in the size signs,
// which carry the quad corner.
struct TParticleVertex {
    TVec4 InitColor;
    TVec4 FinColor;
    float InitSize, FinSize, InitRotation, FinRotation;
    TVec3 Position;
    float Life;  // 1 at birth, 0 at death, -1 for a free slot
};
static_assert(sizeof(TParticleVertex) == 64);

class TParticles : public TSceneObject {
public:
    using TAnimateEvent = std::function<void(bool active, float dt)>;
    using TClearEvent = std::function<void(TParticles& emitter)>;

    // A base step of 0 or less (an emitter made before the first frame)
    // becomes 0.025 s: it cancels out of everything but the drag.
    TParticles(TSceneNode* node, int32_t maxCount, float baseStep, const TClipBox* clipBox = nullptr);
    ~TParticles() override;

    // Map the store for direct emission and unmap it; always paired.
    void BeginEmit();
    void EndEmit();
    // Up to n particles now, at the node's world position with Velocity.
    void DirectEmit(int32_t n);
    // The same from a world point with a base velocity.
    void DirectEmitEx(int32_t n, const TVec3& position, const TVec3& velocity);
    // n more to be born at the next step.
    void QueueEmission(int32_t n) { Pending += n; }
    void Animate(float dt);
    // Kills every live particle (the pending count stays), then OnClear.
    void Clear();
    int32_t GetLiveCount() const { return MaxCount - FreeTop; }

    // Draws the live slot range; false when nothing lives or the bounding
    // box lies outside the frustum.
    virtual bool Render(const TFrustum& frustum);

    // Emission parameters: read when a particle is born.
    TTextureRef Texture;
    float ParticleLife = 6.0f;
    float LifeScatter = 0;
    TVec3 Velocity{0, 0, 20};
    TVec3 VelocityScatter{0, 0, 0};
    float ParticleWeight = 0.5f;
    float WeightScatter = 0.2f;
    TVec3 ForceField{0, 1, 0};
    TVec3 Acceleration{0, 0, -9.8f};
    TVec4 InitColor{0.9f, 0.95f, 1, 1};
    TVec4 FinColor{0.9f, 0.95f, 1, 0};
    TVec4 ColorScatter{0, 0.15f, 0, 0};
    float InitSize = 0.25f;
    float FinSize = 5.0f;
    float SizeScatter = 0.1f;
    float InitRotation = 0;
    float FinRotation = 3.14159265f;
    float RotationScatter = 2 * 3.14159265f;
    TVec3 PositionScatter{0.2f, 0.2f, 0.2f};
    float Resistance = 0;
    bool AlphaTest = true;
    float AlphaRef = 0.05f;
    bool Blending = true;
    bool BlendAdditive = false;
    bool ClipByWater = false;
    bool ScreenAligned = true;
    TVec3 AlignRightVector{1, 0, 0};
    TVec3 AlignUpVector{0, 1, 0};
    float RightScale = 1.0f;
    float UpScale = 1.0f;

    TAnimateEvent OnAnimate;
    TClearEvent OnClear;
    TParticleRandom Random = DefaultParticleRandom;

    // State, read by tests and the drawing half.
    int32_t GetMaxCount() const { return MaxCount; }
    int32_t GetPending() const { return Pending; }
    int32_t GetLowestSlot() const { return LowestSlot; }
    int32_t GetHighestSlot() const { return HighestSlot; }
    float GetBaseStep() const { return BaseStep; }
    float GetWaterHeight() const { return WaterHeight; }
    const TVec3& GetBoxCentre() const { return BoxCentre; }
    const TVec3& GetBoxHalfExtents() const { return BoxHalf; }
    bool UsesBuffer() const { return BufferPath; }
    bool IsMapped() const { return Mapped != nullptr; }
    // The four vertices of slot k as the store holds them (maps the buffer
    // for the copy on the buffer path).
    std::vector<TParticleVertex> ReadStore();
    // The slots of the live particles, newest first.
    std::vector<int32_t> LiveSlots() const;

private:
    struct TParticle {
        TParticle* Next = nullptr;
        TParticle* Prev = nullptr;
        int32_t Slot = 0;
        TVec3 Position{};
        float Life = 0;
        float AgeingRate = 0;  // BaseStep / lifetime
        TVec3 Velocity{};
        TVec3 AccelerationStep{};  // acceleration x BaseStep
        float Resistance = 0;
        float FinalSize = 0;  // as drawn at birth, for ClipByWater
    };

    float Scatter(float a);
    TParticle* TakeSlot();
    void InitParticle(TParticle& particle, const TVec3& birth, const TVec3& baseVelocity);
    void EmitAt(int32_t n, const TVec3& birth, const TVec3& baseVelocity, const char* unmappedMessage);
    void KillParticle(TParticle* particle);
    void WriteSlot(const TParticle& particle);

    void CreateBuffer();
    void FreeBuffer();
    void BindArrays(bool map);
    void UnbindArrays();
    // Drawing half (ParticlesRender.cpp).
    void SetupShader();
    void DropShader();
    void SetShaderUniforms(const TVec3& right, const TVec3& up);
    void RenderImmediate(const TVec3& right, const TVec3& up);

    int32_t MaxCount = 0;
    std::vector<int32_t> FreeSlots;
    int32_t FreeTop = 0;
    std::vector<TParticle> Records;  // record k serves slot k
    TParticle* Head = nullptr;       // newest first
    int32_t Pending = 0;
    std::vector<TParticleVertex> Memory;  // the memory path's store
    uint32_t Buffer = 0;                  // the buffer path's store
    TParticleVertex* Mapped = nullptr;    // set while mapped; always on the memory path
    bool BufferPath = false;
    bool ArraysBound = false;
    int32_t LowestSlot = 0, HighestSlot = -1;
    TVec3 BoxMin{}, BoxMax{}, BoxCentre{}, BoxHalf{};
    bool HadLive = false;
    float BaseStep = 0.025f;
    float WaterHeight = 0;
    float OffscreenTime = 0;
    TParticleProgram* Program = nullptr;  // the shared program in use, buffer path
    std::optional<TClipBox> ClipBox;
};

// The shared programs, for tests: users of the one with or without a clip
// box, and whether it is built.
int ParticleProgramUseCount(bool clipBox);
bool ParticleProgramExists(bool clipBox);
