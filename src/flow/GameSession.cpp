#include "flow/GameSession.h"

#include "engine/Engine.h"
#include "environment/ParticleManager.h"
#include "sound/SoundManager.h"
#include "flow/SessionFeatures.h"

TGameSession* GameSession = nullptr;

TGameSession::TGameSession()
{
    GameSession = this;
    RunningSession = this;
}

TGameSession::TGameSession(const TSessionFeatures& features) : BackToMenu(features.BackToMenu)
{
    GameSession = this;
    RunningSession = this;
}

TGameSession::~TGameSession()
{
    if (RunningSession == this) RunningSession = nullptr;
    if (GameSession == this) GameSession = nullptr;
}

void TGameSession::Update(double step) { LastStep = step; }

void TGameSession::SetPause(bool paused)
{
    if (PauseLock && !paused) return;
    Paused = paused;
    if (Engine != nullptr) {
        Engine->ParticleManager->Paused = paused;
        Engine->SetPhysicsPaused(paused);
    }
    if (SoundManager != nullptr) {
        if (paused)
            SoundManager->PauseSounds();
        else
            SoundManager->ResumeSounds();
    }
    // The water's animation joins here when it exists.
}
