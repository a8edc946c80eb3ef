// One race of the human player against computer-driven boats: a career race
// of the current destination or a quick race from the menu (features with
// the back-to-menu flag).
//
// Made by the game manager's load for single-race features and freed by its
// StopSession. The human is player 0 with the boat of the features (a quick
// race's with every upgrade) or of the garage, the opponents follow in the
// features' order with boats the game scene builds; the scene owns the boats,
// the session the players. The race runs in three phases: the 5 s countdown
// (controls off, race clock at 0), the race, and the results after the
// human's finish. Registers the console listener "RaceSession" from Start to
// its end. Main thread only.
#pragma once

#include "flow/GameSession.h"

#include <cstdint>
#include <string>
#include <vector>

class TSingleRaceFeatures;

class TSingleRace : public TGameSession {
public:
    static constexpr float StartDelay = 5.0f;
    // Respawns wait this long after the start delay.
    static constexpr float RespawnDelay = 3.0f;
    // The window kind of the race results.
    static constexpr uint8_t WindowRaceResults = 9;

    // A scene without checkpoints is the fatal error "Selected game mode
    // requires at least one checkpoint".
    explicit TSingleRace(const TSingleRaceFeatures& features);
    ~TSingleRace() override;

    void ConsoleInput(const std::vector<std::string>& tokens) override;
    void InputEvent(const TInputReader& reader, uint8_t event) override;
    void Finish() override;
    void Start() override;
    void Update(double step) override;
    void ShowHint() override;
    int ChooseItem(TPlayer* player) override;

    // The human's place among the finalists (0 when it has not finished) and
    // the score, booked by the game state.
    void RecordResult();
    // Item type by the player's place: the leader mostly defends, the tail
    // mostly attacks.
    int ChooseItemByPlace(TPlayer* player) { return ItemByPlace(RacePosition(player), Random); }
    // Item type weighted towards mines, for the computer drivers.
    int ChooseRandomItem() { return RandomItem(Random); }

    // The tables behind them, with the random source given: the entry of
    // place 1 is 1 + r2 + r2, of places 7 on 6 + r2 + r2, of the others
    // round(1.5 u + 1.5 u + place - 1) (r2 a draw of 0 or 1, u one in [0, 1)).
    static int ItemByPlace(int place, const TRandom& random);
    // The largest n whose threshold lies below the mean of two draws; 1 for 0.
    static int RandomItem(const TRandom& random);
    // The slot of each of count players: the human's (index 0) drawn, the
    // others 0, 1, ... with it left out.
    static std::vector<int> StartSlots(int count, const TRandom& random);

    uint8_t Phase = 1;  // 1 countdown, 2 racing, 3 finished
    bool CareerRace = false;
    int Respawns = 0;  // of the human, granted

private:
    void RespawnHuman();

    bool Listening = false;  // "RaceSession" registered
};
