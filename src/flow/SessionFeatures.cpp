#include "flow/SessionFeatures.h"

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "flow/GameState.h"
#include "flow/NetMessage.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>

void TRaceFeatures::AddOpponent(std::unique_ptr<TOpponentFeatures> opponent, bool motorUpgrade)
{
    opponent->Boat.RudderUpgrade = true;
    opponent->Boat.MotorUpgrade = motorUpgrade;
    Opponents.push_back(std::move(opponent));
}

void TRaceFeatures::RemoveOpponent(const TOpponentFeatures* opponent)
{
    std::erase_if(Opponents, [&](const auto& entry) { return entry.get() == opponent; });
}

int TRaceFeatures::OpponentsWithBoat(int assembly) const
{
    return static_cast<int>(std::count_if(Opponents.begin(), Opponents.end(),
                                          [&](const auto& entry) { return entry->Boat.Assembly == assembly; }));
}

namespace {

constexpr int OpponentRounds = 10;

// The assemblies of the raced boats (non-zero "Category"), catalogue order.
std::vector<int> RacedBoats()
{
    std::vector<int> boats;
    const TListAttrib& catalogue = GameDataBase->GetBoats();
    for (int i = 0; i < catalogue.GetCount(); ++i) {
        const auto& boat = dynamic_cast<const TDataEntity&>(catalogue.GetItem(i));
        if (boat.HasAttrib("Category") && boat.GetAttrib("Category").AsInt() != 0)
            boats.push_back(boat.GetAttrib("Assembly").AsInt());
    }
    return boats;
}

}  // namespace

TRaceFeatures::TRaceFeatures()
{
    Kind = 1;
    Random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0, 1)(*engine);
    };
}

void TRaceFeatures::ChooseOpponents(int playerCharacter)
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TRaceFeatures.ChooseOpponents: no game data");
    const std::vector<int> boats = RacedBoats();
    int rating = RatingAssembly();
    if (BackToMenu) {
        // A quick race: two boats above the player's, or the strongest.
        ENGINE_ASSERT(BoatAssembly != -1, "Assertion failure");
        const auto own = std::find(boats.begin(), boats.end(), BoatAssembly);
        if (own != boats.end()) rating = *(own + std::min<std::ptrdiff_t>(2, boats.end() - own - 1));
    }
    std::vector<int> candidates;
    const auto strongest = std::find(boats.rbegin(), boats.rend(), rating);
    candidates.assign(strongest, boats.rend());
    const int wanted = MaxRacers - 1;
    for (int round = 0; round < OpponentRounds && OpponentCount() < wanted; ++round) {
        for (size_t i = 0; i < candidates.size(); ++i) {
            const int k = OpponentsWithBoat(candidates[i]);
            const double p = std::clamp(1 - 0.5 * k, 0.15, 0.85);
            if (Random() > p) continue;
            auto opponent = std::make_unique<TOpponentFeatures>();
            opponent->Boat.Assembly = candidates[i];
            AddOpponent(std::move(opponent), MotorUpgrades || i > 0);
            break;
        }
    }
    std::vector<const TOpponentFeatures*> refused;
    for (const auto& opponent : Opponents)
        if (!AssignCharacter(*opponent, playerCharacter)) refused.push_back(opponent.get());
    for (const TOpponentFeatures* opponent : refused) RemoveOpponent(opponent);
}

bool TRaceFeatures::AssignCharacter(TOpponentFeatures& opponent, int playerCharacter)
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TRaceFeatures.AssignCharacter: no game data");
    const TDataEntity& opponents = GameDataBase->GetEntity("Opponents");
    if (!opponents.HasAttrib("Characters")) return false;
    const TDataAttrib& characters = opponents.GetAttrib("Characters");
    const int count = characters.GetCount();
    if (count == 0) return false;
    const int first = std::clamp(static_cast<int>(Random() * count), 0, count - 1);
    const std::string assembly = std::to_string(opponent.Boat.Assembly);
    for (int step = 0; step < count; ++step) {
        const auto& entry = dynamic_cast<const TDataEntity&>(characters.GetItem((first + step) % count));
        const int number = entry.GetAttrib("Character").AsInt();
        const std::string name = entry.GetAttrib("Name").AsString();
        if (number == playerCharacter) continue;
        const bool taken = std::any_of(Opponents.begin(), Opponents.end(), [&](const auto& other) {
            return other.get() != &opponent && other->CharacterNumber == number && !other->Name.empty();
        });
        if (taken || !opponents.HasAttrib("Boats_" + name)) continue;
        const TDataAttrib& skins = opponents.GetAttrib("Boats_" + name);
        for (int i = 0; i < skins.GetCount(); ++i) {
            const TDataAttrib& skin = skins.GetItem(i);
            if (skin.Name != assembly || skin.AsInt() <= 0) continue;
            opponent.Name = name;
            opponent.CharacterNumber = number;
            opponent.Boat.Skin = skin.AsInt();
            return true;
        }
    }
    return false;
}

void TSingleRaceFeatures::SetRace(int race)
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TSingleRaceFeatures.SetRace: no game data");
    const TDataAttrib& entry = GameDataBase->GetEntity(MapName).GetAttrib("Races").GetItem(race);
    const auto& raceEntity = dynamic_cast<const TDataEntity&>(entry);
    RaceName = raceEntity.Name;
    Laps = raceEntity.GetAttrib("Laps").AsInt();
    MaxRacers = raceEntity.GetAttrib("MaxRacers").AsInt();
    Rating = raceEntity.GetAttrib("Rating").AsInt();
    UpgradesAllowed = raceEntity.HasAttrib("Upgrades") ? raceEntity.GetAttrib("Upgrades").AsInt() > 0 : true;
    MotorUpgrades = UpgradesAllowed;
}

void TRaceFeatures::UseTestOpponents()
{
    if (Console != nullptr) Console->WriteLine("- Not implemented now!");
}

namespace {

// Payload offsets of the session advertisement.
constexpr size_t AdHostName = 0;
constexpr size_t AdSessionId = 17;
constexpr size_t AdJoinedPlayers = 22;
constexpr size_t AdMaxHumans = 23;
constexpr size_t AdMapIndex = 25;
constexpr size_t AdRaceIndex = 26;
constexpr size_t AdLaps = 27;
constexpr size_t AdBoatClass = 28;
constexpr size_t AdUpgradeLevel = 29;

const TDataAttrib* NetworkMaps()
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& [file, entity] : GameDataBase->GetRoot())
        if (SameText(entity->Name, "World"))
            return entity->HasAttrib("MapsMP") ? &entity->GetAttrib("MapsMP") : nullptr;
    return nullptr;
}

const TDataAttrib* RacesOf(const std::string& map)
{
    if (GameDataBase == nullptr) return nullptr;
    for (const auto& [file, entity] : GameDataBase->GetRoot())
        if (SameText(entity->Name, map)) return entity->HasAttrib("Races") ? &entity->GetAttrib("Races") : nullptr;
    return nullptr;
}

}  // namespace

TMultiRaceFeatures::TMultiRaceFeatures()
{
    BackToMenu = true;
    MapIndex = 0;
    RaceIndex = 0;
    Laps = 2;
    MaxHumanPlayers = 2;
    if (GameState != nullptr) HostPlayerName = GameState->PlayerName();
    BoatAssembly = 0;
    Skin = 1;
}

std::unique_ptr<TMultiRaceFeatures> TMultiRaceFeatures::CreateFromMessage(const TGameControlMsg& message)
{
    auto features = std::make_unique<TMultiRaceFeatures>();
    if (!features->ReadMessage(message)) return nullptr;
    return features;
}

bool TMultiRaceFeatures::SetMapIndex(int index)
{
    if (index < 0 || index > UINT8_MAX) return false;
    // Without game data (the lobby's own tests, tools) no list says more.
    if (GameDataBase == nullptr) {
        MapIndex = static_cast<uint8_t>(index);
        return true;
    }
    const TDataAttrib* maps = NetworkMaps();
    if (maps == nullptr || index >= maps->GetCount()) return false;
    MapIndex = static_cast<uint8_t>(index);
    MapName = maps->GetItem(index).Name;
    return true;
}

bool TMultiRaceFeatures::SetRaceIndex(int index)
{
    if (index < 0 || index > UINT8_MAX) return false;
    if (GameDataBase == nullptr) {
        RaceIndex = static_cast<uint8_t>(index);
        return true;
    }
    const TDataAttrib* races = RacesOf(MapName);
    if (races == nullptr || index >= races->GetCount()) return false;
    RaceIndex = static_cast<uint8_t>(index);
    RaceName = races->GetItem(index).Name;
    return true;
}

void TMultiRaceFeatures::SetBoatClass(int boatClass)
{
    BoatClass = static_cast<uint8_t>(boatClass);
    if (BoatAssembly != 0) return;
    BoatAssembly = boatClass == 1 ? 16 : boatClass == 2 ? 7 : 21;
}

void TMultiRaceFeatures::WriteMessage(TGameControlMsg& message) const
{
    message.WriteShortString(AdHostName, HostNameLength, HostPlayerName);
    message.WriteShortString(AdSessionId, SessionIdLength, SessionId);
    message.WriteByte(AdJoinedPlayers, JoinedPlayers);
    message.WriteByte(AdMaxHumans, MaxHumanPlayers);
    message.WriteByte(AdMapIndex, MapIndex);
    message.WriteByte(AdRaceIndex, RaceIndex);
    message.WriteByte(AdLaps, static_cast<uint8_t>(Laps));
    message.WriteByte(AdBoatClass, BoatClass);
    message.WriteByte(AdUpgradeLevel, UpgradeLevel);
}

bool TMultiRaceFeatures::ReadMessage(const TGameControlMsg& message)
{
    // Checked on a copy first, so that a refused advertisement leaves a
    // known session as it was.
    TMultiRaceFeatures check;
    if (!check.SetMapIndex(message.ReadByte(AdMapIndex)) || !check.SetRaceIndex(message.ReadByte(AdRaceIndex)))
        return false;
    SetMapIndex(message.ReadByte(AdMapIndex));
    SetRaceIndex(message.ReadByte(AdRaceIndex));
    HostPlayerName = message.ReadShortString(AdHostName, HostNameLength);
    SessionId = message.ReadShortString(AdSessionId, SessionIdLength);
    JoinedPlayers = message.ReadByte(AdJoinedPlayers);
    MaxHumanPlayers = message.ReadByte(AdMaxHumans);
    Laps = message.ReadByte(AdLaps);
    SetBoatClass(message.ReadByte(AdBoatClass));
    UpgradeLevel = message.ReadByte(AdUpgradeLevel);
    return true;
}
