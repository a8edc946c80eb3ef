// The message box on a plain X server of the test's own (Xvfb, which
// scripts/deps.sh installs; skipped where it cannot start). Xlib is opened at
// run time, so the test program needs no link to it.
#include "platform/MessageBox.h"
#include "support/Xvfb.h"

#include <SDL.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
// After GoogleTest, whose names Xlib's macros (None, Bool, Status) would hit.
#include <X11/Xlib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// The few Xlib calls the test makes.
struct TXlib {
    TXlib()
    {
        Library = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
        if (!Library) return;
        OpenDisplay = reinterpret_cast<decltype(OpenDisplay)>(::dlsym(Library, "XOpenDisplay"));
        CloseDisplay = reinterpret_cast<decltype(CloseDisplay)>(::dlsym(Library, "XCloseDisplay"));
        QueryTree = reinterpret_cast<decltype(QueryTree)>(::dlsym(Library, "XQueryTree"));
        Free = reinterpret_cast<decltype(Free)>(::dlsym(Library, "XFree"));
        InternAtom = reinterpret_cast<decltype(InternAtom)>(::dlsym(Library, "XInternAtom"));
        SendEvent = reinterpret_cast<decltype(SendEvent)>(::dlsym(Library, "XSendEvent"));
        Flush = reinterpret_cast<decltype(Flush)>(::dlsym(Library, "XFlush"));
        SetErrorHandler = reinterpret_cast<decltype(SetErrorHandler)>(::dlsym(Library, "XSetErrorHandler"));
    }
    ~TXlib()
    {
        if (Library) ::dlclose(Library);
    }
    bool Loaded() const
    {
        return OpenDisplay && CloseDisplay && QueryTree && Free && InternAtom && SendEvent && Flush && SetErrorHandler;
    }

    // The first top-level window, 0 when there is none: on a server of the
    // test's own, the box is the only one.
    Window FirstWindow(::Display* display) const
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (QueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return 0;
        const Window found = count > 0 ? children[0] : 0;
        if (children) Free(children);
        return found;
    }

    // Asks the window to close, as a window manager's close button does.
    void Close(::Display* display, Window window) const
    {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = InternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(InternAtom(display, "WM_DELETE_WINDOW", False));
        SendEvent(display, window, False, NoEventMask, &event);
        Flush(display);
    }

    void* Library = nullptr;
    ::Display* (*OpenDisplay)(const char*) = nullptr;
    int (*CloseDisplay)(::Display*) = nullptr;
    Status (*QueryTree)(::Display*, Window, Window*, Window*, Window**, unsigned*) = nullptr;
    int (*Free)(void*) = nullptr;
    Atom (*InternAtom)(::Display*, const char*, Bool) = nullptr;
    Status (*SendEvent)(::Display*, Window, Bool, long, XEvent*) = nullptr;
    int (*Flush)(::Display*) = nullptr;
    XErrorHandler (*SetErrorHandler)(XErrorHandler) = nullptr;
};

// The display variables for one test, put back afterwards.
class TDisplayEnvironment {
public:
    explicit TDisplayEnvironment(const std::string& display)
    {
        for (int i = 0; i < 3; ++i) {
            const char* value = std::getenv(Names[i]);
            Set[i] = value != nullptr;
            if (value) Values[i] = value;
            ::unsetenv(Names[i]);
        }
        ::setenv("DISPLAY", display.c_str(), 1);
    }
    ~TDisplayEnvironment()
    {
        for (int i = 0; i < 3; ++i)
            if (Set[i])
                ::setenv(Names[i], Values[i].c_str(), 1);
            else
                ::unsetenv(Names[i]);
    }

private:
    const char* Names[3] = {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};
    std::string Values[3];
    bool Set[3] = {};
};

}  // namespace

TEST(ShowMessageBox, ShowsOnAPlainXServerBeforeAnyWindowExists)
{
    TXlib xlib;
    if (!xlib.Loaded()) GTEST_SKIP() << "no Xlib";
    TXvfb server("640x480x24");
    if (server.Display.empty()) GTEST_SKIP() << "Xvfb did not start";
    TDisplayEnvironment environment(server.Display);
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);  // no window, no video: the start of the program

    // The server takes clients a moment after it names its display.
    ::Display* display = nullptr;
    for (int attempt = 0; attempt < 250 && display == nullptr; ++attempt) {
        display = xlib.OpenDisplay(server.Display.c_str());
        if (display == nullptr) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Another server on that number elsewhere on the machine can take its
    // clients: that says nothing about the box.
    if (display == nullptr) GTEST_SKIP() << "Xvfb took no clients on " << server.Display;
    // A repeated close request can reach a box that has just gone: Xlib's
    // default handler would end the test program for that.
    const XErrorHandler previousHandler = xlib.SetErrorHandler([](::Display*, XErrorEvent*) { return 0; });

    // The box in a process of its own, as at the program's start: SDL forks
    // for its X11 box, which is only safe in a process of one thread.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ShowMessageBox("Fatal error", "File not found: Engine.ini");
        ::_exit(0);
    }
    auto exited = [&, status = 0]() mutable { return ::waitpid(child, &status, WNOHANG) == child; };
    Window window = 0;
    bool returned = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (window == 0 && !(returned = exited()) && std::chrono::steady_clock::now() < deadline) {
        window = xlib.FirstWindow(display);
        if (window == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NE(window, 0u) << "no box on the desktop";
    EXPECT_FALSE(returned) << "the box did not wait for the user";
    // Closed, the box lets the program go on. The window can be found before
    // the box listens for the close request (on a loaded machine that gap is
    // long), so the request is repeated until the box has gone.
    const auto closeDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int poll = 0; window != 0 && !returned && std::chrono::steady_clock::now() < closeDeadline; ++poll) {
        if (poll % 25 == 0) xlib.Close(display, window);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        returned = exited();
    }
    EXPECT_TRUE(returned) << "the box did not close";
    if (!returned) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    xlib.CloseDisplay(display);
    xlib.SetErrorHandler(previousHandler);
}
