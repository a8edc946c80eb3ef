// End to end: the head-up display of a quick race in the built Run on a
// virtual X server of the test's own, seen in the game's own screenshots
// (F12): the countdown's digit over the grid, then at full throttle the
// speed and its needle, the lap, place and running time, the round map with
// the player's and the other boats, and the navigation arrow floating ahead.
// SEAWAY_SAVE_IMAGES=<folder> keeps the pictures.
#include "core/ImageFileData.h"
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>

namespace {

// The HUD's 640 x 480 layout on the 1280 x 720 screen: fitted to the
// height, kept to the middle (the race's time panel keeps to the left edge).
struct TLayout {
    static constexpr float Scale = 720.0f / 480, OffsetX = (1280.0f / Scale - 640) / 2;
    static int X(float x, bool kept = true) { return int((x + (kept ? OffsetX : 0)) * Scale); }
    static int Y(float y) { return int(y * Scale); }
};

int Count(const TImageFileData& image, float x, float y, float w, float h, bool kept, bool (*test)(const TScreenRgb&))
{
    int count = 0;
    for (int py = TLayout::Y(y); py < TLayout::Y(y + h); ++py)
        for (int px = TLayout::X(x, kept); px < TLayout::X(x + w, kept); ++px)
            if (test(ScreenPixel(image, px, py))) ++count;
    return count;
}

bool IsWhite(const TScreenRgb& c) { return c.R > 235 && c.G > 235 && c.B > 235; }
// The digit's white, a little of the sky through it.
bool IsPale(const TScreenRgb& c) { return c.R > 205 && c.G > 205 && c.B > 205; }
bool IsNeedle(const TScreenRgb& c) { return c.R > 200 && c.G > 50 && c.G < 140 && c.B < 90; }
bool IsHumanIcon(const TScreenRgb& c) { return c.R > 200 && c.G > 150 && c.B < 110; }
bool IsRivalIcon(const TScreenRgb& c) { return c.R > 170 && c.G < 90 && c.B < 90; }
bool IsArrow(const TScreenRgb& c) { return c.R > 170 && c.G > 50 && c.G < 150 && c.B < 80; }

// The needle's angle (degrees from the top, clockwise) on the speedometer:
// the orange along the circle 32 layout units round its pivot.
float NeedleAngle(const TImageFileData& image)
{
    float best = -999;
    int most = 0;
    for (float angle = -125; angle <= 140; angle += 1) {
        const float a = angle * 3.14159265f / 180;
        int hits = 0;
        for (float r = 26; r <= 38; r += 2) {
            const TScreenRgb c =
                ScreenPixel(image, TLayout::X(574 + r * std::sin(a)), TLayout::Y(410 - r * std::cos(a)));
            if (IsNeedle(c)) ++hits;
        }
        if (hits > most) {
            most = hits;
            best = angle;
        }
    }
    return best;
}

}  // namespace

TEST(RunHud, AQuickRaceShowsTheCountdownThenTheGaugesTheMapAndTheArrow)
{
    TTestDisplay display("1280x720x24");
    if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
    TDemoWorldCopy world("hud-run", /*withProgram*/ true);
    TRunOnXvfb game(world, display.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.NewProfilesQuickRace()) << game.Log();
    // Long under the sanitizers, whose island load takes minutes.
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();

    // 1. The countdown: a white digit in the middle, over the grid, nearly
    // opaque before the next one (each fades in over its second). Shots
    // are taken until one catches it; the four digits give several chances.
    const auto digitIn = [](const TImageFileData& shot) { return Count(shot, 272, 130, 96, 96, true, IsPale); };
    const auto countdown = game.WaitForGameScreenshot(
        "hud-run-1-countdown", [&](const TImageFileData& shot) { return digitIn(shot) > 1500; },
        std::chrono::seconds(60));
    ASSERT_TRUE(countdown) << "no countdown digit\n" << game.Log();
    const int digit = digitIn(*countdown);

    // 2. Full throttle, held through the rest of the countdown, until the
    // digits have gone and the needle is well off its rest at -120; then a
    // second shot once the running time has moved on.
    const auto underWay = [&](const TImageFileData& shot) {
        return digitIn(shot) < digit / 3 && NeedleAngle(shot) > -80;
    };
    const auto early = game.WaitForGameScreenshot(
        "hud-run-2-racing",
        [&](const TImageFileData& shot) {
            game.KeyDown("Up");  // a lost focus lets go of every key
            return underWay(shot);
        },
        std::chrono::seconds(120));
    ASSERT_TRUE(early) << "the needle never left its rest\n" << game.Log();
    const auto timeChanged = [&](const TImageFileData& shot) {
        int changed = 0;
        for (int py = TLayout::Y(18 + 4); py < TLayout::Y(18 + 24); ++py)
            for (int px = TLayout::X(30 + 44, false); px < TLayout::X(30 + 70, false); ++px)
                if (IsWhite(ScreenPixel(*early, px, py)) != IsWhite(ScreenPixel(shot, px, py))) ++changed;
        return changed;
    };
    const auto racing = game.WaitForGameScreenshot(
        "hud-run-3-racing", [&](const TImageFileData& shot) { return timeChanged(shot) > 10; },
        std::chrono::seconds(30));
    game.KeyUp("Up");
    ASSERT_TRUE(racing) << "the running time stands still\n" << game.Log();
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);

    EXPECT_GT(digit, 1500);
    EXPECT_LT(Count(*racing, 272, 130, 96, 96, true, IsPale), digit / 3) << "the digit has gone";
    // The speed in figures and the needle well off its rest at -120.
    EXPECT_GT(Count(*racing, 546, 430, 56, 24, true, IsWhite), 60);
    const float needle = NeedleAngle(*racing);
    EXPECT_GT(needle, -80) << "needle at " << needle;
    // Lap, place and the running time: figures in their fields.
    EXPECT_GT(Count(*racing, 520 + 48, 12 + 4, 24, 20, true, IsWhite), 15);
    EXPECT_GT(Count(*racing, 520 + 48, 12 + 26, 24, 20, true, IsWhite), 15);
    EXPECT_GT(Count(*racing, 30 + 44, 18 + 4, 26, 20, false, IsWhite), 15);
    // The map: the player's boat in its middle, the others about it.
    EXPECT_GT(Count(*racing, 74 - 6, 406 - 6, 12, 12, true, IsHumanIcon), 30);
    EXPECT_GT(Count(*racing, 14, 346, 120, 120, true, IsRivalIcon), 30);
    // The arrow: its orange floating ahead, above the boats.
    EXPECT_GT(Count(*racing, 200, 40, 240, 80, true, IsArrow), 100);
}
