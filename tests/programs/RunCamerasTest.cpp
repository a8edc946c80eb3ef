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
#include "support/Xvfb.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

std::string Output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        ::pclose(pipe);
    }
    return text;
}

bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(60))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void Sleep(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000))); }

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The game on the display, with the keys, screenshots and log of a player.
class TGameOnDisplay {
public:
    TGameOnDisplay(TDemoWorldCopy& world, const std::string& display) : World(world), Display(display) {}
    ~TGameOnDisplay()
    {
        if (Pid <= 0) return;
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
    }
    TGameOnDisplay(const TGameOnDisplay&) = delete;
    TGameOnDisplay& operator=(const TGameOnDisplay&) = delete;

    void Start()
    {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name == "SDL_VIDEODRIVER" || name == "ALSOFT_DRIVERS" || name == "SDL_AUDIODRIVER" || name == "DISPLAY")
                continue;
            variables.push_back(text);
        }
        variables.insert(variables.end(), {"SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "DISPLAY=" + Display});
        std::vector<char*> environment;
        for (std::string& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);
        std::string program = World.Path("Run");
        char* arguments[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, World.RootPath().c_str());
        ASSERT_EQ(0, ::posix_spawn(&Pid, program.c_str(), &actions, nullptr, arguments, environment.data()));
        posix_spawn_file_actions_destroy(&actions);
    }

    // Without a window manager the game's window can lose the focus (as it
    // does while a session loads): the keys go to it after a focus.
    void Keys(const std::string& keys) const
    {
        Output("DISPLAY=" + Display + " xdotool search --name '^Seaway$' windowfocus --sync 2>/dev/null");
        Output("DISPLAY=" + Display + " xdotool key --delay 120 " + keys);
        Sleep(0.3);
    }

    std::string Log() const { return World.UserExists("Log.txt") ? World.Log() : std::string(); }
    bool WaitForLog(const std::string& line, int count = 1) const
    {
        return WaitFor([&] { return Occurrences(Log(), line) >= count; });
    }
    bool WaitForScreen(int screen) const { return WaitForLog("MainMenu: Screen " + std::to_string(screen) + "\n"); }

    // The display now; kept as <name>.png where SEAWAY_SAVE_IMAGES says.
    std::unique_ptr<TImageFileData> Screenshot(const std::string& name) const
    {
        const std::string shot = World.Path(name + ".bmp");
        Output("import -display " + Display + " -window root -type TrueColor BMP3:" + shot + " 2>/dev/null");
        if (const std::string look = PictureFileName(name + ".png"); !look.empty())
            Output("convert " + shot + " " + look + " 2>/dev/null");
        return LoadImageFile(shot);
    }

    TDemoWorldCopy& World;
    const std::string Display;
    pid_t Pid = 0;
};

struct TRgb {
    int R, G, B;
};

// y counted from the top of the bottom-up BGR picture.
TRgb PixelAt(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[(size_t(image.Height - 1 - y) * image.Width + x) * 3];
    return TRgb{p[2], p[1], p[0]};
}

bool IsLight(const TRgb& c) { return c.R > 216 && c.G > 216 && c.B > 190; }

// Neither the sea nor the sky: the boat, its driver or the shore.
bool IsSolid(const TRgb& c) { return c.B < c.R + 25; }

int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, bool (*test)(const TRgb&))
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(PixelAt(image, x, y))) ++count;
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
    if (Output("command -v xdotool").empty() || Output("command -v import").empty())
        GTEST_SKIP() << "no xdotool or ImageMagick here";
    // A server started at the same time by another test may take the same
    // number: such a server stays up until the end, so that the next gets
    // another.
    std::vector<std::unique_ptr<TXvfb>> servers;
    std::string display;
    for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
        servers.push_back(std::make_unique<TXvfb>("1280x720x24"));
        const std::string name = servers.back()->Display;
        if (!name.empty() && Output("DISPLAY=" + name + " xdotool getdisplaygeometry 2>/dev/null") == "1280 720\n")
            display = name;
    }
    if (display.empty()) GTEST_SKIP() << "no Xvfb of 1280 x 720 here";
    TDemoWorldCopy world("run-cameras", /*withProgram*/ true);
    TGameOnDisplay game(world, display);
    game.Start();

    // A new profile, then "Single" and its quick race.
    ASSERT_TRUE(game.WaitForLog("Engine: Run")) << game.Log();
    Sleep(1.5);
    game.Keys("space");
    ASSERT_TRUE(game.WaitForScreen(1)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(2)) << game.Log();
    game.Keys("Down Down");  // the template's name and character
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(3)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(4)) << game.Log();
    game.Keys("Down Return");
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting")) << game.Log();
    Sleep(2.0);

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
    std::vector<std::unique_ptr<TImageFileData>> shots;
    for (const TView& view : views) {
        SCOPED_TRACE(view.Name);
        if (!shots.empty()) {
            game.Keys("v");
            Sleep(1.0);
        }
        shots.push_back(game.Screenshot(std::string("run-cameras-") + view.Name));
        const int area = (view.X1 - view.X0) * (view.Y1 - view.Y0);
        EXPECT_GT(Count(*shots.back(), view.X0, view.Y0, view.X1, view.Y1, IsSolid), area / 8);
        if (shots.size() > 1 && shots.size() < 5) EXPECT_GT(Changed(*shots[shots.size() - 2], *shots.back()), 0.1);
    }
    // Round to the chase again: nearer to the first view than to the helm's.
    EXPECT_LT(Changed(*shots.front(), *shots.back()), Changed(*shots[3], *shots.back()));

    // Photo mode: the race stands still, a photo is taken, and leaving
    // saves it.
    game.Keys("p");
    Sleep(1.0);
    const auto frame = game.Screenshot("run-cameras-photo-mode");
    // The photo frame's hint line across the bottom, which the race's frame
    // does not have.
    EXPECT_GT(Count(*frame, 400, 640, 900, 665, IsLight), 300);
    EXPECT_LT(Count(*shots.back(), 400, 640, 900, 665, IsLight), 150);
    EXPECT_LT(Changed(*frame, *game.Screenshot("run-cameras-photo-still")), 0.001);
    game.Keys("space");
    Sleep(1.0);
    game.Keys("Escape");
    TAlbumRecord album;
    ASSERT_TRUE(WaitFor([&] {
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
        Output("cp " + world.UserPath() + "Game/Album/" + PhotoFileName(album.Signature, 1, false) + " " + look);

    // Back in the race: the session's keys work again.
    game.Keys("Escape");
    Sleep(0.5);
    game.Screenshot("run-cameras-game-menu");
    game.Keys("Down Down Down Return");  // "Race_Exit"
    ASSERT_TRUE(game.WaitForLog("MainMenu: Screen 3\n", 2)) << game.Log();
}
