#include "render/Camera.h"

#include "MaterialTestSupport.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>

namespace {

struct TFarClipOverrideScope {
    explicit TFarClipOverrideScope(float value) { FarClipOverride = value; }
    ~TFarClipOverrideScope() { FarClipOverride = -1; }
};

TMat4 CurrentMatrix(GLenum which)
{
    TMat4 m;
    glGetFloatv(which, &m.m[0][0]);
    return m;
}

void ExpectMatrixEq(const TMat4& a, const TMat4& b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m[r][c], b.m[r][c]) << r << "," << c;
}

}  // namespace

TEST(TCamera, UpdateFrustumLooksAlongYAndHonoursTheFarClipOverride)
{
    TCamera camera(nullptr, "camera");
    camera.SetFarClip(100);
    camera.RecomputeWorld();
    camera.UpdateFrustum();
    EXPECT_TRUE(camera.Frustum.IsSphereVisible(TVec3{0, 50, 0}, 0.5f));
    EXPECT_TRUE(camera.Frustum.IsSphereVisible(TVec3{0, 50, 15}, 0.5f));  // up is +Z, within 22.5 degrees
    EXPECT_FALSE(camera.Frustum.IsSphereVisible(TVec3{0, 50, 30}, 0.5f));
    EXPECT_FALSE(camera.Frustum.IsSphereVisible(TVec3{0, -5, 0}, 0.5f));
    EXPECT_FALSE(camera.Frustum.IsSphereVisible(TVec3{0, 150, 0}, 0.5f));
    EXPECT_FALSE(camera.Frustum.IsSphereVisible(TVec3{0, 0.5f, 0}, 0.1f));  // before the near plane

    TFarClipOverrideScope override(40);
    EXPECT_EQ(camera.GetFarClip(), 40);
    camera.UpdateFrustum();
    EXPECT_FALSE(camera.Frustum.IsSphereVisible(TVec3{0, 50, 0}, 0.5f));
    EXPECT_TRUE(camera.Frustum.IsSphereVisible(TVec3{0, 30, 0}, 0.5f));
}

TEST(TCamera, AssignTransformTakesACameraSettings)
{
    TCamera source(nullptr, "source");
    source.SetLocalPosition(TVec3{1, 2, 3});
    source.SetFovy(60);
    source.SetNearClip(0.5f);
    source.SetFarClip(300);
    source.SetAspect(2);
    TCamera camera(nullptr, "camera");
    camera.ProjectionDirty = false;
    camera.AssignTransform(source);
    EXPECT_EQ(camera.Fovy, 60);
    EXPECT_EQ(camera.NearClip, 0.5f);
    EXPECT_EQ(camera.FarClip, 300);
    EXPECT_EQ(camera.Aspect, 2);
    EXPECT_TRUE(camera.ProjectionDirty);
    EXPECT_EQ(camera.GetWorldPosition().z, 3);  // the world matrix follows at once

    TSceneNode plain(nullptr, "node");
    plain.SetLocalPosition(TVec3{7, 0, 0});
    camera.AssignTransform(plain);
    EXPECT_EQ(camera.Fovy, 60);
    EXPECT_EQ(camera.GetWorldPosition().x, 7);
}

class TCameraGL : public MaterialTest::TGLTest {};

TEST_F(TCameraGL, ApplyBuildsTheProjectionOnlyWhenSomethingChanged)
{
    TCamera camera(nullptr, "camera");
    EXPECT_EQ(camera.Fovy, 45);
    EXPECT_EQ(camera.Aspect, 1);
    EXPECT_EQ(camera.NearClip, 1);
    EXPECT_EQ(camera.FarClip, 1000);
    camera.Apply();
    EXPECT_NEAR(camera.LodFactor, 0.41421f, 1e-5f);
    EXPECT_EQ(camera.LastFarClip, 1000);
    EXPECT_FALSE(camera.ProjectionDirty);
    const TMat4 expected = Mat4Perspective(45, 1, 1, 1000);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(camera.ProjectionMatrix.m[r][c], expected.m[r][c], 1e-5f);

    // A projection that is not rebuilt stays what GL holds.
    auto clobberProjection = [] {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
    };
    clobberProjection();
    camera.Apply();
    EXPECT_EQ(CurrentMatrix(GL_PROJECTION_MATRIX).m[0][0], 1.0f);

    TFarClipOverrideScope override(800);
    camera.Apply();
    EXPECT_EQ(camera.LastFarClip, 800);
    EXPECT_NE(CurrentMatrix(GL_PROJECTION_MATRIX).m[0][0], 1.0f);
    clobberProjection();
    camera.Apply();
    EXPECT_EQ(CurrentMatrix(GL_PROJECTION_MATRIX).m[0][0], 1.0f);  // 800 again: no rebuild
}

TEST_F(TCameraGL, ApplyLoadsTheViewAndAgreesWithUpdateFrustum)
{
    TCamera camera(nullptr, "camera");
    camera.SetLocalPosition(TVec3{10, 20, 5});
    camera.RotateLocalZ(0.7f);
    camera.Apply();
    ExpectMatrixEq(CurrentMatrix(GL_MODELVIEW_MATRIX), camera.ModelViewMatrix);
    const TFrustum applied = camera.Frustum;
    camera.UpdateFrustum();
    for (int i = 0; i < TFrustum::PlaneCount; ++i) {
        EXPECT_NEAR(applied.Planes[i].x, camera.Frustum.Planes[i].x, 1e-4f) << i;
        EXPECT_NEAR(applied.Planes[i].y, camera.Frustum.Planes[i].y, 1e-4f) << i;
        EXPECT_NEAR(applied.Planes[i].z, camera.Frustum.Planes[i].z, 1e-4f) << i;
        EXPECT_NEAR(applied.Planes[i].d, camera.Frustum.Planes[i].d, 1e-2f) << i;
    }
    // The camera's own forward axis lies inside.
    TVec3 ahead = camera.GetWorldPosition();
    Vec3AddScaled(ahead, camera.GetWorldYAxis(), 50);
    EXPECT_TRUE(applied.IsSphereVisible(ahead, 0.1f));
}

TEST_F(TCameraGL, TargetTurnsTheCameraAndNeverGivesNaN)
{
    TSceneNode target(nullptr, "target");
    TCamera camera(nullptr, "camera");
    camera.Target = &target;
    auto expectAxis = [&](const TVec3& axis, const TVec3& expected) {
        EXPECT_NEAR(axis.x, expected.x, 1e-5f);
        EXPECT_NEAR(axis.y, expected.y, 1e-5f);
        EXPECT_NEAR(axis.z, expected.z, 1e-5f);
    };

    target.SetLocalPosition(TVec3{10, 0, 0});
    camera.Apply();
    expectAxis(camera.GetWorldYAxis(), TVec3{1, 0, 0});
    expectAxis(camera.GetWorldZAxis(), TVec3{0, 0, 1});

    // At the camera's own position: the orientation stays.
    const TMat4 before = camera.LocalMatrix();
    target.SetLocalPosition(TVec3{0, 0, 0});
    camera.Apply();
    ExpectMatrixEq(camera.LocalMatrix(), before);

    // Straight above and straight below.
    for (float z : {25.0f, -25.0f}) {
        SCOPED_TRACE(z);
        target.SetLocalPosition(TVec3{0, 0, z});
        camera.Apply();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) ASSERT_TRUE(std::isfinite(camera.ModelViewMatrix.m[r][c]));
        expectAxis(camera.GetWorldYAxis(), TVec3{0, 0, z > 0 ? 1.0f : -1.0f});
        EXPECT_NEAR(Vec3Length(camera.GetWorldXAxis()), 1, 1e-5f);
        EXPECT_NEAR(Vec3Dot(camera.GetWorldXAxis(), camera.GetWorldZAxis()), 0, 1e-5f);
        EXPECT_TRUE(camera.Frustum.IsSphereVisible(TVec3{0, 0, z}, 0.5f));
    }
}

TEST_F(TCameraGL, RefreshLeavesTheGLMatricesAsTheyWere)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    const TMat4 projection = CurrentMatrix(GL_PROJECTION_MATRIX);
    const TMat4 modelView = CurrentMatrix(GL_MODELVIEW_MATRIX);

    TCamera camera(nullptr, "camera");
    camera.SetLocalPosition(TVec3{0, -10, 0});
    camera.Refresh();
    ExpectMatrixEq(CurrentMatrix(GL_PROJECTION_MATRIX), projection);
    ExpectMatrixEq(CurrentMatrix(GL_MODELVIEW_MATRIX), modelView);
    EXPECT_FALSE(camera.ProjectionDirty);
    EXPECT_NEAR(camera.ProjectionMatrix.m[1][1], Mat4Perspective(45, 1, 1, 1000).m[1][1], 1e-5f);
    EXPECT_TRUE(camera.Frustum.IsSphereVisible(TVec3{0, 0, 0}, 0.5f));
}
