// A fixed camera of a map layer (one entry of a ".cams" file) that the video
// director cuts to and the location menus show: it can track a game object
// (straight, or through its own target node "VCTO" that leads the object),
// travel to a point at real-time speed, turn towards a point, and drive the
// hand-camera and mini-camera screen passes.
//
// The game scene owns its video cameras; each is a node of its own outside
// the scene tree (its placement is in world space, the scene being at the
// origin), so it lives exactly as long as its owner's pointer. It owns its
// own target node. The tracked object, the relative parent and the scene it
// searches are borrowed: BindTarget must be called again before a new
// sequence, and ReturnToRest (which every sequence's end reaches) lets go of
// the object's collision callback. Main thread only.
#pragma once

#include "render/Camera.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace XMLVideoCameras {
class TXMLCameraType;
}
class TCollisionApprox;
class TGameObject;

enum TVideoCameraType : uint8_t { ctCommon = 0, ctHandCamera = 1, ctMiniCamera = 2 };
enum TVideoTracking : uint8_t { vtNone = 0, vtObject = 1, vtNamed = 2, vtTurning = 3 };

// "ctCommon", "ctHandCamera" or "ctMiniCamera".
const char* VideoCameraTypeName(uint8_t type);
// Matched from "ctMiniCamera" down; no match is ctCommon.
uint8_t VideoCameraTypeOf(const std::string& text);

// Within this of its destination a moving camera has arrived.
inline constexpr float VideoCameraArrival = 0.25f;
// A mini camera glitches when its boat is jolted upwards harder than this
// (m/s^2, the net vertical acceleration of the body).
inline constexpr float MiniCameraJolt = 20;

class TVideoCamera : public TCamera {
public:
    // scene: where "RelativeParent" and a tracking "Target" are looked up
    // (the whole tree). A relative parent that is not there fails the
    // assertion "TVideoCamera: Cant find specified relative parent <name>".
    TVideoCamera(const XMLVideoCameras::TXMLCameraType& entry, int id, TSceneNode* scene);
    ~TVideoCamera() override;

    // Tracking 1 takes the object, 2 the scene's game object of the stored
    // name ("TVideoCamera: Unknown node <name>" when missing); back to the
    // rest matrix, aimed at the target unless it has an own target.
    void BindTarget(TGameObject* object);
    // Tracking off, looking along the direction to the point.
    void LookAt(const TVec3& point);
    // Turning towards the point at the speed (UpdateShot turns it).
    void StartLookMotion(const TVec3& point, float speed);
    // 1 makes the own target node "VCTO" the aim.
    void SetOwnTarget(int mode);
    // At the start of a shot: screen passes of its type only, start
    // distance, the hand camera's and mini camera's settings.
    void Activate();
    // The rest placement back; a hooked collision callback let go.
    void ReturnToRest();
    // One step of a shot, dt in game time: the own target, the move, the
    // turn and the type's effects.
    virtual void UpdateShot(float dt);
    // The mini camera's picture error, when the last one has faded.
    void Glitch();

    TGameObject* GetTarget() const { return TargetObject; }
    // Camera to target; 0 without a target.
    float DistanceToTarget() const;
    bool HasArrived() const { return Motion && Arrived; }

    // What the director gives each step: its clock and time scale.
    float Clock = 0;
    float TimeScale = 1;
    // 0 .. n - 1; the glitch and the noise draw from it.
    std::function<int(int n)> Random;

    int Index = 0;           // in its file
    bool RaceLayer = false;  // from the race layer's file
    std::string FileName;    // as found through the search folders

    uint8_t CameraType = ctCommon;
    float StartDistance = -1;
    uint8_t Tracking = vtNone;
    std::string TargetName;  // tracking 2
    TVec3 LookDirection{0, 1, 0};
    float TurnSpeed = 0;
    TVec3 LookPoint{0, 0, 0};
    float InitialTurnSize = 0;
    int OwnTargetMode = 0;
    std::unique_ptr<TSceneNode> OwnTarget;  // "VCTO"
    TGameObject* TargetObject = nullptr;
    TSceneNode* RelativeParent = nullptr;
    TMat4 RestMatrix;
    bool Motion = false;
    TVec3 MotionDest{0, 0, 0};
    float MotionSpeed = 0;
    bool Arrived = false;
    float Err1 = 0, Err2 = 0;  // the mini camera's pass values

private:
    void LookAlong(const TVec3& direction);
    void UpdateOwnTarget();
    void UpdateMotion(float dt);
    void UpdateTurning(float dt);
    void UpdateHandCamera(float dt);
    void UpdateMiniCamera(float dt);
    float RandomUnit(int steps) const;

    TSceneNode* Scene;
    TCollisionApprox* Hooked = nullptr;  // the target's, while the mini camera listens
    std::function<void(TCollisionApprox*, TCollisionApprox*, const TVec3&, const TVec3&, float)> HookedBefore;
};
