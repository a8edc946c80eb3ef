// End to end: a new profile's career started from the menu of the built Run
// on a virtual X server; the loading screen captured from the display shows
// the first hint, the first popularity star shrunk to a tenth, the first
// rank and the character's picture in one photo frame, and the island loads.
// A save signed by the tool with three album photos shows their thumbnails
// in the three frames, and with one photo's files gone the career still
// loads and shows the other two. SEAWAY_SAVE_IMAGES=<folder> keeps the
// screenshots.
#include "core/ImageFileData.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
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

// Whether the photo frame at x (layout units, from y 120) is drawn: its
// white border, 4 units wide round the picture.
bool FrameShown(const TImageFileData& shot, float x)
{
    int border = 0, length = 0;
    for (int py = Py(120) + 1; py < Py(124) - 1; ++py)
        for (int px = Px(x + 10); px < Px(x + 110); ++px, ++length)
            if (IsLight(ScreenPixel(shot, px, py))) ++border;
    return border * 2 >= length;
}

const float FrameX[] = {60, 250, 440};

// The display once the loading screen shows a photo frame: the log's line
// comes just before the screen's first frame, which a busy machine draws
// a moment later.
std::unique_ptr<TImageFileData> LoadingScreenShot(const TRunOnXvfb& game, const std::string& name)
{
    std::unique_ptr<TImageFileData> shot;
    for (int attempt = 0; attempt < 40; ++attempt) {
        shot = game.DisplayScreenshot(name);
        for (const float x : FrameX)
            if (FrameShown(*shot, x)) return shot;
        SleepSeconds(0.1);
    }
    return shot;
}

// The album photos of tools/MakeSaveFile by the hue of their skies, which
// fill the upper part of each picture: 1 orange, 2 blue, 3 green.
int PhotoOfSky(const TScreenRgb& c)
{
    if (c.R > c.G + 40 && c.R > c.B + 80) return 1;
    if (c.B > c.R + 50 && c.B > c.G + 20) return 2;
    if (c.G > c.R + 25 && c.G > c.B + 40) return 3;
    return 0;
}

// The photo whose thumbnail fills the sky of the frame at x (layout units,
// see FrameShown), 0 for none: an empty frame is not drawn, and the
// loading picture's own sky shows there.
int PhotoInFrame(const TImageFileData& shot, float x)
{
    if (!FrameShown(shot, x)) return 0;
    std::array<int, 4> votes{};
    int area = 0;
    for (int py = Py(130); py < Py(160); ++py)
        for (int px = Px(x + 10); px < Px(x + 110); ++px, ++area)
            ++votes[static_cast<size_t>(PhotoOfSky(ScreenPixel(shot, px, py)))];
    for (int photo = 1; photo <= 3; ++photo)
        if (votes[static_cast<size_t>(photo)] * 2 > area) return photo;
    return 0;
}

// One start of the game on the saved profile: its career from the menu, the
// photos that the loading screen shows (one entry per frame, 0 for an empty
// one), whether the island then loaded (when asked to wait for it; else the
// game is ended while loading) and the game ended cleanly.
struct TCareerStart {
    std::array<int, 3> Frames{};
    bool Loaded = false;
    bool Ended = false;
    std::string Log;
};

TCareerStart StartSavedCareer(TDemoWorldCopy& world, const TTestDisplay& screen, const std::string& shotName,
                              bool waitForLoad)
{
    // The last start's log must not answer for this one.
    std::filesystem::remove(world.UserPath() + "Log.txt");
    TCareerStart result;
    TRunOnXvfb game(world, screen.Display);
    // The logo, the profiles with the saved one focused, its centre, single
    // player and the career's start (one destination is open).
    const bool menu = game.Start() && game.WaitForLog("Engine: Run") && (game.Keys("space"), game.WaitForScreen(1)) &&
                      (game.Keys("Return"), game.WaitForScreen(3)) && (game.Keys("Return"), game.WaitForScreen(4)) &&
                      (game.Keys("Return"), game.WaitForScreen(5));
    if (menu) {
        game.Keys("Return");
        if (game.WaitForLog("GameManager: Loading session")) {
            const auto shot = LoadingScreenShot(game, shotName);
            for (size_t i = 0; i < 3; ++i) result.Frames[i] = PhotoInFrame(*shot, FrameX[i]);
            result.Loaded = !waitForLoad || game.WaitForLog("GameSession: Starting");
        }
    }
    result.Log = game.Log();
    game.Signal(SIGTERM);
    result.Ended = game.WaitForExit() == 0;
    return result;
}

std::set<int> Shown(const TCareerStart& start)
{
    std::set<int> photos;
    for (const int photo : start.Frames)
        if (photo != 0) photos.insert(photo);
    return photos;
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
        const auto shot = LoadingScreenShot(game, "career-e2e-loading");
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
        for (const float x : FrameX)
            if (Count(*shot, Px(x + 50), Py(150), Px(x + 70), Py(175), IsSkin) > 40) ++faces;
        EXPECT_EQ(faces, 1);
    }
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting")) << game.Log();
    EXPECT_NE(game.Log().find("Island"), std::string::npos);
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}

TEST(TCareerEndToEnd, ASavedAlbumsThumbnailsShowAndAPhotoWhoseFilesAreGoneIsPassedOver)
{
    const TTestDisplay screen("1280x720x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy world("career-album-e2e", /*withProgram*/ true);
    // The save as the game writes it, signed, its profile holding three
    // photos whose pictures and thumbnails are in the player's album folder.
    const std::string album = world.UserPath() + "Game/Album";
    const std::string command = std::string(SEAWAY_BINARY_DIR) + "/tools/MakeSaveFile '" +
                                world.Path("Data/NewProfile.xml") + "' '" + world.UserPath() +
                                "Game/Profiles.xml' --album '" + album + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const char* file : {"p_player_1_th.jpg", "p_player_2_th.jpg", "p_player_3_th.jpg"})
        ASSERT_TRUE(world.UserExists(std::string("Game/Album/") + file)) << file;

    // Each frame tries three photos at random and may stay empty, and a
    // frame moved to the first place among its siblings is drawn behind the
    // background, so the career is started again until all three
    // thumbnails came up; every start shows only the album's photos, none
    // twice. The first start
    // waits for the island to load, the later ones end at the picture.
    bool all = false;
    for (int attempt = 1; attempt <= 8 && !all; ++attempt) {
        SCOPED_TRACE("start " + std::to_string(attempt));
        const TCareerStart start =
            StartSavedCareer(world, screen, "career-album-" + std::to_string(attempt), attempt == 1);
        ASSERT_TRUE(start.Loaded) << start.Log;
        EXPECT_TRUE(start.Ended);
        EXPECT_EQ(Shown(start).size(), size_t(3 - std::count(start.Frames.begin(), start.Frames.end(), 0)));
        all = Shown(start) == std::set<int>{1, 2, 3};
    }
    EXPECT_TRUE(all) << "three thumbnails in eight starts";

    // The launcher or the player removed the second photo's files: the
    // career still loads, and shows the other two, never the missing one.
    std::filesystem::remove(album + "/p_player_2.jpg");
    std::filesystem::remove(album + "/p_player_2_th.jpg");
    bool both = false;
    for (int attempt = 1; attempt <= 8 && !both; ++attempt) {
        SCOPED_TRACE("start without the second photo " + std::to_string(attempt));
        const TCareerStart start =
            StartSavedCareer(world, screen, "career-album-gone-" + std::to_string(attempt), attempt == 1);
        ASSERT_TRUE(start.Loaded) << start.Log;
        EXPECT_TRUE(start.Ended);
        EXPECT_EQ(Shown(start).count(2), 0u);
        both = Shown(start) == std::set<int>{1, 3};
    }
    EXPECT_TRUE(both) << "the two thumbnails left in eight starts";
}
