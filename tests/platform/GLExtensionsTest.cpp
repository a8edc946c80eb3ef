#include "platform/GLExtensions.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Any name resolves to a distinct dummy address, except the one that a test
// makes missing.
const char* MissingName = "";
char Dummy;

void* FakeResolve(const char* name)
{
    if (std::strcmp(name, MissingName) == 0) return nullptr;
    return &Dummy;
}

class GLExtensions : public testing::Test {
protected:
    void TearDown() override
    {
        MissingName = "";
        LoadGLExtensionsFrom("", FakeResolve);
    }
};

}  // namespace

TEST(HasExtensionName, MatchesWholeNamesOnly)
{
    const struct {
        const char* List;
        const char* Name;
        bool Expected;
    } cases[] = {
        {"GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"GL_A GL_ARB_multitexture GL_B", "GL_ARB_multitexture", true},
        {"GL_B GL_ARB_multitexture", "GL_ARB_multitexture", true},
        {"GL_ARB_multitexture ", "GL_ARB_multitexture", true},
        {"GL_EXT_texture3D GL_EXT_texture_object", "GL_EXT_texture", false},
        {"GL_XGL_ARB_multitexture", "GL_ARB_multitexture", false},
        {"GL_EXT_framebuffer_object_extra GL_EXT_framebuffer_object", "GL_EXT_framebuffer_object", true},
        {"", "GL_ARB_multitexture", false},
        {"GL_ARB_multitexture", "", false},
    };
    for (const auto& c : cases) EXPECT_EQ(HasExtensionName(c.List, c.Name), c.Expected) << c.List << " / " << c.Name;
}

TEST_F(GLExtensions, OfferedExtensionsGetFlagsAndEntryPoints)
{
    LoadGLExtensionsFrom("GL_ARB_multitexture GL_EXT_framebuffer_object GL_ARB_texture_compression", FakeResolve);

    EXPECT_TRUE(GLExt.ARB_multitexture);
    EXPECT_TRUE(GLExt.EXT_framebuffer_object);
    EXPECT_TRUE(GLExt.ARB_texture_compression);
    EXPECT_NE(GL.ActiveTextureARB, nullptr);
    EXPECT_NE(GL.GenFramebuffersEXT, nullptr);
    EXPECT_NE(GL.CompressedTexImage2DARB, nullptr);

    // Not offered: no flag, and nothing to call by mistake.
    EXPECT_FALSE(GLExt.ARB_vertex_buffer_object);
    EXPECT_FALSE(GLExt.ARB_shader_objects);
    EXPECT_EQ(GL.BindBufferARB, nullptr);
    EXPECT_EQ(GL.CreateShaderObjectARB, nullptr);
}

TEST_F(GLExtensions, AnEntryPointThatDoesNotResolveTakesItsExtensionAway)
{
    MissingName = "glCheckFramebufferStatusEXT";
    LoadGLExtensionsFrom("GL_EXT_framebuffer_object GL_ARB_multitexture", FakeResolve);

    EXPECT_FALSE(GLExt.EXT_framebuffer_object);
    EXPECT_EQ(GL.GenFramebuffersEXT, nullptr);
    EXPECT_EQ(GL.CheckFramebufferStatusEXT, nullptr);
    EXPECT_TRUE(GLExt.ARB_multitexture);
    EXPECT_NE(GL.ActiveTextureARB, nullptr);
}

TEST_F(GLExtensions, LoadingAgainForgetsTheEarlierContext)
{
    LoadGLExtensionsFrom("GL_ARB_vertex_buffer_object GL_ARB_shader_objects", FakeResolve);
    LoadGLExtensionsFrom("GL_ARB_multitexture", FakeResolve);

    EXPECT_FALSE(GLExt.ARB_vertex_buffer_object);
    EXPECT_FALSE(GLExt.ARB_shader_objects);
    EXPECT_EQ(GL.MapBufferARB, nullptr);
    EXPECT_EQ(GL.UseProgramObjectARB, nullptr);
}

TEST_F(GLExtensions, FlagsAreFoundByTheirFullName)
{
    LoadGLExtensionsFrom("GL_EXT_texture_filter_anisotropic", FakeResolve);

    bool* anisotropic = FindGLExtensionFlag("GL_EXT_texture_filter_anisotropic");
    ASSERT_EQ(anisotropic, &GLExt.EXT_texture_filter_anisotropic);
    EXPECT_TRUE(*anisotropic);
    // The capability check narrows a flag through the pointer.
    *anisotropic = false;
    EXPECT_FALSE(GLExt.EXT_texture_filter_anisotropic);

    EXPECT_EQ(FindGLExtensionFlag("WGL_ARB_render_texture"), &GLExt.WGL_ARB_render_texture);
    EXPECT_EQ(FindGLExtensionFlag("GL_EXT_FRAMEBUFFER_OBJECT"), nullptr);
    EXPECT_EQ(FindGLExtensionFlag("GL_EXT_framebuffer"), nullptr);
}
