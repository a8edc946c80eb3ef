// What the players ask of the running session. The session sits on a higher
// floor, so the players declare this interface and the session fills it;
// without one the defaults describe a free ride that has just begun: clock
// 0, not paused, no checkpoints, no items, no statistics, and nothing to do
// for cameras, the video director or interface sounds.
//
// A player borrows its session (TPlayer::Session); the session outlives its
// players.
#pragma once

#include <string>

class TPlayer;
struct TCheckPointMark;

class IPlayerSession {
public:
    virtual ~IPlayerSession() = default;

    // Seconds since the session started; stands still while paused.
    virtual float GetSessionClock() const { return 0; }
    virtual bool IsRaceSession() const { return false; }
    virtual bool IsSingleRaceSession() const { return false; }
    virtual bool IsPaused() const { return false; }
    // 1-based place in the race ranking; 0 outside a race.
    virtual int GetRacePosition(const TPlayer* /*player*/) const { return 0; }
    // The profile's catch-up option for the computer drivers.
    virtual bool IsCatchUpOn() const { return false; }
    // The player's new target after passing its target (the first when it
    // has none); the session counts laps and finishes the player.
    virtual const TCheckPointMark* AdvanceCheckPoint(TPlayer* /*player*/) { return nullptr; }
    // The item type an item crate gives the player; 0 for none.
    virtual int ChooseItem(TPlayer* /*player*/) { return 0; }
    // Counts a pick-up of the item type (0 for nitro) in the profile's
    // statistics; how many of that type they hold afterwards.
    virtual int CountPickUp(int /*itemType*/) { return 0; }
    virtual bool IsVideoDirectorIdle() const { return true; }
    virtual void StopVideoDirector() {}
    // The camera manager's nitro effect.
    virtual void StartNitroEffect() {}
    virtual void StopNitroEffect() {}
    // The game camera back behind the boat; Settle also runs it once with a
    // long step so that it comes to rest there.
    virtual void ResetCamera() {}
    virtual void SettleCamera() {}
    virtual void PlaceCameraAtIdeal() {}
    // A sound of the "interface" bank by name.
    virtual void PlayInterfaceSound(const std::string& /*name*/) {}
};
