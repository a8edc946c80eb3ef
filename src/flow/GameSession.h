// The running game session, as far as the main window and the physics rely
// on it; the sessions themselves (free ride, races, network race) come with
// the game flow.
//
// At most one session runs; the global GameSession points at it (nullptr when
// none runs), set by the constructor and cleared by the destructor. The game
// manager owns the session; everyone else only borrows it. For its lifetime
// it is also app's RunningSession, which the main window's pause rules read.
// Nothing creates a session yet.
#pragma once

#include "app/GameFlow.h"

class TGameSession : public IPausableSession {
public:
    TGameSession();
    virtual ~TGameSession();
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;

    // Pauses or resumes the session. While PauseLock is set, resuming is
    // refused; pausing always goes through.
    void SetPause(bool paused) override;
    bool IsNetworkSession() const override { return false; }
    bool IsPaused() const override { return Paused; }
    bool IsPauseLocked() const override { return PauseLock; }

    bool Paused = false;     // the session's own pause (its menu, the window's deactivation)
    bool PauseLock = false;  // set while something holds the session paused
};

extern TGameSession* GameSession;
