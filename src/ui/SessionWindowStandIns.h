// Stand-ins of session windows whose own classes come with the race menu,
// the game menu and the location menus: just enough for a session to be
// played through.
//
// - TRaceResultsStandIn (kind 9): the finalists' places, names and times,
//   refilled on request, with "Restart" and "Exit" sending the owner the
//   messages "mRestart" and "mExit".
// - TGameMenuStandIn (kind 18): a question whose "Yes" finishes the session.
// - THomeMenuStandIn (kind 7): gives the running free ride's player the
//   garage's current boat at its harbour slot, as choosing a boat in the
//   home menu does, and closes.
//
// Made and owned by the window manager like every window; the owner and the
// session are borrowed.
#pragma once

#include "ui/GeneralWindow.h"

class TTextSprite;

class TRaceResultsStandIn final : public TGeneralWindow {
public:
    explicit TRaceResultsStandIn(IInputEventListener* owner);
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    // One line per finalist of the running session: "1. Name  01:02:3".
    void Refill();

private:
    TTextSprite* Places;
};

class TGameMenuStandIn final : public TGeneralWindow {
public:
    explicit TGameMenuStandIn(IInputEventListener* owner);
    void HandleInput(const TInputReader& reader, uint8_t event) override;
};

class THomeMenuStandIn final : public TGeneralWindow {
public:
    explicit THomeMenuStandIn(IInputEventListener* owner);
    void HandleInput(const TInputReader& reader, uint8_t event) override;
    void SetState(uint8_t state) override;
};
