// The stunt replay in the built Run on a virtual X server of the test's own:
// a quick race of a new profile (video mode on, no opponents) starts on a
// grid moved onto lane 2 of the south leg, the ramp ahead, so that Up held
// from the start carries the boat onto the ramp at racing speed whatever
// the frame rate; the game's screenshots show the replay from the video
// cameras (the hand-held one with its "VHS" text and blur), the replay's
// game time runs slower than the wall clock, and the chase camera with the
// race's display comes back.
// SEAWAY_SAVE_IMAGES=<folder> keeps the pictures.
#include "core/ImageFileData.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The "VHS" text's red in the upper left corner of a 1280 x 720 shot.
int VhsRed(const TImageFileData& image)
{
    int count = 0;
    for (int y = 60; y < 260; ++y)
        for (int x = 0; x < 400; ++x) {
            const TScreenRgb c = ScreenPixel(image, x, y);
            if (c.R > 180 && c.G < 90 && c.B < 90) ++count;
        }
    return count;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The race's grid in one column on lane 2 of the south leg, heading west
// towards the ramp (its foot at x 1009): the human, racing alone, takes slot
// 0, 150 m before it, room enough to reach racing speed.
const char* const RampGrid = R"(<Harbour>
    <Slot Rotation="180"><Pos X="1160" Y="99.08" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="1150" Y="99.08" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="1140" Y="99.08" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="1130" Y="99.08" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="1120" Y="99.08" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="1110" Y="99.08" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="1100" Y="99.08" Z="0"/></Slot>
    <Slot Rotation="180"><Pos X="1090" Y="99.08" Z="0"/></Slot>
  </Harbour>)";

// The part of the text replaced; fails when the part is not there.
::testing::AssertionResult Replace(TDemoWorldCopy& world, const std::string& file, const std::string& from,
                                   const std::string& to, const std::string& part)
{
    std::string text = world.Read(file);
    const size_t at = text.find(from);
    const size_t end = at == std::string::npos ? at : text.find(to, at);
    if (end == std::string::npos) return ::testing::AssertionFailure() << from << "..." << to << " not in " << file;
    world.Write(file, text.replace(at, end + to.size() - at, part));
    return ::testing::AssertionSuccess();
}

}  // namespace

TEST(ReplayOnXvfb, TheRampsJumpPlaysItsReplaySlowerThanTheWallClockThenTheChaseCameraComesBack)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("replay-xvfb", /*withProgram*/ true);
    // The boat races alone: a computer boat's blast or bump could carry it
    // off its line to the ramp.
    const std::string racers = R"(<Int Attrib="MaxRacers" Val=")";
    ASSERT_TRUE(Replace(world, "Data/GameWorld.xml", racers, "/>", racers + R"(1"/>)"));
    ASSERT_TRUE(Replace(world, "Data/Maps/Island.race1.gs", "<Harbour>", "</Harbour>", RampGrid));
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());

    // A new profile from the template and its quick race.
    ASSERT_TRUE(game.NewProfilesQuickRace()) << game.Log();
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();

    // Up held through the countdown and on: full throttle, no steering, from
    // the grid onto the ramp. Pressed again now and then, as a window that
    // lost the focus forgets the keys held.
    const std::string entered = "VideoDirector: Funky state entered";
    const auto end = Clock::now() + std::chrono::seconds(240);
    while (Occurrences(game.Log(), entered) == 0 && Clock::now() < end && !game.Ended()) {
        game.KeyDown("Up");
        game.WaitForLog(entered, 1, std::chrono::seconds(10));
    }
    ASSERT_GT(Occurrences(game.Log(), entered), 0) << game.Log();
    const auto start = Clock::now();
    game.KeyUp("Up");

    // The replay's shots, each picture taken before its shot is left: the
    // side camera, then the hand-held one with its VHS text (and its blur
    // and grain, kept for a look).
    const std::string left = "Shot: Left with duration of";
    const auto side = game.GameScreenshot("replay-xvfb-1-side");
    ASSERT_TRUE(side);
    EXPECT_EQ(0, Occurrences(game.Log(), left)) << "the first shot over before its picture";
    ASSERT_TRUE(game.WaitForLog("Shot: Taken in", 2, std::chrono::seconds(60))) << game.Log();
    const auto hand = game.GameScreenshot("replay-xvfb-2-hand");
    ASSERT_TRUE(hand);
    EXPECT_EQ(1, Occurrences(game.Log(), left)) << "the second shot over before its picture";
    EXPECT_EQ(0, VhsRed(*side));
    EXPECT_GT(VhsRed(*hand), 50);

    // Its end: the game time it took is well below the wall clock's. (At 13
    // m/s, the slowest the detector takes, and more on the landing, the
    // shots run at 0.8 of real time or less, the last one at 1.)
    const std::string exited = "VideoDirector: Funky state exited in ";
    ASSERT_TRUE(game.WaitForLog(exited, 1, std::chrono::seconds(120))) << game.Log();
    const double wall = Seconds(Clock::now() - start);
    const std::string log = game.Log();
    const double played = std::atof(log.c_str() + log.find(exited) + exited.size());
    EXPECT_GT(played, 1.0);
    EXPECT_LT(played * 1.2, wall) << played << " s of game time in " << wall << " s";

    // The chase camera and the race's display again.
    const auto chase = game.GameScreenshot("replay-xvfb-3-chase");
    ASSERT_TRUE(chase);
    EXPECT_EQ(0, VhsRed(*chase));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}
