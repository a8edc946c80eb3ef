// The buoy swash drawn: the shared clip program gets each swash's own box,
// and the memory store (no GLSL) is drawn from its arrays.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "FloatingEffectsTestSupport.h"
#include "core/FileServices.h"
#include "environment/BuoySwash.h"
#include "platform/GLExtensions.h"
#include "render/ShaderProgram.h"
#include "support/GLContext.h"

namespace {

constexpr int Side = 64;

class TBuoySwashGLTest : public TFloatingEffectsTest {
protected:
    void SetUp() override
    {
        SharedGLContext("Swash", Side, Side).MakeCurrent();
        ASSERT_TRUE(GLExt.ARB_shader_objects && GLExt.ARB_vertex_buffer_object && GLExt.ARB_multitexture);
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Files = std::make_unique<TFileServices>(demo);
        Files->AddPath(demo + "Data/", false);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override
    {
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        Files.reset();
    }

    static TVec3 Uniform(const TShaderProgramObject& program, const char* name)
    {
        std::array<float, 3> v{};
        GL.GetUniformfvARB(program.ProgramHandle, program.GetUniformLocation(name), v.data());
        return TVec3{v[0], v[1], v[2]};
    }

    // The camera 30 m behind and 18 m above the point, looking at it.
    static void LookAt(const TVec3& p)
    {
        glViewport(0, 0, Side, Side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(60, 1, 1, 500);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(p.x - 30, p.y, p.z + 18, p.x, p.y, p.z, 0, 0, 1);
    }

    std::unique_ptr<TFileServices> Files;
};

}  // namespace

TEST_F(TBuoySwashGLTest, EverySwashDrawsWithItsOwnClipBoxThroughTheSharedProgram)
{
    TPowerBoat* first = LoadDemoBoat(100, 100);
    TPowerBoat* second = LoadDemoBoat(200, 100);
    TClipBox a, b;
    a.HalfSize = TVec3{2, 1, 0.5f};  // soft clip (0, 0, 0)
    b.HalfSize = TVec3{3, 1.5f, 1};
    b.SoftClip = TVec3{0.5f, 0.25f, 0.125f};
    TBuoySwash one, two;
    one.Initialize(&a, 16);
    one.Body = first;
    two.Initialize(&b, 16);
    two.Body = second;
    ASSERT_TRUE(one.UsesBuffer());
    ASSERT_EQ(one.GetProgram(), two.GetProgram());
    EXPECT_EQ(SwashProgramUseCount(true), 2);
    const TShaderProgramObject& program = *one.GetProgram();

    for (TBuoySwash* swash : {&one, &two, &one}) {
        Water.RenderSwashes(true);  // draws both in list order
        swash->Render();
        const TClipBox& box = *swash->GetClipBox();
        const TVec3 size = Uniform(program, "ClipBoxSize");
        const TVec3 soft = Uniform(program, "SoftClipDist");
        EXPECT_EQ(size.x, box.HalfSize.x);
        EXPECT_EQ(size.y, box.HalfSize.y);
        EXPECT_EQ(soft.x, box.SoftClip.x);
        EXPECT_EQ(soft.z, box.SoftClip.z);
    }
    EXPECT_EQ(Uniform(program, "SoftClipDist").y, 0.01f) << "(0, 0, 0) reaches the shader as 0.01";
    // The box sits where the boat's node puts it.
    two.Render();
    EXPECT_EQ(Uniform(program, "ClipBoxPos").x, second->GetNode()->GetWorldPosition().x);

    one.Finalize();
    two.Finalize();
    EXPECT_EQ(SwashProgramUseCount(true), 0);
}

TEST_F(TBuoySwashGLTest, WithoutGlslTheMemoryStoreIsDrawnFromItsArrays)
{
    TPowerBoat* boat = LoadDemoBoat(100, 100);
    TSceneNode& node = *boat->GetNode();
    TVec3 p = node.GetLocalPosition();
    p.z += 0.1f;
    node.SetLocalPosition(p);
    node.UpdateWorld(true);
    boat->TransformChanged();
    boat->SetVelocity(TVec3{10, 0, 0});
    StepPhysics(2);

    const bool shaders = GLExt.ARB_shader_objects;
    GLExt.ARB_shader_objects = false;
    TBuoySwash swash;
    swash.Initialize(nullptr, 64);
    GLExt.ARB_shader_objects = shaders;
    ASSERT_FALSE(swash.UsesBuffer());
    swash.Body = boat;
    swash.Update(0.025f);
    ASSERT_GT(swash.GetLiveCount(), 0);

    LookAt(node.GetWorldPosition());
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    Water.RenderSwashes(false);
    const auto lit = [] {
        std::vector<unsigned char> pixels(size_t(Side) * Side * 4);
        glReadPixels(0, 0, Side, Side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int count = 0;
        for (size_t i = 0; i < pixels.size(); i += 4)
            if (pixels[i] > 100) ++count;
        return count;
    };
    EXPECT_GT(lit(), 10);

    // Once every plane has died nothing is drawn: the fixed-function path
    // has no fade to drop the free slots by.
    swash.Body = nullptr;
    swash.Update(30);
    ASSERT_EQ(swash.GetLiveCount(), 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Water.RenderSwashes(false);
    EXPECT_EQ(lit(), 0);
}
