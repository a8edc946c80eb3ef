// Shape-against-shape tests of the narrow phase.
//
// Each routine takes two shape records whose heads already point at their
// nodes' world matrices and answers whether they touch; on a hit it writes
// one contact: a world point, a unit normal (the direction in which the first
// shape must move to separate from the second) and a depth >= 0. Depth may
// also be written on a miss; callers read it only on a hit.
//
// The box routines refresh a dirty box's cached world matrix, and the box-box
// test uses one module-wide scratch table: main thread only, not re-entrant.
// Nothing here allocates.
#pragma once

#include "physics/CollisionShape.h"

bool CollideSpheres(TCollisionSphere& a, TCollisionSphere& b, TVec3& point, TVec3& normal, float& depth);
bool CollideSphereBox(TCollisionSphere& a, TCollisionBox& b, TVec3& point, TVec3& normal, float& depth);
bool CollideBoxSphere(TCollisionBox& a, TCollisionSphere& b, TVec3& point, TVec3& normal, float& depth);
bool CollideBoxes(TCollisionBox& a, TCollisionBox& b, TVec3& point, TVec3& normal, float& depth);

using TCollisionRoutine = bool (*)(TCollisionShape& a, TCollisionShape& b, TVec3& point, TVec3& normal, float& depth);

// Indexed first kind x 2 + second kind: sphere-sphere, sphere-box, box-sphere,
// box-box.
extern const TCollisionRoutine CollisionRoutines[4];

// A sphere's centre in world space: centre x the world 3 x 3 + world position.
TVec3 SphereWorldCentre(const TCollisionSphere& sphere);

// The box's world matrix, recomputed first when the box is dirty.
const TMat4& BoxWorldMatrix(TCollisionBox& box);
