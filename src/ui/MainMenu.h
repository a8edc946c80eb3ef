// The main menu: the front end between sessions. A framework of its own
// loaded from "menu.xml" with a background picture that cross-fades from
// screen to screen, up to five key hints, the active profile's captions, a
// yes/no dialog, the menu music and fifteen screens addressed by number.
//
// One instance, created last by the root (through the root's game makers) and
// reached through the global MainMenu; it is also the root's start-up menu and
// flow's GameMenu. LoadGui runs once; the game manager then alternates Show
// (input group 1 bound to the menu, the engine drawing only the menu) and
// Hide. The menu owns its framework, the screens, hints and dialog built
// over it, and one reference to every background picture it has shown; the
// engine only borrows the framework, so the menu must outlive the engine's
// use of it. Main thread only.
#pragma once

#include "app/GameFlow.h"
#include "app/InputManager.h"
#include "core/NonRefInterfacedObject.h"
#include "flow/GameMenu.h"
#include "gui/Font.h"
#include "render/Texture.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGuiButton;
class TGuiFramework;
class TMenuDialogWin;
class TMenuScreen;
class TSprite;
class TTextSprite;

// Screen ids.
constexpr uint8_t ScreenProfiles = 1;
constexpr uint8_t ScreenNewProfile = 2;
constexpr uint8_t ScreenCenter = 3;
constexpr uint8_t ScreenSingle = 4;
constexpr uint8_t ScreenStartCareer = 5;
constexpr uint8_t ScreenMapSelection = 6;
constexpr uint8_t ScreenMulti = 7;
constexpr uint8_t ScreenMultiList = 9;
constexpr uint8_t ScreenMultiMode = 10;
constexpr uint8_t ScreenMultiCreate = 11;
constexpr uint8_t ScreenMultiRace = 12;
constexpr uint8_t ScreenMultiBoat = 13;
constexpr uint8_t ScreenMultiCenter = 14;
constexpr uint8_t ScreenOptions = 16;
constexpr uint8_t ScreenBonus = 17;
constexpr int ScreenCount = 18;

// Hint keys beyond the icons 0-9.
constexpr int HintKeyEsc = 11;
constexpr int HintKeyDel = 12;

// One key hint at the bottom of the menu: "Hint<n>Capt" and "Hint<n>_Key1".
class TMenuHint {
public:
    // n = 1..5; fails an assertion when a sprite is missing.
    TMenuHint(TGuiFramework& framework, int n);

    // Keys 0-9 show their icon without a caption; 11 and 12 the blank key
    // (icon 10) with "Esc" or "Del"; any other key fails "No caption for
    // hint".
    void Show(const std::string& text, int key);
    void Hide();

    TTextSprite* Caption;
    TGuiButton* Key;
};

class TMainMenu final : public TNonRefInterfacedObject,
                        public IStartupMenu,
                        public IGameMenu,
                        public IInputEventListener {
public:
    TMainMenu();
    ~TMainMenu() override;
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;

    // Raises "File not found: menu.xml" when the layout is not on the search
    // paths, and the layout reader's errors; a layout without "Background"
    // fails "Menu: Background not found".
    void LoadGui() override;
    // The engine shows only the menu; screen 0 keeps the current screen.
    void Show(int screen) override;
    void Hide() override;
    void Update(double dt) override;

    // Closes the current screen and opens that one over its background
    // picture (cross-faded once a picture is shown).
    void SwitchScreen(int id);
    TMenuScreen* GetCurrentScreen() const;
    int GetCurrentScreenId() const { return CurrentScreenId; }
    TMenuScreen* GetScreen(int id) const;
    TMenuDialogWin* GetDialog() const { return Dialog.get(); }
    // The question with the texts of those language lines and the keys'
    // captions (lines 76 and 66).
    void ShowDialog(int subjectLine, int textLine);
    void HideHints();
    // The next free hint with language line textLine; a sixth fails "More
    // hints than sprites".
    void AddHint(int textLine, int key);
    int GetHintsInUse() const { return HintsInUse; }
    const TMenuHint& GetHint(int index) const { return *Hints.at(static_cast<size_t>(index)); }
    void UpdateProfileCaptions();

    // The dialog first while it is open, else the current screen.
    void OnInputEvent(const TInputReader& reader, uint8_t event) override;

    TGuiFramework* GetGuiFramework() const { return Framework.get(); }
    // The background picture by screen id (menu_background<n>.jpg).
    static int BackgroundOf(int screenId);
    float GetLastStep() const { return LastStep; }
    bool IsCrossFading() const { return CrossFading; }
    float GetFadeAmount() const { return FadeAmount; }
    TSprite* GetCurrentBackground() const { return CurrentBackground; }
    TSprite* GetNextBackground() const { return NextBackground; }
    TSprite* GetBlank() const { return Blank; }
    int GetHeldTextureCount() const { return static_cast<int>(HeldTextures.size()); }

private:
    void BackgroundLoaded();
    void RegisterFonts();

    std::unique_ptr<TGuiFramework> Framework;
    TGuiFramework* PreviousFramework = nullptr;  // the engine's GUI while the menu is shown
    TSprite* Background = nullptr;               // in the framework
    TSprite* CurrentBackground = nullptr;
    TSprite* NextBackground = nullptr;
    TSprite* Blank = nullptr;
    std::vector<TTextureRef> HeldTextures;  // one reference per background shown
    std::array<std::unique_ptr<TMenuHint>, 5> Hints;
    int HintsInUse = 0;
    TTextSprite* ActiveProfileCapt = nullptr;
    TTextSprite* ActiveProfilePop = nullptr;
    TTextSprite* ActiveProfileMoney = nullptr;
    std::array<std::unique_ptr<TMenuScreen>, ScreenCount> Screens;  // nil for 0, 8 and 15
    std::unique_ptr<TMenuDialogWin> Dialog;
    std::vector<TFontRef> Fonts;  // the four registered by Show
    uint8_t CurrentScreenId = 0;
    bool CrossFading = false;
    float LastStep = 0;
    float FadeAmount = 0;
    bool BackgroundLoading = false;
};

extern TMainMenu* MainMenu;
