// The career's second destination, Pine Bay ("russia_map3"), through the
// real root on a copy of the demo world: travelling there loads its free
// ride, with the boat at its harbour slot and the bay's locations, and its
// race loads on its own grid; both run with every body finite and the
// computer drivers sail the race's lanes through its gates. With
// SEAWAY_SAVE_IMAGES set a frame of each is kept there as
// "PineBayFreeRide.tga" and "PineBayRace.tga".
#include "app/Root.h"
#include "core/Console.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/SingleFreeRide.h"
#include "flow/SingleRace.h"
#include "physics/PhysicsSolver.h"
#include "physics/RigidBody.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "support/TempFolder.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"
#include "world/Location.h"
#include "world/MachinePlayer.h"
#include "world/Player.h"
#include "world/VideoCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The bodies of the simulation whose position or velocities are not numbers.
int NonFiniteBodies()
{
    int count = 0;
    for (const TRigidBody* body : PhysicsSolver->Bodies)
        if (!Finite(body->Position) || !Finite(body->LinearVelocity) || !Finite(body->AngularVelocity)) ++count;
    return count;
}

// The share of a frame's pixels that are neither black nor one flat colour:
// a picture of the world rather than an empty or failed one.
double VariedShare(const TImageFileData& frame)
{
    const size_t pixels = static_cast<size_t>(frame.Width) * static_cast<size_t>(frame.Height);
    const int bytes = frame.BytesPerPixel();
    const uint8_t* first = frame.Pixels.data();
    size_t varied = 0;
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &frame.Pixels[i * static_cast<size_t>(bytes)];
        const int difference = std::abs(p[0] - first[0]) + std::abs(p[1] - first[1]) + std::abs(p[2] - first[2]);
        if (difference > 30 && p[0] + p[1] + p[2] > 30) ++varied;
    }
    return static_cast<double>(varied) / static_cast<double>(pixels);
}

class TSecondDestination : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
        ASSERT_NE(GameState, nullptr);
    }
    void TearDown() override { RootObject.reset(); }

    static bool RunPendingLoad()
    {
        if (!Engine->OnLoadEvent) return false;
        bool done = false;
        Engine->RunLoadEvent(done);
        return true;
    }
    // Update steps with their physics, as the frames run them.
    static void Step(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            Engine->PhysicsAccumulator += TEngine::UpdateStep;
            Engine->StepPhysics();
            GameManager->UpdateGame(*Engine, TEngine::UpdateStep);
        }
    }
    // The frame as the session's camera sees it, kept under the name given.
    static std::unique_ptr<TImageFileData> Frame(const std::string& name)
    {
        Engine->FrameTime = 0.025;
        Engine->RenderFrame(false);
        std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
        if (const std::string picture = PictureFileName(name); !picture.empty()) frame->SaveTGA(picture);
        return frame;
    }

    TDemoWorldCopy World{"second-destination"};
    std::unique_ptr<TRoot> RootObject;
};

}  // namespace

TEST_F(TSecondDestination, TravellingToPineBayLoadsItsFreeRideAtItsPort)
{
    GameState->TravelTo("russia_map3");
    ASSERT_TRUE(RunPendingLoad());
    ASSERT_NE(SingleFreeRide, nullptr);
    ASSERT_NE(GameScene, nullptr);
    EXPECT_EQ(GameScene->MapName, "russia_map3");
    EXPECT_EQ(GameScene->RaceName, "free");
    EXPECT_EQ(GameState->CurrentDestination(), "russia_map3");
    EXPECT_TRUE(GameState->Destination("russia_map3").Visited);

    // The home menu at the lodge gives the garage's boat the hotel's first
    // harbour slot (the third, without a residence).
    RideFromHomeMenu();
    TBoat* boat = SingleFreeRide->HumanBoat();
    ASSERT_NE(boat, nullptr);
    const TMat4& slot = GameScene->GetBoatSlot(3);
    EXPECT_NEAR(boat->GetWorldPosition().x, slot.m[3][0], 0.5f);
    EXPECT_NEAR(boat->GetWorldPosition().y, slot.m[3][1], 0.5f);
    for (const uint8_t facility : {TLocation::ftPort, TLocation::ftHotel, TLocation::ftRace}) {
        SCOPED_TRACE(int(facility));
        EXPECT_NE(GameScene->FindLocationByType(facility), nullptr);
    }
    const TLocation& lodge = *GameScene->FindLocationByType(TLocation::ftHotel);
    EXPECT_EQ(SingleFreeRide->LocationWindow(lodge), 7) << "the lodge opens the home menu";
    // The home menu looks at the lodge through the bay's own camera, not
    // the Island's.
    const TMat4& view = GameScene->FindCamera("location/hotel")->RestMatrix;
    EXPECT_LT(std::hypot(view.m[3][0] - lodge.Position.x, view.m[3][1] - lodge.Position.y), 100);

    // Ten seconds at full throttle from the slot, between the buoys and out
    // into the bay.
    SingleFreeRide->HumanPlayer->SetThrottle(1);
    for (int second = 0; second < 10; ++second) {
        Step(40);
        ASSERT_EQ(NonFiniteBodies(), 0) << "after " << second + 1 << " s";
    }
    EXPECT_LT(boat->GetWorldPosition().y, slot.m[3][1] - 50) << "the slot faces the bay's mouth";
    EXPECT_TRUE(Finite(boat->GetWorldPosition()));

    const std::unique_ptr<TImageFileData> frame = Frame("PineBayFreeRide.tga");
    EXPECT_GT(VariedShare(*frame), 0.5);
}

TEST_F(TSecondDestination, PineBaysRaceRunsOnItsGridThroughItsGates)
{
    GameState->TravelTo("russia_map3");
    ASSERT_TRUE(RunPendingLoad());
    GameState->StartCareerRace(0, true);
    ASSERT_TRUE(RunPendingLoad());
    auto* race = dynamic_cast<TSingleRace*>(GameManager->Session());
    ASSERT_NE(race, nullptr);
    EXPECT_TRUE(race->CareerRace);
    EXPECT_EQ(GameScene->MapName, "russia_map3");
    EXPECT_EQ(GameScene->RaceName, "race1");
    EXPECT_EQ(GameScene->CheckPointCount, 8);
    ASSERT_GE(race->PlayerCount(), 2);

    // Every boat on a slot of the grid.
    std::vector<int> slots;
    for (int i = 0; i < race->PlayerCount(); ++i) {
        const TVec3 at = race->Player(i)->BoatPosition();
        int onSlot = -1;
        for (int s = 0; s < 8; ++s) {
            const TMat4& slot = GameScene->GetBoatSlot(s);
            if (std::hypot(at.x - slot.m[3][0], at.y - slot.m[3][1]) < 1) onSlot = s;
        }
        EXPECT_NE(onSlot, -1) << race->Player(i)->Name;
        slots.push_back(onSlot);
    }

    // The countdown, then 25 s of racing: the computer drivers sail their
    // lanes through the first gates, every body stays a number. At racing
    // speed a boat is a whole leg further by then: one still short of the
    // second gate has stalled, or passed a buoy on its wrong side.
    for (int second = 0; second < 30; ++second) {
        Step(40);
        ASSERT_EQ(NonFiniteBodies(), 0) << "after " << second + 1 << " s";
    }
    for (int i = 0; i < race->PlayerCount(); ++i) {
        const TPlayer* player = race->Player(i);
        if (player == race->HumanPlayer) continue;
        // The boat that starts behind the idle human on its lane runs into
        // it and pushes it along (the drivers move out to pass computer
        // boats only), slowly.
        if (slots[static_cast<size_t>(i)] == slots[0] + GameScene->RaceLaneCount) continue;
        SCOPED_TRACE(player->Name);
        ASSERT_NE(player->TargetCheckPoint, nullptr);
        const auto* driver = dynamic_cast<const TMachinePlayer*>(player);
        ASSERT_NE(driver, nullptr);
        const TVec3 at = player->BoatPosition();
        EXPECT_GT(player->TargetCheckPoint->Number + 8 * player->LapCount, 2)
            << "past the first two gates; at " << at.x << ", " << at.y << " on lane " << driver->Lane << " at "
            << player->GetSpeed() << " m/s";
    }

    const std::unique_ptr<TImageFileData> frame = Frame("PineBayRace.tga");
    EXPECT_GT(VariedShare(*frame), 0.5);
}
