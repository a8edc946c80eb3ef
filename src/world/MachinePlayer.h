// The computer driver as far as it goes for now: it starts on its race lane
// (slot mod the scene's lane count, plus 1), runs at full throttle once the
// race has started and steers towards where its lane lies one second ahead.
// Lane changes, catch-up, weapons, nitro and the stuck and wrong-way checks
// come with the computer opponents.
//
// Owned by the race session like every player; the lane belongs to the
// scene's navigation registry.
#pragma once

#include "world/Player.h"

class TNavRaceTrack;

class TMachinePlayer final : public TPlayer {
public:
    explicit TMachinePlayer(int slot) : TPlayer(slot, false, 1) {}

    void Reset(int slot) override;
    // Nothing but the base's step once finished or under a pulse notice.
    void Update(float dt) override;
    // Onto the lane where the boat is, facing along it at 9 m/s.
    void Respawn() override;
    void Upright() override { Respawn(); }

    // The lane's track in the scene, or nullptr.
    const TNavRaceTrack* GetLane() const;

    int Lane = 0;            // race lane number
    int LaneHint = -1;       // lane point found last
    uint32_t LaneFlags = 0;  // of the lane stretch at the look-ahead point

private:
    void Steer();
};
