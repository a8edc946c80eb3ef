// The physics solver: advances every rigid body by one fixed step at a time.
//
// One per process, reached through the global PhysicsSolver; the engine
// creates and owns it and calls Step from its physics steps. The solver owns
// its collision layers (index = layer id, 0..15, layer 0 the responsive one)
// and a table of contacts that starts with room for 128 and doubles when
// full, keeping its room between steps; it borrows the rigid bodies and force
// participants, which register and unregister themselves. A step of a steady
// scene allocates nothing. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "core/VectorMath.h"

class TCollisionApprox;
class TCollisionLayer;
class TPhysicalParticipant;
class TRigidBody;
class TSceneNode;

// A contact found by the last collision detection.
struct TContact {
    TCollisionApprox* A = nullptr;  // always one with a rigid body
    TCollisionApprox* B = nullptr;  // nullptr: the ground
    float Depth = 0;                // metres, >= 0
    TVec3 Normal;                   // unit, the way A must move to leave B
    TVec3 Point;                    // world
};

class TPhysicsSolver {
public:
    static constexpr int InitialContactRoom = 128;
    static constexpr int MaxLayers = 16;

    // With one responsive layer 0.
    TPhysicsSolver();
    ~TPhysicsSolver();
    TPhysicsSolver(const TPhysicsSolver&) = delete;
    TPhysicsSolver& operator=(const TPhysicsSolver&) = delete;

    // Frees every layer (none is left), forgets the contacts, the bodies and
    // the participants without freeing them.
    void Clear();

    // The layer of that id; an id outside the list raises std::out_of_range.
    TCollisionLayer* GetCollisionLayer(int layerId) const;
    int GetCollisionLayerCount() const { return static_cast<int>(Layers.size()); }
    // Creates the layers up to layerId when missing.
    void AddToCollisionLayer(TCollisionApprox* approx, int layerId);
    // Then drops the contacts of the approximation and every empty layer at
    // the end of the list.
    void RemoveFromCollisionLayer(TCollisionApprox* approx, int layerId);
    void RemoveContactsOf(const TCollisionApprox* approx);
    // The table grows when full, so no contact is lost. A contact whose
    // point, normal or depth is not finite is dropped: it would move its
    // nodes by NaN for good.
    void AddContact(TCollisionApprox* a, TCollisionApprox* b, const TVec3& point, const TVec3& normal, float depth);

    // One physics step of dt seconds.
    void Step(double dt);

    // The phases of a step, in Step's order.
    void CorrectPenetrations(float factor);
    void PrepareBodies(double dt);
    void ApplyParticipants(double dt);
    void ResolveContacts();
    void IntegrateBodies(double dt);
    void RunSleepTests();

    int SleepTestCursor = 0;         // the body sleep-tested last; visited cyclically
    int ContactCount = 0;            // valid entries of Contacts, the first ones
    std::vector<TContact> Contacts;  // its size is the room, never less than ContactCount
    std::function<void(double dt)> OnBeforeStep;
    std::function<void(double dt)> OnAfterStep;
    std::vector<TPhysicalParticipant*> Participants;  // borrowed, in creation order
    std::vector<TRigidBody*> Bodies;                  // borrowed, in creation order
    // The engine's current camera, borrowed; the engine keeps it in step with
    // its own. nullptr: there is no camera (the sleep and wake-up tests of
    // the bodies measure against it).
    const TSceneNode* Camera = nullptr;

private:
    std::vector<std::unique_ptr<TCollisionLayer>> Layers;
};

extern TPhysicsSolver* PhysicsSolver;
