// The camera through which a frame is seen, and the frustum used for culling.
//
// A camera is a scene node owned by whoever created it (the scene builder or
// the game); the engine borrows the current one and applies it at the start
// of every rendered frame. The frustum is part of its camera. The world is
// Z-up; a camera looks along its node's +Y axis with +Z up. The projection is
// rebuilt only when a parameter (or the far-plane override) changed, the view
// every frame. Main thread only.
#pragma once

#include "core/Frustum.h"
#include "core/SceneNode.h"
#include "core/VectorMath.h"

#include <string>

// Calculate from GL's current modelview and projection matrices.
void UpdateFrustumFromGL(TFrustum& frustum);

// Above 0 it replaces every camera's far plane; -1 (off) at start. The
// game's visibility setting writes it.
extern float FarClipOverride;

class TCamera : public TSceneNode {
public:
    TCamera(TSceneNode* parent, const std::string& name);

    float LastFarClip = 0;  // the far plane of the current projection
    TFrustum Frustum;
    float Aspect = 1.0f;
    float NearClip = 1.0f;
    float FarClip = 1000.0f;
    float Fovy = 45.0f;  // vertical field of view, degrees
    bool ProjectionDirty = true;
    TMat4 ProjectionMatrix;        // read back from GL after each projection update
    TMat4 ViewMatrix;              // camera to world, GL axes
    TMat4 ModelViewMatrix;         // its inverse, the matrix loaded into GL
    TSceneNode* Target = nullptr;  // borrowed; looked at every frame when set
    float LodFactor = 0;           // tan(Fovy / 2), after the first projection

    void SetAspect(float aspect);
    void SetFovy(float degrees);
    void SetNearClip(float distance);
    void SetFarClip(float distance);
    // FarClipOverride when it is above 0, else FarClip.
    float GetFarClip() const;

    // The GL projection from the parameters; leaves GL in modelview mode.
    void UpdateProjection();
    // The projection when needed, then view and frustum from the node's
    // transform (turned to the target first); loads the view into GL.
    void Apply();
    // Apply with the projection rebuilt, leaving GL's matrices as they were.
    void Refresh();
    // The frustum from the stored world matrix and the parameters, no GL.
    void UpdateFrustum();

    void GetViewMatrix(TMat4& out) const { out = ViewMatrix; }
    void LoadViewMatrix() const;

    // The source's local matrix, and its projection parameters when it is a
    // camera; then the world matrices of this subtree.
    void AssignTransform(const TSceneNode& source) override;

private:
    // The world matrix, or with a target the local orientation at the world
    // position.
    TMat4 GetCameraMatrix() const;
    void LookAtTarget();
};
