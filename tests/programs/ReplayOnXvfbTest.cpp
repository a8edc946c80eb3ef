// The stunt replay in the built Run on a virtual X server of the test's own:
// a quick race of a new profile (video mode on, no opponents), R and Up
// held carry the boat along lane 2 until it crosses the ramp of the south
// leg; the game's screenshots show the replay from the video cameras (the
// hand-held one with its "VHS" text and blur), the replay's game time runs
// slower than the wall clock, and the chase camera with the race's display
// comes back.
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

}  // namespace

TEST(ReplayOnXvfb, TheRampsJumpPlaysItsReplaySlowerThanTheWallClockThenTheChaseCameraComesBack)
{
#if defined(__SANITIZE_ADDRESS__)
    // Until boats climb the ramp, the run meets its detector only where R
    // happens to put the boat, and R is pressed by the wall clock: at the
    // sanitizers' frame rate the boat was seen to sail two laps past it.
    GTEST_SKIP() << "the ramp's run needs the release build's frame rate";
#endif
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("replay-xvfb", /*withProgram*/ true);
    // The boat races alone: a computer boat's blast or bump can carry it
    // past the ramp, which the run then waits for in vain.
    const std::string worldData = world.Read("Data/GameWorld.xml");
    const std::string racers = R"(<Int Attrib="MaxRacers" Val="5"/>)";
    const size_t racersAt = worldData.find(racers);
    ASSERT_NE(racersAt, std::string::npos);
    world.Write("Data/GameWorld.xml",
                std::string(worldData).replace(racersAt, racers.size(), R"(<Int Attrib="MaxRacers" Val="1"/>)"));
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());

    // A new profile from the template and its quick race.
    ASSERT_TRUE(game.NewProfilesQuickRace()) << game.Log();
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();
    SleepSeconds(9);  // the countdown and the respawn's wait

    // R and Up held, again and again, along lane 2 until the replay starts.
    const auto end = Clock::now() + std::chrono::seconds(240);
    while (Occurrences(game.Log(), "VideoDirector: Funky state entered") == 0 && Clock::now() < end && !game.Ended()) {
        game.Keys("r");
        game.KeyDown("Up");
        game.WaitForLog("VideoDirector: Funky state entered", 1, std::chrono::seconds(12));
        game.KeyUp("Up");
    }
    ASSERT_GT(Occurrences(game.Log(), "VideoDirector: Funky state entered"), 0) << game.Log();
    const auto entered = Clock::now();

    // The replay's shots: the side camera, then the hand-held one with its
    // VHS text (and its blur and grain, kept for a look).
    SleepSeconds(1.0);
    const auto side = game.GameScreenshot("replay-xvfb-1-side");
    ASSERT_TRUE(game.WaitForLog("Shot: Taken in", 2, std::chrono::seconds(20))) << game.Log();
    SleepSeconds(1.0);
    const auto hand = game.GameScreenshot("replay-xvfb-2-hand");
    ASSERT_TRUE(side && hand);
    EXPECT_EQ(0, VhsRed(*side));
    EXPECT_GT(VhsRed(*hand), 50);

    // Its end: the game time it took is well below the wall clock's.
    ASSERT_TRUE(game.WaitForLog("VideoDirector: Funky state exited in", 1, std::chrono::seconds(60))) << game.Log();
    const double wall = Seconds(Clock::now() - entered);
    const std::string log = game.Log();
    const size_t at = log.find("VideoDirector: Funky state exited in ");
    const double played = std::atof(log.c_str() + at + std::string("VideoDirector: Funky state exited in ").size());
    EXPECT_GT(played, 1.0);
    EXPECT_LT(played * 1.3, wall) << played << " s of game time in " << wall << " s";

    // The chase camera and the race's display again.
    SleepSeconds(1.0);
    const auto chase = game.GameScreenshot("replay-xvfb-3-chase");
    ASSERT_TRUE(chase);
    EXPECT_EQ(0, VhsRed(*chase));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}
