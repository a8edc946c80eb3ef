// End to end: the in-game computer of a new career's free ride in the built
// Run on a virtual X server, driven by keys: C opens it on the mail with the
// start tutorial unread; the map takes a location as target, the computer
// closes and the HUD's arrow shows; a photo taken in photo mode is in the
// album, and deleting it there removes its two files and, once the album is
// left, its entry from Profiles.xml. SEAWAY_SAVE_IMAGES=<folder> keeps the
// screenshots.
#include "core/ImageFileData.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// On the 1280 x 720 display a layout unit is 1.5 pixels and the 640-unit
// layout starts 160 pixels from the left.
int Px(float units) { return int(160 + units * 1.5f); }
int Py(float units) { return int(units * 1.5f); }

template <class TTest>
int Count(const TImageFileData& image, float x0, float y0, float x1, float y1, TTest test)
{
    int count = 0;
    for (int y = Py(y0); y < Py(y1); ++y)
        for (int x = Px(x0); x < Px(x1); ++x)
            if (test(ScreenPixel(image, x, y))) ++count;
    return count;
}

// The focused icon's frame, the arrow's skin, the mail's "Unread" label,
// the computer's light panels, a picture of the sea.
bool IsGold(const TScreenRgb& c) { return c.R > 190 && c.G > 120 && c.G < 210 && c.B < 110; }
bool IsArrow(const TScreenRgb& c) { return c.R > 190 && c.G > 60 && c.G < 160 && c.B < 80; }
bool IsUnread(const TScreenRgb& c) { return c.R > 180 && c.G > 90 && c.G < 170 && c.B < 120 && c.R > c.B + 80; }
bool IsPanel(const TScreenRgb& c)
{
    return c.R > 200 && c.R < 232 && c.G > 205 && c.G < 236 && c.B > 210 && c.B < 240 && std::abs(c.R - c.G) < 12 &&
           std::abs(c.G - c.B) < 12;
}
bool IsBlue(const TScreenRgb& c) { return c.B > c.R + 40 && c.B > 90; }

std::vector<std::string> AlbumFiles(const TDemoWorldCopy& world)
{
    std::vector<std::string> files;
    const std::filesystem::path folder = world.UserPath() + "Game/Album";
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().filename().string().rfind("p_", 0) == 0) files.push_back(entry.path().string());
    return files;
}

}  // namespace

TEST(TComputerEndToEnd, MailNavigationAndAlbumThroughTheKeys)
{
    TTestDisplay display("1280x720x24");
    if (!display.Missing().empty()) GTEST_SKIP() << display.Missing();
    TDemoWorldCopy world("computer-e2e", /*withProgram*/ true);
    TRunOnXvfb game(world, display.Display);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.WaitForLog("Engine: Run")) << game.Log();
    // A new profile's career from the menu.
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
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(180))) << game.Log();
    // The home menu at the hotel: its first-time note, then the garage's
    // boat; the ride runs without a target.
    SleepSeconds(2);
    game.Keys("Return");
    SleepSeconds(0.5);
    game.Keys("Return");
    SleepSeconds(1.5);
    const auto ride = game.GameScreenshot("computer-e2e-1-ride");
    ASSERT_NE(ride, nullptr);
    const int arrowBefore = Count(*ride, -100, 0, 740, 480, IsArrow);

    // The computer opens on the mail: its icon lit, the tutorial unread.
    game.Keys("c");
    const auto mail = game.GameScreenshot("computer-e2e-2-mail");
    ASSERT_NE(mail, nullptr);
    EXPECT_GT(Count(*mail, 286, 26, 362, 42, IsGold), 200) << "the mail's icon";
    EXPECT_LT(Count(*mail, 70, 26, 146, 42, IsGold), 50) << "the map's icon";
    EXPECT_GT(Count(*mail, 0, 100, 640, 380, IsPanel), 20000) << "the application's panel";
    EXPECT_GT(Count(*mail, 500, 76, 584, 94, IsUnread), 20) << "\"Unread\"";

    // Left twice to the map, up into it, the next location, Enter: the
    // computer closes and the arrow points the way.
    game.Keys("Left Left Up Right Return");
    SleepSeconds(1);
    const auto target = game.GameScreenshot("computer-e2e-3-target");
    ASSERT_NE(target, nullptr);
    EXPECT_LT(Count(*target, 0, 100, 640, 380, IsPanel), 2000) << "the computer has closed";
    EXPECT_GT(Count(*target, -100, 0, 740, 480, IsArrow), arrowBefore + 100) << "the HUD's arrow";

    // A photo in photo mode: its picture and thumbnail in the album folder.
    game.Keys("p");
    SleepSeconds(1);
    game.Keys("space");
    ASSERT_TRUE(WaitUntil([&] { return AlbumFiles(world).size() == 2; }, std::chrono::seconds(30))) << game.Log();
    game.Keys("Escape");
    SleepSeconds(1);

    // The album shows it.
    game.Keys("c");
    game.Keys("Right Right Right Right");
    const auto album = game.GameScreenshot("computer-e2e-4-album");
    ASSERT_NE(album, nullptr);
    EXPECT_GT(Count(*album, 502, 26, 578, 42, IsGold), 200) << "the album's icon";
    EXPECT_GT(Count(*album, 56, 76, 312, 268, IsBlue), 2000) << "the photo of the bay";

    // Up into the album, up to "Delete", Enter: the empty album's picture.
    game.Keys("Up Up Return");
    const auto deleted = game.GameScreenshot("computer-e2e-5-deleted");
    ASSERT_NE(deleted, nullptr);
    EXPECT_LT(Count(*deleted, 56, 76, 312, 268, IsBlue), 500) << "the empty album's picture";
    EXPECT_EQ(AlbumFiles(world).size(), 2u) << "the files go when the album is left";

    // Leaving the computer purges the album and saves the profile.
    game.Keys("c");
    EXPECT_TRUE(WaitUntil([&] { return AlbumFiles(world).empty(); }, std::chrono::seconds(20))) << game.Log();
    EXPECT_TRUE(WaitUntil(
        [&] {
            const std::string profiles = world.UserRead("Game/Profiles.xml");
            return !profiles.empty() && profiles.find("<Photo") == std::string::npos;
        },
        std::chrono::seconds(20)));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}
