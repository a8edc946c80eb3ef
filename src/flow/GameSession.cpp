#include "flow/GameSession.h"

#include "engine/Engine.h"
#include "environment/ParticleManager.h"

TGameSession* GameSession = nullptr;

TGameSession::TGameSession()
{
    GameSession = this;
    RunningSession = this;
}

TGameSession::~TGameSession()
{
    if (RunningSession == this) RunningSession = nullptr;
    if (GameSession == this) GameSession = nullptr;
}

void TGameSession::SetPause(bool paused)
{
    if (PauseLock && !paused) return;
    Paused = paused;
    if (Engine != nullptr) {
        Engine->ParticleManager->Paused = paused;
        Engine->SetPhysicsPaused(paused);
    }
    // The water's animation and the session's sounds join here when they
    // exist.
}
