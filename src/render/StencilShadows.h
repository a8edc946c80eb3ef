// Stencil shadow volumes: the engine's one TStencilShadows draws, after the
// water pass, the volumes of every shadow-casting model instance into the
// stencil buffer and then darkens every pixel whose stencil value is not 0
// with one screen-wide translucent black quad, leaving the stencil at 0.
//
// The engine creates and owns the instance (reached through StencilShadows)
// and initialises it once the GL context exists. The shadow data of the
// instances (ShadowVolume.h) registers here while it lives; the lists only
// borrow it. Engine.ini [Environment]: EnableShadows (true) and
// ShadowsDistance (1000; 0 or less turns shadows off), ShadowVolumeOffset
// (-0.07). While shadows are off nothing is built or drawn.
//
// How an instance gets its shadow: whoever creates a model instance (the
// graphic objects for the scene builder, game objects for their own meshes)
// calls CreateObjectShadowVolumes with the instance (or its main node and its
// mesh);
// the node's world matrix places the volumes, the sub-meshes' CastShadow
// flags choose the triangles. Main thread only.
#pragma once

#include "render/ShadowVolume.h"

#include <GL/gl.h>

#include <vector>

class IRenderEnvironment;
class IRenderableMesh;
class TCamera;
class TGraphicObjectAbstract;
class TIniFile;
class TObjectShadowVolumes;
class TSceneNode;

class TStencilShadows {
public:
    // A second instance raises EEngineError "TStencilShadows.Create:
    // multiple singleton creation. ". Shadows stay off until Initialize.
    TStencilShadows();
    ~TStencilShadows();
    TStencilShadows(const TStencilShadows&) = delete;
    TStencilShadows& operator=(const TStencilShadows&) = delete;

    // After the GL context exists, with the engine's Engine.ini.
    void Initialize(const TIniFile& engineIni);
    // The render host's camera and environment; nothing without either.
    void Render();
    void Render(const TCamera& camera, const IRenderEnvironment& environment);
    // Empties both lists (the scene is being cleared).
    void Clear();

    // The frame's context from a camera and an environment.
    TShadowFrame MakeFrame(const TCamera& camera, const IRenderEnvironment& environment) const;
    // VisibleVolumes := the volumes to draw this frame.
    void SelectVolumes(const TShadowFrame& frame);

    // Kept by TObjectShadowVolumes and TShadowVolume.
    void Register(TObjectShadowVolumes* volumes);
    void Unregister(TObjectShadowVolumes* volumes);
    void Forget(TShadowVolume* volume);

    GLuint QuadList = 0;
    float ShadowVolumeOffset = -0.07f;
    float ShadowsDistance = 1000.0f;
    bool ShadowsDisabled = true;
    std::vector<TShadowVolume*> VisibleVolumes;        // this frame's, borrowed
    std::vector<TObjectShadowVolumes*> ObjectVolumes;  // every live one, borrowed
};

extern TStencilShadows* StencilShadows;

// True when the node or one of its ancestors has a "SuppressShadows"
// parameter that is not Null and is true.
bool ShadowsSuppressed(const TSceneNode* node);

// The shadow data of one model instance: nullptr while shadows are off, when
// the node suppresses shadows or when no sub-mesh of the mesh casts one.
// The result is attached to node (see ShadowVolume.h for who frees it).
TObjectShadowVolumes* CreateObjectShadowVolumes(TSceneNode* node, IRenderableMesh* mesh);
// The same for a model instance: its node and its mesh.
TObjectShadowVolumes* CreateObjectShadowVolumes(const TGraphicObjectAbstract& object);
