// The shape records of a collision approximation.
//
// A TCollisionApprox owns its shapes (spheres and oriented boxes, in node
// space) and its hardpoints. Before each pair test the approximation points
// every shape head at its node's world matrix; the collision routines read it
// from there. A box caches its world matrix (local x node world) and only
// recomputes it after its node moved (Dirty).
#pragma once

#include <cstdint>

#include "core/VectorMath.h"

enum TCollisionShapeKind : uint8_t {
    ckSphere = 0,
    ckBox = 1,
};

struct TCollisionShape {
    explicit TCollisionShape(TCollisionShapeKind kind) : Kind(kind) {}
    virtual ~TCollisionShape() = default;

    TCollisionShapeKind Kind;
    const TMat4* WorldMatrix = nullptr;  // the node's world matrix, borrowed
};

struct TCollisionSphere : TCollisionShape {
    TCollisionSphere() : TCollisionShape(ckSphere) {}

    TVec3 Centre;  // node space
    float Radius = 0;
};

struct TCollisionBox : TCollisionShape {
    TCollisionBox() : TCollisionShape(ckBox) {}

    TMat4 LocalMatrix;  // rows X, Y, Z axis and centre, node space
    bool Dirty = true;  // CachedWorld must be recomputed before use
    TMat4 CachedWorld;  // LocalMatrix x node world matrix
    TVec3 HalfSize;
};

struct TCollisionHardpoint {
    TVec3 Point;   // node space
    TVec3 Normal;  // unit; kept for the shape files, no test reads it
};
