// The game menu (window kind 18, "GameMenu"): the pause menu of a running
// session, with a race page ("Race_Return", "Race_Restart", "Race_Options",
// "Race_Exit"), a free-ride page ("Ride_Return", "Ride_Sleep",
// "Ride_Options", "Ride_Exit") and an options page (effects and music
// volumes, minimap, view distance, video cameras, catch-up, "Back").
//
// Each page is a sprite of the window holding its controls; changing pages
// rebuilds the controls and their backgrounds "<control name>BG", the
// focused one drawn additively. Settings changed on the options page are
// saved once, when the menu is left. Made and owned by the window manager;
// the owner (the session) is borrowed. Main thread only.
#pragma once

#include "ui/GeneralWindow.h"

#include <string>
#include <vector>

class TTextSprite;

class TGameMenu final : public TGeneralWindow {
public:
    // Shows the GUI again (after a photo or an effect hid it) and opens the
    // race page in a race, else the free-ride page.
    explicit TGameMenu(IInputEventListener* owner);

    void SetState(uint8_t state) override;
    void HandleInput(const TInputReader& reader, uint8_t event) override;

    void ShowFreeRidePage();
    void ShowRacePage();
    void ShowOptionsPage();
    // A partial save (the settings) when they changed; the flag is cleared.
    void SaveIfChanged();
    void Refresh();

    bool OnOptionsPage() const { return OptionsFlag; }
    bool SettingsChanged() const { return Changed; }

private:
    void ShowPage(TGuiComponent* page);
    void AddButtons(const std::vector<const char*>& names);
    void RebuildBackgrounds();
    void BackToSessionPage();

    TGuiComponent* OptionsPage;
    TGuiComponent* FreeRidePage;
    TGuiComponent* RacePage;
    TTextSprite* SleepPrice;
    TTextSprite* Hint;
    std::vector<TSprite*> Backgrounds;  // one per control, in control order
    bool OptionsFlag = false;
    bool Changed = false;
};
