// A wake trail: a strip of foam on the water behind a moving body. The
// emitter drops a point each time its source has travelled Spacing
// horizontally; every point lives Lifetime seconds, drifts and spreads
// sideways and fades, and every update step the live points become one
// triangle strip in a fixed vertex store.
//
// Owned by whoever creates it (boats, torpedoes ...), or by itself: an owner
// that goes away clears the source, sets FreeWhenEmpty and hands the emitter
// over with Abandon, and the emitter then frees itself inside Update once its
// last point has died. While it lives it is listed with the water level that
// existed at its creation (CurrentWaterLevel), which updates and draws it;
// the texture reference is counted, the source body borrowed. The point
// records are a fixed pool and the vertex store is allocated once (a GL
// buffer object with vertex buffer objects, memory otherwise), so a step
// allocates nothing. Main thread only.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/NonRefInterfacedObject.h"
#include "core/VectorMath.h"
#include "render/Texture.h"

class TRigidBody;
class TWaterLevel;

class TWaterTrailEmitor final : public TNonRefInterfacedObject {
public:
    static constexpr int32_t MaxPoints = 256;
    static constexpr int32_t StoreVertices = 770;  // 27720 bytes; 2 + 2 x 256 are used

    // s, t; colour; position.
    struct TVertex {
        float S, T;
        float R, G, B, A;
        float X, Y, Z;
    };
    static_assert(sizeof(TVertex) == 36);

    // Without a source: EAssertionFailed.
    TWaterTrailEmitor(ITexture* texture, TRigidBody* source);
    ~TWaterTrailEmitor() override;
    TWaterTrailEmitor(const TWaterTrailEmitor&) = delete;
    TWaterTrailEmitor& operator=(const TWaterTrailEmitor&) = delete;

    // Clears the source, sets FreeWhenEmpty and gives up ownership: the
    // emitter frees itself once its points have died (at once when it has
    // none, or when no water level updates it any more).
    static void Abandon(std::unique_ptr<TWaterTrailEmitor> trail);

    // With a body that has a node, the travel starts from the node's
    // position.
    void SetSource(TRigidBody* source);
    TRigidBody* GetSource() const { return Source; }
    // World positions of the strip's two edges at the emitter; the owner
    // sets them every step.
    void SetEmitPoints(const TVec3& first, const TVec3& second);
    // Frees every point and stops.
    void Reset();
    // Every update step. An abandoned emitter may free itself here: the
    // caller must not touch it after the call then.
    void Update(float dt);
    // Draws the strip inside the water level's trail state.
    void Render();

    int32_t GetPointCount() const { return PointCount; }
    int32_t GetVertexCount() const { return VertexCount; }
    bool IsStopped() const { return Stopped; }
    bool UsesBuffer() const { return Buffer != 0; }
    bool IsAbandoned() const { return !Owned; }
    // The vertices of the last rebuild (reads the buffer object back on the
    // buffer path).
    std::vector<TVertex> ReadVertices() const;
    // Only the water level calls this, when it goes first.
    void DetachWater() { Water = nullptr; }

    bool Emitting = false;
    bool FreeWhenEmpty = false;
    TVec3 Color{1, 1, 1};
    float DriftSpeed = 0;   // m/s, sideways
    float SpreadSpeed = 0;  // m/s, the edges apart
    float Lifetime = 0;     // s of a point
    float TextureStep = 0.1f;
    float Spacing = 1.0f;  // m of horizontal travel between points

private:
    struct TPoint {
        float T = 0;
        float InitialLife = 0;
        float RemainingLife = 0;
        float Alpha = 0;
        TVec3 LeftEdge{};
        TVec3 RightEdge{};
        TVec3 Side{};
        TVec3 SpreadVelocity{};
        TVec3 DriftVelocity{};
        TPoint* Next = nullptr;  // the next older point
    };

    void Start();
    void Stop();
    void AddPoint();
    void BuildVertices(float dt);
    TVertex* MapBuffer();
    void UnmapBuffer();
    void FreePoints();

    int32_t CapDirection = 0;  // -1 while the start cap is made, +1 the end cap
    TRigidBody* Source = nullptr;
    int32_t PointCount = 0;
    int32_t VertexCount = 0;
    GLuint Buffer = 0;
    std::vector<TVertex> Memory;  // the store without buffer objects
    float Travelled = 0;
    TTextureRef Texture;
    TPoint* Newest = nullptr;
    TVec3 FirstEmitPoint{};
    TVec3 SecondEmitPoint{};
    TVec3 LastEmitPosition{};
    bool Stopped = true;
    bool Owned = true;  // false once abandoned
    std::array<TPoint, MaxPoints> Pool{};
    std::vector<TPoint*> FreeList;
    TWaterLevel* Water = nullptr;  // borrowed
};
