// The network race session, as far as the main window and the synced random
// numbers rely on it: while one exists, SyncedRandom gives every peer the
// same value, and the window never pauses on focus changes (the race goes on
// for the other players).
#pragma once

#include "flow/GameSession.h"

class TNetSession : public TGameSession {
public:
    TNetSession();
    ~TNetSession() override;

    // A network race cannot stop for one player: nothing.
    void SetPause(bool paused) override;
    bool IsNetworkSession() const override { return true; }
};
