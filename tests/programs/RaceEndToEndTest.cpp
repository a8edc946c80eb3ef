// End to end: quick races in the built Run on a virtual X server of the
// test's own (SDL's X11 driver), driven with keys sent by xdotool: a new
// profile, "Single" and its quick race, the loading screen, the boats held on
// the grid through the countdown, Up, Left and Right driving the player's
// boat while the others race, R and Up through every gate to the finish and
// the results, whose "Exit" leads back to the menu; the game menu over a
// paused race, its options, the keyboard help and the quick menu's retire.
// The race is seen in the game's own screenshots (F12), the loading screen
// and the menus in the display's (ImageMagick's import).
// SEAWAY_SAVE_IMAGES=<folder> keeps them.
#include "core/ImageFileData.h"
#include "flow/SaveFile.h"
#include "flow/SaveFileDocument.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// The white of a boat's wake.
bool IsFoam(const TScreenRgb& c) { return c.R > 224 && c.G > 224 && c.B > 224; }

int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, bool (*test)(const TScreenRgb&))
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(ScreenPixel(image, x, y))) ++count;
    return count;
}

// On the 1280 x 720 shots from the chase camera: the water beside the
// player's boat, out to the horizon, where the other boats are (the HUD's
// gauges lie below it), and the water around and behind the player's boat.
int FoamBesideThePlayer(const TImageFileData& image)
{
    return Count(image, 0, 300, 450, 470, IsFoam) + Count(image, 830, 300, 1280, 470, IsFoam);
}
int FoamAroundThePlayer(const TImageFileData& image) { return Count(image, 370, 470, 930, 720, IsFoam); }

// The spread of the red channel over a sparse grid: a drawn picture, not a
// blank or single-colour one.
int Spread(const TImageFileData& image)
{
    int lo = 255, hi = 0;
    for (int y = 0; y < image.Height; y += 23)
        for (int x = 0; x < image.Width; x += 29) {
            lo = std::min(lo, ScreenPixel(image, x, y).R);
            hi = std::max(hi, ScreenPixel(image, x, y).R);
        }
    return hi - lo;
}

// More windows over a race on the 1280 x 720 display: the game menu's
// options page by the music's orange bar, the help by its focused "Exit".
bool IsGold(const TScreenRgb& c) { return c.R > 190 && c.G > 120 && c.B < 140 && c.R > c.B + 80; }
bool IsOrange(const TScreenRgb& c) { return c.R > 200 && c.G > 90 && c.G < 170 && c.B < 60; }
bool OptionsShown(const TImageFileData& shot)
{
    return Count(shot, 620, 206, 760, 226, IsOrange) > 1000 && !GameMenuShown(shot);
}
bool HelpShown(const TImageFileData& shot) { return Count(shot, 554, 596, 724, 636, IsGold) > 3000; }

// The boats whose passing of a gate the log tells.
std::set<std::string> Racers(const std::string& log)
{
    std::set<std::string> names;
    const std::string head = "GameSession: ", tail = " passed checkpoint ";
    for (size_t at = log.find(tail); at != std::string::npos; at = log.find(tail, at + tail.size())) {
        const size_t start = log.rfind(head, at);
        if (start != std::string::npos && log.find('\n', start) > at)
            names.insert(log.substr(start + head.size(), at - start - head.size()));
    }
    return names;
}

// The name the player's profile gave the player's boat.
std::string PlayerName(const TDemoWorldCopy& world)
{
    TProfilesFile profiles(world.UserPath(), DefaultIntegritySalt);
    if (profiles.Load() != TProfilesFile::TLoadResult::Verified || profiles.Root().Profiles().Count() != 1) return "";
    return profiles.Root().Profiles().Item(0).PlayerName();
}

}  // namespace

TEST(RaceEndToEnd, AQuickRaceFromTheMenuDrivenThroughItsGatesToTheResultsAndBack)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("race-e2e", /*withProgram*/ true);
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());

    // 1. A new profile from the template, "Single" and its quick race: the
    // loading screen, then the boats on the grid.
    ASSERT_TRUE(game.NewProfilesQuickRace()) << game.Log();
    ASSERT_TRUE(game.WaitForLog("GameManager: Loading session")) << game.Log();
    const auto loading = game.DisplayScreenshot("race-e2e-1-loading");
    ASSERT_TRUE(loading);
    EXPECT_GT(Spread(*loading), 40);
    // Long under the sanitizers, whose island load takes minutes.
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();
    const auto started = Clock::now();

    // 2. The countdown holds every boat, Up held among them: no wake
    // anywhere, only the boats rocking on the swell.
    SleepSeconds(0.5);
    const auto grid = game.GameScreenshot("race-e2e-1-grid");
    ASSERT_TRUE(grid);
    EXPECT_GT(Spread(*grid), 40);
    game.KeyDown("Up");
    std::this_thread::sleep_until(started + std::chrono::milliseconds(3500));
    const auto held = game.GameScreenshot("race-e2e-2-countdown");
    ASSERT_TRUE(held);
    // The white topsides of the boats on the lanes beside the player's, a
    // boat length or two ahead on the grid, count as foam there: no wake
    // is no more of it than at the start.
    EXPECT_LT(FoamBesideThePlayer(*held), FoamBesideThePlayer(*grid) + 500);
    for (const TImageFileData* shot : {grid.get(), held.get()}) EXPECT_LT(FoamAroundThePlayer(*shot), 1000);
    EXPECT_LT(ShareChanged(*grid, *held), 0.15);

    // Then Up drives the player's boat off the grid and Left and Right steer
    // it.
    std::this_thread::sleep_until(started + std::chrono::seconds(9));
    const auto driving = game.GameScreenshot("race-e2e-2-driving");
    ASSERT_TRUE(driving);
    EXPECT_GT(FoamAroundThePlayer(*driving), 2500);
    EXPECT_GT(ShareChanged(*grid, *driving), 0.25);
    game.KeyDown("Left");
    SleepSeconds(1.0);
    const auto left = game.GameScreenshot("race-e2e-2-left");
    game.KeyUp("Left");
    game.KeyDown("Right");
    SleepSeconds(2.0);
    const auto right = game.GameScreenshot("race-e2e-2-right");
    game.KeyUp("Right");
    SleepSeconds(1.0);
    game.KeyUp("Up");
    ASSERT_TRUE(left && right);
    EXPECT_GT(ShareChanged(*left, *right), 0.1);
    // The computer drivers set off 5 s after the start and come by the
    // slowing player. How many there are is drawn for every race (none at
    // all is possible), so the picture is kept for a look, not counted.
    std::this_thread::sleep_until(started + std::chrono::seconds(20));
    ASSERT_TRUE(game.GameScreenshot("race-e2e-2-others"));
    // Esc opens the game menu; its first button resumes the race.
    game.Keys("Escape");
    SleepSeconds(0.5);
    game.DisplayScreenshot("race-e2e-2-game-menu");
    game.Keys("Return");
    SleepSeconds(0.5);

    // 3. R and then Up held, over and over, carry the boat along lane 2
    // through every gate, lap after lap, to the finish. After each gate the
    // boat sails on for 5 s before the next R: an R just after a gate would
    // face it along the leg it came by.
    const std::string name = PlayerName(world);
    ASSERT_FALSE(name.empty());
    const std::string human = "GameSession: " + name + " finished in ",
                      gate = "GameSession: " + name + " passed checkpoint ";
    const auto raceEnd = Clock::now() + std::chrono::seconds(420);
    int respawns = 0;
    while (Occurrences(game.Log(), human) == 0 && Clock::now() < raceEnd && !game.Ended()) {
        const int passed = Occurrences(game.Log(), gate);
        game.Keys("r");
        game.KeyDown("Up");
        // 12 s from a respawn reach the farthest gate.
        if (WaitUntil([&] { return Occurrences(game.Log(), gate) > passed; }, std::chrono::seconds(12)))
            SleepSeconds(5);
        game.KeyUp("Up");
        // A look at the course on the way: the boat past its first gates.
        if (++respawns == 3) game.GameScreenshot("race-e2e-3-course");
    }
    ASSERT_GT(Occurrences(game.Log(), human), 0) << respawns << " respawns\n" << game.Log();
    // The results window opens at the player's finish and fills with the
    // computer boats as they come in.
    SleepSeconds(1.0);
    const auto first = game.GameScreenshot("race-e2e-3-results");
    ASSERT_TRUE(first);
    EXPECT_GT(Spread(*first), 40);
    // Every boat that has passed a gate comes in (how many race is drawn).
    const auto allIn = [&] {
        const std::string log = game.Log();
        return Occurrences(log, " finished in ") >= int(Racers(log).size());
    };
    EXPECT_TRUE(WaitUntil(allIn, std::chrono::seconds(180))) << game.Log();
    SleepSeconds(1.0);
    const auto all = game.GameScreenshot("race-e2e-3-results-all");
    ASSERT_TRUE(all);

    // 4. "Exit" (Down, Enter) leaves the race for the profile's centre
    // screen; SIGTERM ends the game cleanly with the save file intact.
    game.Keys("Down Return");
    ASSERT_TRUE(game.WaitForScreen(3, 2)) << game.Log();
    SleepSeconds(1.0);
    game.DisplayScreenshot("race-e2e-4-menu");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_FALSE(world.UserExists("ExceptionLog.txt"));
    TProfilesFile profiles(world.UserPath(), DefaultIntegritySalt);
    EXPECT_EQ(profiles.Load(), TProfilesFile::TLoadResult::Verified);
    EXPECT_EQ(profiles.Root().Profiles().Count(), 1);
}

TEST(RaceEndToEnd, TheGameMenuPausesAQuickRaceSavesItsOptionsOnceTheHelpShowsTheKeysAndTheQuickMenuRetires)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("menus-e2e", /*withProgram*/ true);
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());

    // A new profile and its quick race, past the countdown: the race's time
    // runs in its corner.
    ASSERT_TRUE(game.NewProfilesQuickRace()) << game.Log();
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();
    std::unique_ptr<TImageFileData> previous;
    int moves = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            auto shot = game.DisplayScreenshot("menus-e2e-0-race");
            moves = previous && shot && ShareChanged(*previous, *shot, 60, 24, 200, 56) > 0.01 ? moves + 1 : 0;
            previous = std::move(shot);
            return moves >= 2;
        },
        std::chrono::seconds(120)))
        << "the race's time never ran\n"
        << game.Log();
    const auto profilesFile = [&] {
        return world.UserExists("Game/Profiles.xml") ? world.UserRead("Game/Profiles.xml") : std::string();
    };
    const std::string profiles = profilesFile();
    const int saves = Occurrences(game.Log(), "SaveProfiles (settings only)");

    // 1. Esc: the game menu over the race, which stands still: two shots a
    // second and a half apart show one race time and one scene around it.
    game.Keys("Escape");
    ASSERT_TRUE(game.WaitForDisplay("menus-e2e-1-game-menu", GameMenuShown)) << "no game menu\n" << game.Log();
    const auto paused = game.DisplayScreenshot("menus-e2e-1-game-menu");
    SleepSeconds(1.5);
    const auto still = game.DisplayScreenshot("menus-e2e-2-still");
    ASSERT_TRUE(paused && still);
    EXPECT_GT(Spread(*paused), 40);
    // The race time's corner, and the scene on both sides of the menu (whose
    // focused button's glow turns).
    EXPECT_LT(ShareChanged(*paused, *still, 0, 0, 400, 160), 0.001);
    EXPECT_LT(ShareChanged(*paused, *still, 0, 160, 320, 720), 0.005);
    EXPECT_LT(ShareChanged(*paused, *still, 960, 160, 1280, 720), 0.005);

    // 2. "Race_Options", two down: Left held lowers the effects' volume;
    // nothing is written until the menu is left by "Back" (six down) and
    // "Race_Return", which write the settings once.
    game.Keys("Down Down Return");
    ASSERT_TRUE(game.WaitForDisplay("menus-e2e-3-options", OptionsShown)) << "no options page\n" << game.Log();
    game.Xdotool("keydown Left");
    SleepSeconds(1.5);
    game.Xdotool("keyup Left");
    ASSERT_TRUE(game.DisplayScreenshot("menus-e2e-3-options"));
    EXPECT_EQ(profilesFile(), profiles);
    game.Keys("Down Down Down Down Down Down Return");
    ASSERT_TRUE(game.WaitForDisplay("menus-e2e-3-game-menu", GameMenuShown))
        << "the options page does not give way to the game menu\n"
        << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(WaitUntil([&] { return Occurrences(game.Log(), "SaveProfiles (settings only)") > saves; }))
        << game.Log();
    const std::string written = profilesFile();
    const size_t at = written.find("<SfxVolume>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(std::stod(written.substr(at + 11)), 0.9) << written.substr(at, 40);

    // 3. F1: the keys of the boat's page; Enter on "Exit" closes it. By now
    // the settings would have been written a second time.
    game.Keys("F1");
    const auto help = game.WaitForDisplay("menus-e2e-4-help", HelpShown);
    ASSERT_TRUE(help) << "no help\n" << game.Log();
    EXPECT_GT(ShareChanged(*still, *help, 320, 160, 960, 560), 0.2);
    EXPECT_EQ(Occurrences(game.Log(), "SaveProfiles (settings only)"), saves + 1);
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForDisplay("menus-e2e-4-race", [](const TImageFileData& shot) { return !HelpShown(shot); }))
        << "the help stays\n"
        << game.Log();

    // 4. The quick menu's "Retire" (Q, one up) ends the race in the menu.
    game.Keys("q");
    ASSERT_TRUE(game.WaitForDisplay("menus-e2e-5-quick-menu", QuickMenuShown)) << "no quick menu\n" << game.Log();
    game.Keys("Up Return");
    ASSERT_TRUE(game.WaitForScreen(3, 2)) << game.Log();
    SleepSeconds(1.0);
    game.DisplayScreenshot("menus-e2e-5-menu");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}

TEST(RaceEndToEnd, TheComputerBoatsLeaveTheGridAlongTheirLanesAheadOfAnIdlePlayer)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("opponents-e2e", /*withProgram*/ true);
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());

    ASSERT_TRUE(game.NewProfilesQuickRace()) << game.Log();
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();
    const auto started = Clock::now();

    // The player touches nothing. The course's first gate lies 110 m past
    // the start line: the computer boats leave the grid along their lanes
    // and pass it. One that starts behind the idle boat on its lane runs
    // into it and takes some seconds longer.
    std::this_thread::sleep_until(started + std::chrono::seconds(12));
    ASSERT_TRUE(game.GameScreenshot("opponents-e2e-1-leaving"));
    const std::string name = PlayerName(world);
    ASSERT_FALSE(name.empty());
    const auto othersAhead = [&] {
        std::set<std::string> ahead = Racers(game.Log());
        ahead.erase(name);
        return ahead.size();
    };
    EXPECT_TRUE(WaitUntil([&] { return othersAhead() >= 3; }, std::chrono::seconds(40))) << game.Log();
    ASSERT_TRUE(game.GameScreenshot("opponents-e2e-2-ahead"));
    // A computer boat that starts behind the idle one on its lane runs into
    // it and may push it through the first gate (the drivers move out to
    // pass computer boats only); by itself the idle boat passes none.
    EXPECT_LE(Occurrences(game.Log(), "GameSession: " + name + " passed checkpoint "), 1)
        << "the idle player passed gates";

    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_FALSE(world.UserExists("ExceptionLog.txt"));
}
