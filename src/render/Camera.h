// The camera through which a frame is seen, and the frustum used for culling.
// A first cut: projection, view and frustum planes, enough for the engine's
// frame and the quadtree; look-at targets and the far-plane override come with
// the rendering work.
//
// A camera is a scene node owned by whoever created it (the scene or the
// game); the engine only borrows the current one. The frustum belongs to its
// camera.
#pragma once

#include "core/SceneNode.h"
#include "core/VectorMath.h"

#include <string>

class TFrustum {
public:
    enum { Right, Left, Bottom, Top, Far, Near, PlaneCount };

    // A point p is inside a plane when a.p.x + b.p.y + c.p.z + d > 0.
    TPlane Planes[PlaneCount];

    // The planes of clip = p x (modelView x projection), each normalised.
    void Calculate(const TMat4& modelView, const TMat4& projection);
    // Calculate from GL's current modelview and projection matrices.
    void UpdateFromGL();

    // False as soon as one plane has the centre at -radius or further out.
    bool IsSphereVisible(const TVec3& centre, float radius) const;
    // False when all eight corners lie outside (value <= 0) one plane.
    bool IsBoxVisibleXYZ(const TVec3& centre, float hx, float hy, float hz) const;
    bool IsBoxVisible(const TVec3& centre, const TVec3& halfExtent) const;
    bool IsSquareBoxVisible(const TVec3& centre, float halfXY, float halfZ) const;
};

// Looks along its node's +Y axis with +Z up.
class TCamera : public TSceneNode {
public:
    TCamera(TSceneNode* parent, const std::string& name);

    TFrustum Frustum;
    float Aspect = 1.0f;
    float NearClip = 1.0f;
    float FarClip = 1000.0f;
    float Fovy = 45.0f;  // vertical field of view, degrees
    bool ProjectionDirty = true;
    TMat4 ProjectionMatrix;
    TMat4 ViewMatrix;       // camera to world, GL axes
    TMat4 ModelViewMatrix;  // its inverse, the matrix loaded into GL

    void SetAspect(float aspect);
    void SetFovy(float degrees);
    void SetNearClip(float distance);
    void SetFarClip(float distance);

    void UpdateProjection();
    // Projection when it changed, then view and frustum from the node's world
    // transform; leaves GL in modelview mode with the view loaded.
    void Apply();
};
