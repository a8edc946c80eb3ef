// The moving body of the physics: a scene object on a top-level scene node,
// whose node it moves and turns.
//
// A body holds mass and inertia, gathers forces and torques in body space
// during a step, integrates with explicit Euler, clamps runaway velocities,
// takes contact impulses and can fall asleep and wake again. It registers
// itself with the solver (the global PhysicsSolver, which must exist) when
// created and leaves it when destroyed; the solver only borrows it. The kinds
// (floating bodies, vehicles) supply the forces in ApplyForces.
//
// Linear velocity is world space, angular velocity, forces and torques body
// space. Since the node is top-level its local matrix is its world placement.
#pragma once

#include <cstdint>

#include "core/SceneObject.h"
#include "core/VectorMath.h"

class TSceneNode;

enum TSleepTest : uint8_t {
    stNone = 0,
    stSlowMovement = 1,
    stCameraFar = 2,
};

enum TWakeUpTest : uint8_t {
    wtCollision = 0,
    wtCollisionOrCameraApproach = 1,
};

class TRigidBody : public TSceneObject {
public:
    // The node must exist and be top-level (no parent, or a TScene).
    explicit TRigidBody(TSceneNode* node);
    ~TRigidBody() override;

    // Takes position and orientation from the node's local matrix.
    void TransformChanged() override;
    // The per-step forces of the kind (AddLocalForce, AddForceAtPoint).
    virtual void ApplyForces() = 0;
    // Nothing when the body is not in the solver.
    virtual void RemoveFromSolver();
    // A body already in the solver raises EEngineError.
    virtual void AddToSolver();
    // Mass, inverse mass, inertia and inverse inertia.
    virtual void AssignParams(const TRigidBody& source);
    // The whole dynamic state; the camera limit and the node stay.
    virtual void Assign(const TRigidBody& source);

    void SetMassAndInertia(const TMat3& inertia, float mass);
    void SetVelocity(const TVec3& v);
    // Waking also restarts the sleep count.
    void SetSleeping(bool sleeping);
    bool InSolver() const;

    TVec3 VectorToLocal(const TVec3& v) const;
    TVec3 VectorToWorld(const TVec3& v) const;
    TVec3 PointToWorld(const TVec3& p) const;
    // The world velocity of a body-space point.
    TVec3 GetPointVelocity(const TVec3& p) const;
    void AddLocalForce(const TVec3& force);
    void AddForceAtPoint(const TVec3& point, const TVec3& force);
    // World impulse at a world point; the point (0, 0, 0) changes only the
    // linear velocity.
    void ApplyImpulse(const TVec3& impulse, const TVec3& point);

    // The force phase and the integration of one step; both also work on a
    // body outside the solver.
    void PrepareInertia(float dt);
    void AccumulateForces(float dt);
    void Integrate(float dt);
    // Infinite, huge and NaN components are brought back to 540 m/s and
    // 25 rad/s at most (NaN to 0).
    void ClampVelocities();
    void SleepTest();
    void WakeUpTest();

    float CameraLimit = 40000;  // squared distance, m^2
    bool SlowDamping = true;
    float VelocityDamping = 1.0f;  // scales the linear velocity every step; 1 = none
    int32_t SleepCounter = 0;      // positive sleep tests since the body last woke
    TSleepTest SleepTestMode = stSlowMovement;
    TWakeUpTest WakeUpTestMode = wtCollisionOrCameraApproach;
    bool Asleep = false;
    TMat4 Orientation;  // transposed local matrix: its 3 x 3 turns world into body vectors
    float StepTime = 0;
    float Speed = 0;
    float InverseMass = 0;
    float Mass = 0;
    TMat3 Inertia;              // body space
    TMat3 InverseInertia;       // body space
    TMat3 WorldInverseInertia;  // of this step
    TVec3 Force;                // body space accumulator
    TVec3 Torque;               // body space accumulator
    TVec3 Position;             // the node's local position
    TVec3 LinearAcceleration;   // world space, of the last integration
    TVec3 AngularAcceleration;  // body space, of the last integration
    TVec3 LinearVelocity;       // world space, m/s
    TVec3 AngularVelocity;      // body space, rad/s
};
