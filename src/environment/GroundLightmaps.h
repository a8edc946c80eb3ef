// The ground lightmaps: the shadows that static scene objects cast on the
// terrain, baked once per map and race layer on the graphics card and kept in
// a cache file, so that later loads only read them back.
//
// BakeGroundLightmaps makes one TGroundLightmapper for one call. The
// lightmapper borrows the environment (its ground, sun and water level) and,
// through RenderHost, the renderer, the scene quadtree, the texture manager
// and the material folder; it owns its render targets and its two programs
// only while baking. The lightmap textures it makes belong to their tiles
// (TGroundTile::Lightmap) and outlive it.
//
// The cache file (little-endian): int32 N, then per tile with a lightmap
// int32 x index, int32 y index, int32 width, int32 height and width x height
// bytes, rows from the tile's lowest y, each from its lowest x. A bake writes
// it under a temporary name and renames it only once it is whole, so a bake
// cut short leaves no cache behind. Main thread, on the engine's context.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/Frustum.h"
#include "core/ImageFileData.h"
#include "core/VectorMath.h"

class TEnvironment;
class TGraphicObject;
class TGroundTile;
class TIniFile;
class TSceneNode;
class TShaderProgramObject;
class TTextureRenderTarget;

// Engine.ini [Environment] GroundLightMapsUseMipMaps (false),
// GroundLightMapsSize (256) and GroundLightmapperShadowMapSize (1024).
struct TGroundLightmapSettings {
    bool UseMipMaps = false;
    int32_t LightMapSize = 256;
    int32_t ShadowMapSize = 1024;

    // The defaults without an ini.
    static TGroundLightmapSettings Read(const TIniFile* engineIni);
};

// The shadow map size lowered to the largest texture size (0: no limit).
int32_t LimitShadowMapSize(int32_t size, int32_t maxTextureSize);
// 0, 1 when the tile's lowest point is more than 5 above the water, 2 when
// more than 10: its lightmap has the light map size over 2^shift.
int32_t LightmapResolutionShift(const TGroundTile& tile, float waterHeight);
// Whether a static object on this node is baked: never under a rigid body
// (the node or an ancestor carries one); otherwise when it casts no stencil
// shadow of its own, or when the chain suppresses that shadow.
bool IsBakedShadowCaster(const TSceneNode* node, bool castsStencilShadow);
// Whether some sub-object of any level belongs to a shadow-casting sub-model.
bool CastsStencilShadow(const TGraphicObject& object);

class TGroundLightmapper final {
public:
    // The settings from the engine's Engine.ini (nullptr: the defaults).
    TGroundLightmapper(TEnvironment& environment, const TIniFile* engineIni);
    ~TGroundLightmapper();
    TGroundLightmapper(const TGroundLightmapper&) = delete;
    TGroundLightmapper& operator=(const TGroundLightmapper&) = delete;

    // Loads the cache when the file exists, else bakes every tile and
    // writes it; logs the video memory of the lightmaps either way.
    void Run(const std::string& fileName, float intensity);

    // Reads the whole cache; a tile count other than the ground's, or a
    // record outside the tiles, without a size, larger than the light map
    // size or cut short raises EEngineError "TShadowRenderer.LoadLightMaps:
    // file corrupted" before any texture is made.
    void LoadLightMaps(const std::string& fileName);
    // Keeps the red channel of the light target's lower-left corner; a tile
    // that came out all 255 stores nothing and gets no texture.
    void StoreLightMap(std::ostream& file, int32_t i, int32_t j);
    // A texture from the image for tile (i, j), clamped to its edges.
    void UploadLightMap(int32_t i, int32_t j);

    // False, drawing nothing, when no caster stands in the tile's light box.
    bool RenderGroundTileShadowMap(int32_t i, int32_t j);
    void RenderGroundTileLightMap(int32_t i, int32_t j);

    // The targets and programs of a bake; always paired.
    void PrepareRendering(float intensity);
    void ReleaseRendering();
    void CollectShadowCaster(TGraphicObject* object);
    void RenderShadowCasters();
    // Unit 0's texture matrix maps world points into the light box (-1 .. 1).
    void SetShadowTextureMatrix(float r);
    void RestoreShadowTextureMatrix();

    bool UseMipMaps = false;
    int32_t ShadowMapSize = 1024;
    int32_t LightMapSize = 256;
    int64_t VideoMemory = 0;  // bytes of lightmap textures made so far
    int32_t ResolutionShift = 0;
    TImageFileData Image;                 // the current tile's lightmap, 1 byte per pixel
    std::vector<uint8_t> ReadbackBuffer;  // RGB of the whole light target
    bool CastersFound = false;            // the current tile's light box holds a caster
    std::unique_ptr<TTextureRenderTarget> LightTarget;
    std::unique_ptr<TTextureRenderTarget> ShadowTarget;
    std::unique_ptr<TShaderProgramObject> LightProgram;
    std::unique_ptr<TShaderProgramObject> ShadowProgram;
    TMat4 LightView;  // world to light of the current tile
    std::unique_ptr<TFrustum> LightFrustum;

private:
    void Bake(const std::string& fileName, float intensity);
    void LogVideoMemory() const;

    TEnvironment& Environment;
    TGroundLightmapSettings Settings;
};

// One lightmapper runs on the file with the intensity and is freed.
void BakeGroundLightmaps(const std::string& fileName, float intensity, TEnvironment& environment,
                         const TIniFile* engineIni);
