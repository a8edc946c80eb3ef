// The quick menu: up to six entries over the HUD sprite "QuickMenu" of the
// frame "HUD_game" (resume, go home or end the challenge, retire, hint), each
// a key button "Quick<n>Key" with its entry text "Quick<n>KeyCapt" below it.
//
// TQuickMenu belongs to the HUD and owns its six items; the sprite, the
// buttons and the texts belong to the HUD's framework, which outlives the
// menu. While open it is the window manager's quick-menu input (the HUD
// hands it over). The actions reach the session through the global
// GameSession and the hooks below. Main thread only.
#pragma once

#include "app/InputManager.h"
#include "core/NonRefInterfacedObject.h"
#include "gui/Font.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TGuiButton;
class TSingleFreeRide;
class TSprite;
class TTextSprite;

// The entries' action kinds.
enum : uint8_t {
    QuickGoHome = 0,
    QuickEndChallenge = 2,
    QuickHint = 3,
    QuickRetire = 4,
    QuickResume = 6,
};

class TQuickMenuItem {
public:
    // The caption is the button's child "<button name>Capt": its absence is
    // an assertion failure naming the button.
    explicit TQuickMenuItem(TGuiButton* button);

    // Fonts and colours of the key caption and the entry text together.
    void Paint(bool focused) const;

    TTextSprite* Caption;  // the entry text, the framework's
    TGuiButton* Key;       // the framework's
    TFontRef FocusedFont, UnfocusedFont;
    uint8_t Kind = QuickResume;
};

class TQuickMenu final : public TNonRefInterfacedObject, public IInputEventListener {
public:
    // In place of the free ride's own answers and actions, for tests; unset
    // the free ride's are taken.
    struct THooks {
        std::function<bool()> ChallengeRunning;
        std::function<void()> OpenHomeMenu;
        std::function<void()> EndChallenge;
    };

    // sessionKind: 0 free ride, 1 race. Asserts a sprite; the buttons
    // "Quick1Key".."Quick6Key" below it must be TGuiButton. Hides the sprite.
    TQuickMenu(TSprite* sprite, int sessionKind);

    void Open();
    // With notify the session hears 801 (its controls come back).
    void Close(bool notify);
    // The entries of the session kind from the first one.
    void Fill();
    void Paint() const;
    // Reader 2 (Down) to the lower entry, 1 (Up) to the higher, 5 selects;
    // the event kind does not matter.
    void HandleInput(const TInputReader& reader, uint8_t event);
    void OnInputEvent(const TInputReader& reader, uint8_t event) override { HandleInput(reader, event); }

    bool IsOpen() const { return OpenFlag; }
    int GetFocusedIndex() const { return FocusedIndex; }
    int GetEntryCount() const { return EntryCount; }
    const TQuickMenuItem& Item(int index) const { return *Items.at(static_cast<size_t>(index)); }

    THooks Hooks;

private:
    static TSingleFreeRide* FreeRide();
    bool IsChallengeRunning() const;
    void Run(uint8_t kind) const;

    TSprite* Sprite;  // the framework's
    std::vector<std::unique_ptr<TQuickMenuItem>> Items;
    int SessionKind;
    int FocusedIndex = 0;
    int EntryCount = 0;
    bool OpenFlag = false;
};
