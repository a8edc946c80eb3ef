// The description of the next session before it is loaded: map and race,
// the player's boat, laps and racers, the computer opponents with their boats
// and characters, and for a network race the announced lobby session.
//
// The game state builds free rides and career races, the game manager quick
// races, the lobby network races. Whoever builds one owns it until the game
// manager takes it as the next session; a network race's stays the lobby's.
// The opponents are owned by their race features.
//
// A network race's description travels as the lobby's session
// advertisement (WriteMessage / ReadMessage).
#pragma once

#include "flow/SaveFileRecords.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TDataEntity;

// A boat of the garage, of an opponent or of a network player, as the
// catalogue and the save file describe it. The catalogue entity is borrowed
// from the game data base.
struct TBoatFeatures {
    int Assembly = 0;
    std::string Name;  // the catalogue's unless the save file names it
    int SkinCount = 0;
    int ExtraSeats = 0;  // the catalogue's "Seats" minus 1
    int Nitros = 0;
    bool StickersFollowSponsor = true;
    int Skin = 1;
    int Mascot = 0;
    int Horn = 0;
    int Stickers = 0;
    int NitroSlots = 0;
    bool MotorUpgrade = false;
    bool RudderUpgrade = false;
    const TDataEntity* Entity = nullptr;
    float Rating = 0;  // the catalogue's "Rating", 0 without

    // With fromCatalogue the catalogue entry of the assembly (its absence is
    // the catalogue's assertion) gives name, seats, nitros, skins, rating.
    void Create(int assembly, bool fromCatalogue);
    void CreateFromRecord(const TBoatRecord& record);
    TBoatRecord ToRecord() const;
    // "boat%d_skin%d.jpg"; a skin outside 1..SkinCount raises
    // "BoatFeatures: Nonexsting skin %d of boat %d".
    std::string SkinPictureName(int skin) const;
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
    // The console's test field is not built: only its line.
    void UseTestOpponents();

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

class TGameControlMsg;

class TMultiRaceFeatures final : public TRaceFeatures {
public:
    TMultiRaceFeatures();
    // The construction, then ReadMessage; nullptr when that refuses it.
    static std::unique_ptr<TMultiRaceFeatures> CreateFromMessage(const TGameControlMsg& message);

    // Map index i of "World" "MapsMP" and its name; false (nothing changed)
    // for an index outside the list. Without a game data base any byte is
    // taken and no name is known.
    bool SetMapIndex(int index);
    // Race index i of the map's "Races" and its name; false (nothing
    // changed) for an index outside the list.
    bool SetRaceIndex(int index);
    // Without a chosen boat the class gives it: 16 for class 1, 7 for 2,
    // 21 for any other.
    void SetBoatClass(int boatClass);

    // The session advertisement's payload, offsets from its start: 0 host
    // name (length byte and up to 16 characters), 17 session id (length
    // byte and 4), 22 joined players, 23 max humans, 25 map index, 26 race
    // index, 27 laps, 28 boat class, 29 upgrade level. The lobby stamps
    // LastHeard with its clock. ReadMessage is false, and the advertisement
    // is to be ignored, when the map or race index is outside the game
    // data's lists: the bytes come from any machine on the network.
    void WriteMessage(TGameControlMsg& message) const;
    bool ReadMessage(const TGameControlMsg& message);

    std::string HostPlayerName;
    std::string SessionId;
    uint8_t MaxHumanPlayers = 2;
    uint8_t JoinedPlayers = 0;
    uint8_t MapIndex = 0;
    uint8_t RaceIndex = 0;
    uint8_t BoatClass = 0;
    uint8_t UpgradeLevel = 0;
    float LastHeard = 0;  // the lobby's clock when last written or read

    static constexpr size_t HostNameLength = 16;
    static constexpr size_t SessionIdLength = 4;
};
