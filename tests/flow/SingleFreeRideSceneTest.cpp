// The free ride through the real root on a copy of the demo world: the
// arrival at the island, the boat at its harbour slot, the locations and
// their windows (which pause the world or not), the resumed ride, the role
// change with a stand-in plane, and a challenge of an unknown kind.
#include "app/Language.h"
#include "app/Root.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/SessionServices.h"
#include "flow/SingleFreeRide.h"
#include "gui/FrameSprite.h"
#include "gui/GuiFramework.h"
#include "gui/TextSprite.h"
#include "physics/PowerBoat.h"
#include "support/DemoWorldCopy.h"
#include "support/ErrorOf.h"
#include "ui/DialogueWindow.h"
#include "support/HomeMenuRide.h"
#include "ui/GeneralWindow.h"
#include "ui/HUD.h"
#include "ui/WindowManager.h"
#include "world/AirChallenge.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/HumanPilot.h"
#include "world/Location.h"
#include "world/Seaplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The HUD's paused panel in the frame it shows, and its caption.
const TGuiComponent* PausedPanel(const TGameSession& session)
{
    const TGuiFrame* frame = session.HudGui()->GetActiveFrame();
    return frame != nullptr ? frame->FindComponent("GamePaused") : nullptr;
}
bool PausedShown(const TGameSession& session)
{
    const TGuiComponent* panel = PausedPanel(session);
    return panel != nullptr && panel->Visible;
}
std::vector<std::string> PausedCaption(const TGameSession& session)
{
    const TGuiComponent* panel = PausedPanel(session);
    const auto* caption =
        panel != nullptr ? dynamic_cast<const TTextSprite*>(panel->FindComponent("GamePausedCapt")) : nullptr;
    return caption != nullptr ? caption->GetLines() : std::vector<std::string>{};
}

class TFreeRideScene : public testing::Test {
protected:
    void Start()
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->NewProfile();
        Console->ExecuteLine("selectprofile 0");
        ASSERT_NE(GameState, nullptr);
    }
    void Arrive()
    {
        Console->ExecuteLine("arrival");
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(SingleFreeRide, nullptr);
        // No frame is drawn between the steps: the last one took a step.
        Engine->FrameTime = 0.025;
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
    static void MoveBoatTo(const TVec3& at)
    {
        TBoat* boat = SingleFreeRide->HumanBoat();
        boat->SetLocalPosition(TVec3{at.x, at.y, boat->GetLocalPosition().z});
        boat->UpdateWorld(true);
    }
    static int TopKind()
    {
        const TGeneralWindow* top = WindowManager->GetTopWindow();
        return top != nullptr && top->GetState() == WindowShown ? top->Kind : -1;
    }
    void EditWorld(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::ifstream in(World.RootPath() + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const size_t at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        content.replace(at, from.size(), to);
        World.Write(relative, content);
    }

    TDemoWorldCopy World{"free-ride"};
    std::unique_ptr<TRoot> RootObject;
};

}  // namespace

TEST_F(TFreeRideScene, TheArrivalPutsTheBoatAtItsSlotAndThePortPausesUntilClosed)
{
    Start();
    Arrive();
    TSingleFreeRide* ride = SingleFreeRide;
    EXPECT_FALSE(ride->Resumed);
    // The home menu gives the garage's boat at its harbour slot (the hotel's
    // slots, from 3 on, without a residence).
    RideFromHomeMenu();
    TBoat* boat = ride->HumanBoat();
    ASSERT_NE(boat, nullptr);
    const TMat4& slot = GameScene->GetBoatSlot(3);
    EXPECT_NEAR(boat->GetWorldPosition().x, slot.m[3][0], 0.5f);
    EXPECT_NEAR(boat->GetWorldPosition().y, slot.m[3][1], 0.5f);
    EXPECT_TRUE(ride->HumanPlayer->AreControlsEnabled());
    EXPECT_EQ(ride->HUD->GetHudMode(), 3);
    EXPECT_FALSE(ride->Paused);

    // Into the port: the next update opens its window, which pauses.
    const TLocation* port = GameScene->FindLocationByType(TLocation::ftPort);
    ASSERT_NE(port, nullptr);
    MoveBoatTo(port->Position);
    Step();
    EXPECT_EQ(ride->PendingLocation, port);
    EXPECT_EQ(TopKind(), -1);
    Step();
    EXPECT_EQ(TopKind(), 13);
    EXPECT_TRUE(ride->Paused);
    EXPECT_EQ(ride->HUD->GetHudMode(), 8);
    const float clock = ride->SessionClock;
    Step(4);
    EXPECT_EQ(ride->SessionClock, clock);

    Press(CodeSelect);
    Step(2);
    EXPECT_EQ(TopKind(), -1);
    EXPECT_FALSE(ride->Paused);
    EXPECT_EQ(ride->HUD->GetHudMode(), 3);
    EXPECT_GT(ride->SessionClock, clock);
    // Still in the port: it does not open again until the boat has left.
    Step(3);
    EXPECT_EQ(TopKind(), -1);
}

TEST_F(TFreeRideScene, TheHotelShowsThePausedFrameAndOpensOnTheNextUpdate)
{
    Start();
    Arrive();
    RideFromHomeMenu();
    TSingleFreeRide* ride = SingleFreeRide;
    const TLocation* hotel = GameScene->FindLocationByType(TLocation::ftHotel);
    ASSERT_NE(hotel, nullptr);
    MoveBoatTo(hotel->Position);
    Step();
    EXPECT_TRUE(PausedShown(*ride));
    EXPECT_EQ(PausedCaption(*ride), std::vector<std::string>{"Mooring..."});
    EXPECT_EQ(ride->PendingTime, ride->SessionClock);
    Step();
    Step();
    EXPECT_EQ(ride->PendingLocation, nullptr);
    // The hotel's home menu keeps the world running.
    EXPECT_EQ(TopKind(), 7);
    EXPECT_FALSE(ride->Paused);
    EXPECT_FALSE(PausedShown(*ride));
}

TEST_F(TFreeRideScene, TheLocationTableWithItsChallengeAndResidenceOverrides)
{
    Start();
    Arrive();
    RideFromHomeMenu();
    TSingleFreeRide* ride = SingleFreeRide;
    TLocation* location = GameScene->GetLocation(0);
    struct TCase {
        uint8_t Facility;
        int Challenge;
        bool JobTarget;
        int Window;
    };
    const TCase cases[] = {
        {TLocation::ftAirport, 0, false, 11},
        {TLocation::ftResidence, 0, false, 16},  // not owned
        {TLocation::ftHotel, 0, false, 7},
        {TLocation::ftRace, 0, false, 8},
        {TLocation::ftShop, 0, false, 2},
        {TLocation::ftDrydock, 0, false, 3},
        {TLocation::ftSponsor, 0, false, 5},
        {TLocation::ftPort, 0, false, 13},
        {TLocation::ftTaxi, 0, false, 14},
        {TLocation::ftRescue, 0, false, 15},
        {TLocation::ftOther, 0, false, 0},
        {TLocation::ftPort, TSingleFreeRide::ckRescue, false, 15},
        {TLocation::ftPort, TSingleFreeRide::ckSailor, false, 0},
        {TLocation::ftHotel, TSingleFreeRide::ckTaxi, true, 14},
        {TLocation::ftHotel, TSingleFreeRide::ckTaxi, false, 7},
    };
    for (const TCase& c : cases) {
        location->Facility = c.Facility;
        location->JobTarget = c.JobTarget;
        ride->Challenge = c.Challenge;
        EXPECT_EQ(ride->LocationWindow(*location), c.Window) << int(c.Facility) << " " << c.Challenge;
    }
    // The sailor's port ended the challenge.
    ride->Challenge = TSingleFreeRide::ckSailor;
    location->Facility = TLocation::ftPort;
    ride->LocationWindow(*location);
    EXPECT_FALSE(ride->HasChallenge());
}

TEST_F(TFreeRideScene, OnlyTheBoatShopDrydockAndHomeMenuKeepTheWorldRunning)
{
    Start();
    Arrive();
    RideFromHomeMenu();
    TSingleFreeRide* ride = SingleFreeRide;
    for (const int kind : {2, 3, 4, 5, 13, 14}) {
        SCOPED_TRACE(kind);
        ride->Windows->OpenLocationMenu(static_cast<uint8_t>(kind), GameScene->GetLocation(0));
        Step();
        EXPECT_EQ(ride->Paused, kind != 2 && kind != 3);
        if (kind == 2) Press(CodeNext);  // the shop's "Exit"
        Press(CodeSelect);
        Step();
        EXPECT_FALSE(ride->Paused);
        // The port's and the taxi's "Go" start their jobs: ended, the
        // result's dialogue pauses until it is closed.
        if (ride->HasChallenge()) {
            ride->EndChallenge();
            Step();
            Press(CodeSelect);
            Step(2);
            EXPECT_FALSE(ride->Paused);
        }
    }
}

TEST_F(TFreeRideScene, AResumedRideStartsAtTheStoredPlaceWithItsRaceQuiet)
{
    // The taxi stand stands in for a race location here.
    EditWorld("Data/GameWorld.xml", R"(<Str Attrib="Facility" Val="taxi"/>)", R"(<Str Attrib="Facility" Val="race"/>)");
    Start();
    const TLocation* stand = nullptr;
    TMat4 stored{};
    {
        Arrive();
        stand = GameScene->FindLocationByName("Water Taxi");
        ASSERT_NE(stand, nullptr);
        ASSERT_EQ(stand->Facility, TLocation::ftRace);
        stored = GameScene->GetBoatSlot(2);
        stored.m[3][0] = stand->Position.x;
        stored.m[3][1] = stand->Position.y;
    }
    GameState->StoreBoatMatrix(stored);
    GameState->SetReturning(true);
    Arrive();
    TSingleFreeRide* ride = SingleFreeRide;
    stand = GameScene->FindLocationByName("Water Taxi");  // of the new scene
    EXPECT_TRUE(ride->Resumed);
    EXPECT_TRUE(stand->Inside);
    EXPECT_FALSE(GameState->IsReturning());
    TBoat* boat = ride->HumanBoat();
    ASSERT_NE(boat, nullptr);
    EXPECT_NEAR(boat->GetWorldPosition().x, stored.m[3][0], 0.01f);
    EXPECT_NEAR(boat->GetWorldPosition().y, stored.m[3][1], 0.01f);
    EXPECT_EQ(TopKind(), -1);  // no home menu
    EXPECT_TRUE(ride->HumanPlayer->AreControlsEnabled());
    Step(3);
    EXPECT_EQ(TopKind(), -1);
    EXPECT_EQ(ride->PendingLocation, nullptr);

    // Once it has left, coming back opens the race selection.
    MoveBoatTo(TVec3{stand->Position.x + 80, stand->Position.y, 0});
    Step();
    MoveBoatTo(stand->Position);
    Step(2);
    EXPECT_EQ(TopKind(), 8);
}

TEST_F(TFreeRideScene, TogglingTheRoleTwiceComesBackToTheBoatTurnedAbout)
{
    Start();
    Arrive();
    RideFromHomeMenu();
    TSingleFreeRide* ride = SingleFreeRide;
    // Without a plane at any airport the role stays.
    std::vector<std::pair<TAirport*, TSeaplane*>> planes;
    for (int i = 0; i < GameScene->GetLocationCount(); ++i)
        if (auto* airport = dynamic_cast<TAirport*>(GameScene->GetLocation(i))) {
            planes.emplace_back(airport, airport->Seaplane);
            airport->Seaplane = nullptr;
        }
    ASSERT_FALSE(planes.empty());
    EXPECT_NE(ErrorOf([&] { ride->SetFlying(true); }).find("No plane to fly with"), std::string::npos);
    EXPECT_FALSE(ride->IsFlying());
    ride->ReturnToBoat();
    for (auto& [airport, plane] : planes) airport->Seaplane = plane;

    TBoat* boat = ride->HumanBoat();
    ASSERT_NE(boat, nullptr);
    const TVec3 heading = boat->GetWorldXAxis();
    Console->ExecuteLine("togglerole");
    EXPECT_TRUE(ride->IsFlying());
    EXPECT_EQ(ride->ParkedBoat, boat);
    EXPECT_EQ(ride->HUD->GetHudMode(), 9);
    // The pilot flies the plane of the airport nearest the boat, put back at
    // its slot, and holds the controls.
    ASSERT_NE(ride->GetPlane(), nullptr);
    const auto away = [&](const TAirport* airport) {
        return std::hypot(airport->Position.x - boat->GetWorldPosition().x,
                          airport->Position.y - boat->GetWorldPosition().y);
    };
    TAirport* nearest = planes.front().first;
    for (auto& [airport, plane] : planes)
        if (away(airport) < away(nearest)) nearest = airport;
    EXPECT_EQ(ride->GetPlane(), nearest->Seaplane);
    EXPECT_TRUE(ride->Pilot->IsActive());
    EXPECT_FALSE(ride->HumanPlayer->AreControlsEnabled());
    EXPECT_EQ(ride->CameraManager->GetVehicle(), ride->GetPlane());
    Console->ExecuteLine("togglerole");
    EXPECT_FALSE(ride->IsFlying());
    EXPECT_FALSE(ride->Pilot->IsActive());
    EXPECT_EQ(ride->ParkedBoat, nullptr);
    EXPECT_EQ(ride->HumanBoat(), boat);
    EXPECT_EQ(ride->HUD->GetHudMode(), 3);
    EXPECT_LT(Vec3Dot(heading, boat->GetWorldXAxis()), -0.99f);
}

TEST_F(TFreeRideScene, ThePortLendsItsBoatAndTakesItBackToItsSlot)
{
    Start();
    Arrive();
    RideFromHomeMenu();
    TSingleFreeRide* ride = SingleFreeRide;
    TBoat* own = ride->HumanBoat();
    ASSERT_NE(own, nullptr);
    auto* port = dynamic_cast<TPort*>(GameScene->FindLocationByType(TLocation::ftPort));
    ASSERT_NE(port, nullptr);
    ASSERT_NE(port->CivBoat, nullptr);

    ride->UsePortBoat(true);
    EXPECT_TRUE(ride->PortBoatInUse);
    EXPECT_EQ(ride->HumanBoat(), port->CivBoat);
    EXPECT_EQ(ride->ParkedBoat, own);
    EXPECT_TRUE(port->CivBoat->GetPowerBoat()->AnchorageRopes.empty());
    EXPECT_FALSE(port->Active);  // the markers are off

    MoveBoatTo({port->Position.x + 40, port->Position.y - 60, 0});
    ride->UsePortBoat(false);
    EXPECT_FALSE(ride->PortBoatInUse);
    EXPECT_EQ(ride->HumanBoat(), own);
    EXPECT_TRUE(port->Active);
    EXPECT_TRUE(port->Inside);
    // Back where it is lent from.
    const TVec3 slot = port->CivSlot->GetWorldPosition(), at = port->CivBoat->GetWorldPosition();
    EXPECT_LT(std::hypot(slot.x - at.x, slot.y - at.y), 0.01f);
}

TEST_F(TFreeRideScene, AChallengeOfAnUnknownKindFails)
{
    Start();
    Arrive();
    EXPECT_NE(ErrorOf([&] { SingleFreeRide->StartChallenge(6); }).find("Unknown challenge"), std::string::npos);
    EXPECT_FALSE(SingleFreeRide->HasChallenge());
}

TEST_F(TFreeRideScene, AnAirChallengeFliesTakesTheSessionsInputAndEndsWithItsResult)
{
    Start();
    Arrive();
    RideFromHomeMenu();
    TSingleFreeRide* ride = SingleFreeRide;
    TBoat* boat = ride->HumanBoat();
    ASSERT_NE(boat, nullptr);
    ride->StartChallenge(TSingleFreeRide::ckAirDrops);
    ASSERT_TRUE(ride->HasChallenge());
    auto* drops = dynamic_cast<TAirDrops*>(ride->GetChallenge());
    ASSERT_NE(drops, nullptr);
    EXPECT_TRUE(ride->IsFlying());
    EXPECT_EQ(ride->HUD->GetHudMode(), 9);
    EXPECT_EQ(drops->GetTargetSpotCount(), 5);
    EXPECT_EQ(drops->GetCratesOnBoard(), 4);
    EXPECT_EQ(GameState->Stats().Counters().Flights, 1);
    // The HUD's panel shows the job; the first hint is up.
    auto* hud = dynamic_cast<THUD*>(ride->HUD.get());
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->Game.ChallengeSubj->GetText(), drops->GetTitle() + "\r\n");
    Step();
    EXPECT_TRUE(hud->Game.Challenge->Visible);
    EXPECT_EQ(hud->Game.ChallengeText1->GetText(), drops->GetTask() + "\r\n");
    EXPECT_EQ(hud->Game.ChallengeIcons[0]->GetActiveFrame(), 22);

    // The drop key reaches the job before the session.
    TInputReader drop;
    drop.Index = 13;
    ride->InputEvent(drop, InputEventDown);
    EXPECT_EQ(drops->GetCratesOnBoard(), 3);
    EXPECT_EQ(drops->GetDrops(), 1);

    // Ending it: the result in a dialogue, the player back in the boat.
    ride->EndChallenge();
    EXPECT_FALSE(ride->HasChallenge());
    EXPECT_EQ(ride->GetChallenge(), nullptr);
    EXPECT_FALSE(ride->IsFlying());
    EXPECT_EQ(ride->HumanBoat(), boat);
    const auto* dialogue = dynamic_cast<const TDialogueWindow*>(WindowManager->GetTopWindow());
    ASSERT_NE(dialogue, nullptr);
    EXPECT_EQ(dialogue->GetTitle()->GetText(), Language->GetTextByIndex(516) + "\r\n");
}
