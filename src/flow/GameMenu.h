// What the game flow asks of the main menu above it.
//
// The menu stands on a floor above flow, so flow does not see it: the main
// menu fills IGameMenu and sets GameMenu for its lifetime (nullptr while no
// menu exists). Borrowed; main thread only.
#pragma once

class IGameMenu {
public:
    // Puts the menu on the screen with that screen (1 profile choice, 3 a
    // profile's main screen, 14 the network room).
    virtual void Show(int screen) = 0;
    // Takes the menu off the screen before a session loads.
    virtual void Hide() = 0;
    // The menu's update step in the game manager's menu state.
    virtual void Update(double dt) = 0;

protected:
    ~IGameMenu() = default;
};

extern IGameMenu* GameMenu;
