// The sea: one flat water plane at a fixed height over the whole map, with
// its [Water] settings, the lowered plane that the stencil shadows fall onto,
// the animated normal map's offset, and the border tables that close the
// seams between the map and its eight offing copies.
//
// Owned by the graphic environment; it registers itself with the time
// manager it is given (zone 1) and unregisters before it goes. The time
// manager and the normal map's texture are borrowed (the texture through a
// reference). The first water level made is CurrentWaterLevel while it
// lives: wake trails and swashes list themselves with it, and it steps and
// draws them without owning them (it frees only the abandoned trails still
// listed when it goes, which nothing else could reach). Main thread only.
#pragma once

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"
#include "render/ShaderProgram.h"
#include "render/Texture.h"
#include "render/TextureRenderTarget.h"

class TBuoySwash;
class TCamera;
class TEnvironment;
class TFrustum;
class TGraphicObject;
class TGround;
class TGroundTile;
class TIniFile;
class TWaterTrailEmitor;

// One border entry of an offing record: whether a tile was there, and its
// level of detail.
struct TOffingEdge {
    bool Set = false;
    int32_t Level = 0;
};

// Five recorded grids (the map, then the copies at +x, +y, -x, -y), each with
// two borders ([0] left or bottom, [1] right or top) of one entry per tile.
using TOffingEdges = std::vector<std::vector<std::vector<TOffingEdge>>>;

// The largest power of two not above the window's smaller side bounds a
// render target's size.
int32_t ClampWaterTargetSize(int32_t size, int32_t windowWidth, int32_t windowHeight);

// The camera matrix (rows right, up, backward, position) mirrored in the
// plane z = height: a left-handed frame, whose inverse is the reflection's
// view matrix.
TMat4 MirroredCameraMatrix(const TMat4& camera, float height);

// How far under-water objects are looked for: the depth-dependent distance
// when the multiplier is positive, else the constant; plus 10.
float SubmergedObjectReach(float cameraZ, float height, float multiplier, float constant, float maximum);

// Whether an object reaches below the water: its sphere first, then the eight
// corners of its box (centre, world axes, half sizes) in the fixed order.
bool ReachesBelowWater(const TVec3& centre, float radius, const std::array<TVec3, 3>& axes, const TVec3& halfSizes,
                       float height);

class TWaterLevel : public TNonRefInterfacedObject, public IAnimable {
public:
    TWaterLevel();
    ~TWaterLevel() override;
    TWaterLevel(const TWaterLevel&) = delete;
    TWaterLevel& operator=(const TWaterLevel&) = delete;

    // Registers in time zone 1 with it (after leaving the previous one);
    // nullptr only leaves.
    void SetTimeManager(TTimeManager* timeManager);

    // Engine.ini [Water]; the target sizes are clamped to the window, then
    // the refraction target and, with reflections on, the reflection target
    // are made (the GL context must exist).
    void LoadSettings(const TIniFile& ini, int32_t windowWidth, int32_t windowHeight);
    // The lowered height, 0.9 x height, is the stencil shadows' plane.
    void SetLevel(float extentX, float extentY, float height);
    // On: both tables become [5][2][tilesPerSide]; off: both emptied.
    void SetOffing(bool offing, int32_t tilesPerSide);
    // The ground's sizes the shaders need: its world size and the
    // environment's detail texture size.
    struct TShaderGround {
        float WorldSize = 0;
        float DetailSize = 0;
    };
    // The normal map and its animation, the quad list, the three programs
    // (the water program from the given files through the search path, the
    // ground one from the material folder, the objects one through the
    // search path) and, with reflections off, the 1 x 1 default reflection
    // texture of the given colour.
    void SetupShaders(const std::string& vertexFile, const std::string& fragmentFile, float animationSpeed,
                      float repeats, ITexture* normalMap, float frameRate, const std::array<uint8_t, 3>& colorBytes,
                      const TShaderGround& ground);
    // The normal map and how it moves. A texture that animates its frames
    // gets timer 0 at the frame rate; paused becomes false.
    void SetupNormalMap(ITexture* normalMap, float frameRate, float animationSpeed, float repeats);
    void SetPaused(bool paused);
    // Deletes the default reflection texture and the quad list, frees the
    // programs, releases the normal map and empties both offing tables.
    void Clear();

    // The border levels of the selected tiles into record k.
    void RecordOffingEdges(int32_t k, const std::vector<TGroundTile*>& tiles);
    // A copy at (dx, dy) takes over the border levels of the grids next to
    // it: column record c, row record r.
    void MatchOffingEdges(int32_t dx, int32_t dy, int32_t c, int32_t r, const std::vector<TGroundTile*>& tiles) const;

    // The square [0, ExtentX] x [0, ExtentY] at height 0: the quad list once
    // built, else drawn directly.
    void DrawQuad() const;
    void BuildQuadList();
    // The reflection pass (with reflections on) and the refraction pass,
    // each into its target; in copy mode the frame buffer is cleared after.
    void UpdateTargets(TEnvironment& environment, TCamera& camera);
    // The scene mirrored in the water plane, target already bound.
    void RenderReflection(TEnvironment& environment, TCamera& camera);
    // What lies under the water, seen by the camera, target already bound.
    void RenderRefraction(TEnvironment& environment, TCamera& camera);
    // Queues an object of the refraction that reaches below the water.
    void AddSubmergedObject(TGraphicObject* object);
    // The surface over the ground's tiles in water mode (and the offing
    // copies), with the depth test on; nothing without the water program.
    void Render(TGround& ground, const TVec3& cameraPosition, const TVec3& sunPosition);
    // The wake trails (additive) and the buoy swashes (blended), in list
    // order, without depth writes.
    void RenderTrails(bool depthTest);
    void RenderSwashes(bool depthTest);
    // Only the trails and swashes call these, from their constructors and
    // destructors (or Initialize and Finalize); removal is safe while
    // Animate walks the lists.
    void AddTrail(TWaterTrailEmitor* trail);
    void RemoveTrail(TWaterTrailEmitor* trail);
    void AddSwash(TBuoySwash* swash);
    void RemoveSwash(TBuoySwash* swash);
    // Listed, in order; an entry removed during the walk is nullptr until
    // the walk ends.
    const std::vector<TWaterTrailEmitor*>& GetTrails() const { return Trails; }
    const std::vector<TBuoySwash*>& GetSwashes() const { return Swashes; }
    // GL_CLIP_PLANE0 + i through the lowered height, facing up when
    // keepAbove, under the current modelview; no error check.
    void ApplyClipPlane(GLenum plane, bool keepAbove) const;
    // The same through the height; raises EEngineError with the GLU text of
    // the error glClipPlane sets.
    void SetClipPlane(GLenum plane, bool keepAbove) const;

    // IAnimable: the offset advances, then every trail and swash steps;
    // the timer id is ignored.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    bool UseNewTrails = false;
    bool Offing = false;
    TOffingEdges OffingColumnEdges;
    TOffingEdges OffingRowEdges;
    float DepthMultiplier = -1;  // <= 0: the height-dependent depth is off
    float DepthConstant = 0;
    float DepthMaximum = 10000;
    std::array<float, 3> DefaultReflectionColor{1, 1, 1};
    std::array<uint8_t, 3> DefaultReflectionColorBytes{255, 255, 255};
    bool Paused = false;
    int32_t ReflectionTextureSize = 256;
    int32_t RefractionTextureSize = 256;
    TTextureRef NormalMap;
    float NormalMapFrameRate = 0;
    float NormalMapRepeats = 0;
    float AnimationSpeed = 0;
    float AnimationOffset = 0;  // wraps to 0 at 10000
    float ExtentX = 0;
    float ExtentY = 0;
    float Height = 0;
    float LoweredHeight = 0;
    bool BeachBlending = true;
    bool RenderObjectRefraction = true;
    bool Reflections = false;
    int32_t GroundReflectionQualityDecrease = 0;
    float ObjectReflectionsDistance = 100;
    float ObjectReflectionsLodQuality = 0.5f;
    float GroundReflectionsDistance = 1000;
    GLuint DefaultReflectionTexture = 0;
    GLuint QuadList = 0;
    std::unique_ptr<TTextureRenderTarget> RefractionTarget;
    std::unique_ptr<TTextureRenderTarget> ReflectionTarget;  // only with reflections on
    std::unique_ptr<TShaderProgramObject> WaterProgram;
    std::unique_ptr<TShaderProgramObject> GroundUnderwaterProgram;
    std::unique_ptr<TShaderProgramObject> ObjectsUnderwaterProgram;
    // Of "lightPos", "cameraPos", "kMaxDepth", "groundDislocation" and
    // "animOffset" in the water program.
    int LightPosLocation = -1;
    int CameraPosLocation = -1;
    int MaxDepthLocation = -1;
    int GroundDislocationLocation = -1;
    int AnimOffsetLocation = -1;

private:
    IAnimable* AnimatedNormalMap() const;
    void DrawOffing(TGround& ground, const TVec3& cameraPosition);
    void DrawOffingCopy(TGround& ground, const TVec3& cameraPosition, int32_t dx, int32_t dy, int32_t c, int32_t r);
    void PlaneEquation(float height, bool keepAbove, GLdouble equation[4]) const;

    std::unique_ptr<TFrustum> Frustum;       // the water passes' own
    std::vector<TWaterTrailEmitor*> Trails;  // borrowed
    std::vector<TBuoySwash*> Swashes;        // borrowed
    bool Walking = false;                    // Animate is stepping the lists

    TTimeManager* TimeManager = nullptr;  // borrowed
    TAnimableReserved* Reserved = nullptr;
};

// The first water level made, while it lives; nullptr otherwise.
extern TWaterLevel* CurrentWaterLevel;
