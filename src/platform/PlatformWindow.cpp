#include "platform/PlatformWindow.h"

#include "core/EngineError.h"
#include "core/MessageBoxHook.h"
#include "core/TextEncoding.h"
#include "platform/KeyCodes.h"
#include "platform/MessageBox.h"

#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <thread>

static_assert(TPlatformWindowSettings::CentredPosition == SDL_WINDOWPOS_CENTERED);

namespace {

std::string SdlError(const char* operation) { return std::string(operation) + ": " + SDL_GetError(); }

// SDL unloads the GL library with the last GL window, and the driver goes
// with it. Keeping every loaded module mapped for the rest of the process
// lets a later window reuse the driver and keeps the driver's own leak
// reports attributable to it (an unloaded module has no name).
void PinLoadedModules()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) -> int {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// The pixel format request; samples 0 asks for no multisample buffer.
void SetGLAttributes(int samples)
{
    SDL_GL_ResetAttributes();
    // Compatibility, not core: the renderer draws with the fixed-function
    // pipeline and reads GL_EXTENSIONS as one string.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

// Counts GL windows made in the process. SDL keeps one pixel format for the
// whole video device (the EGL config, GLX's attributes), taken from the window
// made last, and builds every new context from it.
unsigned GLWindowsMade = 0;

SDL_Window* CreateGLWindow(const char* titleUtf8, int left, int top, int width, int height, Uint32 flags, int samples)
{
    ++GLWindowsMade;
    SetGLAttributes(samples);
    SDL_Window* window = SDL_CreateWindow(titleUtf8, left, top, width, height, flags | SDL_WINDOW_OPENGL);
    if (window) PinLoadedModules();
    return window;
}

// 0 leaves the format to the desktop's.
Uint32 PixelFormatOfDepth(int bitsPerPixel)
{
    switch (bitsPerPixel) {
    case 32: return SDL_PIXELFORMAT_RGB888;
    case 24: return SDL_PIXELFORMAT_RGB24;
    case 16: return SDL_PIXELFORMAT_RGB565;
    case 15: return SDL_PIXELFORMAT_RGB555;
    case 8: return SDL_PIXELFORMAT_INDEX8;
    default: return 0;
    }
}

bool TranslateKey(const SDL_KeyboardEvent& key, TWindowMessage& message)
{
    const int code = SdlKeyToVirtualKey(key.keysym.scancode, key.keysym.sym);
    if (code == 0) return false;
    message.WParam = static_cast<std::uint32_t>(code);
    message.Time = key.timestamp;
    if (key.type == SDL_KEYDOWN) {
        message.Message = WM_KEYDOWN;
        message.LParam = 1u | (key.repeat ? KeyPreviouslyDownBit : 0u);
    } else {
        // Windows marks every key-up as previously down.
        message.Message = WM_KEYUP;
        message.LParam = 1u | KeyPreviouslyDownBit | KeyTransitionBit;
    }
    return true;
}

bool TranslateText(const char* utf8, char (&text)[32])
{
    const std::string converted = Utf8ToWin1252(utf8);
    if (converted.empty()) return false;
    const size_t length = converted.size() < sizeof text - 1 ? converted.size() : sizeof text - 1;
    std::memcpy(text, converted.data(), length);
    text[length] = '\0';
    return true;
}

bool TranslateWindowEvent(const SDL_WindowEvent& window, TPlatformEvent& event)
{
    switch (window.event) {
    case SDL_WINDOWEVENT_CLOSE: event.Kind = TPlatformEventKind::Quit; return true;
    case SDL_WINDOWEVENT_FOCUS_GAINED: event.Kind = TPlatformEventKind::Activated; return true;
    case SDL_WINDOWEVENT_FOCUS_LOST: event.Kind = TPlatformEventKind::Deactivated; return true;
    case SDL_WINDOWEVENT_MINIMIZED: event.Kind = TPlatformEventKind::Minimized; return true;
    case SDL_WINDOWEVENT_RESTORED: event.Kind = TPlatformEventKind::Restored; return true;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        event.Kind = TPlatformEventKind::Resized;
        event.Width = window.data1;
        event.Height = window.data2;
        return true;
    case SDL_WINDOWEVENT_EXPOSED: event.Kind = TPlatformEventKind::Exposed; return true;
    default: return false;
    }
}

bool IsScreenlessDriver(const std::string& driver)
{
    return SDL_strcasecmp(driver.c_str(), "offscreen") == 0 || SDL_strcasecmp(driver.c_str(), "dummy") == 0;
}

// SDL_VIDEODRIVER (a driver name or a comma-separated list) names it.
bool DriverAskedFor(const std::string& driver)
{
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (asked == nullptr) return false;
    const std::string list = asked;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos) end = list.size();
        if (SDL_strcasecmp(list.substr(start, end - start).c_str(), driver.c_str()) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::string TPlatformWindow::VideoDriver()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr ? driver : "";
}

TPlatformWindow::TVideoSubsystem::TVideoSubsystem()
{
    // SDL counts the users of the subsystem; its signal handlers turn SIGINT
    // and SIGTERM into a quit event.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw EEngineError(SdlError("TPlatformWindow: SDL video"));
    // Without a display SDL quietly takes a driver that shows nothing, and
    // the program would run where nobody can see it.
    const std::string driver = VideoDriver();
    if (IsScreenlessDriver(driver) && !DriverAskedFor(driver)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw ENoDisplayError(
            "No display found: no desktop answers at DISPLAY or WAYLAND_DISPLAY (SDL's video "
            "driver would be \"" +
            driver + "\", which shows nothing)");
    }
    // Core's messages may show in a window from now on; the box itself falls
    // back to stderr once the display is gone, so the hook is never removed.
    SetMessageBoxHook(ShowMessageBox);
}

TPlatformWindow::TVideoSubsystem::~TVideoSubsystem() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

TPlatformWindow::TPlatformWindow(const TPlatformWindowSettings& settings) : Settings(settings)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    FinishOnSwap = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    OpenWindow(0);
    if (!Window) throw EEngineError(SdlError("TPlatformWindow: can't create window"));
}

TPlatformWindow::~TPlatformWindow()
{
    DestroyContext();
    CloseWindow();
}

void TPlatformWindow::OpenWindow(int sampleCount)
{
    Uint32 flags = Settings.Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (Settings.Fullscreen) flags |= SDL_WINDOW_BORDERLESS;
    const std::string title = Win1252ToUtf8(Settings.Title);
    Window =
        CreateGLWindow(title.c_str(), Settings.Left, Settings.Top, Settings.Width, Settings.Height, flags, sampleCount);
    WindowSamples = sampleCount;
    WindowSerial = GLWindowsMade;
    if (Window) ApplyFullscreen();
}

void TPlatformWindow::CloseWindow()
{
    RestoreDisplayMode();
    if (Window) SDL_DestroyWindow(Window);
    Window = nullptr;
}

void TPlatformWindow::ApplyFullscreen()
{
    if (!Settings.Fullscreen) return;
    // Only the fields that are given take part in the request.
    SDL_DisplayMode mode{};
    mode.w = Settings.Width;
    mode.h = Settings.Height;
    mode.refresh_rate = Settings.FullScreenDisplayFreq;
    mode.format = PixelFormatOfDepth(Settings.FullScreenColorDepth);
    // A refused mode is not reported: the borderless window then covers part
    // of the desktop.
    if (SDL_SetWindowDisplayMode(Window, &mode) == 0 && SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN) == 0)
        ModeChanged = true;
}

void TPlatformWindow::RestoreDisplayMode()
{
    if (!ModeChanged) return;
    if (Window) SDL_SetWindowFullscreen(Window, 0);
    ModeChanged = false;
}

void TPlatformWindow::CreateContext(int sampleCount)
{
    ENGINE_ASSERT(!Context, "TPlatformWindow.CreateContext: the window has a context");
    if (sampleCount < 0) sampleCount = 0;
    // A window made since this one (a sample-count probe) has replaced the
    // pixel format SDL would build the context from: make ours again.
    if (sampleCount != WindowSamples || WindowSerial != GLWindowsMade) {
        CloseWindow();
        OpenWindow(sampleCount);
        // A refused multisample visual falls back to none.
        if (!Window && sampleCount > 0) OpenWindow(0);
        if (!Window) throw EEngineError(SdlError("TPlatformWindow.CreateContext: can't create window"));
    }
    Context = SDL_GL_CreateContext(Window);
    if (!Context && WindowSamples > 0) {
        CloseWindow();
        OpenWindow(0);
        if (!Window) throw EEngineError(SdlError("TPlatformWindow.CreateContext: can't create window"));
        Context = SDL_GL_CreateContext(Window);
    }
    if (!Context) throw EEngineError(SdlError("TPlatformWindow.CreateContext: can't create GL context"));
    PinLoadedModules();
    int buffers = 0;
    int samples = 0;
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers);
    SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &samples);
    GrantedSamples = buffers > 0 ? samples : 0;
}

void TPlatformWindow::DestroyContext()
{
    if (!Context) return;
    if (SDL_GL_GetCurrentContext() == Context) SDL_GL_MakeCurrent(Window, nullptr);
    SDL_GL_DeleteContext(Context);
    Context = nullptr;
    GrantedSamples = 0;
}

bool TPlatformWindow::SampleCountSupported(int sampleCount)
{
    TVideoSubsystem video;
    SDL_Window* probe = CreateGLWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN, sampleCount);
    if (!probe) return false;
    SDL_DestroyWindow(probe);
    return true;
}

bool TPlatformWindow::MakeCurrent() { return Context && SDL_GL_MakeCurrent(Window, Context) == 0; }

void TPlatformWindow::ReleaseCurrent() { SDL_GL_MakeCurrent(Window, nullptr); }

void TPlatformWindow::SwapBuffers()
{
    SDL_GL_SwapWindow(Window);
    if (FinishOnSwap) glFinish();
    if (!PacedSwaps) return;
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(SwapPeriod));
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = LastSwap + period;
    // A driver that waits for the vertical blank has used up the period
    // already; only a swap that came back well before its time is held.
    if (LastSwap != Clock::time_point{} && due - now > period / 10) {
        std::this_thread::sleep_until(due);
        LastSwap = due;  // the next period counts from the refresh, not from waking
    } else {
        LastSwap = now;
    }
}

bool TPlatformWindow::SetSwapInterval(int interval)
{
    PacedSwaps = interval != 0;
    SwapPeriod = RefreshPeriod();
    LastSwap = {};
    return SDL_GL_SetSwapInterval(interval) == 0;
}

double TPlatformWindow::RefreshPeriod() const
{
    SDL_DisplayMode mode{};
    const int display = Window != nullptr ? SDL_GetWindowDisplayIndex(Window) : 0;
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

void TPlatformWindow::Show()
{
    SDL_ShowWindow(Window);
    Settings.Visible = true;
}

void TPlatformWindow::Hide()
{
    SDL_HideWindow(Window);
    Settings.Visible = false;
}

void TPlatformWindow::SetTitle(const std::string& title)
{
    Settings.Title = title;
    SDL_SetWindowTitle(Window, Win1252ToUtf8(title).c_str());
}

void TPlatformWindow::SetPosition(int left, int top)
{
    Settings.Left = left;
    Settings.Top = top;
    SDL_SetWindowPosition(Window, left, top);
}

void TPlatformWindow::SetClientSize(int width, int height)
{
    Settings.Width = width;
    Settings.Height = height;
    SDL_SetWindowSize(Window, width, height);
}

int TPlatformWindow::ClientWidth() const
{
    int width = 0;
    SDL_GL_GetDrawableSize(Window, &width, nullptr);
    return width;
}

int TPlatformWindow::ClientHeight() const
{
    int height = 0;
    SDL_GL_GetDrawableSize(Window, nullptr, &height);
    return height;
}

void TPlatformWindow::SetCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void TPlatformWindow::SetTextInput(bool enabled)
{
    if (enabled)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

std::uint32_t TPlatformWindow::WindowId() const { return SDL_GetWindowID(Window); }

bool TPlatformWindow::TranslateEvent(const SDL_Event& sdlEvent, std::uint32_t windowId, TPlatformEvent& event)
{
    switch (sdlEvent.type) {
    case SDL_QUIT: event.Kind = TPlatformEventKind::Quit; return true;
    case SDL_WINDOWEVENT:
        if (windowId != 0 && sdlEvent.window.windowID != windowId) return false;
        return TranslateWindowEvent(sdlEvent.window, event);
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (!TranslateKey(sdlEvent.key, event.KeyMessage)) return false;
        event.Kind = TPlatformEventKind::Key;
        return true;
    case SDL_TEXTINPUT:
        if (!TranslateText(sdlEvent.text.text, event.Text)) return false;
        event.Kind = TPlatformEventKind::Text;
        return true;
    default: return false;
    }
}

bool TPlatformWindow::PollEvent(TPlatformEvent& event)
{
    SDL_Event sdlEvent;
    const std::uint32_t id = WindowId();
    while (SDL_PollEvent(&sdlEvent))
        if (TranslateEvent(sdlEvent, id, event)) return true;
    return false;
}

bool TPlatformWindow::WaitEvent(TPlatformEvent& event, int timeoutMs)
{
    SDL_Event sdlEvent;
    const std::uint32_t id = WindowId();
    if (timeoutMs < 0) {
        while (SDL_WaitEvent(&sdlEvent))
            if (TranslateEvent(sdlEvent, id, event)) return true;
        return false;
    }
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(timeoutMs);
    for (;;) {
        const Uint64 now = SDL_GetTicks64();
        const int remaining = now >= deadline ? 0 : static_cast<int>(deadline - now);
        if (!SDL_WaitEventTimeout(&sdlEvent, remaining)) return false;
        if (TranslateEvent(sdlEvent, id, event)) return true;
    }
}
