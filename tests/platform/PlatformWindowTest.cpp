// Runs on SDL's offscreen driver (EGL on Mesa) as the test environment sets
// it; GL contexts are few because each one costs.
#include "platform/PlatformWindow.h"

#include "core/EngineError.h"
#include "platform/GLExtensions.h"
#include "platform/KeyCodes.h"
#include "support/SdlEvents.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

TPlatformWindowSettings HiddenSettings(int width = 64, int height = 48)
{
    TPlatformWindowSettings settings;
    settings.Title = "Test";
    settings.Width = width;
    settings.Height = height;
    return settings;
}

void PushWindowEvent(Uint32 windowId, SDL_WindowEventID id, int data1 = 0, int data2 = 0)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId;
    event.window.event = id;
    event.window.data1 = data1;
    event.window.data2 = data2;
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// One window with a context for the GL checks.
class TPlatformWindowContext : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Window = std::make_unique<TPlatformWindow>(HiddenSettings());
        Window->CreateContext(0);
        LoadGLExtensions();
    }
    static void TearDownTestSuite() { Window.reset(); }
    void SetUp() override { ASSERT_TRUE(Window->MakeCurrent()); }

    static inline std::unique_ptr<TPlatformWindow> Window;
};

}  // namespace

TEST_F(TPlatformWindowContext, IsACompatibilityContextWithTheRequestedBuffers)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    int major = 0;
    int minor = 0;
    ASSERT_EQ(std::sscanf(version, "%d.%d", &major, &minor), 2) << version;
    EXPECT_GE(major * 10 + minor, 15) << version;
    if (major * 10 + minor >= 32) {
        GLint profile = 0;
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        EXPECT_TRUE(profile & GL_CONTEXT_COMPATIBILITY_PROFILE_BIT) << version;
    }
    EXPECT_NE(glGetString(GL_EXTENSIONS), nullptr);

    const struct {
        GLenum Name;
        GLint Bits;
    } bits[] = {{GL_RED_BITS, 8},   {GL_GREEN_BITS, 8},  {GL_BLUE_BITS, 8},
                {GL_ALPHA_BITS, 8}, {GL_DEPTH_BITS, 24}, {GL_STENCIL_BITS, 8}};
    for (const auto& b : bits) {
        GLint value = 0;
        glGetIntegerv(b.Name, &value);
        EXPECT_EQ(value, b.Bits) << std::hex << b.Name;
    }
    EXPECT_EQ(Window->SampleCount(), 0);
    EXPECT_EQ(Window->ClientWidth(), 64);
    EXPECT_EQ(Window->ClientHeight(), 48);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TPlatformWindowContext, ClearsReadsBackAndSwaps)
{
    glViewport(0, 0, Window->ClientWidth(), Window->ClientHeight());
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    glClearStencil(0xA5);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    unsigned char pixel[4] = {};
    glReadPixels(10, 20, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_NEAR(pixel[0], 51, 1);
    EXPECT_NEAR(pixel[1], 102, 1);
    EXPECT_NEAR(pixel[2], 153, 1);
    EXPECT_EQ(pixel[3], 255);
    // All eight stencil bits hold their value.
    unsigned char stencil = 0;
    glReadPixels(10, 20, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &stencil);
    EXPECT_EQ(stencil, 0xA5);

    // The engine grabs stills from the back buffer in BGR.
    unsigned char bgr[3] = {};
    glReadPixels(0, 0, 1, 1, GL_BGR, GL_UNSIGNED_BYTE, bgr);
    EXPECT_NEAR(bgr[0], 153, 1);
    EXPECT_NEAR(bgr[2], 51, 1);

    Window->SwapBuffers();
    EXPECT_TRUE(Window->SetSwapInterval(0));
    EXPECT_TRUE(Window->SetSwapInterval(1));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// The offscreen driver's swap flushes nothing: unless the window finishes
// the frame itself, a headless game's commands pile up in the driver.
TEST_F(TPlatformWindowContext, SwapOnTheOffscreenDriverFinishesTheFrame)
{
    ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
    EXPECT_TRUE(Window->FinishesOnSwap());
    const auto fenceSync = reinterpret_cast<PFNGLFENCESYNCPROC>(SDL_GL_GetProcAddress("glFenceSync"));
    const auto clientWaitSync = reinterpret_cast<PFNGLCLIENTWAITSYNCPROC>(SDL_GL_GetProcAddress("glClientWaitSync"));
    const auto deleteSync = reinterpret_cast<PFNGLDELETESYNCPROC>(SDL_GL_GetProcAddress("glDeleteSync"));
    ASSERT_TRUE(fenceSync && clientWaitSync && deleteSync);

    for (int frame = 0; frame < 3; ++frame) {
        glClearColor(0.1f * static_cast<float>(frame), 0.5f, 0.5f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const GLsync fence = fenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        Window->SwapBuffers();
        // Asked without a flush and without waiting: done already, or not.
        EXPECT_EQ(clientWaitSync(fence, 0, 0), GLenum(GL_ALREADY_SIGNALED)) << "frame " << frame;
        deleteSync(fence);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TPlatformWindowContext, ExtensionEntryPointsResolveAndWork)
{
    ASSERT_TRUE(GLExt.ARB_multitexture);
    GL.ActiveTextureARB(GL_TEXTURE1_ARB);
    GLint active = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE1_ARB);
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);

    ASSERT_TRUE(GLExt.ARB_vertex_buffer_object);
    GLuint buffer = 0;
    GL.GenBuffersARB(1, &buffer);
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
    const float data[4] = {1, 2, 3, 4};
    GL.BufferDataARB(GL_ARRAY_BUFFER_ARB, sizeof data, data, GL_STATIC_DRAW_ARB);
    EXPECT_TRUE(GL.IsBufferARB(buffer));
    GL.BindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
    GL.DeleteBuffersARB(1, &buffer);

    ASSERT_TRUE(GLExt.EXT_framebuffer_object);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLuint framebuffer = 0;
    GL.GenFramebuffersEXT(1, &framebuffer);
    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, texture, 0);
    EXPECT_EQ(GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT), GLenum(GL_FRAMEBUFFER_COMPLETE_EXT));
    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    GL.DeleteFramebuffersEXT(1, &framebuffer);
    glDeleteTextures(1, &texture);

    ASSERT_TRUE(GLExt.ARB_shader_objects);
    const GLhandleARB shader = GL.CreateShaderObjectARB(GL_FRAGMENT_SHADER_ARB);
    EXPECT_NE(shader, 0u);
    GL.DeleteObjectARB(shader);

    EXPECT_TRUE(GLExt.EXT_compiled_vertex_array);
    EXPECT_TRUE(GLExt.ARB_texture_compression);
    EXPECT_NE(GL.CompressedTexImage2DARB, nullptr);
    EXPECT_TRUE(GLExt.EXT_texture_filter_anisotropic);

    // What SDL stands in for, and what Linux does not have.
    EXPECT_TRUE(GLExt.WGL_EXT_swap_control);
    EXPECT_TRUE(GLExt.WGL_ARB_multisample);
    EXPECT_FALSE(GLExt.WGL_ARB_pixel_format);
    EXPECT_FALSE(GLExt.WGL_ARB_pbuffer);
    EXPECT_FALSE(GLExt.WGL_ARB_render_texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TPlatformWindow, MultisampleWhenGrantedElseNone)
{
    EXPECT_TRUE(TPlatformWindow::SampleCountSupported(0));
    EXPECT_FALSE(TPlatformWindow::SampleCountSupported(64));
    ASSERT_TRUE(TPlatformWindow::SampleCountSupported(4)) << "llvmpipe offers 4 samples";

    TPlatformWindow window(HiddenSettings(80, 60));
    window.SetTitle("Multi");
    window.CreateContext(4);
    EXPECT_EQ(window.SampleCount(), 4);
    GLint samples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 4);
    // The window made again for the multisample visual keeps its settings.
    EXPECT_STREQ(SDL_GetWindowTitle(window.Handle()), "Multi");
    EXPECT_EQ(window.ClientWidth(), 80);
    EXPECT_EQ(window.ClientHeight(), 60);
    EXPECT_FALSE(window.Visible());
    EXPECT_TRUE(SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_HIDDEN);

    // A count the driver refuses gives a working context without samples.
    window.DestroyContext();
    EXPECT_FALSE(window.HasContext());
    window.CreateContext(64);
    EXPECT_EQ(window.SampleCount(), 0);
    samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);
    GLint stencilBits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencilBits);
    EXPECT_EQ(stencilBits, 8);

    // A second context while one exists is a programming error.
    EXPECT_THROW(window.CreateContext(0), EAssertionFailed);
}

TEST(TPlatformWindow, ContextFollowsItsOwnWindowAfterProbes)
{
    // The engine probes the sample counts while the main window exists; the
    // probes' pixel formats must not leak into the window's context.
    TPlatformWindow window(HiddenSettings());
    EXPECT_TRUE(TPlatformWindow::SampleCountSupported(4));
    EXPECT_FALSE(TPlatformWindow::SampleCountSupported(64));
    window.CreateContext(0);
    ASSERT_TRUE(window.MakeCurrent());
    EXPECT_EQ(window.SampleCount(), 0);
    GLint value = -1;
    glGetIntegerv(GL_SAMPLES, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_STENCIL_BITS, &value);
    EXPECT_EQ(value, 8);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char pixel[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    EXPECT_EQ(pixel[1], 255);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(TPlatformWindow, KeyEventsBecomeKeyMessages)
{
    TPlatformWindow window(HiddenSettings());
    DiscardPendingEvents();

    const Uint32 before = SDL_GetTicks();
    PushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q, false);  // AZERTY: still 'A'
    PushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_q, true);
    PushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, false);  // no code: no message
    PushKeyEvent(SDL_KEYUP, SDL_SCANCODE_A, SDLK_q, false);
    PushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false);
    PushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_F7, SDLK_F7, false);
    const Uint32 after = SDL_GetTicks();

    const struct {
        std::uint32_t Message;
        std::uint32_t Code;
        std::uint32_t LParam;
    } expected[] = {
        {WM_KEYDOWN, 'A', 1},
        {WM_KEYDOWN, 'A', 1 | KeyPreviouslyDownBit},
        {WM_KEYUP, 'A', 1 | KeyPreviouslyDownBit | KeyTransitionBit},
        {WM_KEYDOWN, VK_SHIFT, 1},
        {WM_KEYDOWN, VK_F7, 1},
    };
    TPlatformEvent event;
    for (const auto& e : expected) {
        ASSERT_TRUE(window.PollEvent(event));
        ASSERT_EQ(event.Kind, TPlatformEventKind::Key);
        EXPECT_EQ(event.KeyMessage.Message, e.Message);
        EXPECT_EQ(event.KeyMessage.WParam, e.Code);
        EXPECT_EQ(event.KeyMessage.LParam, e.LParam);
        EXPECT_GE(event.KeyMessage.Time, before);
        EXPECT_LE(event.KeyMessage.Time, after);
    }
    EXPECT_FALSE(window.PollEvent(event));
}

TEST(TPlatformWindow, KeyMessageTimeIsSdlTimestamp)
{
    // SDL stamps pushed events itself, so the wrap-around case goes through
    // the translation directly.
    SDL_Event sdlEvent{};
    sdlEvent.type = SDL_KEYDOWN;
    sdlEvent.key.type = SDL_KEYDOWN;
    sdlEvent.key.timestamp = 0xFFFFFFF0u;
    sdlEvent.key.keysym.scancode = SDL_SCANCODE_UP;
    sdlEvent.key.keysym.sym = SDLK_UP;
    TPlatformEvent event;
    ASSERT_TRUE(TPlatformWindow::TranslateEvent(sdlEvent, 0, event));
    EXPECT_EQ(event.KeyMessage.Time, 0xFFFFFFF0u);
    EXPECT_EQ(event.KeyMessage.WParam, std::uint32_t(VK_UP));
}

TEST(TPlatformWindow, TextInputArrivesInWindows1252)
{
    TPlatformWindow window(HiddenSettings());
    DiscardPendingEvents();
    PushTextInput("a");
    PushTextInput("\xC3\xA9\xE2\x82\xAC");  // e acute and the euro sign
    PushTextInput("\xE4\xB8\xAD");          // a character Windows-1252 does not have

    TPlatformEvent event;
    ASSERT_TRUE(window.PollEvent(event));
    ASSERT_EQ(event.Kind, TPlatformEventKind::Text);
    EXPECT_STREQ(event.Text, "a");
    ASSERT_TRUE(window.PollEvent(event));
    EXPECT_STREQ(event.Text, "\xE9\x80");
    ASSERT_TRUE(window.PollEvent(event));
    EXPECT_STREQ(event.Text, "?");
    EXPECT_FALSE(window.PollEvent(event));
}

TEST(TPlatformWindow, WindowEventsOfThisWindowOnly)
{
    TPlatformWindow window(HiddenSettings());
    DiscardPendingEvents();
    const Uint32 id = SDL_GetWindowID(window.Handle());
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(id + 1000, SDL_WINDOWEVENT_FOCUS_GAINED);  // another window
    PushWindowEvent(id, SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(id, SDL_WINDOWEVENT_MOVED, 5, 5);  // nothing for the window layer
    PushWindowEvent(id, SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(id, SDL_WINDOWEVENT_FOCUS_GAINED);
    PushWindowEvent(id, SDL_WINDOWEVENT_SIZE_CHANGED, 320, 200);
    PushWindowEvent(id, SDL_WINDOWEVENT_EXPOSED);
    PushWindowEvent(id, SDL_WINDOWEVENT_CLOSE);

    const TPlatformEventKind expected[] = {
        TPlatformEventKind::Deactivated, TPlatformEventKind::Minimized, TPlatformEventKind::Restored,
        TPlatformEventKind::Activated,   TPlatformEventKind::Resized,   TPlatformEventKind::Exposed,
        TPlatformEventKind::Quit,
    };
    TPlatformEvent event;
    for (TPlatformEventKind kind : expected) {
        ASSERT_TRUE(window.PollEvent(event));
        EXPECT_EQ(event.Kind, kind);
        if (kind == TPlatformEventKind::Resized) {
            EXPECT_EQ(event.Width, 320);
            EXPECT_EQ(event.Height, 200);
        }
    }
    EXPECT_FALSE(window.PollEvent(event));
}

TEST(TPlatformWindow, NoDisplayIsAnErrorUnlessAScreenlessDriverIsAskedFor)
{
    // A machine without a desktop: no display variables, no driver asked for.
    struct TEnvironmentScope {
        const char* Names[3] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
        std::string Values[3];
        bool Set[3] = {};
        TEnvironmentScope()
        {
            for (int i = 0; i < 3; ++i) {
                const char* value = std::getenv(Names[i]);
                Set[i] = value != nullptr;
                if (value) Values[i] = value;
                ::unsetenv(Names[i]);
            }
        }
        ~TEnvironmentScope()
        {
            for (int i = 0; i < 3; ++i)
                if (Set[i])
                    ::setenv(Names[i], Values[i].c_str(), 1);
                else
                    ::unsetenv(Names[i]);
        }
    } environment;

    try {
        TPlatformWindow window(HiddenSettings());
        if (TPlatformWindow::VideoDriver() != "offscreen" && TPlatformWindow::VideoDriver() != "dummy")
            GTEST_SKIP() << "this machine has a screen through " << TPlatformWindow::VideoDriver();
        ADD_FAILURE() << "a window on " << TPlatformWindow::VideoDriver() << " without a display";
    } catch (const ENoDisplayError& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("No display found", 0), 0u) << message;
        EXPECT_NE(message.find("\"offscreen\""), std::string::npos) << message;
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // nothing held after the refusal

    // Asked for by name, in any case and in a list, the offscreen driver serves.
    for (const char* asked : {"offscreen", "x11,OFFSCREEN"}) {
        ::setenv("SDL_VIDEODRIVER", asked, 1);
        TPlatformWindow window(HiddenSettings());
        EXPECT_EQ(TPlatformWindow::VideoDriver(), "offscreen") << asked;
    }
}

TEST(TPlatformWindow, TerminationSignalIsAQuitRequest)
{
    TPlatformWindow window(HiddenSettings());
    DiscardPendingEvents();
    std::raise(SIGTERM);
    TPlatformEvent event;
    ASSERT_TRUE(window.PollEvent(event));
    EXPECT_EQ(event.Kind, TPlatformEventKind::Quit);
}

TEST(TPlatformWindow, WaitEventReturnsTheNextEventOrTimesOut)
{
    TPlatformWindow window(HiddenSettings());
    DiscardPendingEvents();
    TPlatformEvent event;
    EXPECT_FALSE(window.WaitEvent(event, 20));

    // Events without a counterpart do not end the wait.
    PushWindowEvent(SDL_GetWindowID(window.Handle()), SDL_WINDOWEVENT_MOVED, 1, 1);
    PushKeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false);
    ASSERT_TRUE(window.WaitEvent(event, -1));
    EXPECT_EQ(event.Kind, TPlatformEventKind::Key);
    EXPECT_EQ(event.KeyMessage.WParam, std::uint32_t(VK_ESCAPE));
}

TEST(TPlatformWindow, FullScreenChangesTheModeUntilRestored)
{
    TPlatformWindowSettings settings = HiddenSettings(640, 480);
    settings.Fullscreen = true;
    TPlatformWindow window(settings);
    const Uint32 flags = SDL_GetWindowFlags(window.Handle());
    EXPECT_TRUE(flags & SDL_WINDOW_BORDERLESS);
    EXPECT_TRUE(flags & SDL_WINDOW_FULLSCREEN);
    EXPECT_TRUE(window.DisplayModeChanged());

    window.RestoreDisplayMode();
    EXPECT_FALSE(window.DisplayModeChanged());
    EXPECT_FALSE(SDL_GetWindowFlags(window.Handle()) & SDL_WINDOW_FULLSCREEN);
    window.RestoreDisplayMode();  // a second restore does nothing
    EXPECT_FALSE(window.DisplayModeChanged());
}

TEST(TPlatformWindow, TitleIsWindows1252)
{
    TPlatformWindow window(HiddenSettings());
    window.SetTitle("Caf\xE9");
    EXPECT_EQ(window.Title(), "Caf\xE9");
    EXPECT_STREQ(SDL_GetWindowTitle(window.Handle()), "Caf\xC3\xA9");
}
