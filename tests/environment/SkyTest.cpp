#include "environment/Sky.h"

#include <gtest/gtest.h>

#include "core/EngineError.h"
#include "render/Camera.h"
#include "support/ErrorOf.h"

namespace {

// A camera node's world matrix from its forward axis and height.
TMat4 CameraLooking(const TVec3& right, const TVec3& forward, const TVec3& up, float height)
{
    TMat4 m;
    const TVec3 rows[3] = {right, forward, up};
    for (int r = 0; r < 3; ++r) {
        m.m[r][0] = rows[r].x;
        m.m[r][1] = rows[r].y;
        m.m[r][2] = rows[r].z;
    }
    m.m[3][2] = height;
    return m;
}

}  // namespace

TEST(TSkyTest, TiltFollowsTheCameraHeightAboutItsSideways)
{
    struct TCase {
        const char* Name;
        TMat4 World;
        float FarClip;
        TVec3 Axis;
        float Degrees;
    };
    const TCase cases[] = {
        {"level at sea height", CameraLooking({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 0), 1000, {-1, 0, 0}, 0},
        {"level at the far plane's height", CameraLooking({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 1000), 1000, {-1, 0, 0}, 45},
        // Straight up: Z x forward vanishes, the camera's X axis serves.
        {"straight up", CameraLooking({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 1000), 1000, {1, 0, 0}, 45},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSkyTilt tilt = ComputeSkyTilt(c.World, c.FarClip);
        EXPECT_FLOAT_EQ(c.Axis.x, tilt.Axis.x);
        EXPECT_FLOAT_EQ(c.Axis.y, tilt.Axis.y);
        EXPECT_FLOAT_EQ(c.Axis.z, tilt.Axis.z);
        EXPECT_NEAR(c.Degrees, tilt.Degrees, 1e-4);
    }
}

TEST(TSkyTest, ScaleBringsTheModelToTheFarPlane) { EXPECT_EQ(20.0f, SkyScale(1000.0f, 50.0f)); }

TEST(TSkyTest, RenderWithoutAMeshRaises)
{
    TSky sky;
    TCamera camera(nullptr, "camera");
    EXPECT_EQ("TSkybox.Render: mesh not assigned", ErrorOf<EEngineError>([&] { sky.Render(camera); }));
}
