// The base of the windows a free-ride location opens: the race menu, the job
// dialogs and (later) the shops and the home menu.
//
// A location menu is duplicated into the head-up display's frame
// "HUD_location". While the human has a boat the menu keeps the boat's
// matrix (made with park, it also has the free ride park the boat); closing (state 3 or 4) then puts the player
// back: kinds 2 and 3 turn the boat about at the kept matrix (RestoreBoat),
// kind 7 leaves that to itself, every other kind has the free ride return the
// player to the parked boat. A window that clears Restore before closing
// skips this (a job that leaves the player elsewhere). Enter hands the
// window the location's entry of the game-world data, which the data base
// owns. Made and owned by the window manager. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "ui/GeneralWindow.h"

#include <string>

class TDataEntity;

class TLocationMenu : public TGeneralWindow {
public:
    TLocationMenu(const std::string& windowName, bool park);

    // Stores the location and plays "menu_entry".
    virtual void Enter(const TDataEntity* location);
    void SetState(uint8_t state) override;
    // The human's boat at the kept matrix, turned about its own Z axis, its
    // motion reset and the camera on it; clears Restore.
    void RestoreBoat();

    const TDataEntity* Location = nullptr;  // nullptr until Enter
    TMat4 StoredMatrix{};
    bool Restore = false;
};
