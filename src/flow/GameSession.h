// The running game session's base: what the game manager and the main
// window drive. The sessions themselves (free ride, races, network race)
// derive from it.
//
// At most one session runs; the global GameSession points at it (nullptr when
// none runs), set by the constructor and cleared by the destructor. The game
// manager owns the session; everyone else only borrows it. For its lifetime
// it is also app's RunningSession, which the main window's pause rules read.
#pragma once

#include "app/GameFlow.h"

class TGuiFramework;
class TSessionFeatures;

class TGameSession : public IPausableSession {
public:
    // Without features: a session that ends in the menu only when told.
    TGameSession();
    // BackToMenu comes from the features (quick and network races).
    explicit TGameSession(const TSessionFeatures& features);
    virtual ~TGameSession();
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;

    // Pauses or resumes the session. While PauseLock is set, resuming is
    // refused; pausing always goes through.
    void SetPause(bool paused) override;
    virtual void Start() {}
    // One update step; the game manager polls Finished after it.
    virtual void Update(double step);
    virtual void Finish() { Finished = true; }
    // The framework the engine shows while the session runs; nullptr: none.
    virtual TGuiFramework* HudGui() const { return nullptr; }

    bool IsNetworkSession() const override { return false; }
    bool IsPaused() const override { return Paused; }
    bool IsPauseLocked() const override { return PauseLock; }

    bool IsRace = false;      // set by the race sessions
    bool BackToMenu = false;  // the session ends in the main menu
    bool Finished = false;    // set by Finish
    bool Paused = false;      // the session's own pause (its menu, the window's deactivation)
    bool PauseLock = false;   // set while something holds the session paused
    double LastStep = 0;      // the step of the current update
};

extern TGameSession* GameSession;
