// One probe of a floating body: a closed triangle mesh in body space that
// the water cuts every step, giving buoyancy at the centre of the submerged
// volume and the drag of the probe's resistance models.
//
// Owned by its TBuoyObject (never without one). A probe registers with the
// physical environment's water surface (the global PhysicalEnvironment,
// which must exist while probes live) as a candidate wave maker when it is
// made and unregisters when freed. The cut list is sized at load for the
// worst case (two pieces per triangle), so a step allocates nothing. The
// submerged pieces, planes and volumes describe the last step of the body.
#pragma once

#include <cstdint>

#include "core/VectorMath.h"
#include "physics/HullTriangle.h"
#include "physics/WaveMaker.h"

class TBuoyObject;
class TXMLBuoyType;

enum TWaterResistanceType : uint8_t {
    wrDamping = 1,
    wrSimple = 2,
    wrComplex = 3,
};

enum TAirResistanceType : uint8_t {
    arNone = 0,
    arDamping = 1,
    arSimple = 2,
};

class TBuoy : public IWaveMaker {
public:
    // Volumes up to this count as none.
    static constexpr float MinVolume = 0.01f;

    // Reads the probe. A hull whose volume is not above MinVolume (open,
    // too small or wound clockwise) raises EEngineError naming the file and
    // the probe's element. Without an owner: EAssertionFailed "TBuoy.Create:
    // Body must be assigned".
    TBuoy(TBuoyObject* body, const TXMLBuoyType& element);
    // The parameters and the hull of a loaded probe; the cut list starts
    // empty.
    TBuoy(TBuoyObject* body, const TBuoy& source);
    ~TBuoy();
    TBuoy(const TBuoy&) = delete;
    TBuoy& operator=(const TBuoy&) = delete;

    // IWaveMaker.
    float GetSize() const override { return Size; }
    int GetTriangleCount() const override { return static_cast<int>(Triangles.size()); }
    int GetCutTriangleCount() const override { return CutTriangleCount; }
    const TRigidBody& GetRigidBody() const override;

    // The index-th submerged piece of the current step; no range test.
    const THullTriangle& GetTriangle(int index) const { return CutTriangles[static_cast<size_t>(index)]; }

    // The local wave plane of this step, in body space.
    void UpdateWaterPlane();
    // Cuts the hull by the water plane into the cut list.
    void ClipTriangles();
    // The mean of the cut vertices that lie on the water plane.
    void UpdateWaterlinePoint();
    // The volume enclosed by the cut pieces and the waterline point, and its
    // centre; volumes up to MinVolume give 0 and the centre (0, 0, 0).
    float GetSubmergedVolume(TVec3& centre) const;
    // Cuts the hull and pushes it up at the buoyancy centre.
    void ApplyBuoyancy();
    // The probe's water model, then its air model.
    void ApplyResistance();

    TVec3 SubmergedBoxCentre;  // box of the cut vertices (complex model only)
    TVec3 SubmergedBoxSize;
    TVec3 WaterResistanceFactor{0.997f, 0.997f, 0.997f};
    TVec3 AirResistanceFactor{0.3926991f, 1.2f, 0.5f};
    TAirResistanceType AirResistanceType = arNone;
    TWaterResistanceType WaterResistanceType = wrComplex;
    float Size = 0;        // the largest hull box extent
    TPlane WaterPlane;     // body space, normal down: the value is the depth under the surface
    TBuoyObject* Body;     // the owner
    TVec3 FlowVelocity;    // the water's velocity relative to the body, body space
    TVec3 WaterlinePoint;  // reference point of the volume integral
    float WettedArea = 0;  // of the pieces that met a flow (complex model)
    float SubmergedVolume = 0;
    float Volume = 0;          // of the whole hull
    int CutTriangleCount = 0;  // valid entries of CutTriangles
    THullTriangleList Triangles;
    THullTriangleList CutTriangles;  // room for twice the hull
    TVec3 VolumeCentre;
    TVec3 BuoyancyCentre;            // of the submerged volume of the last step
    TVec3 HullSize;                  // the hull box, which always reaches to the body origin
    float FaceAreas[3] = {0, 0, 0};  // box cross-sections across X, Y and Z
    TVec3 HullCentre;

private:
    void ApplyWaterDamping();
    void ApplyWaterSimple();
    void ApplyWaterComplex();
    void ApplyAirDamping();
    void ApplyAirSimple();
    // Velocity and angular velocity of the body scaled component-wise.
    void DampBody(const TVec3& factor);
    // Centre and size of the box around the cut vertices; false without
    // pieces.
    bool CutBox(TVec3& centre, TVec3& size) const;
    void Register();
};
