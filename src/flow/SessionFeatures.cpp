#include "flow/SessionFeatures.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameState.h"
#include "flow/NetMessage.h"

#include <algorithm>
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

TMultiRaceFeatures::TMultiRaceFeatures()
{
    BackToMenu = true;
    Laps = 2;
    Skin = 1;
    if (GameState != nullptr) HostPlayerName = GameState->PlayerName();
}

void TMultiRaceFeatures::WriteMessage(TGameControlMsg& message) const
{
    message.WriteShortString(0, 16, HostPlayerName);
    message.WriteShortString(17, 4, SessionId);
    message.WriteByte(22, JoinedPlayers);
    message.WriteByte(23, MaxHumanPlayers);
    message.WriteByte(25, MapIndex);
    message.WriteByte(26, RaceIndex);
    message.WriteByte(27, static_cast<uint8_t>(Laps));
    message.WriteByte(28, BoatClass);
    message.WriteByte(29, UpgradeLevel);
}

void TMultiRaceFeatures::ReadMessage(const TGameControlMsg& message)
{
    HostPlayerName = message.ReadShortString(0, 16);
    SessionId = message.ReadShortString(17, 4);
    JoinedPlayers = message.ReadByte(22);
    MaxHumanPlayers = message.ReadByte(23);
    MapIndex = message.ReadByte(25);
    RaceIndex = message.ReadByte(26);
    Laps = message.ReadByte(27);
    BoatClass = message.ReadByte(28);
    UpgradeLevel = message.ReadByte(29);
}
