#include "environment/LensFlare.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include "EnvironmentTestSupport.h"
#include "render/Camera.h"
#include "support/GLContext.h"

using namespace environment_test;

TEST(TLensFlareTest, ElementsTakeTheAtlasFramesRowByRow)
{
    struct TCase {
        int32_t Index, PerRow, Row, Column;
    };
    const TCase cases[] = {{0, 4, 0, 0}, {3, 4, 0, 3}, {4, 4, 1, 0}, {5, 4, 1, 1}, {7, 4, 1, 3}, {2, 1, 2, 0}};
    for (const TCase& c : cases) {
        const TFlareFrame frame = FlareFrame(c.Index, c.PerRow);
        EXPECT_EQ(c.Row, frame.Row) << c.Index << " of " << c.PerRow;
        EXPECT_EQ(c.Column, frame.Column) << c.Index << " of " << c.PerRow;
    }
}

TEST(TLensFlareTest, LeftAndBottomEdgesAreOffScreen)
{
    const int viewport[4] = {10, 20, 100, 50};
    struct TCase {
        double X, Y;
        bool Visible;
    };
    const TCase cases[] = {{10, 40, false}, {60, 20, false},    {10.5, 20.5, true},
                           {110, 70, true}, {110.5, 40, false}, {60, 70.5, false}};
    for (const TCase& c : cases) EXPECT_EQ(c.Visible, FlareOnScreen(c.X, c.Y, viewport)) << c.X << ", " << c.Y;
}

TEST(TLensFlareTest, DepthSampleStaysInsideTheViewport)
{
    const int viewport[4] = {10, 20, 100, 50};
    struct TCase {
        double X, Y;
        int Px, Py;
    };
    // 10 pixels left of the rounded position, clamped near the left edge.
    const TCase cases[] = {{60.4, 40.6, 50, 41}, {14, 30, 10, 30}, {10.5, 70, 10, 69}};
    for (const TCase& c : cases) {
        int px = -1, py = -1;
        FlareDepthSample(c.X, c.Y, viewport, px, py);
        EXPECT_EQ(c.Px, px) << c.X;
        EXPECT_EQ(c.Py, py) << c.Y;
    }
}

// The flare seen by a camera at the origin looking along +Y, Z up.
class TLensFlareGLTest : public TGLContextTest {
protected:
    TLensFlareGLTest() : TGLContextTest("LensFlare", 64, 64) {}

    void SetUp() override
    {
        TGLContextTest::SetUp();
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        gluPerspective(45, 1, 1, 1000);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        gluLookAt(0, 0, 0, 0, 1, 0, 0, 0, 1);
        glClearDepth(1);
        glClear(GL_DEPTH_BUFFER_BIT);
        Flare.Texture = TTextureRef(&Atlas);
        Flare.Disabled = false;
        Flare.FramesPerRow = 4;
        Flare.AddElement(0, 0.1f);
        Flare.AddElement(-1, 0.05f);
    }
    void TearDown() override
    {
        Flare.Clear();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        TGLContextTest::TearDown();
    }
    // A quad 10 m ahead over the whole view, in the depth buffer only.
    void CoverTheView()
    {
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glEnable(GL_DEPTH_TEST);
        glBegin(GL_QUADS);
        glVertex3f(-50, 10, -50);
        glVertex3f(50, 10, -50);
        glVertex3f(50, 10, 50);
        glVertex3f(-50, 10, 50);
        glEnd();
        glDisable(GL_DEPTH_TEST);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }

    TCountedTexture Atlas;
    TLensFlare Flare;
    TCamera Camera{nullptr, "camera"};
};

TEST_F(TLensFlareGLTest, FadeMovesAtSevenPerSecondWithoutClamping)
{
    Flare.SetSunPosition(TVec3{0, 900, 0});
    Flare.Fade = 0;
    Flare.Render(Camera, 0.1f, false);
    EXPECT_FLOAT_EQ(0.7f, Flare.Fade);
    Flare.Render(Camera, 0.1f, false);
    EXPECT_FLOAT_EQ(1.4f, Flare.Fade);  // overshoots, is not clamped
    Flare.Render(Camera, 0.1f, false);
    EXPECT_FLOAT_EQ(1.4f, Flare.Fade);  // at or above 1 it stays
}

TEST_F(TLensFlareGLTest, ASunCoveredAtTheSampledPixelFadesOut)
{
    Flare.SetSunPosition(TVec3{0, 900, 0});
    CoverTheView();
    Flare.Fade = 1;
    Flare.Render(Camera, 0.1f, false);
    EXPECT_FLOAT_EQ(0.3f, Flare.Fade);
    Flare.Render(Camera, 0.1f, false);
    EXPECT_FLOAT_EQ(-0.4f, Flare.Fade);
    Flare.Render(Camera, 0.1f, false);
    EXPECT_FLOAT_EQ(-0.4f, Flare.Fade);  // faded out: nothing more happens
}

TEST_F(TLensFlareGLTest, ASunBehindTheCameraLeavesTheFadeAlone)
{
    Flare.SetSunPosition(TVec3{0, -900, 100});
    Flare.Fade = 0.5f;
    Flare.Render(Camera, 0.1f, false);
    EXPECT_EQ(0.5f, Flare.Fade);
}

TEST_F(TLensFlareGLTest, ASunOutsideTheViewFadesOut)
{
    Flare.SetSunPosition(TVec3{900, 100, 0});
    Flare.Fade = 0.5f;
    Flare.Render(Camera, 0.1f, false);
    EXPECT_FLOAT_EQ(-0.2f, Flare.Fade);
}

TEST_F(TLensFlareGLTest, ClearDisablesAndLetsTheAtlasGo)
{
    ASSERT_EQ(1, Atlas.References);
    Flare.Clear();
    EXPECT_TRUE(Flare.Disabled);
    EXPECT_EQ(0, Atlas.References);
    EXPECT_TRUE(Flare.Elements.empty());
    Flare.Fade = 0.5f;
    Flare.SetSunPosition(TVec3{0, 900, 0});
    Flare.Render(Camera, 0.1f, false);
    EXPECT_EQ(0.5f, Flare.Fade);
}
