// A participant that pushes one rigid body with forces that last a given
// time or until cleared (animals shoved about, depth charges thrown).
//
// It registers with the solver when created and leaves it when destroyed;
// the solver never frees it, the game world does. It owns its force records
// and borrows the body, which must outlive it (or the list is cleared or
// freed first). Adding a force may allocate; a step does not.
#pragma once

#include <vector>

#include "core/VectorMath.h"
#include "physics/PhysicalParticipant.h"

class TRigidBody;

class TForceList : public TPhysicalParticipant {
public:
    // nullptr: the list does nothing.
    explicit TForceList(TRigidBody* body);
    ~TForceList() override;

    // Through the body's centre. A negative duration (seconds) makes the
    // force permanent; any other acts in every step until it is used up,
    // including the step in which it reaches 0 (so 0 acts once).
    void AddForce(const TVec3& force, bool worldSpace, float duration);
    // At a body-space point.
    void AddForceAtPoint(const TVec3& point, const TVec3& force, bool worldSpace, float duration);
    int GetCount() const { return static_cast<int>(Forces.size()); }
    void Clear();
    void Apply(double dt) override;

    struct TForceRecord {
        float Duration = 0;       // seconds left
        bool WorldSpace = false;  // turned into body space when applied
        bool Timed = false;
        bool ThroughCentre = false;
        TVec3 Point;  // body space
        TVec3 Force;
    };

    std::vector<TForceRecord> Forces;  // in insertion order
    TRigidBody* Body;                  // borrowed

private:
    void Add(const TVec3& point, const TVec3& force, bool worldSpace, float duration, bool throughCentre);
};
