#include "render/RendererCapabilities.h"

#include "core/EngineError.h"
#include "core/IniFile.h"
#include "platform/GLExtensions.h"

#include "MaterialTestSupport.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

namespace {

// Keeps the process-wide flags as they were around a test that sets them.
struct TExtensionFlagsScope {
    TGLExtensionFlags Saved = GLExt;
    ~TExtensionFlagsScope() { GLExt = Saved; }
};

int32_t FakeMaxAnisotropy() { return 16; }

}  // namespace

TEST(TRendererCapabilities, ParseGLVersion)
{
    struct TCase {
        const char* Version;
        int32_t Major, Minor;
        bool Known;
    };
    const TCase cases[] = {
        {"1.1.0", 1, 1, true},
        {"1.5.0 NVIDIA 53.04", 1, 5, true},
        {"2.1.2 NVIDIA 169.12", 2, 1, true},
        {"2.0", 2, 0, true},
        {"1.1 vendor", 1, 2, false},  // text after the minor number: unknown, and so not refused
        {"4.5 (Compatibility Profile) Mesa 23.2.1-1~bpo12+rc2", 4, 2, false},
        {"3.3", 3, 3, true},
        {"OpenGL ES 3.2 Mesa 23.2.1", 0, 2, false},
        {"4.x", 4, 2, false},
        {"", 0, 2, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Version);
        MaterialTest::TLogCapture log;
        int32_t major = -1, minor = -1;
        ParseGLVersion(c.Version, major, minor);
        EXPECT_EQ(major, c.Major);
        EXPECT_EQ(minor, c.Minor);
        EXPECT_TRUE(log.Has(std::string("GraphicRenderer: GL version=") + c.Version));
        EXPECT_EQ(log.Has("GraphicRenderer: unknown GL version string format!"), !c.Known);
    }
}

TEST(TRendererCapabilities, OnlyOneDotOneAndOlderAreRefused)
{
    for (auto [major, minor] : {std::pair{1, 0}, std::pair{1, 1}}) {
        EXPECT_EQ(ErrorOf<EEngineError>([&] { RequireGLVersion(major, minor); }), "Uncompatible OpenGL version!");
    }
    for (auto [major, minor] : {std::pair{1, 2}, std::pair{1, 5}, std::pair{2, 0}, std::pair{4, 5}})
        EXPECT_NO_THROW(RequireGLVersion(major, minor));
}

TEST(TRendererCapabilities, NarrowsTheOptionalFlagsByEngineIni)
{
    TExtensionFlagsScope keep;
    GLExt = TGLExtensionFlags{};
    GLExt.ARB_vertex_buffer_object = true;        // default off
    GLExt.EXT_compiled_vertex_array = true;       // switched on below
    GLExt.ARB_texture_compression = true;         // default off
    GLExt.EXT_texture_filter_anisotropic = true;  // default on
    GLExt.EXT_framebuffer_object = true;          // switched off below
    GLExt.WGL_ARB_render_texture = false;         // never offered on Linux
    GLExt.ARB_shader_objects = true;              // not optional: untouched

    TIniFile ini("");
    ini.WriteString("GraphicRenderer", "GL_EXT_compiled_vertex_array", "1");
    ini.WriteString("GraphicRenderer", "GL_EXT_framebuffer_object", "false");
    ini.WriteString("GraphicRenderer", "WGL_ARB_render_texture", "true");

    MaterialTest::TLogCapture log;
    TRendererCapabilities caps;
    NarrowExtensionFlags(ini, caps, FakeMaxAnisotropy);
    EXPECT_FALSE(GLExt.ARB_vertex_buffer_object);
    EXPECT_TRUE(GLExt.EXT_compiled_vertex_array);
    EXPECT_FALSE(GLExt.ARB_texture_compression);
    EXPECT_TRUE(GLExt.EXT_texture_filter_anisotropic);
    EXPECT_FALSE(GLExt.EXT_framebuffer_object);
    EXPECT_FALSE(GLExt.WGL_ARB_render_texture);
    EXPECT_TRUE(GLExt.ARB_shader_objects);
    EXPECT_EQ(caps.MaxAnisotropy, 16);
    const std::vector<std::string> expected = {"GraphicRenderer: GL_EXT_compiled_vertex_array enabled",
                                               "GraphicRenderer: GL_EXT_texture_filter_anisotropic enabled"};
    EXPECT_EQ(log.Lines, expected);
}

class TRendererCapabilitiesGL : public MaterialTest::TGLTest {};

TEST_F(TRendererCapabilitiesGL, AcceptsTheDriverAndReadsItsLimits)
{
    TExtensionFlagsScope keep;
    LoadGLExtensions();
    MaterialTest::TLogCapture log;
    TIniFile ini("");
    InitializeRendererCapabilities(ini, &Context().Window());
    EXPECT_GE(RendererCapabilities.GLMajorVersion, 2);
    EXPECT_GE(RendererCapabilities.MaxTextureUnits, 2u);
    EXPECT_FALSE(GLExt.WGL_ARB_render_texture);
    EXPECT_FALSE(GLExt.WGL_ARB_pbuffer);
    if (GLExt.EXT_texture_filter_anisotropic) {
        EXPECT_GE(RendererCapabilities.MaxAnisotropy, 1);
    }
}
