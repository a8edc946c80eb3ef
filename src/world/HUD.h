// The session's head-up display.
//
// Stand-in: a framework of its own with one blank frame "HUD_game" (nothing
// drawn), the quick menu's and the computer's open flags, the mode number,
// the last score pop-up, keyboard hint, paused frame and the photo frame's
// hints. The frames of "hud.xml", the instruments, the panels and the quick
// menu itself come with the interface's work. Owned by
// the session; the engine only borrows its framework while the session runs.
#pragma once

#include <memory>
#include <string>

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
    // The sessions' calls, kept as the last values given.
    void SetHudMode(int mode) { Mode = mode; }
    void ShowKeyboardHint(const std::string& text, float seconds)
    {
        KeyboardHint = text;
        KeyboardHintSeconds = seconds;
    }
    bool IsItemHintVisible() const { return false; }
    void ShowPaused(bool visible, const std::string& caption)
    {
        PausedVisible = visible;
        PausedCaption = caption;
    }
    // The photo frame's hint line and its third line.
    void ShowHint() { PhotoHintShown = true; }
    void HideHint() { PhotoHintShown = false; }
    void SetHint3Text(const std::string& text) { Hint3Text = text; }

    bool Active = false;
    bool QuickMenuOpen = false;
    int Mode = 0;
    int InstrumentUpdates = 0;
    int LastScorePopup = 0;
    std::string KeyboardHint;
    float KeyboardHintSeconds = 0;
    bool PausedVisible = false;
    std::string PausedCaption;
    bool PhotoHintShown = false;
    std::string Hint3Text;

private:
    std::unique_ptr<TGuiFramework> Framework;
};
