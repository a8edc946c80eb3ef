// End to end: the built Run on a virtual X server of the test's own, driven
// with keys sent by xdotool: a new profile, a quick race, the camera key
// through the boat cameras, photo mode behind its frame, a photo, and back.
// Checked on screenshots of the display (ImageMagick's import), in the album
// folder and in the save file. SEAWAY_SAVE_IMAGES=<folder> keeps the
// screenshots and the photo.
#include "core/ImageFileData.h"
#include "flow/SaveFile.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"
#include "flow/SaveFileRecords.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

bool IsLight(const TScreenRgb& c) { return c.R > 216 && c.G > 216 && c.B > 190; }
// The dark blue of the HUD's panels.
bool IsPanel(const TScreenRgb& c) { return c.B > c.R + 25 && c.B > 40 && c.R < 90; }

// Neither the sea nor the sky: the boat, its driver or the shore.
bool IsSolid(const TScreenRgb& c) { return c.B < c.R + 25; }

int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, bool (*test)(const TScreenRgb&))
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(ScreenPixel(image, x, y))) ++count;
    return count;
}

// The share of pixels that differ clearly between two shots.
double Changed(const TImageFileData& a, const TImageFileData& b)
{
    int changed = 0;
    for (size_t i = 0; i + 2 < a.Pixels.size(); i += 3)
        if (std::abs(int(a.Pixels[i]) - int(b.Pixels[i])) + std::abs(int(a.Pixels[i + 1]) - int(b.Pixels[i + 1])) +
                std::abs(int(a.Pixels[i + 2]) - int(b.Pixels[i + 2])) >
            60)
            ++changed;
    return double(changed) / double(a.Pixels.size() / 3);
}

}  // namespace

TEST(RunCameras, AQuickRaceThroughTheBoatCamerasAndAPhotoIntoTheAlbum)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("run-cameras", /*withProgram*/ true);
    TRunOnXvfb game(world, screen.Display);
    ASSERT_TRUE(game.Start());

    // A new profile, then "Single" and its quick race.
    ASSERT_TRUE(game.NewProfilesQuickRace()) << game.Log();
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240))) << game.Log();

    // The camera key through the boat cameras: behind the boat and beside
    // it the boat fills the middle; aboard, the deck fills the bottom.
    struct TView {
        const char* Name;
        int X0, Y0, X1, Y1;  // where the boat is
    };
    const TView views[] = {
        {"chase", 540, 300, 740, 560}, {"side", 440, 280, 840, 520},        {"bow", 540, 620, 740, 720},
        {"helm", 440, 560, 840, 720},  {"chase-again", 540, 300, 740, 560},
    };
    // Each view is taken once the race shows it: the race's panels in the
    // top corners, the boat where the view has it and, after the key, a
    // picture that has changed (round to the chase again: nearer to the
    // first view than to the helm's).
    std::vector<std::unique_ptr<TImageFileData>> shots;
    for (const TView& view : views) {
        SCOPED_TRACE(view.Name);
        if (!shots.empty()) game.Keys("v");
        const int area = (view.X1 - view.X0) * (view.Y1 - view.Y0);
        const auto shown = [&](const TImageFileData& shot) {
            if (!IsPanel(ScreenPixel(shot, 60, 60)) || !IsPanel(ScreenPixel(shot, 960, 60)) ||
                Count(shot, view.X0, view.Y0, view.X1, view.Y1, IsSolid) <= area / 8)
                return false;
            if (shots.size() == 4) return Changed(*shots.front(), shot) < Changed(*shots[3], shot);
            return shots.empty() || Changed(*shots.back(), shot) > 0.1;
        };
        auto shot = game.WaitForDisplay(std::string("run-cameras-") + view.Name, shown);
        ASSERT_TRUE(shot) << "the view never showed\n" << game.Log();
        shots.push_back(std::move(shot));
    }

    // Photo mode: the race stands still, a photo is taken, and leaving
    // saves it.
    // The photo frame's hint line across the bottom, which the race's frame
    // does not have.
    EXPECT_LT(Count(*shots.back(), 400, 640, 900, 665, IsLight), 150);
    game.Keys("p");
    ASSERT_TRUE(game.WaitForDisplay("run-cameras-photo-mode", [](const TImageFileData& shot) {
        return Count(shot, 400, 640, 900, 665, IsLight) > 300;
    })) << "no photo frame";
    const auto frame = game.DisplayScreenshot("run-cameras-photo-mode");
    EXPECT_LT(Changed(*frame, *game.DisplayScreenshot("run-cameras-photo-still")), 0.001);
    // The photo's two files are written at once; leaving writes the album.
    game.Keys("space");
    ASSERT_TRUE(WaitUntil([&] {
        std::error_code error;
        int files = 0;
        for (const auto& entry : std::filesystem::directory_iterator(world.UserPath() + "Game/Album", error))
            if (entry.path().filename().string().rfind("p_", 0) == 0) ++files;
        return files == 2;
    })) << "no photo";
    game.Keys("Escape");
    TAlbumRecord album;
    ASSERT_TRUE(WaitUntil([&] {
        TProfilesFile file(world.UserPath(), DefaultIntegritySalt);
        if (file.Load() != TProfilesFile::TLoadResult::Verified || file.Root().Profiles().Count() != 1) return false;
        album = ReadAlbumRecord(file.Root().Profiles().Item(0).Album());
        return album.LastId == 1;
    })) << game.Log();
    EXPECT_TRUE(IsSafeAlbumSignature(album.Signature)) << album.Signature;
    ASSERT_EQ(1u, album.Photos.size());
    EXPECT_TRUE(world.UserExists("Game/Album/" + PhotoFileName(album.Signature, 1, false)));
    EXPECT_TRUE(world.UserExists("Game/Album/" + PhotoFileName(album.Signature, 1, true)));
    if (const std::string look = PictureFileName("run-cameras-photo.jpg"); !look.empty())
        ShellOutput("cp " + world.UserPath() + "Game/Album/" + PhotoFileName(album.Signature, 1, false) + " " + look);

    // Back in the race: the session's keys work again.
    game.Keys("Escape");
    ASSERT_TRUE(game.WaitForDisplay("run-cameras-game-menu", GameMenuShown)) << "no game menu";
    game.Keys("Down Down Down Return");  // "Race_Exit"
    ASSERT_TRUE(game.WaitForLog("MainMenu: Screen 3\n", 2)) << game.Log();
}
