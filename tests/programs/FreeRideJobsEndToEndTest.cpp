// End to end: the free ride's water jobs in the built Run on a virtual X
// server of the test's own, driven with keys sent by xdotool. The copy of
// the demo world moves the places so that a boat driven straight reaches
// them: the first harbour slot faces the bay's mouth between its buoys and
// the port stands on it.
// SEAWAY_SAVE_IMAGES=<folder> keeps the screenshots.
#include "core/ImageFileData.h"
#include "flow/SaveFile.h"
#include "flow/SaveFileDocument.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadWorld(const TDemoWorldCopy& world, const std::string& relative)
{
    std::ifstream in(world.RootPath() + relative, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces the first occurrence; false when it is missing.
bool Edit(const TDemoWorldCopy& world, const std::string& relative, const std::string& from, const std::string& to)
{
    std::string content = ReadWorld(world, relative);
    const size_t at = content.find(from);
    if (at == std::string::npos) return false;
    content.replace(at, from.size(), to);
    world.Write(relative, content);
    return true;
}

// The garage's boat waits at the fourth slot (no residence) at x 1024, bow
// to the south (rotation 90) or to the north (-90), where the location spot
// `first` (its line in the layer) stands too; "Race Start" lies 280 m to the
// south beyond the bay's mouth, every other place that is no taxi stand
// within 250 of the slot.
bool MoveThePlaces(const TDemoWorldCopy& world, const std::string& first, const std::string& rotation = "90")
{
    const std::string layer = "Data/Maps/Island.free.gs";
    const std::string slots = ReadWorld(world, layer);
    std::smatch fourth;
    if (!std::regex_search(slots, fourth,
                           std::regex(R"(<Slot Rotation="-?[0-9]+"><Pos X="990" Y="540" Z="0"/></Slot>)")))
        return false;
    return Edit(world, layer, fourth.str(),
                R"(<Slot Rotation=")" + rotation + R"("><Pos X="1024" Y="560" Z="0"/></Slot>)") &&
           Edit(world, layer, first,
                std::regex_replace(first, std::regex(R"(X="[0-9]+" Y="[0-9]+")"), R"(X="1024" Y="560")")) &&
           Edit(world, layer, R"(<LocationSpot LocName="Race Start" X="1040" Y="290"/>)",
                R"(<LocationSpot LocName="Race Start" X="1024" Y="280"/>)") &&
           Edit(world, layer, R"(<LocationSpot LocName="Island Airfield" X="1680" Y="1024"/>)",
                R"(<LocationSpot LocName="Island Airfield" X="1150" Y="620"/>)") &&
           Edit(world, layer, R"(<LocationSpot LocName="Relief Airstrip" X="365" Y="1000"/>)",
                R"(<LocationSpot LocName="Relief Airstrip" X="1160" Y="660"/>)");
}

// Past the intro: a new profile, "Single", the career's start and its free
// ride on the Island, out of the hotel's home menu on the garage's boat.
testing::AssertionResult StartTheCareer(TRunOnXvfb& game)
{
    if (testing::AssertionResult started = game.NewProfilesCareer(); !started) return started;
    return game.RideFromTheHomeMenu();
}

// Full throttle for the time, pressed again every second (a lost focus lets
// go of every key).
void DriveAhead(TRunOnXvfb& game, double seconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    while (Clock::now() < end) {
        game.KeyDown("Up");
        SleepSeconds(1);
    }
    game.KeyUp("Up");
}

// The share of the rectangle (1280 x 720 shots) in the dialogs' dark blue.
double DialogShare(const TImageFileData& image, int x0, int y0, int x1, int y1)
{
    int dialog = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TScreenRgb c = ScreenPixel(image, x, y);
            if (c.R < 70 && c.G < 80 && c.B > 60 && c.B > c.R + 20) ++dialog;
        }
    return double(dialog) / double((x1 - x0) * (y1 - y0));
}
double DialogShare(const TImageFileData& image) { return DialogShare(image, 400, 200, 880, 330); }

// Waits for a dialog over the middle of the display: its shot, or none when
// the time ran out.
std::unique_ptr<TImageFileData> WaitForDialog(TRunOnXvfb& game, const std::string& name, std::chrono::seconds limit)
{
    std::unique_ptr<TImageFileData> shot;
    if (!WaitUntil([&] { return (shot = game.DisplayScreenshot(name)) && DialogShare(*shot) > 0.5; }, limit))
        return nullptr;
    return shot;
}

// The game menu's "Sleep" (one down from "Return"): the hotel's night paid,
// the whole profile written; the money then saved, or -1.
int SleepAndReadMoney(TRunOnXvfb& game)
{
    const std::string file = "Game/Profiles.xml";
    const TDemoWorldCopy& world = game.World;
    const std::string before = world.UserExists(file) ? world.UserRead(file) : std::string();
    game.Keys("Escape");
    if (!game.WaitForDisplay("game-menu", GameMenuShown)) return -1;
    game.Keys("Down Return");
    if (!WaitUntil([&] { return world.UserExists(file) && world.UserRead(file) != before; })) return -1;
    const std::unique_ptr<TXmlDocument> written = LoadProfilesDocument(world.UserPath() + file);
    const TXMLProfiles root = written->DocumentElement().As<TXMLProfiles>();
    if (root.Profiles().Count() != 1) return -1;
    return root.Profiles().Item(0).Money();
}

// The free ride's zones where a coin spot may fall, the corner square of 50
// x 50 of each cell of 100 x 100 that the sailor's walk draws its point in,
// turn to the warning zone (where no spot is placed), all but the pixels
// that meet the rectangles kept (x0, y0, x1, y1); land stays as it is. The
// zones image covers the map, 2048 m, with 256 pixels a side, rows along y.
struct TArea {
    int X0, Y0, X1, Y1;
};
bool KeepCoinSpotsIn(const TDemoWorldCopy& world, const std::vector<TArea>& kept)
{
    const std::string file = world.RootPath() + "Island/Textures/respawn.tga";
    std::unique_ptr<TImageFileData> zones = LoadImageFile(file);
    if (!zones || zones->Width != 256 || zones->Height != 256 || zones->Format != ImageFormatBGR) return false;
    constexpr int metres = 2048 / 256;
    const auto corner = [](int p) { return p % 100 < 50 || (p + metres - 1) % 100 < 50; };
    for (int row = 0; row < 256; ++row)
        for (int column = 0; column < 256; ++column) {
            const int x = column * metres, y = row * metres;
            if (!corner(x) || !corner(y)) continue;
            if (std::any_of(kept.begin(), kept.end(), [&](const TArea& a) {
                    return x + metres > a.X0 && x < a.X1 && y + metres > a.Y0 && y < a.Y1;
                }))
                continue;
            uint8_t* pixel = &zones->Pixels[(size_t(row) * 256 + size_t(column)) * 3];
            if (pixel[1] > 5) pixel[2] = 255;  // red over green: the warning zone
        }
    zones->SaveTGA(file);
    return true;
}

// A coin's gold, from the far one's deep yellow to the near one's lit pale
// yellow; the boat's and the buoys' orange are redder, the sun's glints,
// the wake and the boat's deck whiter.
bool IsGold(const TScreenRgb& c) { return c.R > 150 && c.G * 10 > c.R * 7 && c.G <= c.R + 5 && c.B * 10 < c.G * 6; }

// Pixels of one colour in a shot: how many, their mean column and row.
struct TColourPatch {
    int Count = 0;
    double X = 0, Y = 0;
};

// The coin on the water between the horizon and the boat's instruments
// (1280 x 720 shots): the largest patch of gold (the pixels within 40 of
// the 20 x 20 block that holds most), the one nearest near when that is
// given; the boat's own box in the middle below is left out.
TColourPatch CoinOnTheWater(const TImageFileData& shot, const TColourPatch* near = nullptr)
{
    constexpr int left = 0, top = 240, right = 1280, bottom = 520, block = 20;
    constexpr int columns = (right - left) / block, rows = (bottom - top) / block;
    std::vector<int> blocks(size_t(columns * rows), 0);
    const auto gold = [&](int x, int y) {
        return !(x >= 500 && x < 780 && y >= 400) && IsGold(ScreenPixel(shot, x, y));
    };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            if (gold(x, y)) ++blocks[size_t((y - top) / block * columns + (x - left) / block)];
    int best = -1;
    double bestScore = 0;
    for (int i = 0; i < columns * rows; ++i) {
        if (blocks[size_t(i)] < 2) continue;
        const double x = left + (i % columns + 0.5) * block, y = top + (i / columns + 0.5) * block;
        const double score =
            near != nullptr && near->Count > 0 ? -std::hypot(x - near->X, y - near->Y) : double(blocks[size_t(i)]);
        if (best < 0 || score > bestScore) best = i, bestScore = score;
    }
    TColourPatch coin;
    if (best < 0) return coin;
    const int cx = left + (best % columns) * block + block / 2, cy = top + (best / columns) * block + block / 2;
    for (int y = std::max(top, cy - 40); y < std::min(bottom, cy + 40); ++y)
        for (int x = std::max(left, cx - 40); x < std::min(right, cx + 40); ++x)
            if (gold(x, y)) {
                ++coin.Count;
                coin.X += x;
                coin.Y += y;
            }
    coin.X /= coin.Count;
    coin.Y /= coin.Count;
    return coin;
}

// The markers' orange (the taxi arrow, a target's pole) in a rectangle.
TColourPatch Orange(const TImageFileData& shot, int x0, int y0, int x1, int y1)
{
    TColourPatch orange;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TScreenRgb c = ScreenPixel(shot, x, y);
            if (!(c.R > 180 && c.G > 60 && c.G < 150 && c.B < 60)) continue;
            ++orange.Count;
            orange.X += x;
            orange.Y += y;
        }
    if (orange.Count > 0) {
        orange.X /= orange.Count;
        orange.Y /= orange.Count;
    }
    return orange;
}

// The taxi arrow above the boat, in the middle of the top (1280 x 720
// shots).
TColourPatch TaxiArrow(const TImageFileData& shot) { return Orange(shot, 520, 60, 760, 130); }

// The target's marker, a pole standing over the horizon between the top
// panels and the boat.
TColourPatch TargetPole(const TImageFileData& shot) { return Orange(shot, 200, 150, 1080, 300); }

// A new profile's cash less the hotel's night.
constexpr int SleptMoney = 5000 - 120;

}  // namespace

TEST(FreeRideJobsEndToEnd, ATaxiFareFromTheStandIsPaidAtItsTarget)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("taxi-e2e", /*withProgram*/ true);
    // The boat waits bow to the jetty, as one that has come in to the stand:
    // leaving the stand turns it about, to the bay's mouth.
    ASSERT_TRUE(MoveThePlaces(world, R"(<LocationSpot LocName="Jetty Taxi" X="1014" Y="640"/>)", "-90"));
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(StartTheCareer(game)) << game.Log();

    // Out of the home menu the boat stands in the stand's reach: its dialog
    // offers the fare to "Race Start", the one place far enough.
    const auto offer = WaitForDialog(game, "taxi-e2e-1-offer", std::chrono::seconds(30));
    ASSERT_TRUE(offer) << game.Log();

    // "Go": the passenger sits in the boat, turned about, and the arrow
    // points ahead to the target; no dialog.
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForLog("SingleFreeRide: Challenge 2 started")) << game.Log();
    const auto riding = game.WaitForGameScreenshot("taxi-e2e-2-riding", [](const TImageFileData& shot) {
        return DialogShare(shot) < 0.1 && TaxiArrow(shot).Count > 150;
    });
    ASSERT_TRUE(riding) << "the dialog stays or no arrow shows";
    // The arrow, in the taxi's orange, lies along the way straight ahead:
    // as much of it on either side of the middle.
    EXPECT_LT(TaxiArrow(*offer).Count, 20);
    const TColourPatch arrow = TaxiArrow(*riding);
    EXPECT_GT(arrow.Count, 150);
    EXPECT_NEAR(arrow.X, 640, 30);

    // Ahead out of the bay to the target, whose dialog pays the fare: full
    // throttle (pressed again at each look, as a lost focus lets go of every
    // key) and the rudder nudged towards the target's pole, for the boat
    // must pass within a few metres of it, until the dialog shows.
    std::unique_ptr<TImageFileData> paid;
    const auto end = Clock::now() + std::chrono::seconds(120);
    while (Clock::now() < end && !game.Ended()) {
        game.KeyDown("Up");
        auto shot = game.DisplayScreenshot("taxi-e2e-3-paid");
        ASSERT_TRUE(shot);
        if (DialogShare(*shot) > 0.5) {
            paid = std::move(shot);
            break;
        }
        const TColourPatch pole = TargetPole(*shot);
        const double off = pole.X - 640;
        if (pole.Count >= 3 && std::abs(off) > 8)
            game.Hold(off < 0 ? "Left" : "Right", std::clamp(std::abs(off) / 1400, 0.03, 0.15));
    }
    game.KeyUp("Up");
    ASSERT_TRUE(paid) << game.Log();
    game.Keys("Return");
    SleepSeconds(1);

    // 280 m at a profit of 0.5 make a fare of 100; a jump on the way may
    // have added tips of 50 each, up to 250.
    const int money = SleepAndReadMoney(game);
    EXPECT_GE(money, SleptMoney + 100) << game.Log();
    EXPECT_LE(money, SleptMoney + 100 + 250);
    EXPECT_EQ((money - SleptMoney) % 50, 0) << money;

    game.Signal(SIGTERM);
    game.WaitForExit(std::chrono::seconds(30));
}

TEST(FreeRideJobsEndToEnd, TheRescueBoatPicksUpASwimmerUnderTheArrow)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("rescue-e2e", /*withProgram*/ true);
    ASSERT_TRUE(MoveThePlaces(world, R"(<LocationSpot LocName="Bay Harbour" X="1000" Y="580"/>)"));
    // The rescue boat waits ahead of the garage's boat, bow to the south,
    // and the swimmers drift in a line before it.
    const std::string scene = "Data/Maps/Island.free.xml";
    ASSERT_TRUE(Edit(world, scene, R"(<Translation X="1006" Y="622" Z="0"/>)",
                     R"(<Translation X="1024" Y="540" Z="0"/><Rotation AxisX="0" AxisY="0" AxisZ="1" Angle="90"/>)"));
    const char* spots[][2] = {{"965", "430"}, {"940", "400"}, {"1010", "400"}, {"1000", "450"}};
    const char* line[] = {"500", "480", "460", "440"};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Edit(world, scene,
                         std::string(R"(<Translation X=")") + spots[i][0] + R"(" Y=")" + spots[i][1] + R"(" Z="0"/>)",
                         std::string(R"(<Translation X="1024" Y=")") + line[i] + R"(" Z="0"/>)"))
            << i;
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(StartTheCareer(game)) << game.Log();

    // The port's dialog offers the rescue; "Go" swaps to the rescue boat.
    const auto offer = WaitForDialog(game, "rescue-e2e-1-offer", std::chrono::seconds(30));
    ASSERT_TRUE(offer) << game.Log();
    game.Keys("Return");
    const auto out = game.WaitForGameScreenshot("rescue-e2e-2-arrow",
                                                [](const TImageFileData& shot) { return DialogShare(shot) < 0.1; });
    ASSERT_TRUE(out) << "the dialog stays";

    // Ahead over the swimmers: the popularity they bring counts up beside
    // the cash.
    DriveAhead(game, 12);
    const auto picked = game.GameScreenshot("rescue-e2e-3-picked");
    ASSERT_TRUE(picked);
    EXPECT_GT(ShareChanged(*out, *picked, 870, 60, 1100, 90), 0.02);

    game.Signal(SIGTERM);
    game.WaitForExit(std::chrono::seconds(30));
}

TEST(FreeRideJobsEndToEnd, TheSailorsBoatCollectsACoinThatPaysItsValue)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("sailor-e2e", /*withProgram*/ true);
    ASSERT_TRUE(MoveThePlaces(world, R"(<LocationSpot LocName="Bay Harbour" X="1000" Y="580"/>)"));
    // A port without a rescue boat offers the sailor's job; its boat waits
    // in the bay's mouth, bow to the south. A coin spot may fall only on its
    // way, 30 to 80 m ahead, or in the one square 130 to 180 m ahead, so the
    // one coin (the two lie too close for both) is seen ahead; the zone
    // warning stays off on the way.
    ASSERT_TRUE(Edit(world, "Data/GameWorld.xml", R"(<Int Attrib="RescueBoat" Val="1"/>)", ""));
    ASSERT_TRUE(Edit(world, "Data/Maps/Island.free.xml", R"(<Translation X="1010" Y="598" Z="0"/>)",
                     R"(<Translation X="1024" Y="480" Z="0"/><Rotation AxisX="0" AxisY="0" AxisZ="1" Angle="90"/>)"));
    ASSERT_TRUE(KeepCoinSpotsIn(world, {{1016, 400, 1032, 450}, {1000, 300, 1050, 350}}));
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(StartTheCareer(game)) << game.Log();

    // The port's dialog offers the job; "Go" swaps to the port's boat.
    const auto offer = WaitForDialog(game, "sailor-e2e-1-offer", std::chrono::seconds(30));
    ASSERT_TRUE(offer) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForLog("SingleFreeRide: Challenge 4 started")) << game.Log();

    // The coin shows on the water ahead once its spot has rested (15 s of
    // the session at the earliest).
    std::unique_ptr<TImageFileData> shot;
    ASSERT_TRUE(WaitUntil(
        [&] {
            shot = game.DisplayScreenshot("sailor-e2e-2-coin");
            return shot && CoinOnTheWater(*shot).Count >= 4;
        },
        std::chrono::seconds(90)))
        << game.Log();

    // Slowly towards it until the cash changes. The rudder centres itself
    // once let go: each look nudges it to the side where the coin will be
    // a look later, for longer the farther off that is (a coin turned edge
    // on hides for a moment); one lost from sight is sought with the rudder
    // held over to the side it was last seen on.
    const auto start = game.DisplayScreenshot("sailor-e2e-3-towards");
    ASSERT_TRUE(start);
    game.Hold("Up", 0.3);
    double lastOff = 0, lastSide = 1;
    TColourPatch last = CoinOnTheWater(*shot);
    int unseen = 0;
    bool collected = false;
    const auto end = Clock::now() + std::chrono::seconds(150);
    while (Clock::now() < end && !collected) {
        shot = game.DisplayScreenshot("sailor-e2e-3-towards");
        ASSERT_TRUE(shot);
        collected = ShareChanged(*start, *shot, 870, 28, 1100, 56) > 0.02;
        const TColourPatch gold = CoinOnTheWater(*shot, unseen < 4 ? &last : nullptr);
        if (gold.Count >= 2) {
            const double off = gold.X - 640;
            const double ahead = unseen == 0 ? off + 1.5 * (off - lastOff) : off;
            unseen = 0;
            last = gold;
            lastOff = off;
            lastSide = off < 0 ? -1 : 1;
            if (std::abs(ahead) > 12)
                game.Hold(ahead < 0 ? "Left" : "Right", std::clamp(std::abs(ahead) / 1400, 0.04, 0.2));
        } else if (++unseen >= 4) {
            game.Hold(lastSide < 0 ? "Left" : "Right", 0.5);
        }
    }
    game.Hold("Down", 0.6);
    SleepSeconds(1);
    game.GameScreenshot("sailor-e2e-4-collected");
    EXPECT_TRUE(collected) << game.Log();

    // The coin paid 25, 50 or 100, by its kind.
    const int paid = SleepAndReadMoney(game) - SleptMoney;
    EXPECT_TRUE(paid == 25 || paid == 50 || paid == 100) << paid;

    game.Signal(SIGTERM);
    game.WaitForExit(std::chrono::seconds(30));
}
