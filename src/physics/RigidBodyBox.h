// A rigid body with the inertia of a solid box that feels only gravity: the
// simple loose items of the game world (crates, the bomb under a balloon).
//
// Created on a top-level node and registered with the solver like any rigid
// body. The inertia keeps the pairing of extents that the game's items were
// tuned with: X with Y for the first axis, X with Z for the second, Y with Z
// for the third.
#pragma once

#include "physics/RigidBody.h"

class TRigidBodyBox : public TRigidBody {
public:
    // size: full extents, metres; mass in kg.
    TRigidBodyBox(TSceneNode* node, const TVec3& size, float mass);

    void ApplyForces() override;
};
