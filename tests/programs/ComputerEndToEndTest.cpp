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
// Photo mode's hint line across the bottom, which the ride's frame does not
// have.
bool PhotoFrameShown(const TImageFileData& shot)
{
    int light = 0;
    for (int y = 640; y < 665; ++y)
        for (int x = 400; x < 900; ++x) {
            const TScreenRgb c = ScreenPixel(shot, x, y);
            if (c.R > 216 && c.G > 216 && c.B > 190) ++light;
        }
    return light > 300;
}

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
    // A new profile's career from the menu; out of the home menu at the
    // hotel on the garage's boat, the ride runs without a target.
    ASSERT_TRUE(game.NewProfilesCareer()) << game.Log();
    ASSERT_TRUE(game.RideFromTheHomeMenu()) << game.Log();
    const auto ride = game.GameScreenshot("computer-e2e-1-ride");
    ASSERT_NE(ride, nullptr);
    const int arrowBefore = Count(*ride, -100, 0, 740, 480, IsArrow);

    // The computer opens on the mail: its icon lit, the tutorial unread.
    const auto computerShown = [](const TImageFileData& shot) {
        return Count(shot, 0, 100, 640, 380, IsPanel) > 20000;
    };
    game.Keys("c");
    const auto mail = game.WaitForGameScreenshot("computer-e2e-2-mail", computerShown);
    ASSERT_NE(mail, nullptr) << "no computer";
    EXPECT_GT(Count(*mail, 286, 26, 362, 42, IsGold), 200) << "the mail's icon";
    EXPECT_LT(Count(*mail, 70, 26, 146, 42, IsGold), 50) << "the map's icon";
    EXPECT_GT(Count(*mail, 500, 76, 584, 94, IsUnread), 20) << "\"Unread\"";

    // Left twice to the map, up into it, the next location, Enter: the
    // computer closes and the arrow points the way.
    game.Keys("Left Left Up Right Return");
    const auto closed = [](const TImageFileData& shot) { return Count(shot, 0, 100, 640, 380, IsPanel) < 2000; };
    ASSERT_TRUE(game.WaitForGameScreenshot("computer-e2e-3-closed", closed)) << "the computer stays";
    // The jukebox's panel of a track that has just begun may hide the arrow
    // for a while.
    const auto target = game.WaitForGameScreenshot("computer-e2e-3-target", [&](const TImageFileData& shot) {
        return closed(shot) && Count(shot, -100, 0, 740, 480, IsArrow) > arrowBefore + 100;
    });
    EXPECT_TRUE(target) << "no arrow on the HUD";

    // A photo in photo mode: its picture and thumbnail in the album folder.
    game.Keys("p");
    ASSERT_TRUE(game.WaitForDisplay("computer-e2e-3-photo-mode", PhotoFrameShown)) << "no photo frame";
    game.Keys("space");
    ASSERT_TRUE(WaitUntil([&] { return AlbumFiles(world).size() == 2; }, std::chrono::seconds(30))) << game.Log();
    game.Keys("Escape");
    ASSERT_TRUE(game.WaitForDisplay("computer-e2e-3-back", [](const TImageFileData& shot) {
        return !PhotoFrameShown(shot);
    })) << "the photo frame stays";

    // The album shows it.
    game.Keys("c");
    game.Keys("Right Right Right Right");
    const auto album = game.WaitForGameScreenshot(
        "computer-e2e-4-album", [](const TImageFileData& shot) { return Count(shot, 502, 26, 578, 42, IsGold) > 200; });
    ASSERT_NE(album, nullptr) << "the album's icon never lit";
    EXPECT_GT(Count(*album, 56, 76, 312, 268, IsBlue), 2000) << "the photo of the bay";

    // Up into the album, up to "Delete", Enter: the empty album's picture.
    game.Keys("Up Up Return");
    const auto deleted = game.WaitForGameScreenshot("computer-e2e-5-deleted", [](const TImageFileData& shot) {
        return Count(shot, 56, 76, 312, 268, IsBlue) < 500;
    });
    ASSERT_NE(deleted, nullptr) << "the photo stays on the album's page";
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
