// The main menu, as far as start-up and the game flow rely on it.
//
// Stand-in: the menu's screens and their logic come with the game's
// interface. LoadGui gives the menu its own GUI framework, fills it from
// "menu.xml" fitted to the window and translates it; Show puts it into the
// engine's slot.
//
// One instance, created last by the root and reached through the global
// MainMenu. It owns its framework; the engine only borrows it, so the menu
// must outlive the engine.
#pragma once

#include <memory>

class TGuiFramework;

class TMainMenu {
public:
    TMainMenu();
    ~TMainMenu();
    TMainMenu(const TMainMenu&) = delete;
    TMainMenu& operator=(const TMainMenu&) = delete;

    // Raises "File not found: menu.xml" when the layout is not on the search
    // paths, and the layout reader's errors.
    void LoadGui();
    // Hands the menu's framework to the engine, fitted to the window, and
    // makes the frames GUI only.
    void Show();
    // The menu's update step (the game manager's menu state).
    void Update(double dt);

    TGuiFramework* GetGuiFramework() const { return GuiFramework.get(); }

private:
    std::unique_ptr<TGuiFramework> GuiFramework;  // made by LoadGui
};

extern TMainMenu* MainMenu;
