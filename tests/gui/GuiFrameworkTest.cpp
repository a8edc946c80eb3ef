#include "gui/GuiFramework.h"

#include "GuiTestRig.h"
#include "gui/Sprite.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <array>

TEST(TGuiFramework, FramesAndTheActiveFrame)
{
    TGuiFramework framework(640, 480);
    ASSERT_EQ(framework.GetFrameCount(), 1);  // one unnamed, active frame
    EXPECT_EQ(framework.GetActiveFrame(), framework.GetFrame(0));

    TGuiFrame* menu = framework.AddFrame("menu", false);
    EXPECT_EQ(framework.GetActiveFrame(), framework.GetFrame(0));
    TGuiFrame* options = framework.AddFrame("options", true);
    EXPECT_EQ(framework.GetActiveFrame(), options);
    framework.SetActiveFrame("menu");
    EXPECT_EQ(framework.GetActiveFrame(), menu);
    framework.SetActiveFrame("Menu");  // names are case-sensitive
    EXPECT_EQ(framework.ActiveFrameIndex, -1);
    EXPECT_EQ(framework.GetActiveFrame(), nullptr);

    framework.Clear();
    EXPECT_EQ(framework.GetFrameCount(), 0);
    EXPECT_EQ(framework.GetActiveFrame(), nullptr);
}

TEST(TGuiFramework, TheFirstFrameworkBecomesCurrentAndClearsItWhenFreed)
{
    SetGuiFramework(nullptr);
    auto first = std::make_unique<TGuiFramework>(640, 480);
    TGuiFramework second(800, 600);
    EXPECT_EQ(GetGuiFramework(), first.get());
    first.reset();
    EXPECT_EQ(GetGuiFramework(), nullptr);
    EXPECT_FLOAT_EQ(SnapX(3.3f), 3.3f);  // no framework: unchanged
}

TEST(TGuiFramework, SnapsToThePixelGridWithTiesToEven)
{
    // 1280 pixels over 640 units: half a unit per pixel.
    GuiTest::TGuiRig rig(1280, 480, 640, 480);
    const struct {
        float Value, X, Y;
    } cases[] = {
        {10.2f, 10.0f, 10.0f},  {10.3f, 10.5f, 10.0f}, {10.25f, 10.0f, 10.0f},  // 20.5 pixels: to the even 20
        {10.75f, 11.0f, 11.0f},  // 21.5 pixels: to 22; 10.75 pixels in y: to 11
        {10.5f, 10.5f, 10.0f},   // 10.5 pixels in y: to the even 10
    };
    for (const auto& c : cases) {
        EXPECT_FLOAT_EQ(SnapX(c.Value), c.X) << c.Value;
        EXPECT_FLOAT_EQ(SnapY(c.Value), c.Y) << c.Value;
    }
}

TEST(TGuiFramework, WithoutAnActiveFrameRenderTouchesNoState)
{
    GuiTest::TGuiRig rig;
    MakeChild<TSprite>(rig.F().GetActiveFrame(), "s");
    rig.F().SetActiveFrame("none");
    std::array<GLfloat, 16> projection{}, before{};
    glGetFloatv(GL_PROJECTION_MATRIX, before.data());
    GLint depthTest = 0;
    glGetIntegerv(GL_DEPTH_TEST, &depthTest);
    glClearStencil(0);
    rig.F().Render();
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    EXPECT_EQ(projection, before);
    GLint depthAfter = 0;
    glGetIntegerv(GL_DEPTH_TEST, &depthAfter);
    EXPECT_EQ(depthAfter, depthTest);

    // Drawing a frame leaves the matrices and the enables as they were too.
    rig.F().SetActiveFrame("");
    glEnable(GL_DEPTH_TEST);
    rig.F().Render();
    glGetFloatv(GL_PROJECTION_MATRIX, projection.data());
    EXPECT_EQ(projection, before);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
