#include "core/Frustum.h"

namespace {

// Plane coefficient r is C[r][3] + sign x C[r][column].
TPlane PlaneFromColumns(const TMat4& c, int column, float sign)
{
    TPlane p{c.m[0][3] + sign * c.m[0][column], c.m[1][3] + sign * c.m[1][column], c.m[2][3] + sign * c.m[2][column],
             c.m[3][3] + sign * c.m[3][column]};
    PlaneNormalizeInPlace(p);
    return p;
}

}  // namespace

// TFrustum --------------------------------------------------------------------------------

void TFrustum::Calculate(const TMat4& modelView, const TMat4& projection)
{
    TMat4 c;
    Mat4Multiply(modelView, projection, c);
    Planes[Right] = PlaneFromColumns(c, 0, -1);
    Planes[Left] = PlaneFromColumns(c, 0, 1);
    Planes[Bottom] = PlaneFromColumns(c, 1, 1);
    Planes[Top] = PlaneFromColumns(c, 1, -1);
    Planes[Far] = PlaneFromColumns(c, 2, -1);
    Planes[Near] = PlaneFromColumns(c, 2, 1);
}

bool TFrustum::IsSphereVisible(const TVec3& centre, float radius) const
{
    for (const TPlane& plane : Planes)
        if (PlaneEvaluate(plane, centre) <= -radius) return false;
    return true;
}

bool TFrustum::IsBoxVisibleXYZ(const TVec3& centre, float hx, float hy, float hz) const
{
    for (const TPlane& plane : Planes) {
        bool inside = false;
        // Corner 0 is the all-minus corner.
        for (int corner = 0; corner < 8 && !inside; ++corner) {
            const TVec3 p{centre.x + ((corner & 1) ? hx : -hx), centre.y + ((corner & 2) ? hy : -hy),
                          centre.z + ((corner & 4) ? hz : -hz)};
            inside = PlaneEvaluate(plane, p) > 0;
        }
        if (!inside) return false;
    }
    return true;
}

bool TFrustum::IsBoxVisible(const TVec3& centre, const TVec3& halfExtent) const
{
    return IsBoxVisibleXYZ(centre, halfExtent.x, halfExtent.y, halfExtent.z);
}

bool TFrustum::IsSquareBoxVisible(const TVec3& centre, float halfXY, float halfZ) const
{
    return IsBoxVisibleXYZ(centre, halfXY, halfXY, halfZ);
}
