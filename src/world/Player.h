// A participant of a session: the driver of one boat with what a race
// participant owns — its harbour slot, name, target checkpoint and laps, the
// queue of picked-up items and the nitro charges. The human (HumanPlayer.h),
// the computer driver (MachinePlayer.h) and the remote player of a network
// race (TNetPlayer, below) derive from it.
//
// Owned by the session, which creates the players (the human first), gives
// each its boat and its session, resets them to their slots and updates each
// once per step. The boat is the game scene's and the checkpoint marks the
// session's; both outlive the players.
#pragma once

#include "core/Console.h"
#include "core/VectorMath.h"
#include "world/Cybernetes.h"
#include "world/ItemType.h"
#include "world/PlayerSession.h"

#include <cstdint>
#include <string>
#include <vector>

class TCheckPoint;
class TGameScene;
struct TPhysicSyncState;

// A race checkpoint as the session counts it: its number (1 = the first
// after the start), where it stands and the scene's gate whose passing test
// the players run (nullptr: never passed).
struct TCheckPointMark {
    int Number = 0;
    TVec3 Position;
    const TCheckPoint* Gate = nullptr;
};

// The scene's gates in race order, as a race session copies them in.
std::vector<TCheckPointMark> CheckPointMarks(const TGameScene& scene);

class TPlayer : public TCybernetes, public IConsoleInListener {
public:
    // queueLength: 3 for human-like players, 1 for computer drivers.
    TPlayer(int slot, bool humanLike, int queueLength);
    ~TPlayer() override = default;
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    // With a slot other than -1 the boat goes to that harbour slot, at rest;
    // then laps, items, nitro and the target checkpoint start over and the
    // engines start revved.
    virtual void Reset(int slot);
    // The notices at the boat, in a race the gate test, the nitro timer.
    virtual void Update(float dt);
    // Particles and trail stopped, engines at idle, throttle 1, rudder 0.
    virtual void Respawn();
    // Right side up where it is, facing the other way, at rest.
    virtual void Upright();
    // kind 1 nitro, 2 an item the session chooses; the item type picked up
    // (0 for nitro and for any other kind).
    virtual int PickUp(int kind);
    // type 0 launches the head of the queue and shifts it; another type is
    // launched as it is, through the scene's item factory.
    virtual void UseItem(int type);
    // Whether the nitro started (see the conditions in Player.cpp).
    virtual bool StartNitro();
    virtual void StopNitro();

    int GetItemAt(int index) const { return Items.at(static_cast<size_t>(index)); }
    // itNone when the queue is empty.
    int FirstItem() const { return ItemCount > 0 ? int{Items[0]} : int{itNone}; }
    int GetQueueLength() const { return static_cast<int>(Items.size()); }
    void ClearNitroCharges() { NitroCharges = 0; }
    // The boat's nitro slots.
    int GetMaxNitroCharges() const;
    // The boat's world position; the origin without a boat.
    TVec3 BoatPosition() const;
    // The boat's motion into a physics-sync message: local position and Y
    // and Z axes, the body's velocities and acceleration terms, throttle,
    // rudder angle and the nitro flag. Kind, net id and stamp stay.
    void FillSyncMessage(TPhysicSyncState& message) const;

    // "fullnitro": charges := the boat's maximum.
    void ExecuteCommand(const std::vector<std::string>& tokens) override;

    // The session's, or a default one while none is set.
    IPlayerSession& GetSession() const;

    int Slot;
    bool HumanLike;
    std::string Name;
    bool Finished = false;
    const TCheckPointMark* TargetCheckPoint = nullptr;  // the session's
    int LapCount = 0;
    std::vector<uint8_t> Items;  // TItemType, itNone past ItemCount
    int ItemCount = 0;
    bool NitroOn = false;
    float CapsizeTimer = 0;  // seconds; the human's
    int NitroCharges = 0;
    float NitroTimeLeft = 0;            // seconds
    float LastNitroEnd = 0;             // session clock
    IPlayerSession* Session = nullptr;  // borrowed; set by the session

protected:
    // The scene's item of the type with this boat as its owner.
    void Launch(int type);
    // Y axis along the direction with Z up, then a quarter turn about Z so
    // that the bow (X) points along it.
    void FaceBoatAlong(const TVec3& direction);
};

// A remote player of a network race: the network session moves its boat.
class TNetPlayer final : public TPlayer {
public:
    TNetPlayer(uint8_t slot, uint8_t skin, uint8_t boatModel)
        : TPlayer(slot, true, 3), SlotByte(slot), Skin(skin), BoatModel(boatModel)
    {
    }

    // Kept for the network session.
    uint8_t SlotByte;
    uint8_t Skin;
    uint8_t BoatModel;
    uint8_t Character = 0;
    // The peer that speaks for this boat; empty until known.
    std::string PeerAddress;
    uint32_t PeerPort = 0;
    bool Ready = false;
    bool Gone = false;  // removed from the race
};
