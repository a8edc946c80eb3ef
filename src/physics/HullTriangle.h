// One triangle of a floating body's hull, and the list type the probes keep
// their hulls and their submerged pieces in.
//
// A plain record of 16 singles. Hulls are listed counter-clockwise seen from
// outside; with that order the stored normal points into the hull (the
// water models rely on it) and the volume integral comes out positive.
#pragma once

#include <vector>

#include "core/VectorMath.h"

struct THullTriangle {
    TVec3 A, B, C;
    TVec3 Normal;    // normalize((C - A) x (B - A)): inwards for a hull wound counter-clockwise
    TVec3 Centroid;  // (A + B + C) / 3
    float Area = 0;  // |(B - A) x (C - A)| / 2
};

using THullTriangleList = std::vector<THullTriangle>;

// A hull triangle with its normal, centroid and area. A degenerate triangle
// has area 0 and a NaN normal, which the water models' comparisons skip.
THullTriangle MakeHullTriangle(const TVec3& a, const TVec3& b, const TVec3& c);

// A submerged piece of a hull triangle: its own three points, centroid and
// area, the hull triangle's normal.
THullTriangle MakeHullPiece(const TVec3& a, const TVec3& b, const TVec3& c, const TVec3& normal);
