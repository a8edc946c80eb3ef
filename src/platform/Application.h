// The application object: the program's message loop on top of the main
// window's event pump.
//
// Run takes the waiting events one at a time and hands each to the message
// hook (the main window layer), which may mark it handled; an unhandled event
// goes on to the application's activation events or to the dispatch handler.
// When no event waits, the idle handler runs with a done flag: left false,
// it is called again at once; set true, the loop sleeps until the next event
// (an expose among them, so that a paused frame loop redraws the window when
// the desktop asks). A quit event or Terminate ends the loop.
//
// One per process, reached through the global Application, set by the
// constructor and cleared by the destructor. The window is borrowed; the
// handlers are the installers' and may be replaced at any time, also by the
// running handler itself. Exceptions thrown by a handler leave Run and
// ProcessMessages to the caller. Main thread only.
#pragma once

#include "platform/PlatformWindow.h"

#include <functional>

class TApplication {
public:
    using TIdleHandler = std::function<void(bool& done)>;
    using TMessageHook = std::function<void(const TPlatformEvent& event, bool& handled)>;
    using TEventHandler = std::function<void()>;
    using TDispatchHandler = std::function<void(const TPlatformEvent& event)>;

    // A second application object raises EEngineError.
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // The window whose events the loop takes; nullptr: none.
    void SetMainWindow(TPlatformWindow* window) { MainWindow = window; }
    TPlatformWindow* GetMainWindow() const { return MainWindow; }

    // The message loop, until Terminated. Needs a main window.
    void Run();
    // One pass over the events waiting now; nothing without a main window.
    void ProcessMessages();
    // Ends the loop once control is back in it.
    void Terminate() { TerminateRequested = true; }
    bool Terminated() const { return TerminateRequested; }

    void SetOnIdle(TIdleHandler handler) { IdleHandler = std::move(handler); }
    const TIdleHandler& GetOnIdle() const { return IdleHandler; }
    bool HasOnIdle() const { return static_cast<bool>(IdleHandler); }

    // Every event but quit, before anything else sees it.
    TMessageHook OnMessage;
    // Unhandled activation changes.
    TEventHandler OnActivate;
    TEventHandler OnDeactivate;
    TEventHandler OnMinimize;
    TEventHandler OnRestore;
    // Unhandled key, text and resize events: the window's own handling.
    TDispatchHandler OnDispatch;

private:
    void HandleEvent(const TPlatformEvent& event);
    // The idle handler once; returns done.
    bool Idle();

    TPlatformWindow* MainWindow = nullptr;
    bool TerminateRequested = false;
    TIdleHandler IdleHandler;
};

extern TApplication* Application;
