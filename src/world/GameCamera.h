// One of the session's data-driven cameras: it places itself relative to
// the current vehicle (boat or seaplane) by a position mode, moves towards
// that ideal place by a sliding mode, looks at the vehicle or at a dummy
// target above it, and keeps out of the ground, the water and other objects
// by its behaviour flags.
//
// Owned by its parent node like any camera (the camera manager makes them
// under the game scene). It owns its dummy target, a node of its own outside
// the tree whose matrix is in the camera's parent space (the cameras stand
// at the top of the scene), and its collision sphere, attached to its own
// node. The
// vehicle, the mode 7/9 node and the variation links are borrowed: the
// vehicle must outlive the camera's use of it (SetBoat(nullptr) lets go).
// Update allocates nothing.
#pragma once

#include "render/Camera.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TCollisionApprox;
class TGameObject;

// Behaviours, bit flags.
inline constexpr uint16_t cbGroundWalk = 1;
inline constexpr uint16_t cbWaterWalk = 2;
inline constexpr uint16_t cbObjectCollision = 4;
inline constexpr uint16_t cbWaterCollision = 8;
inline constexpr uint16_t cbGroundCollision = 16;
inline constexpr uint16_t cbSliding = 32;
inline constexpr uint16_t cbSwitchSideModes = 64;
inline constexpr uint16_t cbGotoIdealPosOnSetPositionMode = 128;
inline constexpr uint16_t cbUseLifters = 256;

enum TCameraPositionMode : uint8_t {
    cpSelf = 0,
    cpBoatBack = 1,
    cpBoatFront = 2,
    cpBoatLeft = 3,
    cpBoatRight = 4,
    cpBoatTop = 5,
    cpBoatBottom = 6,
    cpCamNode = 7,
    cpTracking = 8,
    cpCharacter = 9,
};

enum TCameraLookAtMode : uint8_t { clNone = 0, clBoat = 1, clDummy = 2 };
enum TCameraSlidingMode : uint8_t { csNone = 0, csStep = 1, csConstSpeed = 2, csLazily = 3 };
enum TCameraInputMode : uint8_t { ciNone = 0, ciFreeLook = 1, ciSideMode = 2, ciLookRound = 3, ciLookRoundPhoto = 4 };

// A value with its normal member and the one reached at full nitro effect.
struct TNitroPair {
    float Normal = 0;
    float Nitro = 0;
};

class TGameCamera : public TCamera {
public:
    // The near plane is System.ini [WindowSettings] NearClip (1.0 without it).
    TGameCamera(TSceneNode* parent, const std::string& name);
    ~TGameCamera() override;

    // Every setting of the other camera, position mode and value pairs too.
    void Assign(const TGameCamera& source);
    // A vehicle whose physics is no floating body fails the assertion
    // "TGameCamera.SetBoat: Physic must be TBuoyObject"; nullptr lets go.
    void SetBoat(TGameObject* vehicle);
    TGameObject* GetBoat() const { return Vehicle; }
    void SetLookAtMode(uint8_t mode);
    uint8_t GetLookAtMode() const { return LookAtMode; }
    void SetPositionMode(uint8_t mode);
    uint8_t GetPositionMode() const { return PositionMode; }
    // Both members of each value pair := the current value.
    void StoreDefaults();
    void StartShake() { ShakeTime = 0.3f; }
    virtual void Update(float dt);
    // Straight to the ideal position, without its smoothing.
    void Snap();

    // The ideal position of the current mode; stores the offset it used.
    TVec3 ComputeIdealPosition();
    void UpdateDummyTarget();
    TSceneNode* GetDummyTarget() const { return DummyTarget.get(); }

    uint8_t InputMode = ciNone;
    bool SupportsNitroEffect = false;
    TNitroPair FovPair, LazyPair, FlatDistancePair, ZDistancePair;
    float ShakeTime = 0;
    float IdealPosLazy = 0.97f;
    float LastDt = 0;
    uint16_t Behaviours = 0;
    uint8_t SlidingMode = csLazily;
    TVec3 LastIdealOffset;
    TVec3 IdealPosition;
    float DummyTargetZDistance = 4;
    float BoatFlatDistance = 5;
    float BoatZDistance = 4;
    float SwingFactor = 0;  // the swing of modes 1 and 2, the side factor of 3 and 4
    float DeviationSpeed = 0.5f;
    float Lazy = 0.25f;
    float ConstSpeed = 10;
    TGameCamera* Left = nullptr;
    TGameCamera* Right = nullptr;
    TGameCamera* Front = nullptr;
    TGameCamera* Main = nullptr;  // of a variation
    // A whole number in [0, below); the tracking jump and the photo lab draw
    // from it.
    std::function<int(int below)> Random;

private:
    TGameObject* Vehicle = nullptr;  // borrowed
    TSceneNode* ModeNode = nullptr;  // "Cam" or "character" of the vehicle, found once
    std::unique_ptr<TSceneNode> DummyTarget;
    TCollisionApprox* Sphere = nullptr;  // attached to this node, which frees it
    uint8_t LookAtMode = clDummy;
    uint8_t PositionMode = cpBoatBack;

    TSceneNode* FindModeNode(const char* name);
    // The turn of a variation about its own Z axis: +pi/2 left, -pi/2
    // right, pi front, 0 otherwise.
    float VariationTurn() const;
    void Slide(float dt);
    void CollideWithObjects();
    float WaterLevel() const;
    // false without a terrain.
    bool TerrainHeight(float x, float y, float& height) const;
};
