// What the physics asks of the terrain.
//
// The terrain itself belongs to the water world environment; it implements
// this interface and the engine hands it to the physical environment
// (TPhysicalEnvironment::Ground). The physics only borrows it.
#pragma once

#include "core/VectorMath.h"

class IPhysicalGround {
public:
    // The side length E of the terrain square [0, E] x [0, E], metres.
    virtual float GetSideLength() const = 0;
    // The terrain height under (x, y): one grid vertex of the cell without
    // interpolate, else interpolated in the cell; -1 outside the terrain.
    virtual float GetHeight(bool interpolate, float x, float y) const = 0;
    // The interpolated height at (p.x, p.y) when p lies at or below the
    // terrain there, else -1 (also outside the terrain).
    virtual float GetHeightIfBelow(const TVec3& p) const = 0;
    // The unit terrain normal, pointing up, from heights one step away on
    // both axes (step 0: the vertex spacing).
    virtual TVec3 GetNormal(float x, float y, float step) const = 0;

protected:
    ~IPhysicalGround() = default;
};
