// End to end: a quick race in the built Run on a virtual X server of the
// test's own (SDL's X11 driver), driven with keys sent by xdotool: a new
// profile, "Single" and its quick race, the loading screen, the boats held on
// the grid through the countdown, Up, Left and Right driving the player's
// boat while the others race, and the game menu's Yes back to the menu. The
// race is seen in the game's own screenshots (F12), the loading screen in the
// display's (ImageMagick's import). SEAWAY_SAVE_IMAGES=<folder> keeps them.
#include "core/ImageFileData.h"
#include "flow/SaveFile.h"
#include "flow/SaveFileDocument.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/Xvfb.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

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
    const auto end = Clock::now() + limit;
    while (!condition()) {
        if (Clock::now() > end) return false;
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
        variables.insert(variables.end(),
                         {"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "DISPLAY=" + Display});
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
    // The exit code, or -1 when it did not end in time.
    int WaitForExit()
    {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(Pid, &status, WNOHANG) == Pid; })) return -1;
        Pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    void Signal(int signal) const { ::kill(Pid, signal); }

    // Without a window manager the game's window can lose the focus (as it
    // does while a session loads): the keys go to it after a focus.
    void Xdotool(const std::string& command) const
    {
        Output("DISPLAY=" + Display + " xdotool search --name '^Seaway$' windowfocus --sync 2>/dev/null");
        Output("DISPLAY=" + Display + " xdotool " + command);
    }
    void Keys(const std::string& keys) const
    {
        Xdotool("key --delay 120 " + keys);
        Sleep(0.3);
    }

    std::string Log() const { return World.UserExists("Log.txt") ? World.Log() : std::string(); }
    bool WaitForLog(const std::string& line, int count = 1) const
    {
        return WaitFor([&] { return Occurrences(Log(), line) >= count; });
    }
    bool WaitForScreen(int screen, int count = 1) const
    {
        return WaitForLog("MainMenu: Screen " + std::to_string(screen) + "\n", count);
    }

    // The game's screenshot key; its picture, kept as <name>.jpg where
    // SEAWAY_SAVE_IMAGES says.
    std::unique_ptr<TImageFileData> GameScreenshot(const std::string& name)
    {
        const std::string shot = World.RootPath() + "Screen" + std::to_string(Shots++) + ".jpg";
        Keys("F12");
        // The file is complete once its size stays put.
        uintmax_t size = 0;
        EXPECT_TRUE(WaitFor(
            [&] {
                std::error_code error;
                const uintmax_t now = fs::file_size(shot, error);
                const bool done = !error && now > 0 && now == size;
                size = error ? 0 : now;
                return done;
            },
            std::chrono::seconds(30)))
            << shot;
        if (const std::string look = PictureFileName(name + ".jpg"); !look.empty())
            fs::copy_file(shot, look, fs::copy_options::overwrite_existing);
        return LoadImageFile(shot);
    }
    // The display now, kept as <name>.png.
    std::unique_ptr<TImageFileData> DisplayScreenshot(const std::string& name) const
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
    int Shots = 0;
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

// The share of pixels in the rectangle that differ clearly between two shots.
double Changed(const TImageFileData& a, const TImageFileData& b, int x0, int y0, int x1, int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TRgb p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++changed;
        }
    return double(changed) / double((x1 - x0) * (y1 - y0));
}
double Changed(const TImageFileData& a, const TImageFileData& b) { return Changed(a, b, 0, 0, a.Width, a.Height); }

// The white of a boat's wake.
bool IsFoam(const TRgb& c) { return c.R > 224 && c.G > 224 && c.B > 224; }

int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, bool (*test)(const TRgb&))
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(PixelAt(image, x, y))) ++count;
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
            lo = std::min(lo, PixelAt(image, x, y).R);
            hi = std::max(hi, PixelAt(image, x, y).R);
        }
    return hi - lo;
}

}  // namespace

TEST(RaceEndToEnd, AQuickRaceFromTheMenuDrivenOffTheGridAndLeftThroughTheGameMenu)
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
    TDemoWorldCopy world("race-e2e", /*withProgram*/ true);
    TGameOnDisplay game(world, display);
    game.Start();

    // 1. A new profile from the template, "Single" and its quick race: the
    // loading screen, then the boats on the grid.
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
    ASSERT_TRUE(game.WaitForLog("GameManager: Loading session")) << game.Log();
    const auto loading = game.DisplayScreenshot("race-e2e-1-loading");
    ASSERT_TRUE(loading);
    EXPECT_GT(Spread(*loading), 40);
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting")) << game.Log();
    const auto started = Clock::now();

    // 2. The countdown holds every boat, Up held among them: no wake
    // anywhere, only the boats rocking on the swell.
    Sleep(0.5);
    const auto grid = game.GameScreenshot("race-e2e-1-grid");
    ASSERT_TRUE(grid);
    EXPECT_GT(Spread(*grid), 40);
    game.Xdotool("keydown Up");
    std::this_thread::sleep_until(started + std::chrono::milliseconds(3500));
    const auto held = game.GameScreenshot("race-e2e-2-countdown");
    ASSERT_TRUE(held);
    for (const TImageFileData* shot : {grid.get(), held.get()}) {
        EXPECT_LT(FoamBesideThePlayer(*shot), 1000);
        EXPECT_LT(FoamAroundThePlayer(*shot), 1000);
    }
    EXPECT_LT(Changed(*grid, *held), 0.15);

    // Then Up drives the player's boat off the grid and Left and Right steer
    // it.
    std::this_thread::sleep_until(started + std::chrono::seconds(9));
    const auto driving = game.GameScreenshot("race-e2e-2-driving");
    ASSERT_TRUE(driving);
    EXPECT_GT(FoamAroundThePlayer(*driving), 2500);
    EXPECT_GT(Changed(*grid, *driving), 0.25);
    game.Xdotool("keydown Left");
    Sleep(1.0);
    const auto left = game.GameScreenshot("race-e2e-2-left");
    game.Xdotool("keyup Left");
    game.Xdotool("keydown Right");
    Sleep(2.0);
    const auto right = game.GameScreenshot("race-e2e-2-right");
    game.Xdotool("keyup Right");
    Sleep(1.0);
    game.Xdotool("keyup Up");
    ASSERT_TRUE(left && right);
    EXPECT_GT(Changed(*left, *right), 0.1);
    // The computer drivers set off 5 s after the start and come by the
    // slowing player. How many there are is drawn for every race (none at
    // all is possible), so the picture is kept for a look, not counted.
    std::this_thread::sleep_until(started + std::chrono::seconds(20));
    ASSERT_TRUE(game.GameScreenshot("race-e2e-2-others"));

    // 3. Esc opens the game menu; its "Race_Exit", three down, leaves the
    // race for the profile's centre screen.
    game.Keys("Escape");
    Sleep(0.5);
    game.DisplayScreenshot("race-e2e-3-game-menu");
    game.Keys("Down Down Down Return");
    ASSERT_TRUE(game.WaitForScreen(3, 2)) << game.Log();
    Sleep(1.0);
    game.DisplayScreenshot("race-e2e-3-menu");

    // 4. SIGTERM ends the game cleanly with the save file intact.
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_FALSE(world.UserExists("ExceptionLog.txt"));
    TProfilesFile profiles(world.UserPath(), DefaultIntegritySalt);
    EXPECT_EQ(profiles.Load(), TProfilesFile::TLoadResult::Verified);
    EXPECT_EQ(profiles.Root().Profiles().Count(), 1);
}

TEST(RaceEndToEnd, TheGameMenuPausesAQuickRaceSavesItsOptionsOnceTheHelpShowsTheKeysAndTheQuickMenuRetires)
{
    if (Output("command -v xdotool").empty() || Output("command -v import").empty())
        GTEST_SKIP() << "no xdotool or ImageMagick here";
    std::vector<std::unique_ptr<TXvfb>> servers;
    std::string display;
    for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
        servers.push_back(std::make_unique<TXvfb>("1280x720x24"));
        const std::string name = servers.back()->Display;
        if (!name.empty() && Output("DISPLAY=" + name + " xdotool getdisplaygeometry 2>/dev/null") == "1280 720\n")
            display = name;
    }
    if (display.empty()) GTEST_SKIP() << "no Xvfb of 1280 x 720 here";
    TDemoWorldCopy world("menus-e2e", /*withProgram*/ true);
    TGameOnDisplay game(world, display);
    game.Start();

    // A new profile and its quick race, past the countdown.
    ASSERT_TRUE(game.WaitForLog("Engine: Run")) << game.Log();
    Sleep(1.5);
    game.Keys("space");
    ASSERT_TRUE(game.WaitForScreen(1)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(2)) << game.Log();
    game.Keys("Down Down");
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(3)) << game.Log();
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(4)) << game.Log();
    game.Keys("Down Return");
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting")) << game.Log();
    Sleep(7.0);
    const auto profilesFile = [&] {
        return world.UserExists("Game/Profiles.xml") ? world.UserRead("Game/Profiles.xml") : std::string();
    };
    const std::string profiles = profilesFile();
    const int saves = Occurrences(game.Log(), "SaveProfiles (settings only)");

    // 1. Esc: the game menu over the race, which stands still: two shots a
    // second and a half apart show one race time and one scene around it.
    game.Keys("Escape");
    Sleep(1.0);
    const auto paused = game.DisplayScreenshot("menus-e2e-1-game-menu");
    Sleep(1.5);
    const auto still = game.DisplayScreenshot("menus-e2e-2-still");
    ASSERT_TRUE(paused && still);
    EXPECT_GT(Spread(*paused), 40);
    // The race time's corner, and the scene on both sides of the menu (whose
    // focused button's glow turns).
    EXPECT_LT(Changed(*paused, *still, 0, 0, 400, 160), 0.001);
    EXPECT_LT(Changed(*paused, *still, 0, 160, 320, 720), 0.005);
    EXPECT_LT(Changed(*paused, *still, 960, 160, 1280, 720), 0.005);

    // 2. "Race_Options", two down: Left held lowers the effects' volume;
    // nothing is written until the menu is left by "Back" (six down) and
    // "Race_Return", which write the settings once.
    game.Keys("Down Down Return");
    Sleep(0.5);
    game.Xdotool("keydown Left");
    Sleep(1.5);
    game.Xdotool("keyup Left");
    ASSERT_TRUE(game.DisplayScreenshot("menus-e2e-3-options"));
    EXPECT_EQ(profilesFile(), profiles);
    game.Keys("Down Down Down Down Down Down Return");
    Sleep(0.5);
    game.Keys("Return");
    ASSERT_TRUE(WaitFor([&] { return Occurrences(game.Log(), "SaveProfiles (settings only)") > saves; })) << game.Log();
    Sleep(1.0);
    EXPECT_EQ(Occurrences(game.Log(), "SaveProfiles (settings only)"), saves + 1);
    const std::string written = profilesFile();
    const size_t at = written.find("<SfxVolume>");
    ASSERT_NE(at, std::string::npos);
    EXPECT_LT(std::stod(written.substr(at + 11)), 0.9) << written.substr(at, 40);

    // 3. F1: the keys of the boat's page; Enter on "Exit" closes it.
    game.Keys("F1");
    Sleep(1.0);
    const auto help = game.DisplayScreenshot("menus-e2e-4-help");
    ASSERT_TRUE(help);
    EXPECT_GT(Changed(*still, *help, 320, 160, 960, 560), 0.2);
    game.Keys("Return");
    Sleep(0.5);

    // 4. The quick menu's "Retire" (Q, one up) ends the race in the menu.
    game.Keys("q");
    Sleep(0.5);
    game.Keys("Up Return");
    ASSERT_TRUE(game.WaitForScreen(3, 2)) << game.Log();
    Sleep(1.0);
    game.DisplayScreenshot("menus-e2e-5-menu");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}
