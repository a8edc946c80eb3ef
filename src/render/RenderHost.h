// What rendering, and the floors that draw through it, ask of the program
// that runs them.
//
// Rendering sits below the engine object and the water world's environment,
// so it does not see them: the engine fills IRenderHost and installs itself
// as RenderHost for its lifetime; the environment fills IRenderEnvironment.
// Every query is answered anew at each use, so a camera, quadtree or
// environment swapped between frames is seen at the next one. Without a host
// (a unit tested alone) RenderHost is nullptr and each user says what it does
// then. Everything handed out is borrowed; main thread only.
#pragma once

#include "core/VectorMath.h"

#include <string>

class TCamera;
class TGraphicRenderer;
class TPlatformWindow;
class TQuadtreeScene;
class TTextureManager;

// The environment's part in a frame: the light and the shadow plane.
class IRenderEnvironment {
public:
    // Light 0 from the environment's light; negate turns the position round.
    virtual void ApplyLight(bool negate) = 0;
    // From the scene towards the light.
    virtual TVec3 GetLightDirection() const = 0;
    // World z of the plane the stencil shadows fall onto.
    virtual float GetShadowPlaneHeight() const = 0;
    // The sky's tint; a screen effect may replace R, G and B.
    virtual TVec4& GetSkyColor() = 0;

protected:
    virtual ~IRenderEnvironment() = default;
};

class IRenderHost {
public:
    // Each may be nullptr: no camera, no scene quadtree or environment yet.
    virtual TCamera* GetCamera() const = 0;
    virtual TQuadtreeScene* GetQuadtree() const = 0;
    virtual IRenderEnvironment* GetRenderEnvironment() const = 0;
    virtual TTextureManager* GetTextureManager() const = 0;
    virtual TGraphicRenderer* GetRenderer() const = 0;
    virtual TPlatformWindow* GetWindow() const = 0;
    // The folder that material and screen-effect files name shaders under.
    virtual const std::string& GetMaterialPath() const = 0;

protected:
    virtual ~IRenderHost() = default;
};

// The engine while it exists, else nullptr.
extern IRenderHost* RenderHost;
