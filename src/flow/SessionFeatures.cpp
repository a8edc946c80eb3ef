#include "flow/SessionFeatures.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameState.h"

#include <algorithm>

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

void TRaceFeatures::ChooseOpponents(int playerCharacter)
{
    ENGINE_ASSERT(GameDataBase != nullptr, "TRaceFeatures.ChooseOpponents: no game data");
    std::vector<int> boats;
    const TListAttrib& catalogue = GameDataBase->GetBoats();
    for (int i = 0; i < catalogue.GetCount(); ++i) {
        const auto& boat = dynamic_cast<const TDataEntity&>(catalogue.GetItem(i));
        if (boat.HasAttrib("Category") && boat.GetAttrib("Category").AsInt() != 0)
            boats.push_back(boat.GetAttrib("Assembly").AsInt());
    }
    std::vector<const TDataEntity*> characters;
    const TDataEntity& opponents = GameDataBase->GetEntity("Opponents");
    if (opponents.HasAttrib("Characters")) {
        const TDataAttrib& list = opponents.GetAttrib("Characters");
        for (int i = 0; i < list.GetCount(); ++i) {
            const auto& character = dynamic_cast<const TDataEntity&>(list.GetItem(i));
            if (character.GetAttrib("Character").AsInt() != playerCharacter) characters.push_back(&character);
        }
    }
    const size_t wanted = static_cast<size_t>(std::max(MaxRacers - 1, 0));
    for (size_t i = 0; i < wanted && i < characters.size() && !boats.empty(); ++i) {
        auto opponent = std::make_unique<TOpponentFeatures>();
        opponent->Boat.Assembly = boats[i % boats.size()];
        opponent->Name = characters[i]->GetAttrib("Name").AsString();
        opponent->CharacterNumber = characters[i]->GetAttrib("Character").AsInt();
        AddOpponent(std::move(opponent), MotorUpgrades || i > 0);
    }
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
