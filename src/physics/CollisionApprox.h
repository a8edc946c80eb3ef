// The collision approximation of a scene node: a handful of oriented boxes
// and spheres that approximate its shape, plus hardpoints tested against the
// terrain and the bushes.
//
// An approximation belongs to a rigid body and moves with it, or is static
// (no body). It owns its shape records; it borrows its node, its body and the
// solver (the global PhysicsSolver at creation, which must outlive it). With
// a layer id 0..15 it joins that layer of the solver when created and leaves
// it when destroyed; layer id -1 keeps it out of every layer (a prototype to
// Assign from). Contacts of the responsive layer 0 always have a dynamic A.
// Main thread only: the shape routines share one scratch table.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/SceneObject.h"
#include "core/VectorMath.h"
#include "physics/CollisionShape.h"

class TCollisionCluster;
class TPhysicsSolver;
class TRigidBody;
class TSceneNode;

class TCollisionApprox : public TSceneObject {
public:
    using TCollisionEvent = std::function<void(TCollisionApprox* sender, TCollisionApprox* other, const TVec3& point,
                                               const TVec3& normal, float depth)>;
    using TBushEvent = std::function<void(TCollisionApprox* sender, const TVec3& point, float density)>;

    TCollisionApprox(TSceneNode* node, TRigidBody* body, int layerId);
    ~TCollisionApprox() override;

    // Marks the cached world matrix of every box dirty.
    void TransformChanged() override;

    // A box with its local matrix (rows X, Y, Z axis and centre, node space)
    // and full edge lengths.
    void AddBox(const TMat4& localMatrix, const TVec3& size);
    void AddSphere(const TVec3& centre, float radius);
    void AddHardpoint(const TVec3& point, const TVec3& normal);
    // The bounding sphere of the shapes (hardpoints do not count).
    void ComputeBounds();
    void UpdateWorldCentre();
    // Copies the shapes, hardpoints, bounds, flags and factors of a
    // prototype; the callbacks are not copied.
    void Assign(const TCollisionApprox& prototype);

    bool GetDisableObjectCollision() const { return DisableObjectCollision; }
    void SetDisableObjectCollision(bool flag);
    bool GetGroundCollision() const { return GroundCollision; }
    void SetGroundCollision(bool flag);

    // The hardpoints against the terrain; responsive stores contacts for
    // every hardpoint below it, else the first one answers.
    bool CollideWithGround(bool responsive, TVec3& point, TVec3& normal, float& depth);
    // The first hardpoint in bushes from a random start; responsive brakes
    // the body there.
    bool CollideWithBushes(bool responsive, TVec3& point, float& density);
    bool CollideWith(TCollisionApprox& other, bool responsive, TVec3& point, TVec3& normal, float& depth);
    bool Intersects(TCollisionApprox& other);

    // Wakes sleeping partners (and restarts the sleep count of awake ones
    // while the contact is deeper than 1 cm) and stores the contact with a
    // dynamic A.
    static void AddContactPair(TCollisionApprox* a, TCollisionApprox* b, const TVec3& point, const TVec3& normal,
                               float depth);
    // Wakes the body as a pair contact does and stores a terrain contact;
    // nothing when static.
    void AddGroundContact(const TVec3& point, const TVec3& normal, float depth);

    int GetShapeCount() const { return static_cast<int>(Shapes.size()); }
    TCollisionShape& GetShape(int index) const { return *Shapes[static_cast<size_t>(index)]; }
    int GetHardpointCount() const { return static_cast<int>(Hardpoints.size()); }
    const TCollisionHardpoint& GetHardpoint(int index) const { return Hardpoints[static_cast<size_t>(index)]; }
    // Refreshed by every terrain test.
    const TVec3& GetWorldHardpoint(int index) const { return WorldHardpoints[static_cast<size_t>(index)]; }

    bool NoContacts = false;               // pair hits in layer 0 call back but store no contact
    TCollisionCluster* Cluster = nullptr;  // the cluster of its layer that lists it
    TPhysicsSolver* Solver;
    int LayerId;
    TRigidBody* Body;  // nullptr: static
    bool Static;
    bool DisableGroundCollision = false;
    TBushEvent OnBush;
    TCollisionEvent OnCollision;  // other = nullptr for terrain hits
    float ReflectionFactor = 0.1f;
    float FrictionFactor = 0.5f;
    float BoundingRadius = 0;
    TVec3 BoundingCentre;       // node space
    TVec3 WorldBoundingCentre;  // as of the last UpdateWorldCentre

private:
    friend bool CollideApproximations(TCollisionApprox& a, TCollisionApprox& b, bool responsive, TVec3& point,
                                      TVec3& normal, float& depth);

    bool GroundCollision = false;
    bool DisableObjectCollision = false;
    std::vector<std::unique_ptr<TCollisionShape>> Shapes;  // in the order added
    std::vector<TCollisionHardpoint> Hardpoints;
    std::vector<TVec3> WorldHardpoints;
};

// The narrow phase between two approximations: every shape pair is tested,
// the deepest hit is the result, and in responsive mode every hit stores a
// contact (unless A has NoContacts). Both OnCollision callbacks follow a hit.
bool CollideApproximations(TCollisionApprox& a, TCollisionApprox& b, bool responsive, TVec3& point, TVec3& normal,
                           float& depth);
