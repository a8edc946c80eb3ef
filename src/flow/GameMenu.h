// What the game flow asks of the main menu above it.
//
// The menu stands on a floor above flow, so flow does not see it: the main
// menu fills IGameMenu and sets GameMenu for its lifetime (nullptr while no
// menu exists), and the program installs GameIntroMaker for the logo
// sequence. Borrowed; main thread only.
#pragma once

#include <functional>
#include <memory>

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

// The logo sequence of the intro state. The game manager owns the one it
// made and frees it once the intro has returned to the menu.
class IGameIntro {
public:
    virtual ~IGameIntro() = default;
    virtual void Start() = 0;
    // Ends the sequence by returning the game manager to the menu.
    virtual void Update(double dt) = 0;
};

// Empty: the intro state returns to the menu at its first update.
extern std::function<std::unique_ptr<IGameIntro>()> GameIntroMaker;
