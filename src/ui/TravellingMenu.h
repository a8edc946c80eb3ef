// The travelling window (window kind 10, "Travelling"), opened from the
// home menu: the career's destinations one at a time with the region's
// picture, the map's logo, its description or what it takes to open it,
// and the kinds of location it has; "Fly" travels to an open one.
//
// Only destinations the player may go to or is about to open are shown:
// open ones other than the current one, and locked ones at most one stage
// ahead of the stages opened. A window of the window manager over the game
// state's destinations, borrowed. Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <array>

class TFrameSprite;
class TDestination;

class TTravellingMenu final : public TGeneralWindow {
public:
    explicit TTravellingMenu(IInputEventListener* owner);

    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    // Moves over the destinations by d until one is accepted; past either
    // end the selection stays.
    void Step(int d);
    void Refresh();
    // -1 while none is accepted.
    int GetSelected() const { return Selected; }
    static bool Accepted(const TDestination& destination);

    static constexpr int IconCount = 9;

private:
    void SetHint();

    int Selected = -1;
    TFrameSprite* Image;
    TFrameSprite* Logo;
    std::array<TFrameSprite*, IconCount> Icons{};
};
