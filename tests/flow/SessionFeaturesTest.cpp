// The opponents of a race chosen with a fixed sequence of chance: none for
// a race of one, the odds of a boat already taken, the quick race's rating
// two boats above the player's, and an opponent no free character drives.
#include "flow/SessionFeatures.h"

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/FileServices.h"
#include "flow/NetMessage.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Boats 1..4 raced (5 is not), characters 1..3; character 3 drives only
// boats 3 and 4, character 2 not boat 2.
const char* const Sets = R"(<?xml version="1.0" encoding="utf-8"?>
<DataSet ReadOnly="True">
  <Entity Instance="Catalogue" ClassName="TCatalogue">
    <List Attrib="Boats">
      <Entity Instance="A"><Int Attrib="Assembly" Val="1"/><Int Attrib="Category" Val="1"/></Entity>
      <Entity Instance="B"><Int Attrib="Assembly" Val="2"/><Int Attrib="Category" Val="1"/></Entity>
      <Entity Instance="N"><Int Attrib="Assembly" Val="5"/><Int Attrib="Category" Val="0"/></Entity>
      <Entity Instance="C"><Int Attrib="Assembly" Val="3"/><Int Attrib="Category" Val="2"/></Entity>
      <Entity Instance="D"><Int Attrib="Assembly" Val="4"/><Int Attrib="Category" Val="2"/></Entity>
    </List>
  </Entity>
  <Entity Instance="Opponents" ClassName="TOpponents">
    <List Attrib="Characters">
      <Entity Instance="Gull"><Int Attrib="Character" Val="1"/><Str Attrib="Name" Val="Gull"/></Entity>
      <Entity Instance="Petrel"><Int Attrib="Character" Val="2"/><Str Attrib="Name" Val="Petrel"/></Entity>
      <Entity Instance="Tern"><Int Attrib="Character" Val="3"/><Str Attrib="Name" Val="Tern"/></Entity>
    </List>
    <List Attrib="Boats_Gull"><Int Attrib="1" Val="1"/><Int Attrib="2" Val="2"/><Int Attrib="3" Val="3"/><Int Attrib="4" Val="4"/></List>
    <List Attrib="Boats_Petrel"><Int Attrib="1" Val="5"/><Int Attrib="2" Val="0"/><Int Attrib="3" Val="6"/><Int Attrib="4" Val="7"/></List>
    <List Attrib="Boats_Tern"><Int Attrib="3" Val="8"/><Int Attrib="4" Val="9"/></List>
  </Entity>
</DataSet>
)";

class TSessionFeaturesTest : public testing::Test {
protected:
    TSessionFeaturesTest()
    {
        Folder.Write("System.ini", "[General]\n[Path]\nData\\=\n");
        Folder.Write("Data/Sets.xml", Sets);
        Files = std::make_unique<TFileServices>(Folder.Root);
        Files->SetDefaultPaths();
        if (Console == nullptr) OwnConsole = std::make_unique<TConsole>(false);
        Data = std::make_unique<TGameDataBase>();
        Data->LoadDataSet("Sets.xml");
    }

    // Features drawing the given numbers in turn, then 0.99.
    std::unique_ptr<TSingleRaceFeatures> Race(int maxRacers, int rating, std::vector<double> draws)
    {
        auto race = std::make_unique<TSingleRaceFeatures>();
        race->MaxRacers = maxRacers;
        race->Rating = rating;
        race->Random = [this, draws = std::move(draws)]() mutable {
            ++Draws;
            if (draws.empty()) return 0.99;
            const double value = draws.front();
            draws.erase(draws.begin());
            return value;
        };
        return race;
    }

    static std::vector<int> Boats(const TRaceFeatures& race)
    {
        std::vector<int> boats;
        for (int i = 0; i < race.OpponentCount(); ++i) boats.push_back(race.Opponent(i).Boat.Assembly);
        return boats;
    }

    TTempFolder Folder{"features"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> OwnConsole;
    std::unique_ptr<TGameDataBase> Data;
    int Draws = 0;
};

}  // namespace

TEST_F(TSessionFeaturesTest, BoatsAreTakenFromTheRatingDownWithOddsFallingPerOpponentInTheBoat)
{
    struct TCase {
        const char* Name;
        int MaxRacers;
        int Rating;
        std::vector<double> Draws;  // the characters' start draws follow
        std::vector<int> Expected;
    };
    const std::vector<TCase> cases = {
        {"max racers 1: none, nothing drawn", 1, 4, {}, {}},
        // 0.85, 0.5 and then 0.15 for boat 4; refused draws go on to boat 3.
        {"fresh at 0.85", 2, 4, {0.85}, {4}},
        {"fresh refused above 0.85, the next boat", 2, 4, {0.86, 0.1}, {3}},
        {"once taken at 0.5", 3, 4, {0.1, 0.5}, {4, 4}},
        {"twice taken at 0.15", 4, 4, {0.1, 0.1, 0.15}, {4, 4, 4}},
        {"twice taken refused at 0.16", 4, 4, {0.1, 0.1, 0.16, 0.1}, {4, 4, 3}},
        {"the unraced boat is no candidate", 2, 3, {0.9, 0.9, 0.1}, {1}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<double> draws = c.Draws;
        // Character draws: always from the first entry.
        for (size_t i = 0; i < c.Expected.size(); ++i) draws.push_back(0);
        auto race = Race(c.MaxRacers, c.Rating, draws);
        Draws = 0;
        race->ChooseOpponents(0);
        EXPECT_EQ(Boats(*race), c.Expected);
        if (c.MaxRacers == 1) EXPECT_EQ(Draws, 0);
    }
}

TEST_F(TSessionFeaturesTest, TenRoundsWithoutLuckLeaveTheRaceShort)
{
    auto race = Race(6, 2, {0.1});
    race->ChooseOpponents(0);
    EXPECT_EQ(Boats(*race), std::vector<int>{2});
    EXPECT_EQ(Draws, 1 + 9 * 2 + 1) << "each later round walks both candidates, then the character's start";
}

TEST_F(TSessionFeaturesTest, AQuickRaceRatesTwoBoatsAboveThePlayersOrTheStrongest)
{
    for (const auto& [own, rating] : std::vector<std::pair<int, int>>{{1, 3}, {2, 4}, {3, 4}, {4, 4}}) {
        SCOPED_TRACE(own);
        auto race = Race(2, 1, {0.1, 0});
        race->BackToMenu = true;
        race->BoatAssembly = own;
        race->ChooseOpponents(0);
        EXPECT_EQ(Boats(*race), std::vector<int>{rating});
    }
}

TEST_F(TSessionFeaturesTest, CharactersAreFreeOnesThatDriveTheBoatAndAnOpponentWithoutOneIsRemoved)
{
    struct TCase {
        const char* Name;
        double Start;  // the first opponent's start draw
        std::string Character;
        int Skin;
    };
    const std::vector<TCase> cases = {
        {"from the first: the player's skipped", 0, "Petrel", 7},
        {"from the last", 0.7, "Tern", 9},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Boat 4, then 4 and 3 refused and boat 2, which no free character drives.
        auto race = Race(3, 4, {0.1, 0.9, 0.9, 0.1, c.Start, 0});
        race->ChooseOpponents(1);
        ASSERT_EQ(Boats(*race), std::vector<int>{4});
        EXPECT_EQ(race->Opponent(0).Name, c.Character);
        EXPECT_EQ(race->Opponent(0).Boat.Skin, c.Skin);
        EXPECT_TRUE(race->Opponent(0).Boat.RudderUpgrade);
    }
}

namespace {

// Network maps "Pond" (two races) and "Lake" (one); the lobby's
// advertisement of a network race over them.
class TMultiRaceFeaturesTest : public testing::Test {
protected:
    TMultiRaceFeaturesTest()
    {
        Folder.Write("System.ini", "[General]\n[Path]\nData\\=\n");
        Folder.Write("Data/Sets.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<DataSet ReadOnly="True">
  <Entity Instance="World">
    <List Attrib="MapsMP"><Str Attrib="Pond" Val="The Pond"/><Str Attrib="Lake" Val="The Lake"/></List>
  </Entity>
  <Entity Instance="Pond"><List Attrib="Races"><Entity Instance="sprint"/><Entity Instance="loop"/></List></Entity>
  <Entity Instance="Lake"><List Attrib="Races"><Entity Instance="crossing"/></List></Entity>
</DataSet>
)");
        Files = std::make_unique<TFileServices>(Folder.Root);
        Files->SetDefaultPaths();
        if (Console == nullptr) OwnConsole = std::make_unique<TConsole>(false);
        Data = std::make_unique<TGameDataBase>();
        Data->LoadDataSet("Sets.xml");
    }

    TTempFolder Folder{"multirace"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> OwnConsole;
    std::unique_ptr<TGameDataBase> Data;
};

}  // namespace

TEST_F(TMultiRaceFeaturesTest, TheBoatClassGivesABoatOnlyWhenNoneIsChosen)
{
    const struct {
        int Class, Chosen, Boat;
    } cases[] = {{1, 0, 16}, {2, 0, 7}, {3, 0, 21}, {0, 0, 21}, {2, 5, 5}};
    for (const auto& c : cases) {
        TMultiRaceFeatures race;
        race.BoatAssembly = c.Chosen;
        race.SetBoatClass(c.Class);
        EXPECT_EQ(race.BoatClass, c.Class);
        EXPECT_EQ(race.BoatAssembly, c.Boat) << c.Class << " " << c.Chosen;
    }
}

TEST_F(TMultiRaceFeaturesTest, TheAdvertisementRoundTripsWithTheHostCutToSixteen)
{
    TMultiRaceFeatures host;
    EXPECT_TRUE(host.BackToMenu);
    EXPECT_EQ(host.Laps, 2);
    host.HostPlayerName = "ABCDEFGHIJKLMNOPQRST";  // 20 characters
    host.SessionId = "q7Z!";
    host.JoinedPlayers = 3;
    host.MaxHumanPlayers = 6;
    ASSERT_TRUE(host.SetMapIndex(0));
    ASSERT_TRUE(host.SetRaceIndex(1));
    host.Laps = 4;
    host.SetBoatClass(2);
    host.UpgradeLevel = 1;
    TGameControlMsg message(gcSessionAd);
    host.WriteMessage(message);
    EXPECT_EQ(message.ReadByte(0), 16);
    EXPECT_EQ(message.ReadByte(17), 4);
    EXPECT_EQ(message.ReadByte(25), 0);
    EXPECT_EQ(message.ReadByte(26), 1);

    const std::unique_ptr<TMultiRaceFeatures> seen = TMultiRaceFeatures::CreateFromMessage(message);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->HostPlayerName, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(seen->SessionId, "q7Z!");
    EXPECT_EQ(seen->JoinedPlayers, 3);
    EXPECT_EQ(seen->MaxHumanPlayers, 6);
    EXPECT_EQ(seen->MapName, "Pond");
    EXPECT_EQ(seen->RaceName, "loop");
    EXPECT_EQ(seen->Laps, 4);
    EXPECT_EQ(seen->BoatClass, 2);
    EXPECT_EQ(seen->BoatAssembly, 7);
    EXPECT_EQ(seen->UpgradeLevel, 1);
}

TEST_F(TMultiRaceFeaturesTest, AnIndexOutsideTheListsMakesTheAdvertisementInvalid)
{
    // Map 1 has one race; map 2 and race 1 of map 1 do not exist.
    const struct {
        uint8_t Map, Race;
        bool Valid;
    } cases[] = {{1, 0, true}, {2, 0, false}, {255, 0, false}, {1, 1, false}, {0, 2, false}};
    for (const auto& c : cases) {
        TGameControlMsg message(gcSessionAd);
        message.WriteByte(25, c.Map);
        message.WriteByte(26, c.Race);
        EXPECT_EQ(TMultiRaceFeatures::CreateFromMessage(message) != nullptr, c.Valid)
            << int(c.Map) << " " << int(c.Race);
    }
    TMultiRaceFeatures race;
    EXPECT_FALSE(race.SetMapIndex(2));
    EXPECT_EQ(race.MapIndex, 0);
    EXPECT_TRUE(race.MapName.empty());
}
