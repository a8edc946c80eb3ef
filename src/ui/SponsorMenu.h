// The sponsors list (window kind 4, "Sponsors"), opened from the home
// menu: every sponsor but the last with its popularity threshold, and, once
// the player has visited it with enough popularity, its pay and popularity
// multipliers and whether it brings a mascot. Choosing an offered sponsor
// signs it; any choice closes the list.
//
// A window of the window manager over the sponsor data of the game data
// base and the game state's sponsors logic, both borrowed. Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

class TSponsorMenu final : public TGeneralWindow {
public:
    explicit TSponsorMenu(IInputEventListener* owner);

    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    // The popularity, the current sponsor and every row.
    void Fill();
    // The sponsors listed: all but the last of the data's.
    int ListedCount() const { return Listed; }

    // A row's button background while its sponsor is the current one.
    static constexpr TVec4 CurrentColor{1.0f, 0.97f, 0.67f, 0.3f};

private:
    void SetHint();
    // The sponsor of a row's button; -1 for other controls.
    int SponsorOf(const TWindowControl* control) const;

    int Listed = 0;
    TVec4 NormalColor{1, 1, 1, 1};  // the backgrounds' own colour
};
