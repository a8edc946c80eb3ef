// The main menu, as far as start-up and the game flow rely on it.
//
// Stand-in: the menu's screens and their logic come with the game's
// interface. LoadGui gives the menu its own GUI framework, fills it from
// "menu.xml" fitted to the window and translates it; Show puts it into the
// engine's slot.
//
// One instance, created last by the root (through the root's game makers) and
// reached through the global MainMenu; it is also the root's start-up menu and
// flow's GameMenu. It owns its framework; the engine only borrows it, so the
// menu must outlive the engine.
#pragma once

#include "app/GameFlow.h"
#include "app/InputManager.h"
#include "flow/GameMenu.h"

#include <memory>

class TGuiFramework;

class TMainMenu : public IStartupMenu, public IGameMenu, public IInputEventListener {
public:
    TMainMenu();
    ~TMainMenu() override;
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;

    // Raises "File not found: menu.xml" when the layout is not on the search
    // paths, and the layout reader's errors.
    void LoadGui() override;
    // Empties the engine's scene, hands the menu's framework to the engine,
    // fitted to the window, and makes the frames GUI only. The screens come
    // with the menu's own work: the number is only kept.
    void Show(int screen) override;
    // The engine's slot lets go of the menu's framework.
    void Hide() override;
    int Screen() const { return CurrentScreen; }
    // The menu's update step (the game manager's menu state).
    void Update(double dt) override;

    TGuiFramework* GetGuiFramework() const { return GuiFramework.get(); }

    // Until the menu's screens exist, Enter (menu group 1) on the shown
    // menu selects the first profile (a new one named from the name box when
    // there is none, saved) and starts a quick race.
    void OnInputEvent(const TInputReader& reader, uint8_t event) override;

private:
    std::unique_ptr<TGuiFramework> GuiFramework;  // made by LoadGui
    int CurrentScreen = 0;                        // 0 while hidden
};

extern TMainMenu* MainMenu;
