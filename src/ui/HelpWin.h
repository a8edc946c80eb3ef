// The keyboard help (window kind 24, "KeyboardHelp"): the key bindings of
// the current input scheme on three pages, "Boat", "Common" and "Plane",
// each an action column "Attribs" beside a key column "Values". "PageList"
// steps through the pages; "Exit" closes.
//
// Made and owned by the window manager; the owner is borrowed. The key
// captions are read from the input manager when the window is made. Main
// thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <array>

class TTextSprite;

class THelpWin final : public TGeneralWindow {
public:
    static constexpr int PageCount = 3;

    // Opens on page 1, or on page 3 while the free ride's player flies.
    explicit THelpWin(IInputEventListener* owner);

    void HandleInput(const TInputReader& reader, uint8_t event) override;

    int GetPage() const { return Page; }
    void ShowPage();

private:
    std::array<TGuiComponent*, PageCount> Pages{};
    TTextSprite* PageListText;
    TSprite* PageListBG;
    TTextSprite* Hint;
    int Page = 1;
};
