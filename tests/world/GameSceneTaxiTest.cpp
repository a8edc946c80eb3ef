// The game scene's taxi rules (fares, the fare's destination, the nearest
// stand) and the garage boats it parks at the harbour.
#include "world/GameScene.h"

#include "app/Language.h"
#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/GameObject.h"

#include "world/GameSceneRig.h"

#include <cmath>
#include <deque>

namespace {

// Maps that differ only in their TaxiProfit, each with the same places.
class TGameSceneTaxi : public TGameSceneRig {
protected:
    struct TPlace {
        const char* Name;
        const char* Facility;
        float X, Y;
    };

    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        Scene->LoadGameSceneFile("generic");
        Scene->Random = [this] {
            if (Draws.empty()) return 0.5;
            const double value = Draws.front();
            Draws.pop_front();
            return value;
        };
    }

    // A map of the places; the taxi stands get their stand nodes.
    void Map(const std::string& map, const std::vector<TPlace>& places, const std::string& profit = "0.5")
    {
        std::string entries, spots;
        for (const TPlace& place : places) {
            entries += std::string("<Entity Instance='") + place.Name + "'><Str Attrib='Facility' Val='" +
                       place.Facility + "'/><Int Attrib='Price' Val='1'/></Entity>";
            spots += std::string("<LocationSpot LocName='") + place.Name + "' X='" + std::to_string(place.X) + "' Y='" +
                     std::to_string(place.Y) + "'/>";
            if (std::string(place.Facility) == "taxi") new TSceneNode(Scene, std::string(place.Name) + "_stand");
        }
        World.Write("Data/" + map + ".xml", "<DataSet><Entity Instance='" + map + "'><Float Attrib='TaxiProfit' Val='" +
                                                profit + "'/><List Attrib='Locations'>" + entries +
                                                "</List></Entity></DataSet>");
        DataBase.LoadDataSet(map + ".xml");
        Scene->MapName = map;
        Layer(map, "<LocationSpots>" + spots + "</LocationSpots>");
        Scene->LoadGameSceneFile(map);
    }

    void PutBoatAt(float x, float y)
    {
        if (Session.Boat == nullptr) Session.Boat = new TGameObject(Scene, "Boat");
        Session.Boat->SetLocalPosition({x, y, 0});
        Session.Boat->UpdateWorld(true);
    }

    int Index(const std::string& name) const { return Scene->FindLocationByName(name)->Index; }

    TLanguage Texts;
    std::deque<double> Draws;
};

TEST_F(TGameSceneTaxi, FaresCountWholeUnitsOfTheDistanceAtTheMapsProfit)
{
    Map("Fares",
        {{"a", "port", 100, 100}, {"b", "hotel", 350, 100}, {"c", "shop", 100, 100}, {"d", "port", 100, 1100}});
    const struct {
        const char* Profit;
        const char* To;
        int Fare;
    } cases[] = {
        {"0.5", "b", 100},  // unit 50: 250 x 0.5 / 50 = 2.5, two units
        {"0.5", "d", 500},  // 1000 x 0.5 / 50 = 10 units
        {"0.5", "c", 50},   // no distance: one unit
        {"0.25", "b", 50},  // unit 25: 2.5 units again
        {"2", "b", 500},    // the unit stops at 100: 250 x 2 / 100 = 5
        {"0", "b", 0},      // no profit, no unit and no fare
        {"0", "c", 0},     {"-1", "b", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Profit) + " to " + c.To);
        const std::string map = std::string("Profit") + std::to_string(&c - cases);
        World.Write("Data/" + map + ".xml", "<DataSet><Entity Instance='" + map + "'><Float Attrib='TaxiProfit' Val='" +
                                                c.Profit + "'/></Entity></DataSet>");
        DataBase.LoadDataSet(map + ".xml");
        Scene->MapName = map;
        EXPECT_EQ(c.Fare, Scene->GetTaxiFare(Index("a"), Index(c.To)));
    }
    // A map without the entry pays nothing either.
    Scene->MapName = "Nowhere";
    EXPECT_EQ(0, Scene->GetTaxiFare(Index("a"), Index("b")));
}

TEST_F(TGameSceneTaxi, TheDestinationIsAPlaceAwayLongestWithoutAJob)
{
    Map("Destinations", {{"home", "residence", 1000, 0},
                         {"stand", "taxi", 0, 1000},
                         {"near", "port", 249, 0},
                         {"first", "port", 0, 300},
                         {"second", "hotel", 300, 0}});
    PutBoatAt(0, 0);
    Scene->FindLocationByName("first")->JobTime = 0;
    Scene->FindLocationByName("second")->JobTime = 0;
    const struct {
        double Time;
        double SecondJobTime;
        std::deque<double> Draws;  // first, then second
        const char* Chosen;
    } cases[] = {
        {1000, 0, {0.5, 0.5}, "second"},   // a tie goes to the later place
        {50, 40, {0.0, 0.0}, "first"},     // waited 50 s against 10 s
        {50, 40, {0.9, 0.0}, "second"},    // the random share outweighs it
        {500, 300, {0.2, 0.1}, "second"},  // both waited past 100 s: the random share decides
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chosen);
        Session.Time = c.Time;
        Scene->FindLocationByName("second")->JobTime = c.SecondJobTime;
        Draws = c.Draws;
        EXPECT_EQ(Index(c.Chosen), Scene->ChooseTaxiDestination());
        EXPECT_TRUE(Draws.empty());  // only the two places that qualify draw
    }
    // Within 250 of everything that qualifies, there is none.
    PutBoatAt(150, 150);
    EXPECT_EQ(-1, Scene->ChooseTaxiDestination());
}

TEST_F(TGameSceneTaxi, TheNearestStandIsKeptBelow6666AndHeldDuringATaxiJob)
{
    Map("Stands", {{"east", "taxi", 1000, 0}, {"north", "taxi", 0, 3000}, {"port", "port", 10, 10}});
    Scene->RaceName = "free";
    const struct {
        float X, Y;
        ISceneSession::TChallengeKind Challenge;
        const char* Nearest;  // nullptr: none
    } path[] = {
        {0, 0, ISceneSession::ckNone, "east"},       {0, 2500, ISceneSession::ckNone, "north"},
        {0, 9000, ISceneSession::ckNone, "north"},    // 6000 away
        {0, 9000, ISceneSession::ckTaxi, "north"},    // a fare aboard holds it
        {0, 9700, ISceneSession::ckTaxi, "north"},    // even out of reach
        {0, 9700, ISceneSession::ckRescue, nullptr},  // 6700: none below 6666
        {1000, 100, ISceneSession::ckTaxi, nullptr},  // held at none
        {1000, 100, ISceneSession::ckNone, "east"},
    };
    for (const auto& step : path) {
        SCOPED_TRACE(std::to_string(step.X) + ", " + std::to_string(step.Y));
        PutBoatAt(step.X, step.Y);
        Session.Challenge = step.Challenge;
        Scene->Update(0.025f);
        EXPECT_EQ(step.Nearest != nullptr ? Index(step.Nearest) : -1, Scene->NearestTaxiSpot);
    }
}

// Eight harbour slots, 20 apart along X.
class TGameSceneGarage : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        std::string slots;
        for (int i = 0; i < 8; ++i)
            slots += "<Slot Rotation='90'><Pos X='" + std::to_string(100 + 20 * i) + "' Y='300' Z='0'/></Slot>";
        Layer("Harbour", "<Harbour>" + slots + "</Harbour>");
        Scene->LoadGameSceneFile("Harbour");
        Session.Garage = {{1, 1}, {2, 2}, {1, 2}};
        Session.UsedBoat = 1;
    }

    // The slot a parked boat stands on, from its position.
    static int SlotOf(const TBoat* boat)
    {
        return boat == nullptr ? -1 : static_cast<int>(std::lround((boat->GetWorldPosition().x - 100) / 20));
    }
    TLanguage Texts;
    std::vector<int> Slots() const
    {
        std::vector<int> slots;
        for (const TBoat* boat : Scene->GarageBoats) slots.push_back(SlotOf(boat));
        return slots;
    }
};

TEST_F(TGameSceneGarage, BoatsParkOnTheirSlotsWithTheOneInUseLeftOut)
{
    const struct {
        bool OwnsResidence;
        bool IncludeCurrent;
        std::vector<int> Slots;
    } cases[] = {
        {false, false, {3, -1, 5}},  // at the hotel's slots, the boat in use away
        {true, false, {0, -1, 2}},   // at the residence's
        {true, true, {0, 1, 2}},
        {false, true, {3, 4, 5}},
    };
    const int before = Scene->GetGameObjectCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.OwnsResidence << c.IncludeCurrent);
        Session.OwnsResidence = c.OwnsResidence;
        Scene->ShowGarageBoats(c.IncludeCurrent);
        EXPECT_EQ(c.Slots, Slots());
        // The boats parked before are gone.
        int parked = 0;
        for (const TBoat* boat : Scene->GarageBoats) parked += boat != nullptr;
        EXPECT_EQ(before + parked, Scene->GetGameObjectCount());
    }
    // Each waits moored, the skin and assembly of its garage entry.
    const TBoat* second = Scene->GarageBoats[1];
    EXPECT_EQ(2u, second->GetPowerBoat()->AnchorageRopes.size());
    EXPECT_EQ(second->GetSeatCount(), second->GetFreeSeatCount());

    Scene->RemoveGarageBoat(1);
    EXPECT_EQ((std::vector<int>{3, -1, 5}), Slots());
    EXPECT_EQ(before + 2, Scene->GetGameObjectCount());
    Scene->RemoveGarageBoat(1);  // already gone
    Scene->RemoveGarageBoat(7);  // no such boat
    EXPECT_EQ(3u, Scene->GarageBoats.size());
}

}  // namespace
