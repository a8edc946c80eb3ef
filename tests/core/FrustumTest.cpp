#include "core/Frustum.h"

#include <gtest/gtest.h>

namespace {

// Identity matrices make the frustum the cube [-1, 1]^3, so the boundaries
// are exact numbers.
TFrustum UnitCube()
{
    TFrustum frustum;
    frustum.Calculate(TMat4{}, TMat4{});
    return frustum;
}

}  // namespace

TEST(TFrustum, SphereAndBoxAtThePlanes)
{
    const TFrustum cube = UnitCube();
    const float eps = 1e-4f;
    struct TCase {
        TVec3 Centre;
        float Radius;
        bool Visible;
    };
    const TCase spheres[] = {
        {{0, 0, 0}, 0.1f, true},           {{1.5f, 0, 0}, 0.5f, false},   // touches the right plane from outside
        {{1.5f - eps, 0, 0}, 0.5f, true},  {{-1.5f, 0, 0}, 0.5f, false},  // left
        {{0, 1.5f, 0}, 0.5f, false},                                      // top
        {{0, -1.5f + eps, 0}, 0.5f, true},                                // bottom
        {{0, 0, 1.5f}, 0.5f, false},                                      // far
        {{0, 0, -1.5f + eps}, 0.5f, true},                                // near
        {{3, 3, 3}, 0.5f, false},
    };
    for (const TCase& c : spheres)
        EXPECT_EQ(cube.IsSphereVisible(c.Centre, c.Radius), c.Visible)
            << c.Centre.x << " " << c.Centre.y << " " << c.Centre.z << " r " << c.Radius;

    struct TBoxCase {
        TVec3 Centre;
        TVec3 Half;
        bool Visible;
    };
    const TBoxCase boxes[] = {
        {{0, 0, 0}, {0.1f, 0.1f, 0.1f}, true},
        {{1.5f, 0, 0}, {0.5f, 0.1f, 0.1f}, false},  // a face exactly on the plane is outside
        {{1.5f, 0, 0}, {0.5f + eps, 0.1f, 0.1f}, true},
        {{0, 0, -1.5f}, {0.1f, 0.1f, 0.5f}, false},
        {{0, 0, -1.5f}, {0.1f, 0.1f, 0.5f + eps}, true},
        {{0, 0, 0}, {10, 10, 10}, true},  // encloses the whole frustum
    };
    for (const TBoxCase& c : boxes) {
        EXPECT_EQ(cube.IsBoxVisible(c.Centre, c.Half), c.Visible) << c.Centre.x << " " << c.Centre.z;
        EXPECT_EQ(cube.IsBoxVisibleXYZ(c.Centre, c.Half.x, c.Half.y, c.Half.z), c.Visible);
    }
    EXPECT_FALSE(cube.IsSquareBoxVisible(TVec3{0, 1.5f, 0}, 0.5f, 0.1f));
    EXPECT_TRUE(cube.IsSquareBoxVisible(TVec3{0, 1.5f, 0}, 0.5f + eps, 0.1f));
}
