// The buoy swash: the sheet of water thrown up along a floating body's hull
// where it cuts the surface. At intervals the swash looks at the body's
// submerged hull pieces of the last physics step and emits, for each one hit
// hard enough, a textured quad ("plane") standing on the water line, thrown
// outward and upward; the planes fall back onto the water under gravity and
// fade. An optional clip box in the body's frame lets the shader cut the
// swash away inside the boat.
//
// Owned by its boat (or the seaplane), which initialises it once and sets
// Body, the textures and the tuning. Initialize lists it with the current
// water level (CurrentWaterLevel), which updates and draws it; Finalize (and
// the destructor) take it off. The planes live in a fixed pool of slots, one
// record per slot, in one vertex store (a GL buffer object with GLSL
// programs, memory otherwise), so a step allocates nothing. The two GLSL
// programs are shared by every swash of their kind and freed with their
// last user. The body and the water level are borrowed, the textures
// counted. Main thread only, with the GL context current on the buffer path.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/VectorMath.h"
#include "environment/ClipBox.h"
#include "render/Texture.h"

class TBuoyObject;
class TShaderProgramObject;
class TWaterLevel;
struct TSwashProgram;

class TBuoySwash final {
public:
    // Unit 0 s, t; unit 1 s, t and the fade (-1 on a free slot); position.
    struct TVertex {
        float S0, T0;
        float S1, T1, Fade;
        float X, Y, Z;
    };
    static_assert(sizeof(TVertex) == 32);

    // A uniform integer in [0, n) per call.
    using TRandom = std::function<int(int n)>;

    TBuoySwash();
    ~TBuoySwash();
    TBuoySwash(const TBuoySwash&) = delete;
    TBuoySwash& operator=(const TBuoySwash&) = delete;

    // Finalizes first; then the store of maxPlanes slots, the shared program
    // of its kind (with a clip box: soft-clip distances below 0.01 become
    // 0.01) and the water level's list.
    void Initialize(const TClipBox* clipBox, int32_t maxPlanes);
    // Off the list, the program's use dropped, the textures released, the
    // planes and the store freed, the tuning back to its defaults.
    void Finalize();
    // Every update step while initialised: the planes move and fade, then
    // new ones are emitted.
    void Update(float dt);
    // Draws the live slot range inside the water level's swash state.
    void Render();

    bool IsInitialized() const { return Initialized; }
    int32_t GetCapacity() const { return Capacity; }
    int32_t GetLiveCount() const { return LiveCount; }
    int32_t GetLowestSlot() const { return LowestSlot; }
    int32_t GetHighestSlot() const { return HighestSlot; }
    float GetEmitTimer() const { return EmitTimer; }
    bool UsesBuffer() const { return Buffer != 0; }
    const std::optional<TClipBox>& GetClipBox() const { return ClipBox; }
    // The store as it is now (read back from the buffer object on the buffer
    // path).
    std::vector<TVertex> ReadStore() const;
    // The program this swash draws with, nullptr without GLSL.
    TShaderProgramObject* GetProgram() const;
    // Only the water level calls this, when it goes first.
    void DetachWater() { Water = nullptr; }

    float HullOffset = 0.1f;    // m inside the hull, plus a random part
    float EmitTimeMult = 1.0f;  // scale of the emission interval
    TBuoyObject* Body = nullptr;
    TTextureRef Texture;      // unit 0
    TTextureRef TextureMask;  // unit 1
    TRandom Random;

private:
    struct TPlane {
        float Amplitude = 0;
        float RemainingLife = 0;
        float InitialLife = 0;
        int32_t Slot = 0;
        TVec3 TopA{};
        TVec3 TopB{};
        TVec3 Velocity{};
        TPlane* Newer = nullptr;
        TPlane* Older = nullptr;
    };

    void AnimatePlanes(float dt);
    void EmitPlanes(float dt);
    TPlane* TakeSlot();
    void FreePlane(TPlane* plane);
    void SetClipUniforms();
    TVertex* Map();
    void Unmap();
    float WaterHeight() const;

    TSwashProgram* Program = nullptr;  // shared, counted
    GLuint Buffer = 0;
    std::vector<TVertex> Memory;  // the store without GLSL
    int32_t LowestSlot = 0;
    int32_t HighestSlot = -1;
    int32_t Capacity = 0;
    int32_t FreeCount = 0;
    int32_t LiveCount = 0;
    std::vector<int32_t> FreeSlots;  // the top is the last entry
    std::vector<TPlane> Records;     // record k serves slot k
    float EmitTimer = 0;
    TPlane* Newest = nullptr;
    TVertex* Store = nullptr;  // mapped while updating; always on the memory path
    bool Initialized = false;
    std::optional<TClipBox> ClipBox;
    TWaterLevel* Water = nullptr;  // borrowed
};

// The shared programs, for tests: users of the one with or without a clip
// box.
int SwashProgramUseCount(bool clipBox);
