// What the root and the main window ask of the game folders above them.
//
// The game manager, the running session and the main menu stand on floors
// above app, so app does not see them: it declares here what it asks of them
// and they fill it in. The game manager sets GameFlow and the running session
// sets RunningSession for their lifetimes (nullptr while none exists); the
// root makes the game manager and the main menu through makers a higher
// floor installs (TRoot::GameMakers) and owns them through these interfaces.
// Every pointer handed out is borrowed; main thread only.
#pragma once

// The game manager as the root starts it and the window routes keys by it.
class IGameFlow {
public:
    virtual ~IGameFlow() = default;

    // Start-up, after the input bindings: the engine's update event, the
    // profiles, the console listener.
    virtual void Init() = 0;
    // The intro, when the menu is not switched off.
    virtual void StartIntro() = 0;
    // A profile is selected (the shutdown saves it).
    virtual bool ProfileSelected() const = 0;
    virtual void SaveProfiles(bool settingsOnly) = 0;
    // The flow state is the menu: a focused text box gets the keys too.
    virtual bool InMenu() const = 0;
};

// The running session as the window's pause rules see it.
class IPausableSession {
public:
    // A network race goes on for the other players: the window never pauses it.
    virtual bool IsNetworkSession() const = 0;
    // Paused from the session's own menu (or by the window).
    virtual bool IsPaused() const = 0;
    virtual bool IsPauseLocked() const = 0;
    virtual void SetPause(bool paused) = 0;

protected:
    ~IPausableSession() = default;
};

// The main menu as the root's start-up sees it.
class IStartupMenu {
public:
    virtual ~IStartupMenu() = default;

    // The menu's layout, fitted and translated.
    virtual void LoadGui() = 0;
};

extern IGameFlow* GameFlow;
extern IPausableSession* RunningSession;
