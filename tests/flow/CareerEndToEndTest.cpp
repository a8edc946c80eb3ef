// End to end: a new profile's career started from the menu of the built Run
// on a virtual X server; the loading screen captured from the display shows
// the first hint, the first popularity star shrunk to a tenth, the first
// rank and the character's picture in one photo frame, and the island loads.
// SEAWAY_SAVE_IMAGES=<folder> keeps the screenshots.
#include "core/ImageFileData.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <csignal>
#include <string>

namespace {

template <class TTest>
int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, TTest test)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(ScreenPixel(image, x, y))) ++count;
    return count;
}

// On the 1280 x 720 display a layout unit is 1.5 pixels and the 640-unit
// layout starts 160 pixels from the left.
int Px(float units) { return int(160 + units * 1.5f); }
int Py(float units) { return int(units * 1.5f); }

bool IsStar(const TScreenRgb& c) { return c.R > 200 && c.G > 150 && c.B < 110; }
bool IsLight(const TScreenRgb& c) { return c.R > 200 && c.G > 200 && c.B > 180; }
// The face of the loading screen's character picture.
bool IsSkin(const TScreenRgb& c)
{
    return c.R > 200 && c.G > 150 && c.G < 225 && c.B > 110 && c.B < 195 && c.R > c.B + 45;
}

}  // namespace

TEST(TCareerEndToEnd, ANewProfilesCareerLoadsTheIslandBehindItsLoadingScreen)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("career-e2e", /*withProgram*/ true);
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForLog("Engine: Run")) << game.Log();
    // The logo, the profiles, a new profile of the default name, the centre,
    // single player and the career's start (one destination is open).
    game.Keys("space");
    ASSERT_TRUE(game.WaitForScreen(1)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(2)) << game.Log();
    game.Keys("Down Down Return");
    ASSERT_TRUE(game.WaitForScreen(3)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(4)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(5)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForLog("GameManager: Loading session")) << game.Log();
    {
        const auto shot = game.DisplayScreenshot("career-e2e-loading");
        // The hint's text in its panel.
        EXPECT_GT(Count(*shot, Px(32), Py(308), Px(368), Py(330), IsLight), 50);
        // Star 1 (16 units at 10, 8 of the stars' panel at 400, 300) a tenth
        // of its size about its centre; star 2 not shown.
        const int first = Count(*shot, Px(410), Py(308), Px(426), Py(324), IsStar);
        EXPECT_GT(first, 0);
        EXPECT_LT(first, 20);
        EXPECT_EQ(Count(*shot, Px(429), Py(308), Px(445), Py(324), IsStar), 0);
        // Rank 1's name below the stars.
        EXPECT_GT(Count(*shot, Px(410), Py(340), Px(470), Py(358), IsLight), 30);
        // No photo yet: the character's face in exactly one of the frames.
        int faces = 0;
        for (const float x : {60.0f, 250.0f, 440.0f})
            if (Count(*shot, Px(x + 50), Py(150), Px(x + 70), Py(175), IsSkin) > 40) ++faces;
        EXPECT_EQ(faces, 1);
    }
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting")) << game.Log();
    EXPECT_NE(game.Log().find("Island"), std::string::npos);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}
