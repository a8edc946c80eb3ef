// The session's head-up display.
//
// Stand-in: a framework of its own with one blank frame "HUD_game" (nothing
// drawn), the quick menu's and the computer's open flags, the mode number
// and the last score pop-up. The frames of "hud.xml", the instruments, the
// panels and the quick menu itself come with the interface's work. Owned by
// the session; the engine only borrows its framework while the session runs.
#pragma once

#include <memory>

class TGuiFramework;

class THUD {
public:
    THUD();
    ~THUD();
    THUD(const THUD&) = delete;
    THUD& operator=(const THUD&) = delete;

    TGuiFramework* GetGuiFramework() const { return Framework.get(); }
    void Activate() { Active = true; }
    // Opens or closes the quick menu; its new state.
    bool ToggleQuickMenu()
    {
        QuickMenuOpen = !QuickMenuOpen;
        return QuickMenuOpen;
    }
    void CloseQuickMenu() { QuickMenuOpen = false; }
    void UpdateInstruments(float /*dt*/) { ++InstrumentUpdates; }
    void ShowScorePopup(int value) { LastScorePopup = value; }

    bool Active = false;
    bool QuickMenuOpen = false;
    int Mode = 0;
    int InstrumentUpdates = 0;
    int LastScorePopup = 0;

private:
    std::unique_ptr<TGuiFramework> Framework;
};
