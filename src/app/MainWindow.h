// The game's main window: the platform window with the game's rules on top.
//
// TGameForm applies [WindowSettings] of System.ini (size, caption, cursor, an
// optional full-screen display mode), pauses the engine while the
// application is inactive or minimised, and is the entry of keyboard input:
// its message hook hands every key message to the input manager and decides
// whether the key may go on to a focused GUI control.
//
// One instance, created by the root's start-up and reached through the
// global MainWindow; the root owns it and frees it after the engine, which
// borrows it for its GL context. While it lives it is the application's main
// window and holds the application's message hook and activation events.
// The session, game manager and input manager it consults are borrowed
// through their globals (the first two as app's RunningSession and GameFlow)
// and may be absent.
#pragma once

#include "platform/PlatformWindow.h"

#include <functional>
#include <string>

class TIniFile;

class TGameForm : public TPlatformWindow {
public:
    // FormCreate: the window is made from [WindowSettings] of systemIni
    // (read once, not kept), then hooked into the application.
    explicit TGameForm(const TIniFile& systemIni);
    // FormDestroy: unhooks; the display mode is restored with the window.
    ~TGameForm();

    // The platform window's creation settings from [WindowSettings]: the
    // full-screen request carries only the fields that are given.
    static TPlatformWindowSettings ReadWindowSettings(const TIniFile& systemIni);
    // Cursor, caption, client size, aspect and pause-when-inactive. The
    // full-screen mode is requested when the window is made.
    void ApplyWindowSettings(const TIniFile& systemIni);

    // The application's activate and restore events.
    void FormActivate();
    // The application's deactivate and minimise events.
    void FormDeactivate();
    void FormResize();
    // The engine's GUI framework gets the virtual size 480 x aspect by 480.
    void FitGuiToWindow();
    // The application's message hook: key messages go to the input manager
    // and are handled here unless the menu has a focused control.
    void OnMessage(const TPlatformEvent& event, bool& handled);

    std::string Caption;                     // copy of Title
    bool Active = false;                     // the application counts as active (pause logic)
    bool SessionLockAtDeactivation = false;  // the session's pause lock when we were deactivated
    bool PauseWhenInactive = true;           // [WindowSettings] PauseNonActive
    float Aspect = 0;                        // client width / client height
    // The control holding the keyboard focus (the GUI's hidden text box): it
    // gets the key and text events that the hook lets through. Empty when no
    // control has the focus; activation clears it. A GUI line editor that
    // takes the keyboard focus plugs itself in here (and turns typing on).
    std::function<void(const TPlatformEvent& event)> FocusedControl;
    // Set by every key-down message; the intro reads and clears it.
    bool KeyPressed = false;

private:
    // Events the hook left to the window: resizes and the focused control's keys.
    void Dispatch(const TPlatformEvent& event);
    void UpdateAspect();
};

extern TGameForm* MainWindow;
