// The main menu, as far as start-up and the game flow rely on it.
//
// Stand-in: the menu's layout and screens come with the GUI. LoadGui only
// makes sure "menu.xml" can be found and gives the menu its own, empty GUI
// framework, which Show puts into the engine's slot.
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
    // paths.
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
