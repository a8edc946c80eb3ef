// End to end in the real Run on a virtual X server: a new profile's career
// free ride starts at the head of the bay, the boat facing the bay's mouth
// with the open sea ahead, and cruises out past the home of the bay's pod
// of dolphins, which come alongside and leap. Started (in a copy whose harbour slot lies off the
// airfield) by the airfield, the plane waits on the water ahead. With
// SEAWAY_SAVE_IMAGES set the screenshots are kept there
// ("free-ride-run-*.png").
#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

bool IsSky(const TScreenRgb& c) { return c.B > 150 && c.B > c.R + 40; }
bool IsSea(const TScreenRgb& c) { return c.B > c.R + 10 && c.R + c.G + c.B < 600; }

// Pixels of the box (columns, rows from the top) that are neither sky nor
// sea.
int SolidIn(const TImageFileData& shot, int left, int top, int right, int bottom)
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const TScreenRgb c = ScreenPixel(shot, x, y);
            if (!IsSky(c) && !IsSea(c)) ++count;
        }
    return count;
}

// The water near the boat, without the boat, its shadow and the gauges:
// a dolphin under the surface shows dark blue, one out of the water grey,
// where the sea is always much bluer than red.
struct TDolphinPixels {
    int Swimming = 0, Leaping = 0;
};
TDolphinPixels DolphinPixels(const TImageFileData& shot)
{
    TDolphinPixels seen;
    for (int y = 330; y < 600; ++y)
        for (int x = 0; x < shot.Width; ++x) {
            const bool boat = x >= 520 && x < 780 && y >= 340;
            const bool gauges = (x >= 160 && x < 380 && y >= 500) || (x >= 920 && x < 1110 && y >= 470);
            if (boat || gauges) continue;
            const TScreenRgb c = ScreenPixel(shot, x, y);
            const int sum = c.R + c.G + c.B;
            if (sum < 330 && c.B > c.R + 30) ++seen.Swimming;
            if (y >= 345 && sum < 380 && c.B - c.R < 25 && std::abs(c.R - c.G) < 40) ++seen.Leaping;
        }
    return seen;
}

// From the intro to the career's free ride of a new profile at its one
// destination, the garage's boat taken in the home menu.
void StartCareersFreeRide(TRunOnXvfb& game)
{
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.NewProfilesCareer(/*otherCharacter*/ true)) << game.Log();
    ASSERT_TRUE(game.RideFromTheHomeMenu()) << game.Log();
}

void QuitAfterAnErrorFreeRun(TRunOnXvfb& game)
{
    const std::string log = game.Log();
    EXPECT_EQ(std::string::npos, log.find("Exception")) << log;
    EXPECT_FALSE(game.Ended()) << log;
    game.Keys("Escape");
    SleepSeconds(0.5);
    game.Keys("Return");
    SleepSeconds(1.0);
}

}  // namespace

TEST(TFreeRideRun, ThePodOfTheBayComesAlongsideTheBoatAndLeaps)
{
    TTestDisplay display("1280x720x24");
    if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
    TDemoWorldCopy world("free-ride-run", /*withProgram*/ true);
    TRunOnXvfb game(world, display.Display);
    StartCareersFreeRide(game);
    if (HasFatalFailure()) return;
    {
        // At its harbour slot, facing out: open water fills the middle of
        // the picture, over the boat's own stern.
        const auto shot = game.DisplayScreenshot("free-ride-run-1-harbour");
        EXPECT_LT(SolidIn(*shot, 0, 250, 1280, 400), 1280 * 150 / 4);
    }
    // Out towards the bay's mouth at a cruise (the throttle rises while Up
    // is held and stays), past the pod's home, which comes to the boat,
    // rides alongside and leaps.
    game.Hold("Up", 0.3);
    // Until both have been seen: a loaded machine's slower frames bring the
    // pod alongside later, so the shots are bounded by count, not stopped at
    // a fixed moment.
    int mostSwimming = 0, mostLeaping = 0;
    std::string counts;
    for (int i = 0; i < 90 && (mostSwimming <= 300 || mostLeaping <= 300); ++i) {
        SleepSeconds(0.5);
        const auto shot = game.DisplayScreenshot("free-ride-run-2-bay-" + std::to_string(i));
        if (!shot) continue;
        const TDolphinPixels seen = DolphinPixels(*shot);
        mostSwimming = std::max(mostSwimming, seen.Swimming);
        mostLeaping = std::max(mostLeaping, seen.Leaping);
        counts += " " + std::to_string(seen.Swimming) + "/" + std::to_string(seen.Leaping);
    }
    EXPECT_GT(mostSwimming, 300) << "swimming/leaping pixels per shot:" << counts;
    EXPECT_GT(mostLeaping, 300) << "swimming/leaping pixels per shot:" << counts;
    QuitAfterAnErrorFreeRun(game);
}

TEST(TFreeRideRun, ThePlaneWaitsOnTheWaterAtTheAirfield)
{
    TTestDisplay display("1280x720x24");
    if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
    TDemoWorldCopy world("free-ride-airfield", /*withProgram*/ true);
    // The garage's boat (slot 3 without a residence) 50 m north of the
    // plane's mooring, facing south to it with the sun behind.
    std::string slots = world.Read("Data/Maps/Island.free.gs");
    const std::string fourth = R"(<Slot Rotation="90"><Pos X="990" Y="540" Z="0"/></Slot>)";
    const size_t at = slots.find(fourth);
    ASSERT_NE(std::string::npos, at);
    slots.replace(at, fourth.size(), R"(<Slot Rotation="90"><Pos X="1690" Y="1080" Z="0"/></Slot>)");
    world.Write("Data/Maps/Island.free.gs", slots);
    TRunOnXvfb game(world, display.Display);
    StartCareersFreeRide(game);
    if (HasFatalFailure()) return;
    const auto shot = game.DisplayScreenshot("free-ride-run-8-airfield");
    // The plane stands out of the sea in the middle, above the boat.
    EXPECT_GT(SolidIn(*shot, 440, 200, 840, 400), 400);
    QuitAfterAnErrorFreeRun(game);
}
