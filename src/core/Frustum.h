// The six planes a view sees through, and the culling tests on them.
//
// Pure maths: a frustum is made from a modelview and a projection matrix, so
// the quadtree and the shadows can cull without a camera or a GL context.
// Reading the matrices back from GL is the camera's business (render).
#pragma once

#include "core/VectorMath.h"

// Six planes; a point p is inside a plane when a.p.x + b.p.y + c.p.z + d > 0.
class TFrustum {
public:
    enum { Right, Left, Bottom, Top, Far, Near, PlaneCount };

    TPlane Planes[PlaneCount];

    // The planes of clip = p x (modelView x projection), each normalised.
    void Calculate(const TMat4& modelView, const TMat4& projection);

    // False as soon as one plane has the centre at -radius or further out.
    bool IsSphereVisible(const TVec3& centre, float radius) const;
    // False when all eight corners lie outside (value <= 0) one plane.
    bool IsBoxVisibleXYZ(const TVec3& centre, float hx, float hy, float hz) const;
    bool IsBoxVisible(const TVec3& centre, const TVec3& halfExtent) const;
    bool IsSquareBoxVisible(const TVec3& centre, float halfXY, float halfZ) const;
};
