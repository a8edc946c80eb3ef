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

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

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
    return Edit(world, layer, R"(<Slot Rotation="90"><Pos X="990" Y="540" Z="0"/></Slot>)",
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
// ride on the Island.
bool StartTheCareer(TRunOnXvfb& game)
{
    if (!game.WaitForLog("Engine: Run")) return false;
    SleepSeconds(1.5);
    game.Keys("space");
    if (!game.WaitForScreen(1)) return false;
    game.Keys("Return");
    if (!game.WaitForScreen(2)) return false;
    game.Keys("Down Down");
    game.Keys("Return");
    if (!game.WaitForScreen(3)) return false;
    game.Keys("Return");
    if (!game.WaitForScreen(4)) return false;
    game.Keys("Return");
    if (!game.WaitForScreen(5)) return false;
    game.Keys("Return");
    if (!game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) return false;
    // The home menu at the hotel: its first-time note, then the garage's
    // boat.
    SleepSeconds(1.5);
    game.Keys("Return");
    SleepSeconds(0.5);
    game.Keys("Return");
    return true;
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

// The share of pixels in the rectangle that differ clearly between two shots.
double Changed(const TImageFileData& a, const TImageFileData& b, int x0, int y0, int x1, int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TScreenRgb p = ScreenPixel(a, x, y), q = ScreenPixel(b, x, y);
            if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++changed;
        }
    return double(changed) / double((x1 - x0) * (y1 - y0));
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

// Waits for a dialog over the middle of the display, with the throttle on
// while drive; the last shot, or none when the time ran out.
std::unique_ptr<TImageFileData> WaitForDialog(TRunOnXvfb& game, const std::string& name, bool drive,
                                              std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto end = Clock::now() + limit;
    while (Clock::now() < end && !game.Ended()) {
        if (drive) DriveAhead(game, 2);
        auto shot = game.DisplayScreenshot(name);
        if (shot && DialogShare(*shot) > 0.5) return shot;
        if (!drive) SleepSeconds(0.5);
    }
    return nullptr;
}

// The game menu's "Sleep" (one down from "Return"): the hotel's night paid,
// the whole profile written; the money then saved, or -1.
int SleepAndReadMoney(TRunOnXvfb& game)
{
    const std::string file = "Game/Profiles.xml";
    const TDemoWorldCopy& world = game.World;
    const std::string before = world.UserExists(file) ? world.UserRead(file) : std::string();
    game.Keys("Escape");
    SleepSeconds(1);
    game.Keys("Down Return");
    if (!WaitUntil([&] { return world.UserExists(file) && world.UserRead(file) != before; })) return -1;
    const std::unique_ptr<TXmlDocument> written = LoadProfilesDocument(world.UserPath() + file);
    const TXMLProfiles root = written->DocumentElement().As<TXMLProfiles>();
    if (root.Profiles().Count() != 1) return -1;
    return root.Profiles().Item(0).Money();
}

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
    const auto offer = WaitForDialog(game, "taxi-e2e-1-offer", false, std::chrono::seconds(30));
    ASSERT_TRUE(offer) << game.Log();

    // "Go": the passenger sits in the boat, turned about, and the arrow
    // points ahead to the target; no dialog.
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForLog("SingleFreeRide: Challenge 2 started")) << game.Log();
    SleepSeconds(1);
    const auto riding = game.GameScreenshot("taxi-e2e-2-riding");
    ASSERT_TRUE(riding);
    EXPECT_LT(DialogShare(*riding), 0.1);

    // Straight ahead out of the bay to the target, whose dialog pays the
    // fare: under load the way takes longer, so the throttle stays on until
    // the dialog shows.
    const auto paid = WaitForDialog(game, "taxi-e2e-3-paid", true);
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
    SleepSeconds(3);
    const auto offer = game.DisplayScreenshot("rescue-e2e-1-offer");
    ASSERT_TRUE(offer);
    EXPECT_GT(DialogShare(*offer), 0.5);
    game.Keys("Return");
    SleepSeconds(2);
    const auto out = game.GameScreenshot("rescue-e2e-2-arrow");
    ASSERT_TRUE(out);
    EXPECT_LT(DialogShare(*out), 0.1);

    // Ahead over the swimmers: the popularity they bring counts up beside
    // the cash.
    DriveAhead(game, 12);
    const auto picked = game.GameScreenshot("rescue-e2e-3-picked");
    ASSERT_TRUE(picked);
    EXPECT_GT(Changed(*out, *picked, 870, 60, 1100, 90), 0.02);

    game.Signal(SIGTERM);
    game.WaitForExit(std::chrono::seconds(30));
}
