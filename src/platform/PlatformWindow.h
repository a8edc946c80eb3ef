// The main window's platform half: an SDL window with its OpenGL context, the
// display-mode change for full screen, and the event pump that turns SDL
// events into the few events the main window layer consumes, key events in
// the shape of the Windows key messages that the input manager reads.
//
// TPlatformWindow owns the SDL window and the GL context and frees both in
// its destructor (after restoring the display mode). The window is created
// at construction, hidden until Show; the context is made by CreateContext,
// which may recreate the SDL window because the pixel format (multisampling
// included) is fixed when a GL window is created and SDL keeps only the one
// of the window made last. Callers must not keep the SDL window pointer
// across CreateContext. Texts (title, typed characters) are Windows-1252.
// Main thread only.
#pragma once

#include "core/EngineError.h"

#include <chrono>
#include <cstdint>
#include <string>

struct SDL_Window;
union SDL_Event;

// Key messages as the original window procedure saw them.
constexpr std::uint32_t WM_KEYDOWN = 0x0100;
constexpr std::uint32_t WM_KEYUP = 0x0101;
constexpr std::uint32_t KeyPreviouslyDownBit = 1u << 30;  // lParam: the key was down before
constexpr std::uint32_t KeyTransitionBit = 1u << 31;      // lParam: set on key-up

struct TWindowMessage {
    std::uint32_t Message = 0;  // WM_KEYDOWN or WM_KEYUP
    std::uint32_t WParam = 0;   // virtual-key code (KeyCodes.h), never 0
    std::uint32_t LParam = 0;   // repeat count 1 in bits 0-15, bits 30 and 31 as Windows sets them
    std::uint32_t Time = 0;     // message time in milliseconds (SDL's clock; wraps like Windows')
};

enum class TPlatformEventKind : std::uint8_t {
    Quit,         // close button, window manager, SIGTERM or SIGINT; one request may give two
    Activated,    // the window got the keyboard focus
    Deactivated,  // the window lost it
    Minimized,
    Restored,
    Resized,  // Width, Height: the new client size
    Exposed,  // the desktop asks for the window's content again
    Key,      // KeyMessage
    Text,     // Text: typed characters
};

struct TPlatformEvent {
    TPlatformEventKind Kind = TPlatformEventKind::Quit;
    TWindowMessage KeyMessage;
    int Width = 0;
    int Height = 0;
    char Text[32] = {};  // NUL-terminated Windows-1252; characters it cannot hold are '?'
};

struct TPlatformWindowSettings {
    static constexpr int CentredPosition = 0x2FFF0000;  // SDL_WINDOWPOS_CENTERED

    std::string Title;  // Windows-1252
    int Left = CentredPosition;
    int Top = CentredPosition;
    int Width = 640;  // client size, and the full-screen mode's size
    int Height = 480;
    bool Fullscreen = false;        // borderless, with a display-mode change
    int FullScreenDisplayFreq = 0;  // 0 keeps the current refresh rate
    int FullScreenColorDepth = 0;   // 0 keeps the current bits per pixel
    bool Visible = false;
};

// Raised where SDL finds no display to show a window on and would fall back
// to a driver without a screen on its own (a machine without a desktop).
class ENoDisplayError : public EEngineError {
public:
    using EEngineError::EEngineError;
};

class TPlatformWindow {
public:
    // Raises EEngineError when SDL cannot make the window, ENoDisplayError
    // when there is no display. The offscreen and dummy drivers are used
    // only when SDL_VIDEODRIVER asks for them (tests and benchmarks do).
    explicit TPlatformWindow(const TPlatformWindowSettings& settings);
    ~TPlatformWindow();
    TPlatformWindow(const TPlatformWindow&) = delete;
    TPlatformWindow& operator=(const TPlatformWindow&) = delete;

    // The GL context: RGBA 8 bits each, depth 24, stencil 8, double buffered,
    // compatibility profile; multisampled with sampleCount samples when above
    // 0 and the driver grants it, else without. Made current. Raises
    // EEngineError when no context can be made.
    void CreateContext(int sampleCount);
    // Releases and deletes the context; nothing when there is none.
    void DestroyContext();
    bool HasContext() const { return Context != nullptr; }
    // Samples of the context's multisample buffer; 0 without one.
    int SampleCount() const { return GrantedSamples; }
    // Whether a window with that many samples per pixel (0: none) can be made,
    // for choosing a count before CreateContext.
    static bool SampleCountSupported(int sampleCount);

    bool MakeCurrent();
    void ReleaseCurrent();
    // On SDL's offscreen driver also waits for the frame: its surface is an
    // EGL pbuffer, whose swap flushes nothing, and the driver would go on
    // queueing every frame's commands (a headless game grows by hundreds of
    // megabytes a second). With a swap interval of 1, returns no sooner than
    // one refresh period of the display after the previous swap: where the
    // driver does not wait for the vertical blank (a software renderer, a
    // virtual display), the window waits out the rest of the period itself.
    void SwapBuffers();
    bool FinishesOnSwap() const { return FinishOnSwap; }
    // 1 waits for the vertical blank, 0 does not (the swaps run free); false
    // when the driver refuses, which leaves the waiting to SwapBuffers.
    bool SetSwapInterval(int interval);
    // Seconds between two refreshes of the window's display; 1/60 when the
    // display mode does not tell.
    double RefreshPeriod() const;

    void Show();
    void Hide();
    bool Visible() const { return Settings.Visible; }
    void SetTitle(const std::string& title);
    const std::string& Title() const { return Settings.Title; }
    void SetPosition(int left, int top);
    void SetClientSize(int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;
    void SetCursorVisible(bool visible);
    // Typed characters arrive as Text events only while this is on (SDL starts
    // with it on).
    void SetTextInput(bool enabled);

    // Full screen was entered with a display-mode change that is not yet undone.
    bool DisplayModeChanged() const { return ModeChanged; }
    // Leaves full screen, which returns the display to the desktop's mode;
    // nothing when the mode was not changed.
    void RestoreDisplayMode();

    // The next event for the window layer; false when none is waiting. SDL
    // events without a counterpart are skipped. Key and window events do not
    // allocate.
    bool PollEvent(TPlatformEvent& event);
    // Like PollEvent, but sleeps until an event arrives or timeoutMs have
    // passed (negative: no limit); false on timeout.
    bool WaitEvent(TPlatformEvent& event, int timeoutMs);
    // One SDL event as a window event; false for events that have none.
    // Window events of other windows are skipped unless windowId is 0.
    static bool TranslateEvent(const SDL_Event& sdlEvent, std::uint32_t windowId, TPlatformEvent& event);

    SDL_Window* Handle() const { return Window; }
    // The name of SDL's video driver in use ("x11", "wayland", "offscreen").
    static std::string VideoDriver();

private:
    // Holds SDL's video subsystem for as long as the window lives.
    struct TVideoSubsystem {
        TVideoSubsystem();
        ~TVideoSubsystem();
    };

    void OpenWindow(int sampleCount);
    void CloseWindow();
    void ApplyFullscreen();
    std::uint32_t WindowId() const;

    TVideoSubsystem Video;
    TPlatformWindowSettings Settings;
    SDL_Window* Window = nullptr;
    void* Context = nullptr;    // SDL_GLContext
    int WindowSamples = 0;      // samples the window's GL attributes asked for
    unsigned WindowSerial = 0;  // number of the GL window made in the process
    int GrantedSamples = 0;
    bool ModeChanged = false;
    bool FinishOnSwap = false;     // the offscreen driver: see SwapBuffers
    bool PacedSwaps = false;       // swap interval 1 asked for
    double SwapPeriod = 1.0 / 60;  // s, RefreshPeriod when the interval was set
    std::chrono::steady_clock::time_point LastSwap{};
};
