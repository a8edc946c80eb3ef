// The description of the next session before it is loaded: map and race,
// the player's boat, laps and racers, the computer opponents with their boats
// and characters, and for a network race the announced lobby session.
//
// The game state builds free rides and career races, the game manager quick
// races, the lobby network races. Whoever builds one owns it until the game
// manager takes it as the next session; a network race's stays the lobby's.
// The opponents are owned by their race features.
//
// A network race's features travel as the payload of the lobby's session
// advertisement (WriteMessage, ReadMessage).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TGameControlMsg;

// A boat of the garage or of an opponent, as the catalogue and the save file
// describe it.
struct TBoatFeatures {
    int Assembly = 0;
    int Skin = 1;
    std::string Name;  // empty: the catalogue's name
    bool MotorUpgrade = false;
    bool RudderUpgrade = false;
};

class TSessionFeatures {
public:
    virtual ~TSessionFeatures() = default;

    int Kind = 0;  // 0 free ride, 1 race
    std::string MapName;
    std::string RaceName;
    bool BackToMenu = false;  // the session ends in the main menu
    int BoatAssembly = 0;     // 0 = not chosen
    int Skin = 1;

protected:
    TSessionFeatures() = default;
};

class TSingleFreeRideFeatures final : public TSessionFeatures {
public:
    TSingleFreeRideFeatures() { RaceName = "free"; }
};

struct TOpponentFeatures {
    TBoatFeatures Boat;
    std::string Name;         // the character entry's name
    int CharacterNumber = 0;  // its "Character"
};

class TRaceFeatures : public TSessionFeatures {
public:
    TOpponentFeatures& Opponent(int index) const { return *Opponents.at(static_cast<size_t>(index)); }
    int OpponentCount() const { return static_cast<int>(Opponents.size()); }
    // The boat gets the rudder upgrade and the given motor upgrade.
    void AddOpponent(std::unique_ptr<TOpponentFeatures> opponent, bool motorUpgrade);
    void RemoveOpponent(const TOpponentFeatures* opponent);
    int OpponentsWithBoat(int assembly) const;
    // Up to MaxRacers - 1 opponents in up to 10 rounds of chance, from the
    // rating's boat down the catalogue; each then gets a character other
    // than playerCharacter, and one that none can drive is removed.
    void ChooseOpponents(int playerCharacter);
    // A free character (not the player's, not another opponent's) that
    // drives the opponent's boat, tried from a random one on; its skin goes
    // to the boat. False when there is none.
    bool AssignCharacter(TOpponentFeatures& opponent, int playerCharacter);

    // Uniform in [0, 1); replaceable for a fixed sequence.
    std::function<double()> Random;

    int Laps = 0;
    int MaxRacers = 0;

protected:
    TRaceFeatures();
    bool MotorUpgrades = true;
    // The assembly of the strongest opponent boat; the single race's rating.
    virtual int RatingAssembly() const { return 0; }

private:
    std::vector<std::unique_ptr<TOpponentFeatures>> Opponents;
};

class TSingleRaceFeatures final : public TRaceFeatures {
public:
    // The race entity at that index of the map's "Races": its name, "Laps",
    // "MaxRacers", "Rating" and, when present, "Upgrades" > 0 (else true).
    void SetRace(int race);

    int Rating = 0;  // assembly of the strongest opponent boat
    bool UpgradesAllowed = true;

protected:
    int RatingAssembly() const override { return Rating; }
};

class TMultiRaceFeatures final : public TRaceFeatures {
public:
    TMultiRaceFeatures();

    // The session advertisement's payload: host name (cut to 16), session
    // id, joined and maximum players, map and race index, laps, boat class,
    // upgrade level.
    void WriteMessage(TGameControlMsg& message) const;
    void ReadMessage(const TGameControlMsg& message);

    std::string HostPlayerName;
    std::string SessionId;
    uint8_t MaxHumanPlayers = 2;
    uint8_t JoinedPlayers = 0;
    uint8_t MapIndex = 0;
    uint8_t RaceIndex = 0;
    uint8_t BoatClass = 0;
    uint8_t UpgradeLevel = 0;
    float LastHeard = 0;  // the lobby's clock when last written or read
};
