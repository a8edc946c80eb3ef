// End to end in the real Run on a virtual X server: a new profile's free
// ride drives into the airport (moved next to the harbour in this copy of
// the world), where "Fly" starts the air drops in the seaplane; Ctrl drops
// a crate onto the target the plane waits on and the reward is paid; W held
// starts the engine and, with the nose pulled up, the plane takes off; R
// puts it back in the air; the quick menu ends the job and its result
// shows. With SEAWAY_SAVE_IMAGES set the screenshots are kept there
// ("air-drops-e2e-*").
#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <csignal>
#include <fstream>
#include <sstream>
#include <string>

namespace {

void Edit(TDemoWorldCopy& world, const std::string& relative, const std::string& from, const std::string& to)
{
    std::ifstream in(world.RootPath() + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string content = text.str();
    const size_t at = content.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    content.replace(at, from.size(), to);
    world.Write(relative, content);
}

// Pixels of the rectangle (from the top left) that differ between two shots
// of the same size.
int Changed(const TImageFileData& a, const TImageFileData& b, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const TScreenRgb p = ScreenPixel(a, x, y), q = ScreenPixel(b, x, y);
            if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++count;
        }
    return count;
}

TEST(TAirDropsEndToEnd, FlyDropOntoATargetTakeOffRespawnAndTheResult)
{
    TTestDisplay display("1280x720x24");
    if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
    TDemoWorldCopy world("air-drops-e2e", /*withProgram*/ true);
    // The airfield's entrance 16 m ahead of the boat's harbour slot (the
    // slots face south, the bay's mouth); the first target under the plane
    // at its slot.
    Edit(world, "Data/Maps/Island.free.gs", R"(<LocationSpot LocName="Island Airfield" X="1680" Y="1024"/>)",
         R"(<LocationSpot LocName="Island Airfield" X="990" Y="524"/>)");
    Edit(world, "Data/Maps/Island.free.xml", R"(<Translation X="1800" Y="1150" Z="0"/>)",
         R"(<Translation X="1690" Y="1030" Z="0"/>)");
    TRunOnXvfb game(world, display.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.NewProfilesCareer(/*otherCharacter*/ true)) << game.Log();
    // The hotel's home menu: its first-time note, then the garage's boat.
    ASSERT_TRUE(game.RideFromTheHomeMenu()) << game.Log();

    // Into the airport; its dialog's "Fly" starts the job in the plane.
    game.Hold("Up", 1.5);
    SleepSeconds(2.0);
    game.DisplayScreenshot("air-drops-e2e-1-airport");
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForLog("SingleFreeRide: Challenge 5 started", 1, std::chrono::seconds(20))) << game.Log();
    SleepSeconds(2.0);
    const auto flying = game.DisplayScreenshot("air-drops-e2e-2-in-the-plane");

    // A crate onto the target under the plane: the full reward.
    game.Keys("ctrl");
    ASSERT_TRUE(game.WaitForLog("AirChallenge: Target 1 served for 15000", 1, std::chrono::seconds(20))) << game.Log();
    game.DisplayScreenshot("air-drops-e2e-3-paid");

    // The engine catches, then the run and the take-off with the nose up.
    game.KeyDown("w");
    ASSERT_TRUE(game.WaitForLog("Seaplane: Engine running", 1, std::chrono::seconds(60))) << game.Log();
    const auto running = game.DisplayScreenshot("air-drops-e2e-4-engine-running");
    // The run: nose held up until the plane has the speed to lift off.
    game.KeyDown("Down");
    SleepSeconds(28.0);
    game.KeyUp("Down");
    SleepSeconds(3.0);
    const auto climbing = game.DisplayScreenshot("air-drops-e2e-5-climbing");
    EXPECT_NE(game.Log().find("Seaplane: Off the water"), std::string::npos) << game.Log();
    // The altitude reading under the panel of hints moved on from 000 m.
    EXPECT_GT(Changed(*running, *climbing, 780, 650, 920, 700), 30);

    // Back into the air.
    game.Keys("r");
    EXPECT_TRUE(game.WaitForLog("HumanPilot: Back in the air", 1, std::chrono::seconds(20))) << game.Log();
    SleepSeconds(2.0);
    game.DisplayScreenshot("air-drops-e2e-6-respawned");
    game.KeyUp("w");

    // The quick menu ends the job; its result shows in a dialogue.
    game.Keys("q");
    ASSERT_TRUE(game.WaitForDisplay("air-drops-e2e-7-quick-menu", QuickMenuShown)) << "no quick menu";
    game.Keys("Up Return");
    ASSERT_TRUE(game.WaitForLog("SingleFreeRide: Challenge 5 ended", 1, std::chrono::seconds(20))) << game.Log();
    EXPECT_TRUE(game.WaitForDisplay("air-drops-e2e-8-result", [&](const TImageFileData& shot) {
        return Changed(*flying, shot, 400, 200, 880, 520) > 2000;
    })) << "no result";
    const std::string log = game.Log();
    EXPECT_EQ(std::string::npos, log.find("Exception")) << log;
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}

}  // namespace
