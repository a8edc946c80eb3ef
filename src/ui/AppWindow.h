// The base of the in-game computer's applications: a window whose sprite
// already stands in the HUD's frame "HUD_computer" (found in place, never
// duplicated), shown under the computer while it is selected and given the
// keys once the player moves onto it.
//
// Prepare runs each time the computer opens, Deactivate each time it
// closes, Activate when the application takes the keys. "Next" past the
// last enabled control hands the keys back to the computer ("mFocusDown").
//
// Made hidden by the computer through the window manager, which owns it and
// keeps it for the whole session; the computer is its listener and is
// borrowed. Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <string>

class TComputerMenu;
class TScrollControl;

class TAppWindow : public TGeneralWindow {
public:
    // The list controls' value texts, focused and normal.
    static constexpr TVec4 ListFocusedColor{0.698f, 0.172f, 0.11f, 1.0f};
    static constexpr TVec4 ListNormalColor{0.0f, 0.0f, 0.0f, 0.45f};

    // windowName is the sprite in "HUD_computer"; owner is the computer.
    TAppWindow(const std::string& windowName, IInputEventListener* owner);

    // Shown (1): the focused control first loses its focused look, which
    // comes back with Activate.
    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    // The computer opens: the last enabled control takes the focus.
    virtual void Prepare();
    // The computer closes.
    virtual void Deactivate() {}
    // The keys come to the application: it goes on top (the computer hears
    // 802) and its focused control shows the focus.
    virtual void Activate();

    TComputerMenu* GetComputer() const { return Computer; }

protected:
    // A list control with the value text and the optional action button
    // (neither glow nor grow), enabled.
    TScrollControl* AddList(const std::string& name, const std::string& valueText, const std::string& actionButton);
    // The focused control is the named one.
    bool IsFocused(const std::string& name) const;
    void SetHints(const std::string& hint2, const std::string& hint3) const;

private:
    TComputerMenu* Computer;  // borrowed; nullptr when the owner is no computer (tests)
};
