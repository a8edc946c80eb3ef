// The session's cameras: the game cameras of the "Cameras" data set
// (entity "CameraManager"), which one is seen, the player's camera keys
// (input event group 3), the photo cameras and the nitro effect (field of
// view, lag and distances eased towards their nitro values, the "nitro"
// screen-effect pass blurred).
//
// Owned by the session, which hands it a host for what lies above the game
// world (open windows, photo mode, the video director, the session clock).
// The cameras are nodes under the parent given (the game scene); the manager
// frees them when it reloads and when it goes, so the session must be freed
// before the scene. The vehicle is borrowed. Main thread only.
#pragma once

#include "app/InputManager.h"
#include "core/NonRefInterfacedObject.h"
#include "core/VectorMath.h"

#include <string>
#include <vector>

class TDataEntity;
class TGameCamera;
class TGameObject;
class TSceneNode;

// Input readers of the camera group, by number.
inline constexpr int32_t ReaderCameraCloser = 17;
inline constexpr int32_t ReaderCameraAway = 18;
inline constexpr int32_t ReaderCameraTurnLeft = 19;
inline constexpr int32_t ReaderCameraTurnRight = 20;
inline constexpr int32_t ReaderCameraNext = 21;

// What the manager asks of the session above it.
class ICameraManagerHost {
public:
    virtual bool HasOpenWindows() const = 0;
    virtual bool InPhotoMode() const = 0;
    // The photo lab places the tracking camera after a photo-camera change.
    virtual void PhotoCameraChanged() = 0;
    virtual bool VideoRunning() const = 0;
    virtual void StopVideo() = 0;
    virtual float GetSessionClock() const = 0;

protected:
    ~ICameraManagerHost() = default;
};

class TCameraManager final : public TNonRefInterfacedObject, public IInputEventListener {
public:
    // Reads the cameras under parent (none without a parent, a game data
    // base or a "CameraManager" entity), listens to group 3, finds the
    // "nitro" pass, keeps its "blur" and switches it off. Data with no boat
    // or no plane camera fails an assertion; an unknown mode name raises
    // EEngineError naming the file and the camera.
    TCameraManager(TSceneNode* parent, ICameraManagerHost* host = nullptr);
    ~TCameraManager() override;
    TCameraManager(const TCameraManager&) = delete;
    TCameraManager& operator=(const TCameraManager&) = delete;

    // The last camera of the vehicle's kind, else that kind's default.
    void SetVehicle(TGameObject* vehicle);
    TGameObject* GetVehicle() const { return Vehicle; }
    // nullptr: none, which ends the nitro effect.
    void SelectCamera(TGameCamera* camera);
    void SelectDefaultCamera();
    bool SelectCameraByName(const std::string& name);
    void Suspend();
    // The remembered camera, else the boat default (assertion without either).
    void Resume();
    void EnterPhotoCameras();
    // The current camera selected anew: back to its place at once.
    void ResetCamera();
    // Frees the cameras, reads them again and selects the current one by
    // name.
    void ReloadCameras();
    void Update(float dt);
    void UpdateManualControl(float dt);
    void StartNitroEffect();
    void StopNitroEffect() { NitroOn = false; }

    void OnInputEvent(const TInputReader& reader, uint8_t event) override;

    TGameCamera* GetCurrent() const { return Current; }
    TGameCamera* FindCamera(const std::string& name) const;
    const std::vector<TGameCamera*>& AllCameras() const { return Cameras; }
    const std::vector<TGameCamera*>& BoatCameras() const { return BoatList; }
    const std::vector<TGameCamera*>& PlaneCameras() const { return PlaneList; }
    const std::vector<TGameCamera*>& PhotoCameras() const { return PhotoList; }
    TGameCamera* BoatDefault() const { return BoatDefaultCamera; }
    TGameCamera* PlaneDefault() const { return PlaneDefaultCamera; }
    float GetNitroLevel() const { return NitroLevel; }
    bool NitroPassEnabled() const;

    float FreeCameraMoveSpeed = 0;  // System.ini [InputSettings]

private:
    void ReadCameras();
    TGameCamera* MakeCamera(const TDataEntity& entry, const TGameCamera* main, const std::string& name);
    void FreeCameras();
    void UpdateNitroEffect(float dt);
    // The nitro pass's switch and uniforms; nothing without the pass.
    void SetNitroPass(bool enabled, float blur);
    bool IsPlane(const TGameObject* vehicle) const;
    float ForwardSpeed() const;
    void Orbit(float dt, const TVec3& centre, float nearest, float farthest, bool horizontalLimit);

    TSceneNode* Parent;
    ICameraManagerHost* Host;  // borrowed, may be nullptr
    float NitroLevel = -1;     // -1 idle
    float NitroStartSpeed = 0;
    float InitialBlur = 0;
    int NitroPass = -1;
    TGameCamera* Remembered = nullptr;
    TGameCamera* LastBoatCamera = nullptr;
    TGameCamera* LastPlaneCamera = nullptr;
    TGameCamera* BoatDefaultCamera = nullptr;
    TGameCamera* PlaneDefaultCamera = nullptr;
    TGameCamera* Current = nullptr;
    std::vector<TGameCamera*> Cameras;  // every one, variations after their main camera
    std::vector<TGameCamera*> BoatList;
    std::vector<TGameCamera*> PlaneList;
    std::vector<TGameCamera*> PhotoList;
    TGameObject* Vehicle = nullptr;  // borrowed
    bool NitroOn = false;
};
