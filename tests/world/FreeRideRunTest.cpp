// End to end in the real Run on a virtual X server: a new profile's career
// free ride starts by the harbour, where the garage boat, the port's boats
// and the civil boats wait; the player drives about the harbour past the
// jetty, where a fare waits at the taxi stand. With SEAWAY_SAVE_IMAGES set
// the screenshots are kept there ("free-ride-run-*.png").
#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <string>

namespace {

bool IsSky(const TScreenRgb& c) { return c.B > 150 && c.B > c.R + 40; }
bool IsSea(const TScreenRgb& c) { return c.B > c.R + 10 && c.R + c.G + c.B < 600; }

// Pixels of the band (rows from the top) that are neither sky nor sea.
int SolidInBand(const TImageFileData& shot, int top, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < shot.Width; ++x) {
            const TScreenRgb c = ScreenPixel(shot, x, y);
            if (!IsSky(c) && !IsSea(c)) ++count;
        }
    return count;
}

TEST(TFreeRideRun, TheHarbourIsBusyWhenTheCareersFreeRideStarts)
{
    TTestDisplay display("1280x720x24");
    if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
    TDemoWorldCopy world("free-ride-run", /*withProgram*/ true);
    TRunOnXvfb game(world, display.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForLog("Engine: Run")) << game.Log();
    SleepSeconds(0.5);
    game.Keys("space");
    ASSERT_TRUE(game.WaitForScreen(1)) << game.Log();
    // A new profile, then the career's free ride at its one destination.
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(2)) << game.Log();
    game.Keys("Right Down Down Return");
    ASSERT_TRUE(game.WaitForScreen(3)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(4)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(5)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting")) << game.Log();
    SleepSeconds(3.0);
    {
        // At the harbour slot among the moored boats, the island behind.
        const auto shot = game.DisplayScreenshot("free-ride-run-1-harbour");
        EXPECT_GT(SolidInBand(*shot, 200, 500), 1280 * 20);
    }
    // Under way about the harbour, then a while by the jetty.
    game.KeyDown("Up");
    game.Hold("Left", 2.5);
    SleepSeconds(4.0);
    game.KeyUp("Up");
    {
        const auto shot = game.DisplayScreenshot("free-ride-run-2-under-way");
        EXPECT_GT(SolidInBand(*shot, 200, 500), 1280 * 5);
    }
    SleepSeconds(6.0);
    game.DisplayScreenshot("free-ride-run-3-jetty");
    // The world kept running: no error on the way.
    const std::string log = game.Log();
    EXPECT_EQ(std::string::npos, log.find("Exception")) << log;
    EXPECT_FALSE(game.Ended()) << log;
    game.Keys("Escape");
    SleepSeconds(0.5);
    game.Keys("Return");
    SleepSeconds(1.0);
}

}  // namespace
