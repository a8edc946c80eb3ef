// A participant that ties a point of one body to a point of another body,
// or to a fixed world point, with a spring that turns into a rigid rope
// beyond its maximum length.
//
// It registers with the solver when created and leaves it when destroyed;
// the solver never frees it, the game world does. Both bodies are borrowed
// and must outlive it (or be set to nullptr first). A step allocates
// nothing.
#pragma once

#include "core/VectorMath.h"
#include "physics/PhysicalParticipant.h"

class TRigidBody;

class TSpring : public TPhysicalParticipant {
public:
    TSpring() = default;

    void Apply(double dt) override;

    float MaxLength = 1000;       // beyond it: a rope that holds the ends at this length
    float RestLength = 0;         // within it: no force
    float Stiffness = 4000;       // N/m
    TVec3 PointA;                 // body space of body A
    TVec3 PointB;                 // body space of body B, or a world point without it
    TRigidBody* BodyA = nullptr;  // nullptr: the spring does nothing
    TRigidBody* BodyB = nullptr;  // nullptr: anchored at PointB in the world
};
