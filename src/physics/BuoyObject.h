// The rigid body of everything that floats: gravity, the buoyancy and drag
// of its probes, anchorage ropes and a hook for the forces of the vehicle
// kinds derived from it (boats, seaplane, torpedoes ...).
//
// Created on a top-level scene node and registered with the solver like any
// rigid body; filled by ReadFromXml (through CreatePhysicalObject) or by
// AssignParams from a loaded prototype. It owns its probes and its ropes.
// The probes register with the water surface of the global
// PhysicalEnvironment, which must exist while the object lives.
// RemoveFromSolver and AddToSolver also unregister and register the probes,
// so they are used in pairs. A step allocates nothing.
#pragma once

#include <memory>
#include <vector>

#include "core/VectorMath.h"
#include "physics/Buoy.h"
#include "physics/RigidBody.h"

class TXMLBuoyObjectType;

// Holds a hull point (body space) within a fixed length of an anchor (world).
struct TAnchorageRope {
    TVec3 Anchor;
    TVec3 HullPoint;
    float Clearance = 0;
    float Length = 0;  // clearance + the distance when the rope was made
};

class TBuoyObject : public TRigidBody {
public:
    explicit TBuoyObject(TSceneNode* node);
    ~TBuoyObject() override;

    // Mass, inertia, probes, probe bounds and water angular damping of a
    // BuoyObject element or one derived from it. A mass that is not a
    // positive finite number raises EEngineError naming the element; a bad
    // probe raises (see TBuoy) and leaves the old probes in place.
    void ReadFromXml(const TXMLBuoyObjectType& element);

    // Gravity, buoyancy, the flat water plane, the vehicle forces, ropes.
    void ApplyForces() override;
    // The probes' resistance and the angular damping; the kinds add theirs.
    virtual void ApplyVehicleForces();
    void RemoveFromSolver() override;
    void AddToSolver() override;
    // Copies a loaded prototype; one that is not a floating body raises
    // EEngineError "TBuoyObject.AssignParams: parameter must be buoy object"
    // (after the mass and inertia were copied).
    void AssignParams(const TRigidBody& source) override;

    // Puts the body upright and at rest floating on still water. A body
    // that cannot float is left alone.
    void Calm();
    // Returns the rope's index.
    int AddAnchorage(const TVec3& hullPoint, const TVec3& anchor, float clearance);
    void ClearAnchorages();
    // No range test.
    TBuoy* GetBuoy(int index) const { return Buoys[static_cast<size_t>(index)].get(); }
    int GetBuoyCount() const { return static_cast<int>(Buoys.size()); }
    // Of the last step.
    float GetSubmergedVolume() const;
    // Of the step before: the water effects tell a hull moving in the water
    // from one lying still by the change.
    float GetPreviousSubmergedVolume() const { return PreviousSubmergedVolume; }
    // The water's flow at a body point, body space; zero without a flow map.
    TVec3 GetFlowAtPoint(const TVec3& point) const;
    // Water drag of a probe's submerged box moving through the water at u
    // (body space), with a drag factor per axis, and half of it as a moment
    // about the centre of buoyancy's x and y.
    void ApplySubmergedBoxDrag(const TBuoy& probe, const TVec3& u, const TVec3& factor);
    // The flat water plane (no waves) that rudders and propellers test.
    void UpdateWaterPlane();
    void ApplyAnchorages();

    std::vector<TAnchorageRope> AnchorageRopes;
    TVec3 ProbeBoundsSize;  // box around every probe's hull box, body space
    TVec3 ProbeBoundsCentre;
    TVec3 AirAngularDamping{0.995f, 0.995f, 0.995f};
    TVec3 WaterAngularDamping{1, 1, 1};
    TPlane WaterPlane;  // flat water, body space, normal down
    float TotalVolume = 0;
    TVec3 UpVector;                             // world +Z in body space, of this step
    std::vector<std::unique_ptr<TBuoy>> Buoys;  // in file order

private:
    float PreviousSubmergedVolume = 0;

    void ComputeProbeBounds();
    // The submerged volume of every probe under flat water at level W with
    // the node where it is now.
    float CalmVolume(float waterLevel);
};
