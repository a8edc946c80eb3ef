// End to end: the built Run on a virtual X server of the test's own, driven
// with keys sent by xdotool as a player types them, checked on screenshots
// of the whole display (ImageMagick's import), in its save file and its log.
// SEAWAY_SAVE_IMAGES=<folder> keeps the screenshots.
#include "core/ImageFileData.h"
#include "flow/SaveFile.h"
#include "flow/SaveFileDocument.h"
#include "flow/SaveFileRecords.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace fs = std::filesystem;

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

bool IsGold(const TScreenRgb& c) { return c.R > 190 && c.G > 120 && c.B < 140 && c.R > c.B + 80; }
bool IsNavy(const TScreenRgb& c) { return c.B > c.R + 25 && c.B > 40 && c.R < 90; }
bool IsLight(const TScreenRgb& c) { return c.R > 200 && c.G > 200 && c.B > 180; }
// The shirt of character 2's portrait.
bool IsShirtBlue(const TScreenRgb& c) { return c.B > c.R + 80 && c.B > 150; }

// On the 1280 x 720 display a layout unit is 1.5 pixels and the 640-unit
// layout starts 160 pixels from the left.
int Px(float units) { return int(160 + units * 1.5f); }
int Py(float units) { return int(units * 1.5f); }

// The first of a menu screen's column of buttons (or slots) at x focused
// (gold), the ones below it navy.
std::function<bool(const TImageFileData&)> FirstButtonFocused(float x)
{
    const float spacing = x < 200 ? 46 : 47;
    return [=](const TImageFileData& shot) {
        if (!IsGold(ScreenPixel(shot, Px(x), Py(145)))) return false;
        for (int button = 1; button < 6; ++button)
            if (!IsNavy(ScreenPixel(shot, Px(x), Py(145 + float(button) * spacing)))) return false;
        return true;
    };
}

// The race's dark panels of time and lap in the top corners.
bool RacePanelsShown(const TImageFileData& shot)
{
    return IsNavy(ScreenPixel(shot, 60, 60)) && IsNavy(ScreenPixel(shot, 960, 60));
}

TSettingsRecord SavedSettings(const TDemoWorldCopy& world, int profile)
{
    TProfilesFile file(world.UserPath(), DefaultIntegritySalt);
    EXPECT_EQ(file.Load(), TProfilesFile::TLoadResult::Verified);
    return ReadSettingsRecord(file.Root().Profiles().Item(profile).Settings());
}

}  // namespace

TEST(TMainMenuEndToEnd, AProfileTheOptionsTheCreditsAndTheExitWithTheKeyboard)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    const std::string& display = screen.Display;
    TDemoWorldCopy world("menu-e2e", /*withProgram*/ true);
    TRunOnXvfb game(world, display);
    ASSERT_TRUE(game.Start());

    // 1. The first logo zooms in the middle of the dark sea; a key skips
    // the intro to the profile screen with six empty slots.
    ASSERT_TRUE(game.WaitForLog("Engine: Run")) << game.Log();
    {
        const auto shot = game.WaitForDisplay("menu-e2e-1-logo", [](const TImageFileData& shot) {
            return Count(shot, 490, 210, 790, 510, IsGold) > 2000;
        });
        ASSERT_TRUE(shot) << "no logo\n" << game.Log();
        EXPECT_EQ(Count(*shot, 0, 0, 300, 200, IsGold), 0);
    }
    EXPECT_EQ(game.Log().find("MainMenu: Shown"), std::string::npos);
    game.Keys("space");
    ASSERT_TRUE(game.WaitForScreen(1)) << game.Log();
    {
        // Once the fade from Blank has shown the slots.
        const auto shot = game.WaitForDisplay("menu-e2e-1-profiles", FirstButtonFocused(100));
        ASSERT_TRUE(shot) << "no profile slots\n" << game.Log();
        // The first slot focused (gold), the five below it navy.
        EXPECT_TRUE(IsGold(ScreenPixel(*shot, Px(100), Py(145)))) << "slot 1";
        for (int slot = 1; slot < 6; ++slot)
            EXPECT_TRUE(IsNavy(ScreenPixel(*shot, Px(100), Py(145 + slot * 46)))) << "slot " << slot + 1;
        // The empty slot's grey silhouette: no shirt colour in the portrait.
        EXPECT_LT(Count(*shot, Px(400), Py(250), Px(540), Py(285), IsShirtBlue), 50);
    }

    // 2. A new profile: the second character, typed over as "Marina".
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(2)) << game.Log();
    game.Keys("Right Down");
    game.Keys("BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace");
    game.Type("Marina");
    game.Keys("Down");
    game.DisplayScreenshot("menu-e2e-2-new-profile");
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(3)) << game.Log();
    {
        TProfilesFile file(world.UserPath(), DefaultIntegritySalt);
        ASSERT_EQ(file.Load(), TProfilesFile::TLoadResult::Verified);
        ASSERT_EQ(file.Root().Profiles().Count(), 1);
        EXPECT_EQ(file.Root().Profiles().Item(0).PlayerName(), "Marina");
        EXPECT_EQ(file.Root().Profiles().Item(0).Character(), 2);
    }
    {
        const auto shot = game.WaitForDisplay("menu-e2e-2-centre", FirstButtonFocused(240));
        ASSERT_TRUE(shot) << "no centre screen\n" << game.Log();
        // The six buttons of the centre screen, "Single" focused.
        EXPECT_TRUE(IsGold(ScreenPixel(*shot, Px(240), Py(145))));
        for (int button = 1; button < 6; ++button)
            EXPECT_TRUE(IsNavy(ScreenPixel(*shot, Px(240), Py(145 + button * 47)))) << button;
        // The profile's caption at the top right.
        EXPECT_GT(Count(*shot, 1000, 10, 1270, 40, IsLight), 100);
    }

    // 3. A quick race from "Single": the loading screen, the race; Q opens
    // the quick menu on "Resume", Up goes to "Retire" and Enter leaves the
    // race for the centre screen.
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(4)) << game.Log();
    game.Keys("Down Return");
    ASSERT_TRUE(game.WaitForLog("GameManager: Loading session")) << game.Log();
    game.DisplayScreenshot("menu-e2e-3-loading");
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();
    // No menu: neither its gilt title nor its buttons; the race's panels
    // instead.
    ASSERT_TRUE(game.WaitForDisplay("menu-e2e-3-race",
                                    [](const TImageFileData& shot) {
                                        return Count(shot, Px(200), Py(40), Px(440), Py(90), IsGold) < 50 &&
                                               !IsGold(ScreenPixel(shot, Px(240), Py(145))) && RacePanelsShown(shot);
                                    }))
        << "the menu stays over the race\n"
        << game.Log();
    game.Keys("q");
    ASSERT_TRUE(game.WaitForDisplay("menu-e2e-3-quick-menu", QuickMenuShown)) << "no quick menu\n" << game.Log();
    game.Keys("Up Return");
    ASSERT_TRUE(game.WaitForScreen(3, 2)) << game.Log();
    EXPECT_TRUE(game.WaitForDisplay("menu-e2e-3-back", FirstButtonFocused(240))) << "no centre screen";

    // 4. Options: Left held lowers the music, Right held raises it again;
    // leaving saves the settings each time.
    game.Keys("Down Down Down Return");
    ASSERT_TRUE(game.WaitForScreen(16)) << game.Log();
    game.Keys("Down");
    game.Hold("Left", 1.2);
    game.Keys("Escape");
    ASSERT_TRUE(game.WaitForScreen(3, 3)) << game.Log();
    const float lowered = SavedSettings(world, 0).MusicVolume;
    EXPECT_LT(lowered, 0.9f);
    game.Keys("Down Down Down Return");
    ASSERT_TRUE(game.WaitForScreen(16, 2)) << game.Log();
    game.Keys("Down");
    game.Hold("Right", 0.6);
    game.DisplayScreenshot("menu-e2e-4-options");
    game.Keys("Escape");
    ASSERT_TRUE(game.WaitForScreen(3, 4)) << game.Log();
    EXPECT_GT(SavedSettings(world, 0).MusicVolume, lowered + 0.1f);

    // 5. The credits roll up and the centre screen comes back by itself.
    game.Keys("Down Down Down Down Return");
    ASSERT_TRUE(game.WaitForScreen(17)) << game.Log();
    EXPECT_TRUE(game.WaitForDisplay("menu-e2e-5-credits", [](const TImageFileData& shot) {
        return Count(shot, Px(130), Py(90), Px(510), Py(350), IsLight) > 200;
    })) << "no credits rolling up";
    ASSERT_TRUE(game.WaitForScreen(3, 5, std::chrono::seconds(120))) << game.Log();

    // Exit: the question, Yes, a partial save and exit code 0.
    const int savesBefore = Occurrences(game.Log(), "SaveProfiles (settings only)");
    ASSERT_TRUE(game.WaitForDisplay("menu-e2e-6-centre", FirstButtonFocused(240))) << "no centre screen";
    game.Keys("Down Down Down Down Down");
    const auto exitFocused = game.WaitForDisplay("menu-e2e-6-exit", [](const TImageFileData& shot) {
        return !IsGold(ScreenPixel(shot, Px(240), Py(145))) && IsGold(ScreenPixel(shot, Px(240), Py(145 + 5 * 47)));
    });
    ASSERT_TRUE(exitFocused) << "\"Exit\" never focused";
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForDisplay("menu-e2e-6-exit-question", [&](const TImageFileData& shot) {
        return ShareChanged(*exitFocused, shot, 370, 220, 910, 500) > 0.2;
    })) << "no question";
    game.Keys("Return");
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_EQ(Occurrences(game.Log(), "SaveProfiles (settings only)"), savesBefore + 1);
    EXPECT_FALSE(world.UserExists("ExceptionLog.txt"));

    // 6. The next start's profile screen has Marina in slot 1 (her
    // portrait); Enter, "Single", "Continue" and "Start" lead into the
    // career's free ride.
    fs::remove(world.UserPath() + "Log.txt");  // each start writes its own
    TRunOnXvfb again(world, display);
    ASSERT_TRUE(again.Start());
    ASSERT_TRUE(again.PastTheIntro()) << again.Log();
    {
        const auto shot = again.WaitForDisplay("menu-e2e-6-next-start", FirstButtonFocused(100));
        ASSERT_TRUE(shot) << "no profile slots\n" << again.Log();
        // Character 2's blue shirt in the portrait.
        EXPECT_GT(Count(*shot, Px(400), Py(250), Px(540), Py(285), IsShirtBlue), 300);
    }
    again.Keys("Return");
    ASSERT_TRUE(again.WaitForScreen(3)) << again.Log();
    again.Keys("Return");
    ASSERT_TRUE(again.WaitForScreen(4)) << again.Log();
    again.Keys("Return");  // one destination: the career's start
    ASSERT_TRUE(again.WaitForScreen(5)) << again.Log();
    again.Keys("Return");
    ASSERT_TRUE(again.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << again.Log();
    // The home menu at the hotel: its first-time note acknowledged, then the
    // garage's boat taken.
    ASSERT_TRUE(again.RideFromTheHomeMenu()) << again.Log();
    {
        const auto shot = again.DisplayScreenshot("menu-e2e-6-free-ride");
        // The title's upper part only: the boat waits by the port, whose hint
        // card's gilt caption sits just below it.
        EXPECT_LT(Count(*shot, Px(200), Py(40), Px(440), Py(75), IsGold), 50);
    }
    // Leaving the free ride by the game menu's "Ride_Exit", three down, and
    // "Yes" to the question for the unsaved career; then the game, from the
    // centre screen.
    again.Keys("Escape");
    const auto rideMenu = again.WaitForDisplay("menu-e2e-6-ride-menu", GameMenuShown);
    ASSERT_TRUE(rideMenu) << "no game menu\n" << again.Log();
    again.Keys("Down Down Down Return");
    ASSERT_TRUE(again.WaitForDisplay("menu-e2e-6-ride-question", [&](const TImageFileData& shot) {
        return !GameMenuShown(shot) && ShareChanged(*rideMenu, shot, 370, 220, 910, 500) > 0.2;
    })) << "no question";
    again.Keys("Return");
    ASSERT_TRUE(again.WaitForScreen(3, 2)) << again.Log();
    const auto centre = again.WaitForDisplay("menu-e2e-6-back", FirstButtonFocused(240));
    ASSERT_TRUE(centre) << "no centre screen";
    again.Keys("Escape");
    ASSERT_TRUE(again.WaitForDisplay("menu-e2e-6-quit", [&](const TImageFileData& shot) {
        return ShareChanged(*centre, shot, 370, 220, 910, 500) > 0.2;
    })) << "no question";
    again.Keys("Return");
    EXPECT_EQ(again.WaitForExit(), 0);
}
