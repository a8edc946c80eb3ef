// A player of a session as the session base counts it: the boat it drives,
// its laps and target checkpoint, whether it has finished, its throttle and
// its controls, and the distance it has travelled.
//
// Stand-in: the human and computer players with their boats' controls come
// with the game world's players. Owned by the session; the boat node and
// body are borrowed from the game scene, which outlives the players.
#pragma once

#include "core/VectorMath.h"

#include <string>

class TRigidBody;
class TSceneNode;

// A race checkpoint as the session counts it: its number (1 = the first
// after the start) and where it stands.
struct TCheckPointMark {
    int Number = 0;
    TVec3 Position;
};

class TPlayer {
public:
    explicit TPlayer(std::string name) : Name(std::move(name)) {}
    virtual ~TPlayer() = default;
    TPlayer(const TPlayer&) = delete;
    TPlayer& operator=(const TPlayer&) = delete;

    void SetThrottle(float throttle) { Throttle = throttle; }
    void EnableControls(bool enabled) { ControlsEnabled = enabled; }
    // The boat's world position; the origin without a boat.
    TVec3 BoatPosition() const;

    std::string Name;
    TSceneNode* Boat = nullptr;  // borrowed
    TRigidBody* Body = nullptr;  // the boat's, borrowed
    int LapCount = 0;
    const TCheckPointMark* TargetCheckPoint = nullptr;  // the session's, borrowed
    bool Finished = false;
    float Throttle = 0;
    bool ControlsEnabled = true;
    float DistanceTravelled = 0;  // m in this session
};

class THumanPlayer final : public TPlayer {
public:
    using TPlayer::TPlayer;
};
