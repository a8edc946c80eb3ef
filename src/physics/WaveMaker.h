// What the water surface needs of a buoy to let it raise trail waves.
//
// Every probe of a floating body registers itself with the water surface
// (TWaterSurface::RegisterBuoy) and must unregister before it is freed; the
// surface only borrows it. The buoy implements this interface from its own
// fields.
#pragma once

class TRigidBody;

class IWaveMaker {
public:
    // The largest of the three hull box extents, metres.
    virtual float GetSize() const = 0;
    virtual int GetTriangleCount() const = 0;
    // Submerged pieces of the hull in the current step.
    virtual int GetCutTriangleCount() const = 0;
    // The floating body the probe belongs to, never nullptr.
    virtual const TRigidBody& GetRigidBody() const = 0;

protected:
    virtual ~IWaveMaker() = default;
};
