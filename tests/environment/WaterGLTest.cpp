#include "environment/Water.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <memory>
#include <string>

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "environment/Environment.h"
#include "environment/Ground.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "render/RenderHost.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/MaterialHost.h"
#include "support/TempFolder.h"

namespace {

constexpr int Side = 256;

class TWaterGLTest : public TGLContextTest {
protected:
    TWaterGLTest() : TGLContextTest("Water", Side, Side) {}

    void SetUp() override
    {
        TGLContextTest::SetUp();
        ASSERT_TRUE(GLExt.ARB_shader_objects && GLExt.ARB_multitexture);
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Files = std::make_unique<TFileServices>(demo);
        Files->AddPath(demo + "Data/", false);
        Saved = RenderHost;
        RenderHost = &Host;
    }
    void TearDown() override
    {
        Water.reset();
        RenderHost = Saved;
        Files.reset();
        TGLContextTest::TearDown();
    }

    // A water level with the given [Water] lines, set up with the demo
    // shaders and the colour (200, 100, 50).
    void MakeWater(const std::string& settings)
    {
        Folder.Write("Engine.ini", "[Water]\n" + settings);
        TIniFile ini(Folder.Path("Engine.ini"));
        Water = std::make_unique<TWaterLevel>();
        Water->LoadSettings(ini, Side, Side);
        Water->SetLevel(512, 512, 10);
        Water->SetupShaders("water.vs", "water.fs", 1, 8, nullptr, 0, {200, 100, 50}, {512, 16});
    }

    TTempFolder Folder{"water-gl"};
    TMaterialHost Host;
    IRenderHost* Saved = nullptr;
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TWaterLevel> Water;
};

}  // namespace

TEST_F(TWaterGLTest, ReflectionsOffLeaveOnlyTheRefractionTargetAndAOnePixelDefaultColour)
{
    MakeWater("Reflections=0\nRefractionTextureSize=1024\n");
    EXPECT_EQ(Water->ReflectionTarget, nullptr);
    ASSERT_NE(Water->RefractionTarget, nullptr);
    EXPECT_EQ(Water->RefractionTarget->GetWidth(), Side);
    ASSERT_NE(Water->DefaultReflectionTexture, 0u);
    glBindTexture(GL_TEXTURE_2D, Water->DefaultReflectionTexture);
    GLint width = 0, height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 1);
    EXPECT_EQ(height, 1);
    uint8_t pixel[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[0], 200);
    EXPECT_EQ(pixel[1], 100);
    EXPECT_EQ(pixel[2], 50);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_FLOAT_EQ(Water->DefaultReflectionColor[0], 200 / 255.0f);

    const GLuint texture = Water->DefaultReflectionTexture;
    Water->Clear();
    EXPECT_FALSE(glIsTexture(texture));
    EXPECT_EQ(Water->DefaultReflectionTexture, 0u);
    EXPECT_EQ(Water->WaterProgram, nullptr);
    EXPECT_EQ(Water->QuadList, 0u);
}

TEST_F(TWaterGLTest, ReflectionsOnMakeBothTargetsAndNoDefaultTexture)
{
    MakeWater("Reflections=1\nReflectionTextureSize=512\n");
    ASSERT_NE(Water->ReflectionTarget, nullptr);
    EXPECT_EQ(Water->ReflectionTarget->GetWidth(), Side);
    EXPECT_NE(Water->RefractionTarget, nullptr);
    EXPECT_EQ(Water->DefaultReflectionTexture, 0u);
}

TEST_F(TWaterGLTest, ClipPlanesGoThroughTheHeightOrTheLoweredHeight)
{
    MakeWater("");
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    struct {
        bool apply, keepAbove;
        double nz, d;
    } cases[] = {{false, true, 1, -10}, {false, false, -1, 10}, {true, true, 1, -9}, {true, false, -1, 9}};
    for (const auto& c : cases) {
        if (c.apply)
            Water->ApplyClipPlane(GL_CLIP_PLANE0, c.keepAbove);
        else
            Water->SetClipPlane(GL_CLIP_PLANE0, c.keepAbove);
        GLdouble equation[4] = {};
        glGetClipPlane(GL_CLIP_PLANE0, equation);
        EXPECT_EQ(equation[0], 0.0);
        EXPECT_EQ(equation[1], 0.0);
        EXPECT_NEAR(equation[2], c.nz, 1e-6);
        EXPECT_NEAR(equation[3], c.d, 1e-5) << c.apply << c.keepAbove;
    }
}

TEST_F(TWaterGLTest, AFailingClipPlaneRaisesWithTheGluText)
{
    MakeWater("");
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    const GLenum beyond = GLenum(GL_CLIP_PLANE0 + planes + 100);
    const std::string expected = reinterpret_cast<const char*>(gluErrorString(GL_INVALID_ENUM));
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Water->SetClipPlane(beyond, true); }), expected);
    // An error left over from before is not the clip plane's.
    glEnable(GLenum(0xFFFF));
    EXPECT_NO_THROW(Water->SetClipPlane(GL_CLIP_PLANE0, true));
}

TEST_F(TWaterGLTest, TheSurfacePassLeavesTheStateAsItFoundIt)
{
    MakeWater("BeachBlending=1\n");
    TGround ground;
    glDisable(GL_BLEND);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_DEPTH_TEST);
    Water->Render(ground, TVec3{10, 10, 50}, TVec3{1000, 1000, 1000});
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    GLint unit = 0, program = 0, depthMask = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0_ARB);
    for (int i = 1; i <= 2; ++i) {
        GL.ActiveTextureARB(GLenum(GL_TEXTURE0_ARB + i));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << "unit " << i;
    }
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    glDisable(GL_ALPHA_TEST);
}

TEST_F(TWaterGLTest, BothPassesLeaveTheStateAsTheyFoundItButTheClipPlaneAndTheFogSwitch)
{
    MakeWater("Reflections=1\n");
    TEnvironment environment;
    environment.FogEnabled = false;
    TCamera camera(nullptr, "camera");
    camera.SetLocalPosition(TVec3{100, 100, 30});
    camera.UpdateWorld(true);
    camera.Apply();
    GLfloat modelViewBefore[16], modelViewAfter[16];
    GLint viewportBefore[4], viewportAfter[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewBefore);
    glGetIntegerv(GL_VIEWPORT, viewportBefore);
    glEnable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_LIGHTING);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.25f);

    Water->UpdateTargets(environment, camera);

    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    GLint cullFace = 0, alphaFunc = 0, program = 0, matrixMode = 0;
    GLfloat alphaRef = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cullFace);
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alphaFunc);
    glGetFloatv(GL_ALPHA_TEST_REF, &alphaRef);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(cullFace, GL_BACK);
    EXPECT_EQ(alphaFunc, GL_GREATER);
    EXPECT_FLOAT_EQ(alphaRef, 0.25f);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(matrixMode, GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewAfter);
    glGetIntegerv(GL_VIEWPORT, viewportAfter);
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(modelViewAfter[i], modelViewBefore[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(viewportAfter[i], viewportBefore[i]);
    // The leftovers: the refraction's keep-below plane, and the fog switch on.
    GLdouble left[4] = {}, keepBelow[4] = {};
    glGetClipPlane(GL_CLIP_PLANE0, left);
    Water->SetClipPlane(GL_CLIP_PLANE0, false);
    glGetClipPlane(GL_CLIP_PLANE0, keepBelow);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(left[i], keepBelow[i], 1e-5) << i;
    EXPECT_TRUE(environment.FogEnabled);

    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
}
