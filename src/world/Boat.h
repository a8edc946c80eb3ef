// The boat: a game object on a powerboat body, with seats for a driver and
// passengers, rudder and propeller parts that turn with the controls, spray
// and foam at each propeller, a wake (a buoy swash or a water trail),
// moorings and the docking springs that pull it alongside a quay.
//
// Made by the game scene under itself; owned by its parent like any node.
// It owns its trail, its swash, its springs and the docking participant
// that shrinks them; the seat nodes and part nodes belong to its model, the
// spray systems to the part nodes. It registers in time zone 1 of the time
// manager while it lives. Animate and TransformChanged allocate nothing.
#pragma once

#include "core/TimeManager.h"
#include "sound/MotorSound.h"
#include "world/GameObject.h"

#include <memory>
#include <string>
#include <vector>

class TBoatWaterTrail;
class TBuoySwash;
class TDockingSprings;
class TGraphicObjectAbstract;
class TParticleSystem;
class TPowerBoat;
class THornSound;
class TSpring;
class TWaterTrailSound;

// What a boat keeps of the features it was made with.
struct TBoatSetup {
    std::string Name;  // the catalogue name, also the node's
    int Seats = 0;     // driver's seat included
    int Horn = 0;      // catalogue index of the horn
    int NitroSlots = 0;
};

class TBoat : public TGameObject, public IAnimable, public IMotorized {
public:
    // A part node and its local matrix as the model gave it.
    struct TPart {
        TSceneNode* Node = nullptr;
        TMat4 Loaded;
    };

    // With useSwash (the environment's buoy-swash setting) a buoy swash,
    // else a water trail; with sound enabled, the horn of the catalogue's
    // horn entry (its Sample and Melodic).
    TBoat(TSceneNode* parent, const TBoatSetup& setup, bool useSwash);
    ~TBoat() override;

    // Springs, then the engine sounds: each its propulsion's load (sound i
    // propulsion i, or the last) and the velocity where it sits.
    void TransformChanged() override;
    // Frees the spray systems, keeps the model and binds its parts.
    void SetGraphic(TGraphicObjectAbstract* graphic) override;
    // A body that is not a powerboat raises EEngineError
    // "TBoat.SetPhysic: FPhysic must be boat"; nullptr clears.
    void SetPhysic(TRigidBody* physic) override;
    void StopParticles() override;
    // Seats, rudders, propellers and their spray systems from the model.
    virtual void BindParts();

    // IAnimable, time zone 1.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    // IMotorized.
    void RegisterMotorSound(TMotorSound* sound) override;
    void UnregisterMotorSound(TMotorSound* sound) override;
    // The horn key: held on, released off; nothing without a horn.
    void SetHornPlaying(bool on);

    int GetSeatCount() const { return static_cast<int>(Seats.size()); }
    // Seats without anything attached, the driver's included.
    int GetFreeSeatCount() const;
    bool HasFreePassengerSeat() const { return FirstFreePassengerSeat() >= 0; }
    // -1: a copy of the scene's "Character" prototype; else
    // "character<n>.am". An occupied driver's seat fails an assertion.
    void SeatDriver(int character);
    // "passenger<n>.am" on the first free passenger seat; none free raises
    // EEngineError "Boat: No free seat".
    void SeatPassenger(int passenger);
    // A copy of the prototype, likewise.
    void SeatCopy(const TGraphicObjectAbstract& prototype);
    void RemoveLastPassenger();
    void RemoveAllPassengers();
    void SetDriverVisible(bool visible);

    void StartNitro();
    void StopNitro();
    void StopWaterTrail();
    // At rest, throttle 0, engines at idle when they idle, calm on the water.
    void ResetMotion();

    // Ropes from bow and stern to the terrain under them.
    void Moor(float clearance);
    void Unmoor();
    // Springs from bow to pointA and stern to pointB (world points).
    void AttachSprings(const TVec3& pointA, const TVec3& pointB, float rate);
    void RemoveSprings();
    bool HasSprings() const;
    // One physics step of docking: the rest lengths shrink.
    void ShrinkSprings();

    TPowerBoat* GetPowerBoat() const { return PowerBoat; }
    TVec3 GetBowPoint() const;    // body space
    TVec3 GetSternPoint() const;  // body space

    // Where SeatDriver(-1) finds the scene's "Character" prototype; set by
    // the game scene while it lives.
    using TPrototypeLookup = const TGraphicObjectAbstract* (*)(const std::string& name);
    static TPrototypeLookup FindPrototype;

    TBoatSetup Setup;
    int PropulsionCount = 0;
    bool NitroActive = false;
    std::unique_ptr<TBoatWaterTrail> Trail;
    std::unique_ptr<TBuoySwash> Swash;
    std::vector<TSceneNode*> Seats;  // 0 the driver; nullptr until bound
    int NitroSlots = 0;
    float SteerCoef = 1.0f;
    float StartSteerCoef = 15.0f;
    float MaxThrust = 0;
    std::unique_ptr<TSpring> SpringA;
    std::unique_ptr<TSpring> SpringB;
    float SpringSlack = 0;
    float SpringRate = 0;
    std::vector<TPart> Rudders;
    std::vector<TPart> Propellers;
    std::vector<TParticleSystem*> PropellerSpray;  // on the part nodes, which own them
    std::vector<TParticleSystem*> PropellerFoam;
    bool Settled = false;
    // The horn of the catalogue's horn entry, a child node of the boat (which
    // owns it); nullptr while sound is disabled or without a catalogue.
    THornSound* Horn = nullptr;
    bool HornMelodic = false;
    // The hull's water noise from the scene's "boat_trail" sample; none while
    // sound is disabled or the scene has no such sample.
    std::unique_ptr<TWaterTrailSound> WaterSound;

private:
    TSceneNode* SeatModelNode(int seat) const;  // the child carrying the seat's model
    TGraphicObjectAbstract* SeatModel(int seat) const;
    void FreeSeat(int seat);
    void FreeSprayers();
    int FirstFreePassengerSeat() const;
    void PlaceModelOnSeat(int seat, TGraphicObjectAbstract* model, bool onlySit);
    void MakeHorn();
    void AnimateParts();
    void AnimateSpray();

    TPowerBoat* PowerBoat = nullptr;  // Physic as a powerboat
    std::unique_ptr<TDockingSprings> Docking;
    std::vector<TMotorSound*> MotorListeners;  // borrowed: they leave before they go
    TAnimableReserved* Reserved = nullptr;
    TTimeManager* Timer = nullptr;  // the engine's, borrowed while registered
};
