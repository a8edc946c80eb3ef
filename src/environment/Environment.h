// The graphic environment of the engine: everything drawn around the scene's
// objects and the state they share. It owns the heightmap terrain, the water
// level, the sky and the sun's lens flare; it holds the sun light, the fog, the ground's tint and
// three ground textures, the environment cube map of reflective materials and
// the table of the terrain tiles that rise above the water.
//
// One instance, created and owned by the engine before any GL context exists
// and freed with it; Initialize runs once the context exists, the environment
// builder fills it per scene, Clear empties it between scenes. While a ground
// is loaded the physical environment (from the host) borrows it for
// collisions; ReleaseGround takes it back first. The host is borrowed and
// must outlive the environment's use of it; without one the frame passes draw
// only what needs no camera (nothing). Main thread, on the engine's context.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/VectorMath.h"
#include "environment/EnvironmentHost.h"
#include "environment/Ground.h"
#include "environment/LensFlare.h"
#include "environment/Sky.h"
#include "environment/Water.h"
#include "render/RenderHost.h"
#include "render/Texture.h"

// The texture unit of the tiles' lightmaps: after the base texture and one
// or two detail textures.
inline int32_t GroundLightmapUnit(bool secondDetailTexture) { return secondDetailTexture ? 3 : 2; }

// Where the eight offing squares land for a ground of world size s: the
// accumulated translations of RenderOffing, in drawing order.
std::array<TVec3, 8> OffingPositions(float worldSize);

class TEnvironment : public IRenderEnvironment {
public:
    TEnvironment();
    ~TEnvironment() override;
    TEnvironment(const TEnvironment&) = delete;
    TEnvironment& operator=(const TEnvironment&) = delete;

    // Once the context exists: water settings (from Engine.ini, when given,
    // with its targets sized for the window), then fog colour (1, 1, 1, 1),
    // density 0.0001 and GL_EXP. The fog switch stays as it is.
    void Initialize(const TIniFile* engineIni = nullptr, int32_t windowWidth = 0, int32_t windowHeight = 0);

    // The frame passes, in the frame's order. Each draws nothing of what is
    // missing (no camera, no ground tiles, no sky mesh).
    // Water targets, the tiles above the water, the sky.
    void RenderGround();
    // The selected tiles with the ground texture state; then, when asked, the
    // water quad.
    void RenderGroundTiles(bool drawWaterQuad, bool withLightmaps);
    // The depth of the water-clip objects, then the water surface.
    void RenderWater();
    // The flat sea floor on the eight squares around the map.
    void RenderOffing();
    void DrawWaterQuad() { WaterLevel.DrawQuad(); }
    // The lens flare through the host's camera with the last frame time.
    void RenderLensFlare();
    // Base texture on unit 0, detail on 1, second detail on 2 (when there
    // is one), by object-linear texture generation. Always paired.
    void BeginGroundState();
    void EndGroundState();

    // Light 0 from the sun; negate turns all four components round.
    void ApplyLight(bool negate) override;
    // Stores it; the light position becomes (x, y, z, 0).
    void SetSunDirection(const TVec3& direction);
    void SetFogColor(const TVec4& color);
    void SetFogDensity(float density);
    // GL_EXP2 when true, else GL_EXP.
    void SetFogExp2(bool exp2);
    void SetFogEnabled(bool enabled) { FogEnabled = enabled; }
    // GL fog on or off, only while the fog switch is on.
    void EnableFog();
    void DisableFog();

    // Replaces the ground (the old one released first) with one built from
    // the heightmap file (found through the file services), prepared with
    // its cache and given its visibility sets by [Ground] DisablePVS.
    void LoadGround(int32_t tileSize, const std::string& heightmapFileName, float maxHeight, float pixelSize,
                    bool useCache, const std::string& cacheFileName);
    // Which tiles rise above 0.9 x the water height; after ground and water.
    void UpdateTileWaterTable();
    // Logs "Releasing ground" and frees the ground, taking it off the
    // physical environment first.
    void ReleaseGround();
    // Between scenes: the table, textures, cube map, ground, water, sky and
    // flare. Light colours, sun direction and fog values stay.
    void Clear();

    // The tile water table at (x, y); 0 outside it.
    uint8_t TileAboveWater(int32_t x, int32_t y) const;

    // IRenderEnvironment, for the renderer and the stencil shadows.
    TVec3 GetLightDirection() const override { return SunDirection; }
    float GetShadowPlaneHeight() const override { return WaterLevel.LoweredHeight; }
    TVec4& GetSkyColor() override { return Sky.Color; }

    IEnvironmentHost* Host = nullptr;  // borrowed, may be nullptr
    TVec3 GroundColor{1, 1, 1};
    TTextureRef CubeMap;
    TTextureRef DetailTexture;
    TTextureRef SecondDetailTexture;
    TTextureRef BaseGroundTexture;
    TSky Sky;
    TLensFlare LensFlare;
    TVec4 LightPosition{1, 1, 1, 0};  // w 0: a directional light
    TVec3 SunDirection{1, 1, 1};      // towards the sun
    TVec4 DiffuseColor{1, 1, 1, 1};
    TVec4 AmbientColor{0.5f, 0.5f, 0.5f, 1};
    TVec4 SpecularColor{1, 1, 1, 1};
    std::unique_ptr<TGround> Ground;  // nullptr between ReleaseGround and LoadGround
    float DetailSize = 0;
    float SecondDetailSize = 0;
    TWaterLevel WaterLevel;
    bool FogEnabled = false;  // the fog switch
    TVec4 FogColor{1, 1, 1, 1};
    float FogDensity = 0.0001f;
    bool FogExp2 = false;
    int32_t TileWaterTableSize = 0;       // tiles per side of the table
    std::vector<uint8_t> TileWaterTable;  // [x x size + y]: 1 above the water
};
