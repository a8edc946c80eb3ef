#include "render/PostProductionEffect.h"

#include "EffectsTestSupport.h"
#include "core/EngineError.h"
#include "render/ScreenEffectFormat.h"
#include "render/ShaderProgram.h"
#include "render/TextureManager.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using EffectsTest::Near;
using EffectsTest::ReadRGB;
using EffectsTest::TFlagsGuard;
using EffectsTest::TRGB;
using EffectsTest::WindowHeight;
using EffectsTest::WindowWidth;

const std::string FixtureDir = std::string(SEAWAY_FIXTURES_DIR) + "/effects/";

TScreenEffectHost FixtureHost(TVec4* sky = nullptr)
{
    TScreenEffectHost host;
    host.MaterialPath = FixtureDir;
    host.SkyColor = sky;
    return host;
}

// One Pass element with a fixture fragment shader.
std::string Pass(const std::string& fragment, const std::string& attributes = "", const std::string& blend = "",
                 const std::string& uniforms = "")
{
    return "<Pass " + attributes + ">" + (blend.empty() ? "" : "<BlendMode>" + blend + "</BlendMode>") +
           "<Shader><VertexProgram>Screen.vert</VertexProgram><FragmentProgram>" + fragment + "</FragmentProgram>" +
           uniforms + "</Shader></Pass>";
}

std::string Effect(const std::string& passes, const std::string& colorMode = "rgb")
{
    return "<?xml version=\"1.0\"?><ScreenEffect ColorMode=\"" + colorMode + "\">" + passes + "</ScreenEffect>";
}

class TPostProductionEffectGL : public EffectsTest::TEffectsGLTest {
protected:
    std::unique_ptr<TPostProductionEffect> Load(const std::string& xml, TVec4* sky = nullptr)
    {
        Folder.Write("Effect.xml", xml);
        return std::make_unique<TPostProductionEffect>(Folder.Root + "Effect.xml", FixtureHost(sky));
    }

    // Left half red, right half a blue, depth and stencil cleared.
    static void DrawFrame()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_DEPTH_TEST);
        glBegin(GL_QUADS);
        glColor3ub(255, 0, 0);
        glVertex2f(-1, -1);
        glVertex2f(0, -1);
        glVertex2f(0, 1);
        glVertex2f(-1, 1);
        glColor3ub(0, 64, 200);
        glVertex2f(0, -1);
        glVertex2f(1, -1);
        glVertex2f(1, 1);
        glVertex2f(0, 1);
        glEnd();
        glColor4f(1, 1, 1, 1);
    }

    TTempFolder Folder{"effects"};
};

TEST(TPostProductionEffect, TextureSizeCoversTheClientArea)
{
    const int cases[][3] = {{1024, 768, 1024}, {800, 600, 1024}, {160, 120, 256},
                            {64, 64, 64},      {1, 1, 1},        {1280, 720, 2048}};
    for (const auto& c : cases) EXPECT_EQ(ScreenEffectTextureSize(c[0], c[1]), c[2]) << c[0] << "x" << c[1];
}

TEST_F(TPostProductionEffectGL, TexturesQuadAndTextureDivViewportFollowTheClientArea)
{
    struct TCase {
        int Width, Height, Size;
        float U, V;
    };
    const TCase cases[] = {{1024, 768, 1024, 1.0f, 0.75f}, {800, 600, 1024, 0.78125f, 0.5859375f}};
    for (const TCase& c : cases) {
        glViewport(0, 0, c.Width, c.Height);
        const auto effect = Load(Effect(Pass("Uniforms.frag")));
        EXPECT_EQ(effect->GetTextureSize(), c.Size);
        EXPECT_EQ(effect->GetQuadTexCoord().x, c.U);
        EXPECT_EQ(effect->GetQuadTexCoord().y, c.V);
        TShaderProgramObject& program = *effect->GetPass(0)->ShaderProgram;
        float ratio[4] = {0, 0, 0, 0};
        GL.GetUniformfvARB(program.ProgramHandle, program.GetUniformLocation("TextureDivViewport"), ratio);
        EXPECT_FLOAT_EQ(ratio[0], float(c.Size) / float(c.Width));
        EXPECT_FLOAT_EQ(ratio[1], float(c.Size) / float(c.Height));
    }
}

TEST_F(TPostProductionEffectGL, ReadsPassesUniformsAndTheSkyColour)
{
    TVec4 sky{0.1f, 0.2f, 0.3f, 0.4f};
    const auto effect = std::make_unique<TPostProductionEffect>(FixtureDir + "Uniforms.xml", FixtureHost(&sky));
    // Only the green given: the others stay.
    EXPECT_EQ(sky.x, 0.1f);
    EXPECT_EQ(sky.y, 0.25f);
    EXPECT_EQ(sky.z, 0.3f);
    EXPECT_EQ(sky.w, 0.4f);
    EXPECT_EQ(effect->GetColorFormat(), GLenum(GL_RGBA));
    ASSERT_EQ(effect->GetPassCount(), 2);

    const TPostProductionEffectPass& values = *effect->GetPass(0);
    EXPECT_EQ(values.Name, "values");
    EXPECT_TRUE(values.UseOldBkgnd);
    EXPECT_FALSE(values.Disabled);
    EXPECT_TRUE(values.Blending);  // "Additive" with a capital
    EXPECT_EQ(values.SrcFactor, GLenum(GL_ONE));
    EXPECT_EQ(values.DstFactor, GLenum(GL_ONE));
    const TPostProductionEffectPass& plain = *effect->GetPass(1);
    EXPECT_EQ(plain.Name, "");
    EXPECT_FALSE(plain.UseOldBkgnd);
    EXPECT_FALSE(plain.Blending);  // "add" is no mode
    EXPECT_EQ(effect->FindPass("values"), effect->GetPass(0));
    EXPECT_EQ(effect->FindPass("nitro"), nullptr);

    const TShaderProgramObject& program = *values.ShaderProgram;
    const auto read = [&](const char* name) {
        std::vector<float> v(4, -99);
        GL.GetUniformfvARB(program.ProgramHandle, program.GetUniformLocation(name), v.data());
        return v;
    };
    const std::vector<float> onlyB = read("OnlyB");
    EXPECT_EQ((std::vector<float>{onlyB[0], onlyB[1], onlyB[2]}), (std::vector<float>{0, 0, 0.5f}));
    EXPECT_EQ(read("Four"), (std::vector<float>{1, 2, 3, 4}));
    const std::vector<float> pair = read("Pair");
    EXPECT_EQ((std::vector<float>{pair[0], pair[1]}), (std::vector<float>{7, -3}));
    EXPECT_EQ(read("Single")[0], 5);
}

TEST(TPostProductionEffect, BlendModes)
{
    struct TCase {
        const char* Name;
        bool Blending;
        GLenum Src, Dst;
    };
    const TCase cases[] = {
        {"transparency", true, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {"additive", true, GL_ONE, GL_ONE},
        {"additivealpha", true, GL_SRC_ALPHA, GL_ONE},
        {"multiply", true, GL_ZERO, GL_SRC_COLOR},
        {"add", false, 0, 0},
        {"", false, 0, 0},
    };
    for (const TCase& c : cases) {
        GLenum src = 0, dst = 0;
        EXPECT_EQ(ParseBlendMode(c.Name, src, dst), c.Blending) << c.Name;
        EXPECT_EQ(src, c.Src) << c.Name;
        EXPECT_EQ(dst, c.Dst) << c.Name;
    }
}

TEST_F(TPostProductionEffectGL, LoadErrors)
{
    struct TCase {
        const char* What;
        std::string Xml;
        std::string Message;  // the start of it
        bool Assertion;
    };
    const TCase cases[] = {
        {"colour mode", Effect(Pass("Copy.frag"), "rgb8"),
         "TPostProductionEffect.Create: invalid color mode rgb8, must be rgb or rgba (" + Folder.Root + "Effect.xml)",
         false},
        {"no colour mode", "<ScreenEffect>" + Pass("Copy.frag") + "</ScreenEffect>", Folder.Root + "Effect.xml", false},
        {"root", "<ScreenEffects ColorMode=\"rgb\"/>", Folder.Root + "Effect.xml: root element is <ScreenEffects>",
         false},
        {"malformed", "<ScreenEffect ColorMode=\"rgb\"><Pass>", Folder.Root + "Effect.xml: XML error", false},
        {"no shader", Effect("<Pass Name=\"x\"/>"), Folder.Root + "Effect.xml", false},
        {"missing shader file", Effect(Pass("Missing.frag")), "File not found: ", false},
        {"component twice", Effect(Pass("Constant.frag", "", "", "<Uniformf Name=\"Colour\" R=\"1\" X=\"1\"/>")),
         "TPostProductionEffectPass.Create: uniform Colour gives both R and X (" + Folder.Root + "Effect.xml: ", false},
        {"bad number", Effect(Pass("Constant.frag", "", "", "<Uniformf Name=\"Colour\" R=\"1,5\"/>")),
         Folder.Root + "Effect.xml", false},
    };
    for (const TCase& c : cases) {
        TVec4 sky{1, 1, 1, 1};
        try {
            Load(c.Xml, &sky);
            ADD_FAILURE() << c.What << ": no error";
        } catch (const EAssertionFailed& e) {
            EXPECT_TRUE(c.Assertion) << c.What << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << c.What << ": " << e.what();
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(c.Assertion) << c.What << ": " << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << c.What << ": " << e.what();
        }
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    // A refused colour mode leaves the sky as it was.
    TVec4 sky{1, 1, 1, 1};
    Folder.Write("Sky.xml", "<ScreenEffect ColorMode=\"rgb8\" SkyR=\"0.5\"/>");
    EXPECT_THROW(TPostProductionEffect(Folder.Root + "Sky.xml", FixtureHost(&sky)), EEngineError);
    EXPECT_EQ(sky.x, 1.0f);
    EXPECT_THROW(TPostProductionEffect(Folder.Root + "None.xml", FixtureHost()), std::runtime_error);
}

// The frame after the effect, at a point of each half.
struct TChain {
    const char* What;
    std::string Passes;
    TRGB Left, Right;
};

TEST_F(TPostProductionEffectGL, PassesAccumulateAndTheLastDrawsOnTheScreen)
{
    const TRGB red{255, 0, 0}, blue{0, 64, 200};
    const TRGB redInverted{0, 255, 255}, blueInverted{255, 191, 55};
    const std::string addGrey =
        Pass("Constant.frag", "", "additive", "<Uniformf Name=\"Colour\" R=\"0.2\" G=\"0.2\" B=\"0.2\" A=\"1\"/>");
    const TChain chains[] = {
        {"invert, copy", Pass("Invert.frag") + Pass("Copy.frag"), redInverted, blueInverted},
        {"invert alone", Pass("Invert.frag"), redInverted, blueInverted},
        {"invert alone over the old background", Pass("Invert.frag", "UseOldBkgnd=\"True\""), redInverted,
         blueInverted},
        {"invert twice, copy", Pass("Invert.frag") + Pass("Invert.frag") + Pass("Copy.frag"), red, blue},
        // A blended pass adds to what the passes before made.
        {"invert, add grey, copy", Pass("Invert.frag") + addGrey + Pass("Copy.frag"), TRGB{51, 255, 255},
         TRGB{255, 242, 106}},
        // The first pass goes to the screen, which then feeds the next.
        {"invert on the screen, copy", Pass("Invert.frag", "UseOldBkgnd=\"True\"") + Pass("Copy.frag"), redInverted,
         blueInverted},
        {"invert, disabled invert", Pass("Invert.frag") + Pass("Invert.frag", "Name=\"off\""), redInverted,
         blueInverted},
    };
    TFlagsGuard flags;
    const bool framebuffers[] = {true, false};
    for (bool framebuffer : framebuffers) {
        GLExt.EXT_framebuffer_object = framebuffer;
        for (const TChain& chain : chains) {
            const auto effect = Load(Effect(chain.Passes));
            ASSERT_EQ(effect->UsesFramebuffers(), framebuffer);
            if (TPostProductionEffectPass* off = effect->FindPass("off")) off->Disabled = true;
            DrawFrame();
            effect->Render();
            EffectsTest::SaveFrame(std::string("effect-") + (framebuffer ? "fbo-" : "copy-") + chain.What);
            const TRGB left = ReadRGB(WindowWidth / 4, WindowHeight / 2);
            const TRGB right = ReadRGB(3 * WindowWidth / 4, WindowHeight / 2);
            EXPECT_TRUE(Near(left, chain.Left))
                << (framebuffer ? "fbo " : "copy ") << chain.What << ": " << EffectsTest::ToString(left);
            EXPECT_TRUE(Near(right, chain.Right))
                << (framebuffer ? "fbo " : "copy ") << chain.What << ": " << EffectsTest::ToString(right);
            EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << chain.What;
        }
    }
}

TEST_F(TPostProductionEffectGL, TextureMapsAreBoundAfterTheFrame)
{
    TTextureManager textures;
    TScreenEffectHost host = FixtureHost();
    host.TextureManager = &textures;
    Folder.Write("Effect.xml",
                 Effect("<Pass><TextureMap>" + std::string(SEAWAY_FIXTURES_DIR) +
                        "/images/grey.jpg</TextureMap><Shader><VertexProgram>Screen.vert</VertexProgram>"
                        "<FragmentProgram>Map.frag</FragmentProgram><Uniformi Name=\"ScreenMap\" X=\"0\"/>"
                        "<Uniformi Name=\"Map\" X=\"1\"/></Shader></Pass>"));
    {
        TPostProductionEffect effect(Folder.Root + "Effect.xml", host);
        ASSERT_EQ(effect.GetPass(0)->TextureMaps.size(), 1u);
        DrawFrame();
        effect.Render();
        // grey.jpg is 40 on its left half: the frame times 40 / 255.
        const TRGB left = ReadRGB(WindowWidth / 4, WindowHeight / 2);
        const TRGB right = ReadRGB(3 * WindowWidth / 4, WindowHeight / 2);
        EXPECT_TRUE(Near(left, TRGB{40, 0, 0}, 4)) << EffectsTest::ToString(left);
        EXPECT_TRUE(Near(right, TRGB{0, 10, 31}, 4)) << EffectsTest::ToString(right);
    }
    // Without a texture manager a pass with maps cannot load.
    EXPECT_THROW(TPostProductionEffect(Folder.Root + "Effect.xml", FixtureHost()), EEngineError);
}

TEST_F(TPostProductionEffectGL, AllPassesDisabledLeavesTheFrame)
{
    const auto effect = Load(Effect(Pass("Invert.frag", "Name=\"a\"") + Pass("Invert.frag", "Name=\"b\"")));
    effect->FindPass("a")->Disabled = true;
    effect->FindPass("b")->Disabled = true;
    DrawFrame();
    effect->Render();
    EXPECT_TRUE(Near(ReadRGB(WindowWidth / 4, WindowHeight / 2), TRGB{255, 0, 0}));
    // Without any pass at all, too.
    TPostProductionEffect empty;
    empty.Render();
    EXPECT_TRUE(Near(ReadRGB(WindowWidth / 4, WindowHeight / 2), TRGB{255, 0, 0}));
}

TEST_F(TPostProductionEffectGL, TexturesAreRebuiltWhenTheClientAreaGrows)
{
    glViewport(0, 0, 40, 30);
    const auto effect = Load(Effect(Pass("Invert.frag") + Pass("Copy.frag")));
    ASSERT_EQ(effect->GetTextureSize(), 64);
    glViewport(0, 0, WindowWidth, WindowHeight);
    DrawFrame();
    effect->Render();
    EXPECT_EQ(effect->GetTextureSize(), 256);
    EXPECT_EQ(effect->GetClientWidth(), WindowWidth);
    EXPECT_EQ(effect->GetQuadTexCoord().x, float(WindowWidth) / 256.0f);
    // The whole frame is inverted, also beyond the size it was made for.
    EXPECT_TRUE(Near(ReadRGB(WindowWidth - 5, WindowHeight - 5), TRGB{255, 191, 55}))
        << EffectsTest::ToString(ReadRGB(WindowWidth - 5, WindowHeight - 5));
    EXPECT_TRUE(Near(ReadRGB(5, 5), TRGB{0, 255, 255}));
}

TEST_F(TPostProductionEffectGL, DemoWorldEffectChangesTheFrameAndHasANitroPass)
{
    TScreenEffectHost host;
    host.MaterialPath = std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Data/";
    TVec4 sky{1, 1, 1, 1};
    host.SkyColor = &sky;
    TPostProductionEffect effect(host.MaterialPath + "PostProcessing.xml", host);
    ASSERT_NE(effect.FindPass("nitro"), nullptr);
    EXPECT_LT(sky.x, 1.0f);
    // The replay cameras' passes are on only during a replay shot.
    for (int i = 0; i < effect.GetPassCount(); ++i)
        if (effect.GetPass(i)->Name.starts_with("ct")) effect.GetPass(i)->Disabled = true;
    const struct {
        bool Nitro;
        const char* Name;
    } runs[] = {{false, "demo-grade"}, {true, "demo-grade-nitro"}};
    for (const auto& run : runs) {
        effect.FindPass("nitro")->Disabled = !run.Nitro;
        DrawFrame();
        effect.Render();
        EffectsTest::SaveFrame(run.Name);
        // Graded: warmer red, corners darker than the middle of each half.
        const TRGB middle = ReadRGB(WindowWidth / 4, WindowHeight / 2);
        const TRGB corner = ReadRGB(2, 2);
        EXPECT_GT(middle.R, 200) << run.Name;
        EXPECT_LT(corner.R, middle.R) << run.Name;
        EXPECT_FALSE(Near(ReadRGB(3 * WindowWidth / 4, WindowHeight / 2), TRGB{0, 64, 200}, 3)) << run.Name;
    }
}

}  // namespace
