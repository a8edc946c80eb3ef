#include "render/TextureRenderTarget.h"

#include "EffectsTestSupport.h"
#include "MaterialTestSupport.h"
#include "core/EngineError.h"
#include "render/PBuffer.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using EffectsTest::TEffectsGLTest;
using EffectsTest::TFlagsGuard;

class TTextureRenderTargetGL : public TEffectsGLTest {};

// Texel (x, y) of the bound 2-D texture, RGBA.
std::vector<uint8_t> TextureTexel(GLuint texture, int width, int x, int y)
{
    GLint height = 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> texels(static_cast<size_t>(width * height * 4));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    const size_t at = static_cast<size_t>((y * width + x) * 4);
    return {texels[at], texels[at + 1], texels[at + 2], texels[at + 3]};
}

TEST(TTextureRenderTarget, LargestPowerOfTwoNotAbove)
{
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 2}, {300, 256}, {512, 512}, {600, 512}, {0, 0}, {-4, 0}};
    for (const auto& c : cases) EXPECT_EQ(LargestPowerOfTwoNotAbove(c[0]), c[1]) << c[0];
}

TEST_F(TTextureRenderTargetGL, CopyModeShrinksToTheViewport)
{
    TFlagsGuard flags;
    GLExt.EXT_framebuffer_object = false;
    GLExt.WGL_ARB_render_texture = false;
    struct TCase {
        int ViewportWidth, ViewportHeight, Width, Height, ExpectedWidth, ExpectedHeight;
    };
    const TCase cases[] = {
        {800, 600, 512, 512, 512, 512},
        {400, 300, 512, 512, 256, 256},
        {1024, 200, 512, 512, 512, 128},
        {512, 512, 512, 512, 512, 512},
    };
    for (const TCase& c : cases) {
        glViewport(0, 0, c.ViewportWidth, c.ViewportHeight);
        TTextureRenderTarget target(c.Width, c.Height, 0, 3, false);
        EXPECT_EQ(target.GetMode(), TTextureRenderTarget::CopyMode);
        EXPECT_EQ(target.GetWidth(), c.ExpectedWidth) << c.ViewportWidth << "x" << c.ViewportHeight;
        EXPECT_EQ(target.GetHeight(), c.ExpectedHeight) << c.ViewportWidth << "x" << c.ViewportHeight;
    }

    // Made in a large viewport, it shrinks at the first BeginRender in a
    // smaller one, and the viewport comes back afterwards.
    glViewport(0, 0, 800, 600);
    TTextureRenderTarget target(512, 512, 0, 4, false);
    ASSERT_EQ(target.GetWidth(), 512);
    glViewport(0, 0, 400, 300);
    target.BeginRender();
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 256);
    EXPECT_EQ(viewport[3], 256);
    target.EndRender();
    EXPECT_EQ(target.GetWidth(), 256);
    EXPECT_EQ(target.GetHeight(), 256);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 400);
    EXPECT_EQ(viewport[3], 300);
}

TEST_F(TTextureRenderTargetGL, EachModeHoldsWhatWasDrawn)
{
    TFlagsGuard flags;
    GLExt.WGL_ARB_render_texture = false;
    const bool offered = GLExt.EXT_framebuffer_object;
    ASSERT_TRUE(offered) << "llvmpipe offers framebuffer objects";
    const bool framebuffers[] = {true, false};
    for (bool framebuffer : framebuffers) {
        GLExt.EXT_framebuffer_object = framebuffer;
        MaterialTest::TLogCapture log;
        TTextureRenderTarget target(32, 32, 0, 4, true);
        EXPECT_TRUE(log.Has(framebuffer ? "TTextureRenderTarget: using GL_EXT_framebuffer_object"
                                        : "TTextureRenderTarget: using simple copy method"));
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        target.BeginRender();
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        target.EndRender();
        const std::vector<uint8_t> texel = TextureTexel(target.GetTexture(), 32, 5, 5);
        EXPECT_EQ(texel[0], 255) << framebuffer;
        EXPECT_EQ(texel[2], 0) << framebuffer;
        // A framebuffer target leaves the screen alone.
        if (framebuffer) EXPECT_EQ(EffectsTest::ReadRGB(100, 100).B, 255);
    }
}

TEST_F(TTextureRenderTargetGL, RefusesBadFormatsAndPBuffersWithoutTheExtension)
{
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TTextureRenderTarget target(64, 64, 0, 0, false); }),
              "TTextureRenderTarget.Create: bad texture format. ");

    // The pbuffer path is taken only when render-to-texture is on, and this
    // platform never offers pbuffers.
    TFlagsGuard flags;
    GLExt.EXT_framebuffer_object = false;
    GLExt.WGL_ARB_render_texture = true;
    GLExt.WGL_ARB_pbuffer = false;
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TTextureRenderTarget target(64, 64, 0, 3, false); }),
              "TPBuffer.Create: WGL_ARB_pbuffer required. ");
}

}  // namespace
