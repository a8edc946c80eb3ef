// The base of the windows a free-ride location opens: the race menu, the job
// dialogs, the shops, the sponsor dialog and the home menu.
//
// A location menu is duplicated into the head-up display's frame
// "HUD_location". While the human has a boat the menu keeps the boat's
// matrix (made with park, it also has the free ride park the boat); closing (state 3 or 4) then puts the player
// back: kinds 2 and 3 turn the boat about at the kept matrix (RestoreBoat),
// kind 7 leaves that to itself, every other kind has the free ride return the
// player to the parked boat. A window that clears Restore before closing
// skips this (a job that leaves the player elsewhere). Enter hands the
// window the location's entry of the game-world data, which the data base
// owns.
//
// A menu that shows its place through one of the scene's video cameras
// ("location/<name>") makes it the engine's camera with UseCamera and turns
// it with ShowPoint; while the window is shown its animation advances that
// camera by the frame time. The scene owns the camera. Made and owned by the
// window manager. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "ui/GeneralWindow.h"

#include <string>

class TDataEntity;
class TVideoCamera;

class TLocationMenu : public TGeneralWindow {
public:
    TLocationMenu(const std::string& windowName, bool park);

    // Stores the location and plays "menu_entry".
    virtual void Enter(const TDataEntity* location);
    void SetState(uint8_t state) override;
    // The human's boat at the kept matrix, turned about its own Z axis, its
    // motion reset and the camera on it; clears Restore.
    void RestoreBoat();
    // The glows, and the menu's camera advanced by dt.
    void Animate(int timerId, float dt) override;

    const TDataEntity* Location = nullptr;  // nullptr until Enter
    TMat4 StoredMatrix{};
    bool Restore = false;

protected:
    // The free ride's camera manager suspends; the scene camera
    // "location/<name>" becomes the engine's camera, tracking nothing.
    // nullptr (and nothing changes) without a scene or such a camera.
    TVideoCamera* UseCamera(const std::string& name);
    // The first time the camera looks at the point at once, later it turns
    // towards it at speed 0.9.
    void ShowPoint(const TVec3& point);
    // The camera manager resumes; the menu's camera is let go.
    void ReleaseCamera();

    TVideoCamera* Camera = nullptr;  // the scene's, while the menu shows it
    bool CameraAimed = false;
};

// The game state's money formatter with currency, without sign.
std::string Money(int amount);
