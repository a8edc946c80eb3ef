#include "engine/OffscreenRender.h"

#include "core/EngineError.h"
#include "engine/Engine.h"
#include "platform/GLExtensions.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The engine on a hidden 80 x 60 window, its context current.
struct TOffscreenRig {
    TOffscreenRig()
    {
        Window = MakeTestWindow("OffscreenRenderTest", 80, 60);
        Instance = std::make_unique<TEngine>("");
        Instance->Initialize(Window.get());
        Instance->Resize();
    }
    ~TOffscreenRig()
    {
        while (MemoryRenderCount() > 0) EndMemoryRender(MemoryRenderCount());
    }

    std::unique_ptr<TPlatformWindow> Window;
    std::unique_ptr<TEngine> Instance;
};

GLint BoundFramebuffer()
{
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &framebuffer);
    return framebuffer;
}

void ExpectWindowIsTarget()
{
    EXPECT_EQ(BoundFramebuffer(), 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 80);
    EXPECT_EQ(viewport[3], 60);
}

}  // namespace

TEST(OffscreenRender, WidthMustBeAPowerOfTwo)
{
    TOffscreenRig rig;
    ASSERT_TRUE(GLExt.EXT_framebuffer_object);
    for (int width : {100, 0, -64, 96}) {
        EXPECT_EQ(ErrorOf<EEngineError>([&] { BeginMemoryRender(width, 0, 32, 0, 0, 0, 0, 0); }),
                  "BeginMemoryRender: Width must be power of 2. ");
    }
    EXPECT_EQ(MemoryRenderCount(), 0);
    ExpectWindowIsTarget();
}

TEST(OffscreenRender, DrawsIntoASquareTargetUntilEnded)
{
    TOffscreenRig rig;
    const int index = BeginMemoryRender(128, 0, 32, 0, 0, 0, 0, 0);
    EXPECT_EQ(index, 1);
    EXPECT_NE(BoundFramebuffer(), 0);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 128);
    EXPECT_EQ(viewport[3], 128);

    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<unsigned char> pixels(128 * 128 * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 128, 128, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(pixels[0], 255);
    EXPECT_EQ(pixels[1], 0);
    EXPECT_EQ(pixels[pixels.size() - 4], 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // With depth and stencil the target is complete too.
    EXPECT_EQ(BeginMemoryRender(64, 1, 32, 24, 8, 0, 0, 0), 2);
    EndMemoryRender(2);
    EXPECT_EQ(MemoryRenderCount(), 1);

    EndMemoryRender(index);
    EXPECT_EQ(MemoryRenderCount(), 0);
    ExpectWindowIsTarget();
    // The next record starts at 1 again.
    EXPECT_EQ(BeginMemoryRender(32, 0, 32, 0, 0, 0, 0, 0), 1);
    EndMemoryRender(1);
}

TEST(OffscreenRender, EndingAnIndexOutOfRangeStillRestoresTheWindow)
{
    TOffscreenRig rig;
    EXPECT_EQ(ErrorOf<EEngineError>([&] { EndMemoryRender(1); }), "EndMemoryRender: mr out of range");

    ASSERT_EQ(BeginMemoryRender(128, 0, 32, 0, 0, 0, 0, 0), 1);
    for (int index : {2, 0, -1}) {
        EXPECT_EQ(ErrorOf<EEngineError>([&] { EndMemoryRender(index); }), "EndMemoryRender: mr out of range");
        ExpectWindowIsTarget();
        EXPECT_EQ(MemoryRenderCount(), 1);
    }
    EndMemoryRender(1);
    EXPECT_EQ(MemoryRenderCount(), 0);
}
