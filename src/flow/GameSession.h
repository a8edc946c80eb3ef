// The running game session, as far as the main window and the physics rely
// on it; the sessions themselves (free ride, races, network race) come with
// the game flow.
//
// At most one session runs; the global GameSession points at it (nullptr when
// none runs), set by the constructor and cleared by the destructor. The game
// manager owns the session; everyone else only borrows it. Nothing creates a
// session yet.
#pragma once

class TGameSession {
public:
    TGameSession();
    virtual ~TGameSession();
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;

    // Pauses or resumes the session. While PauseLock is set, resuming is
    // refused; pausing always goes through.
    virtual void SetPause(bool paused);

    bool Paused = false;     // the session's own pause (its menu, the window's deactivation)
    bool PauseLock = false;  // set while something holds the session paused
};

extern TGameSession* GameSession;
