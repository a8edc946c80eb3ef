// Stands in for the water world's graphic environment until that work
// replaces it: light and fog set-up are real, ground, sky, water and lens
// flare draw nothing yet.
//
// Owned by the engine; the lens flare belongs to the environment.
#pragma once

#include "core/VectorMath.h"
#include "render/RenderHost.h"

class TLensFlare {
public:
    // The last pass before the screen effect.
    void Render() {}
};

// The sky's tint; a screen effect may replace R, G and B when it is loaded.
class TSky {
public:
    TVec4 Color{1, 1, 1, 1};
};

// The still water's height and the plane the stencil shadows fall onto, kept
// together: the shadow plane lies a little below the water.
class TWaterLevel {
public:
    float WaterHeight = 0;        // world z of the still water surface
    float ShadowPlaneHeight = 0;  // always 0.9 x WaterHeight

    void SetWaterHeight(float height)
    {
        WaterHeight = height;
        ShadowPlaneHeight = 0.9f * height;
    }
};

class TEnvironment : public IRenderEnvironment {
public:
    TVec4 LightPosition{0, 0, 1, 0};
    TVec3 LightDirection{0, 0, 1};  // from the scene towards the light
    TVec4 LightDiffuse{1, 1, 1, 1};
    TVec4 LightAmbient{0.2f, 0.2f, 0.2f, 1};
    TVec4 LightSpecular{1, 1, 1, 1};
    bool FogEnabled = false;  // the environment's fog is on
    TVec4 FogColor{1, 1, 1, 1};
    float FogDensity = 0.0001f;
    TLensFlare LensFlare;
    TSky Sky;
    TWaterLevel WaterLevel;

    // Once, after the material library exists: fog colour, density and mode.
    void Initialize();
    // First pass of a scene frame: water targets, ground tiles, sky.
    void RenderGround();
    // Light 0 from the environment's light; negate turns the position round.
    void ApplyLight(bool negate) override;
    // A directional light from v.
    void SetLightDirection(const TVec3& v);
    // GL fog on or off, only while the environment's fog is on.
    void EnableFog();
    void DisableFog();
    // The objects clipped by the water, then the water surface.
    void RenderWater();
    // Releases the level's ground, water, sky and lens-flare data.
    void Clear();

    // IRenderEnvironment, for the renderer and the stencil shadows.
    TVec3 GetLightDirection() const override { return LightDirection; }
    float GetShadowPlaneHeight() const override { return WaterLevel.ShadowPlaneHeight; }
    TVec4& GetSkyColor() override { return Sky.Color; }
};
