// The location menus of the free ride through the real root on a copy of
// the demo world: the race menu with its cups, prizes and records, the
// sparkles' timing, the boat parked and put back, and the job dialogs
// starting their jobs through the free ride (recording jobs stand in for
// the challenges).
#include "ui/LocationMenu.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "app/Root.h"
#include "core/Console.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "flow/SingleFreeRide.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "support/DemoWorldCopy.h"
#include "support/ErrorOf.h"
#include "support/HomeMenuRide.h"
#include "support/TempFolder.h"
#include "ui/JobDialogs.h"
#include "ui/RaceMenu.h"
#include "ui/RaceResults.h"
#include "ui/TaxiDialog.h"
#include "ui/WindowManager.h"
#include "world/Boat.h"
#include "world/GameScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t CodeLeft = 3, CodeRight = 4;

// A job as the location dialogs see it: what it was asked, and how many
// swimmers its rescue brings in.
class TRecordingJob final : public IRideJob {
public:
    TRecordingJob(std::vector<std::string>& calls, int rescued) : Calls(calls), Rescued(rescued) {}
    int EndRidePaid() override
    {
        Calls.push_back("paid");
        return 35;
    }
    void StartRide(int from, int to) override
    {
        Calls.push_back("ride " + std::to_string(from) + " " + std::to_string(to));
    }
    int FinishRescue() override
    {
        Calls.push_back("rescue finished");
        return Rescued;
    }
    void SpawnSwimmers() override { Calls.push_back("swimmers"); }

private:
    std::vector<std::string>& Calls;
    int Rescued;
};

class TLocationMenuScene : public testing::Test {
protected:
    void Start(const std::string& from = "", const std::string& to = "")
    {
        if (!from.empty()) {
            std::ifstream in(World.RootPath() + "Data/NewProfile.xml", std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            std::string content = text.str();
            const size_t at = content.find(from);
            ASSERT_NE(at, std::string::npos) << from;
            content.replace(at, from.size(), to);
            World.Write("Data/NewProfile.xml", content);
        }
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
        Console->ExecuteLine("arrival");
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(SingleFreeRide, nullptr);
        RideFromHomeMenu();
        ASSERT_NE(SingleFreeRide->HumanBoat(), nullptr);
        SingleFreeRide->JobMaker = [this](int kind) -> std::unique_ptr<IRideJob> {
            Started.push_back(kind);
            return std::make_unique<TRecordingJob>(Calls, Rescued);
        };
    }
    void TearDown() override { RootObject.reset(); }

    static void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) GameManager->UpdateGame(*Engine, 0.025);
    }
    static void Press(int32_t code)
    {
        TInputReader key;
        key.Index = code;
        WindowManager->OnInputEvent(key, InputEventDown);
    }
    // The window of the kind as the free ride opens it at the location (the
    // scene's first without one).
    template <class T>
    static T* Open(int kind, TLocation* location = nullptr)
    {
        if (location == nullptr) location = GameScene->GetLocation(0);
        SingleFreeRide->Windows->OpenLocationMenu(static_cast<uint8_t>(kind), location);
        auto* window = dynamic_cast<T*>(WindowManager->GetTopWindow());
        EXPECT_NE(window, nullptr) << kind;
        return window;
    }
    static std::vector<std::string> Lines(const TGeneralWindow& window, const std::string& name)
    {
        return dynamic_cast<TTextSprite*>(window.FindSprite(name))->GetLines();
    }
    static std::vector<std::string> LanguageLines(int position)
    {
        std::vector<std::string> lines;
        Language->GetLinesByIndex(position, lines);
        return lines;
    }

    TDemoWorldCopy World{"location-menus"};
    std::unique_ptr<TRoot> RootObject;
    std::vector<int> Started;
    std::vector<std::string> Calls;
    int Rescued = 0;
};

}  // namespace

TEST_F(TLocationMenuScene, TheRaceMenuShowsTheRaceItsPrizesAndTheRecordsOfTheProfile)
{
    struct TCase {
        const char* Record;  // the profile's record of race1
        std::vector<int> CupFrames;
        std::vector<bool> Sparkles;  // cup 1 to 3, two each
        std::vector<std::string> Left, Right;
    };
    const std::string neverRaced = R"(<Race Place1="0" Place2="0" Place3="0" Time="0" Score="0"/>)";
    const TCase cases[] = {
        {R"(<Race Place1="0" Place2="0" Place3="0" Time="0" Score="0"/>)",
         {0, 2, 4},
         {false, false, false, false, false, false},
         {"Laps 2", "Best time ---"},
         {"Racers 5", "Best score -"}},
        {R"(<Race Place1="2" Place2="0" Place3="1" Time="75.35" Score="1234"/>)",
         {1, 2, 5},
         {true, true, false, false, true, true},
         {"Laps 2", "Best time 01:15:3"},
         {"Racers 5", "Best score 1 234"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Record);
        Start(neverRaced, c.Record);
        auto* menu = Open<TRaceMenu>(8);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Lines(*menu, "RaceNumber"), std::vector<std::string>{"1 / 1"});
        EXPECT_EQ(Lines(*menu, "RaceName"), std::vector<std::string>{"Bay Mouth Loop"});
        EXPECT_EQ(dynamic_cast<TSprite*>(menu->FindSprite("Track"))->GetFilename().find("th_Island_race1.jpg") !=
                      std::string::npos,
                  true);
        const char* prizes[] = {"$ 1 500", "$ 800", "$ 400"};
        for (int cup = 1; cup <= 3; ++cup) {
            EXPECT_EQ(Lines(*menu, std::to_string(cup) + "Prize"), std::vector<std::string>{prizes[cup - 1]});
            EXPECT_EQ(dynamic_cast<TFrameSprite*>(menu->FindSprite(std::to_string(cup) + "Cup"))->GetActiveFrame(),
                      c.CupFrames[static_cast<size_t>(cup - 1)])
                << cup;
        }
        ASSERT_EQ(menu->GetSparkles().size(), 6u);
        for (size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(menu->GetSparkles()[i]->IsVisible(), c.Sparkles[i]) << i;
            EXPECT_EQ(menu->GetSparkles()[i]->GetSprite()->Visible, c.Sparkles[i]) << i;
        }
        EXPECT_EQ(Lines(*menu, "InfoLeft"), c.Left);
        EXPECT_EQ(Lines(*menu, "InfoRight"), c.Right);
        // One race: the list stays on it.
        EXPECT_EQ(menu->FocusedControl()->Name, "RaceList");
        EXPECT_EQ(Lines(*menu, "Hint"), LanguageLines(276));
        Press(CodeRight);
        Press(CodeLeft);
        EXPECT_EQ(menu->GetSelectedRace(), 0);
        RootObject.reset();
    }
}

TEST_F(TLocationMenuScene, GoStartsTheCareerRaceAndExitPutsThePlayerBackOnTheBoat)
{
    Start();
    TBoat* boat = SingleFreeRide->HumanBoat();
    auto* menu = Open<TRaceMenu>(8);
    ASSERT_NE(menu, nullptr);
    // The boat is parked while the menu is open.
    EXPECT_EQ(SingleFreeRide->ParkedBoat, boat);
    EXPECT_TRUE(menu->Restore);
    Press(CodeNext);
    EXPECT_EQ(Lines(*menu, "Hint"), LanguageLines(275));
    Press(CodeSelect);
    Step();
    EXPECT_EQ(SingleFreeRide->ParkedBoat, nullptr);
    EXPECT_EQ(SingleFreeRide->HumanBoat(), boat);
    EXPECT_FALSE(WindowManager->IsKindOpen(8));

    Open<TRaceMenu>(8);
    Press(CodeSelect);  // "RaceList": "Go"
    auto* next = dynamic_cast<TSingleRaceFeatures*>(GameManager->NextFeatures());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->RaceName, "race1");
    EXPECT_FALSE(next->BackToMenu);
    EXPECT_GE(next->OpponentCount(), 1);
    EXPECT_EQ(GameState->CurrentRace(), 0);
}

TEST(TSparkle, WaitsThenTwinklesOnceAndWaitsAgain)
{
    TSprite sprite("Star", nullptr);
    double draw = 0.4;
    TSparkle sparkle(&sprite, 1, [&] { return draw; });
    sparkle.SetVisible(true);
    EXPECT_TRUE(sprite.Visible);
    // The first delay: random x 2.5.
    EXPECT_FLOAT_EQ(sparkle.GetDelay(), 1.0f);
    EXPECT_FLOAT_EQ(sprite.GetAlpha(), 0);
    for (int i = 0; i < 4; ++i) sparkle.Animate(0.25f);
    EXPECT_LE(sparkle.GetDelay(), 0);
    EXPECT_FLOAT_EQ(sparkle.GetPhase(), 0);
    sparkle.Animate(0.25f);
    EXPECT_FLOAT_EQ(sparkle.GetPhase(), 1.75f);
    EXPECT_NEAR(sprite.GetAlpha(), (std::sin(1.75f - 1.57f) + 1) * 0.5f, 1e-6);
    sparkle.Animate(0.25f);
    sparkle.Animate(0.25f);
    EXPECT_NEAR(sprite.GetAlpha(), (std::sin(5.25f - 1.57f) + 1) * 0.5f, 1e-6);
    // Past a full turn it starts again with random x 5 within 1.5 .. 5.
    struct TCase {
        double Draw;
        float Delay;
    };
    for (const TCase& c : {TCase{0.4, 2.0f}, TCase{0.1, 1.5f}, TCase{0.99, 4.95f}}) {
        draw = c.Draw;
        while (sparkle.GetDelay() > 0) sparkle.Animate(0.25f);
        for (int i = 0; sparkle.GetDelay() <= 0 && i < 10; ++i) sparkle.Animate(0.25f);
        EXPECT_FLOAT_EQ(sparkle.GetPhase(), 0) << c.Draw;
        EXPECT_FLOAT_EQ(sparkle.GetDelay(), c.Delay) << c.Draw;
        EXPECT_FLOAT_EQ(sprite.GetAlpha(), 0);
    }
    // Hidden, it stands still.
    sparkle.SetVisible(false);
    EXPECT_FALSE(sprite.Visible);
    const float delay = sparkle.GetDelay();
    sparkle.Animate(0.25f);
    EXPECT_EQ(sparkle.GetDelay(), delay);
    EXPECT_THAT(ErrorOf([] { TSparkle(nullptr, 1, [] { return 0.0; }); }), testing::StartsWith("Assertion failure"));
}

TEST_F(TLocationMenuScene, TheAirportDialogsStartTheirJobsAndLeaveThePlayerWithThePlane)
{
    Start();
    TBoat* boat = SingleFreeRide->HumanBoat();
    struct TCase {
        int Kind;
        int Text;
        int Job;
    };
    for (const TCase& c :
         {TCase{11, 221, TSingleFreeRide::ckAirDrops}, TCase{12, 262, TSingleFreeRide::ckHumanitarianAid}}) {
        SCOPED_TRACE(c.Kind);
        auto* dialog = Open<TAirportDialog>(c.Kind);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(Lines(*dialog, "Text"), LanguageLines(c.Text));
        EXPECT_EQ(Lines(*dialog, "Hint"), std::vector<std::string>{Language->Translate("loci_airport_hint_fly")});
        Press(CodeSelect);
        Step();
        EXPECT_EQ(Started.back(), c.Job);
        EXPECT_EQ(SingleFreeRide->ChallengeKind(), c.Job);
        // The boat stays parked.
        EXPECT_EQ(SingleFreeRide->ParkedBoat, boat);
        SingleFreeRide->EndChallenge();
        SingleFreeRide->ReturnToBoat();
    }
    // "Exit" starts nothing and gives the boat back.
    Open<TAirportDialog>(11);
    Press(CodeNext);
    Press(CodeSelect);
    Step();
    EXPECT_EQ(Started.size(), 2u);
    EXPECT_EQ(SingleFreeRide->ParkedBoat, nullptr);
}

TEST_F(TLocationMenuScene, ThePortOffersTheSailorsJobOrWithARescueBoatTheRescue)
{
    Start();
    TDataEntity plain("Quay");
    TDataEntity lifeboat("Lifeboat Station");
    lifeboat.AddAttribute(std::make_unique<TIntAttrib>("RescueBoat"));
    lifeboat.SortAttributes();
    struct TCase {
        const TDataEntity* Location;
        int Text;
        int Job;
    };
    for (const TCase& c :
         {TCase{&plain, 270, TSingleFreeRide::ckSailor}, TCase{&lifeboat, 271, TSingleFreeRide::ckRescue}}) {
        SCOPED_TRACE(c.Location->Name);
        auto* port = Open<TPortDialog>(13);
        ASSERT_NE(port, nullptr);
        port->Enter(c.Location);
        EXPECT_EQ(port->Location, c.Location);
        EXPECT_EQ(Lines(*port, "Text"), LanguageLines(c.Text));
        EXPECT_EQ(Lines(*port, "Hint"), std::vector<std::string>{Language->Translate("loci_port_hint_go")});
        Press(CodeSelect);
        Step();
        EXPECT_EQ(Started.back(), c.Job);
        EXPECT_FALSE(WindowManager->IsKindOpen(13));
        SingleFreeRide->EndChallenge();
        SingleFreeRide->ReturnToBoat();
    }
}

TEST_F(TLocationMenuScene, TheRescueDialogCountsTheSwimmersAndGoesOutAgainOrEnds)
{
    Start();
    // Only in a rescue.
    EXPECT_THAT(ErrorOf([] { Open<TRescueDialog>(15); }), testing::StartsWith("Not in challenge"));
    WindowManager->GetTopWindow()->SetState(WindowClosing);
    Step();
    struct TCase {
        int Rescued;
        std::vector<std::string> Text;
    };
    const TCase cases[] = {{0, LanguageLines(284)}, {3, {"You brought 3 swimmers in.", "Go out again?"}}};
    for (const TCase& c : cases) {
        Rescued = c.Rescued;
        SingleFreeRide->StartChallenge(TSingleFreeRide::ckRescue);
        auto* rescue = Open<TRescueDialog>(15);
        ASSERT_NE(rescue, nullptr);
        EXPECT_EQ(rescue->BroughtIn, c.Rescued);
        EXPECT_EQ(Lines(*rescue, "Text"), c.Text);
        // The boat is not parked for the rescue.
        EXPECT_EQ(SingleFreeRide->ParkedBoat, nullptr);
        Press(CodeNext);
        Press(CodeSelect);  // "No": the rescue ends
        Step();
        EXPECT_FALSE(SingleFreeRide->HasChallenge());
    }
    // "Yes": new swimmers, the boat turned about where it came in.
    SingleFreeRide->StartChallenge(TSingleFreeRide::ckRescue);
    TBoat* boat = SingleFreeRide->HumanBoat();
    const TMat4 before = boat->LocalMatrix();
    Calls.clear();
    Open<TRescueDialog>(15);
    Press(CodeSelect);
    Step();
    EXPECT_EQ(Calls, (std::vector<std::string>{"rescue finished", "swimmers"}));
    EXPECT_TRUE(SingleFreeRide->HasChallenge());
    const TMat4& after = boat->LocalMatrix();
    // The heading reversed, the place kept.
    EXPECT_NEAR(after.m[0][0], -before.m[0][0], 0.01);
    EXPECT_NEAR(after.m[0][1], -before.m[0][1], 0.01);
    EXPECT_NEAR(after.m[3][0], before.m[3][0], 0.01);
    EXPECT_NEAR(after.m[3][1], before.m[3][1], 0.01);
}

namespace {

// The share of the pixels in the middle half of two frames (3 bytes a pixel)
// that differ clearly.
double ChangedInTheMiddle(const TImageFileData& a, const TImageFileData& b)
{
    int changed = 0, total = 0;
    for (int y = a.Height / 4; y < a.Height * 3 / 4; ++y)
        for (int x = a.Width / 4; x < a.Width * 3 / 4; ++x) {
            const size_t at = (static_cast<size_t>(y) * a.Width + x) * 3;
            int difference = 0;
            for (int c = 0; c < 3; ++c) difference += std::abs(int(a.Pixels[at + c]) - int(b.Pixels[at + c]));
            changed += difference > 60 ? 1 : 0;
            ++total;
        }
    return total > 0 ? double(changed) / total : 0;
}

std::unique_ptr<TImageFileData> Picture(const std::string& name)
{
    Engine->FrameTime = 0.2;
    Engine->RenderFrame(false);
    std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string file = PictureFileName(name); !file.empty()) frame->SaveTGA(file);
    return frame;
}

}  // namespace

TEST_F(TLocationMenuScene, TheRaceMenuAtTheIslandsRaceStartAndTheResultsAfterTheRace)
{
    Start();
    TLocation* raceStart = GameScene->FindLocationByName("Race Start");
    ASSERT_NE(raceStart, nullptr);
    EXPECT_EQ(SingleFreeRide->LocationWindow(*raceStart), 8);
    const auto ride = Picture("LocationMenus-1-ride.tga");
    SingleFreeRide->EnterLocation(raceStart);
    Step();
    auto* menu = dynamic_cast<TRaceMenu*>(WindowManager->GetTopWindow());
    ASSERT_NE(menu, nullptr);
    const auto racesShown = Picture("LocationMenus-2-race-menu.tga");
    EXPECT_GT(ChangedInTheMiddle(*ride, *racesShown), 0.3);

    // Go: the career race loads; it ends by the console and shows its results.
    Press(CodeSelect);
    ASSERT_TRUE(Engine->OnLoadEvent);
    bool done = false;
    Engine->RunLoadEvent(done);
    ASSERT_NE(GameSession, nullptr);
    ASSERT_TRUE(GameSession->IsRace);
    Step(220);  // past the countdown
    const auto racing = Picture("LocationMenus-3-racing.tga");
    Console->ExecuteLine("finishrace");
    Step();
    auto* results = dynamic_cast<TRaceResults*>(WindowManager->GetTopWindow());
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(results->HumanPlace(), 1);
    EXPECT_TRUE(results->FindSprite("ScoreStar")->Visible);  // a career race
    EXPECT_EQ(Lines(*results, "CashPrize"), std::vector<std::string>{"$ 1 500"});
    const auto finished = Picture("LocationMenus-4-results.tga");
    EXPECT_GT(ChangedInTheMiddle(*racing, *finished), 0.3);
}

TEST_F(TLocationMenuScene, TheTaxiStandPaysARunningRideOffersAFareOrHasNoSeat)
{
    Start();
    TLocation* stand = GameScene->FindLocationByName("Water Taxi");
    ASSERT_NE(stand, nullptr);
    // An offer: a fare to the target the scene chooses.
    auto* taxi = Open<TTaxiDialog>(14, stand);
    ASSERT_NE(taxi, nullptr);
    ASSERT_TRUE(taxi->Offer);
    EXPECT_EQ(taxi->OwnLocation, stand->Index);
    ASSERT_GE(taxi->TargetLocation, 0);
    const TLocation* target = GameScene->GetLocation(taxi->TargetLocation);
    const std::string fare = FormatMoney(GameScene->GetTaxiFare(stand->Index, taxi->TargetLocation), true, false);
    std::vector<std::string> offer = LanguageLines(325);
    for (std::string& line : offer) {
        if (const size_t at = line.find("@num"); at != std::string::npos) line.replace(at, 4, fare);
        if (const size_t at = line.find("@name"); at != std::string::npos) line.replace(at, 5, target->GetCaption());
    }
    EXPECT_EQ(Lines(*taxi, "Text"), offer);
    EXPECT_TRUE(taxi->FindControl("Go")->IsEnabled());
    const std::string ride = "ride " + std::to_string(stand->Index) + " " + std::to_string(taxi->TargetLocation);
    Press(CodeSelect);
    Step();  // the dialog is freed
    EXPECT_EQ(Started, std::vector<int>{TSingleFreeRide::ckTaxi});
    EXPECT_EQ(Calls, std::vector<std::string>{ride});

    // At a stand with the passenger aboard: the ride is paid, nothing new.
    Calls.clear();
    taxi = Open<TTaxiDialog>(14, stand);
    ASSERT_NE(taxi, nullptr);
    EXPECT_FALSE(taxi->Offer);
    EXPECT_EQ(Calls, std::vector<std::string>{"paid"});
    EXPECT_EQ(Lines(*taxi, "Text"), std::vector<std::string>{"Ride paid: $ 35"});
    EXPECT_FALSE(taxi->FindControl("Go")->IsEnabled());
    EXPECT_FALSE(taxi->FindSprite("GoBG")->Visible);
    EXPECT_EQ(taxi->FocusedControl()->Name, "Exit");
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(SingleFreeRide->HasChallenge());

    // Every passenger seat taken: no fare.
    TBoat* boat = SingleFreeRide->HumanBoat();
    while (boat->HasFreePassengerSeat()) boat->SeatPassenger(1);
    taxi = Open<TTaxiDialog>(14, stand);
    ASSERT_NE(taxi, nullptr);
    EXPECT_FALSE(taxi->Offer);
    EXPECT_EQ(Lines(*taxi, "Text"), LanguageLines(324));
    EXPECT_FALSE(taxi->FindControl("Go")->IsEnabled());
}
