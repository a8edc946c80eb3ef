// The computer driver: it follows its race lane (start slot mod the scene's
// lane count, plus 1), steering towards where the lane lies one second ahead,
// moves to a neighbouring lane to pass a slower driver ahead, opens the
// throttle after the start (with the profile's catch-up rule once the race
// is under way), uses nitro on straights and puts itself back onto its lane
// when it is stuck or drives the wrong way. It fires the item at the head of
// its queue by simple geometric rules (WeaponTarget).
//
// Owned by the race session like every player; the lane belongs to the
// scene's navigation registry, the other players to the session.
#pragma once

#include "world/Player.h"

#include <functional>

class TNavRaceTrack;

class TMachinePlayer final : public TPlayer {
public:
    explicit TMachinePlayer(int slot) : TPlayer(slot, false, 1) {}

    // The lane from the slot the boat starts on (the player's own slot
    // for -1).
    void Reset(int slot) override;
    // Nothing but the base's step once finished or under a pulse notice.
    void Update(float dt) override;
    // Onto the lane where the boat is, facing along it at 9 m/s.
    void Respawn() override;
    void Upright() override { Respawn(); }

    // The lane's track in the scene, or nullptr.
    const TNavRaceTrack* GetLane() const;
    // The first other computer driver on this lane within the range (XY)
    // that is not behind: the direction to it has a dot product of -0.75 or
    // more with this boat's X axis.
    TMachinePlayer* SameLaneAhead(float range) const;
    // The first other computer driver on lane + delta within 35 (3D) and
    // beside this boat (dot product with the X axis within -0.8 .. 0.8);
    // nullptr for a lane outside the scene's race lanes.
    TMachinePlayer* LaneBlocked(int delta) const;
    // This boat's X axis against the unit vector to the player's boat.
    float TargetAngle(const TPlayer& player) const;
    // Whether the item would be fired at a player at that horizontal
    // distance and angle (TargetAngle). Balloon bombs and pulses are never
    // aimed.
    static bool InWeaponReach(int itemType, float distance, float angle);
    // The first player from the last down to the human that the item at the
    // head of the queue is aimed at, or nullptr.
    TPlayer* WeaponTarget() const;
    // Seconds of session clock after a computer pulse before the next one.
    static constexpr float PulsePause = 60;

    // Uniform in [0, 1); a test puts its own.
    std::function<double()> Random;

    int Lane = 0;            // race lane number
    int LaneHint = -1;       // lane point found last
    uint32_t LaneFlags = 0;  // of the lane stretch at the look-ahead point
    float StuckTimer = 0;    // seconds
    float WrongWayTimer = 0;

private:
    void Steer();
    void ChangeLane();
    void Throttle();
    void Weapons();
    void Nitro();
    void CheckStuck(float dt);
    void CheckWrongWay(float dt);
    int RaceLaneCount() const;
};
