// Photo mode: the session stands still, the HUD shows its photo frame, the
// photo lab takes the keys (input event group 5), the camera manager's photo
// cameras are seen, frames are grabbed into the profile's album, and leaving
// saves the album and gives everything back.
//
// Owned by the session it is made for, which must outlive it. Main thread
// only.
#pragma once

#include "app/InputManager.h"
#include "core/NonRefInterfacedObject.h"

#include <cstdint>
#include <functional>

class TGameSession;

// Input readers of the photo lab, by number.
inline constexpr int32_t ReaderPhotoShoot = 32;
inline constexpr int32_t ReaderPhotoLeave = 33;
inline constexpr int32_t ReaderPhotoToggle = 34;
// HUD modes the photo lab sets and gives back.
inline constexpr int HudModeRace = 2;
inline constexpr int HudModeBoat = 3;
inline constexpr int HudModePhoto = 11;

class TPhotoLab final : public TNonRefInterfacedObject, public IInputEventListener {
public:
    explicit TPhotoLab(TGameSession& session);
    ~TPhotoLab() override;
    TPhotoLab(const TPhotoLab&) = delete;
    TPhotoLab& operator=(const TPhotoLab&) = delete;

    void SetActive(bool on);
    void Activate() { SetActive(true); }
    bool IsActive() const { return Active; }
    bool IsLeaveArmed() const { return LeaveArmed; }
    bool IsPhotoTaken() const { return PhotoTaken; }
    uint8_t GetRestoreMode() const { return RestoreMode; }

    // Reader 32 down hides the hint, up takes the photo; 33 leaves; the
    // first event of 34 arms the leave, the next one leaves.
    void OnInputEvent(const TInputReader& reader, uint8_t event) override;
    // repositioning: on entering; false after a photo-camera change.
    void PlaceTrackingCamera(bool reposition);
    // A still of the frame into the album. A file that cannot be written is
    // logged under "PhotoLab" with its name; the album gets no entry then.
    void TakePhoto();

    // A whole number in [0, below): the tracking camera's angle.
    std::function<int(int below)> Random;

private:
    TGameSession& Session;
    bool Active = false;
    bool PhotoTaken = false;  // since entering
    uint8_t RestoreMode = 0;  // the HUD mode to give back
    bool LeaveArmed = false;
};
