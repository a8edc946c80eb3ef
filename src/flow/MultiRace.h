// The network race: the human against the other machines' players and the
// host's computer boats. Every machine waits until all players are present;
// the host starts the race once every remote player is ready, the clients
// follow its gcRaceStart; the controls come on 3 s after the start, and the
// race ends for a machine when its human finishes.
//
// Made and freed like every session by the game manager; on the host the
// computer opponents come from the features as in the single race. Players:
// 0 the human, then (host) the computer boats, then the remote players in
// order of arrival. Its Finish sends the exit and hands the lobby back its
// room. Main thread only.
#pragma once

#include "flow/NetSession.h"

#include <cstdint>

class TMultiRaceFeatures;

class TMultiRace : public TNetSession {
public:
    static constexpr float ControlsDelay = 3.0f;      // seconds after the start
    static constexpr float RespawnDelay = 7.0f;       // no respawn before this race time
    static constexpr float SilenceLimit = 5.0f;       // a boat silent this long is removed
    static constexpr float ReadyRetry = 0.5f;         // seconds between a client's ready messages
    static constexpr uint32_t WindowFlags = 0x20000;  // the computer is available
    static constexpr uint8_t WindowRaceResults = 9;

    // A scene without checkpoints is the fatal error "Selected game mode
    // requires at least one checkpoint".
    explicit TMultiRace(const TMultiRaceFeatures& features);

    void InputEvent(const TInputReader& reader, uint8_t event) override;
    void Finish() override;
    void Start() override;
    void Update(double step) override;
    int ChooseItem(TPlayer* player) override;

    void HandleHostMessage(const TNetMessage& message) override;
    void HandleJoiningMessage(const TNetMessage& message) override;
    void HandleClientMessage(const TNetMessage& message) override;

    // The largest n whose threshold lies below the mean of two draws.
    static int RandomItem(const TRandom& random);

    bool RaceStarted = false;
    bool AllPlayersPresent = false;
    double RaceStartTime = 0;   // on the net clock
    uint8_t ControlsPhase = 0;  // 0 waiting, 1 controls on, 2 results shown
    int Respawns = 0;           // of the human, granted
    double StartHeardAt = 0;    // the net clock when this machine's race started

private:
    void BroadcastRaceStart();
};
