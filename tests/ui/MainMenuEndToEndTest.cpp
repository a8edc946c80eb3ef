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

struct TRgb {
    int R, G, B;
};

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
    // The exit code, or -1 when it did not end in time.
    int WaitForExit()
    {
        int status = 0;
        if (!WaitFor([&] { return ::waitpid(Pid, &status, WNOHANG) == Pid; })) return -1;
        Pid = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The keys go to the focused window: without a window manager the game's
    // window can lose the focus (as it does while a session loads).
    void Focus() const
    {
        Output("DISPLAY=" + Display + " xdotool search --name '^Seaway$' windowfocus --sync 2>/dev/null");
    }
    void Keys(const std::string& keys) const
    {
        Focus();
        Output("DISPLAY=" + Display + " xdotool key --delay 120 " + keys);
        Sleep(0.3);
    }
    void Hold(const std::string& key, double seconds) const
    {
        Focus();
        Output("DISPLAY=" + Display + " xdotool keydown " + key);
        Sleep(seconds);
        Output("DISPLAY=" + Display + " xdotool keyup " + key);
        Sleep(0.3);
    }
    void Type(const std::string& text) const
    {
        Focus();
        Output("DISPLAY=" + Display + " xdotool type --delay 80 " + text);
    }

    std::string Log() const { return World.UserExists("Log.txt") ? World.Log() : std::string(); }
    bool WaitForLog(const std::string& line, int count = 1) const
    {
        return WaitFor([&] { return Occurrences(Log(), line) >= count; });
    }
    // The menu has switched to that screen count times.
    bool WaitForScreen(int screen, int count = 1) const
    {
        const std::string line = "MainMenu: Screen " + std::to_string(screen) + "\n";
        return WaitFor([&] { return Occurrences(Log(), line) >= count; });
    }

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

// y counted from the top of the bottom-up BGR picture.
TRgb PixelAt(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[(size_t(image.Height - 1 - y) * image.Width + x) * 3];
    return TRgb{p[2], p[1], p[0]};
}

template <class TTest>
int Count(const TImageFileData& image, int x0, int y0, int x1, int y1, TTest test)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(PixelAt(image, x, y))) ++count;
    return count;
}

bool IsGold(const TRgb& c) { return c.R > 190 && c.G > 120 && c.B < 140 && c.R > c.B + 80; }
bool IsNavy(const TRgb& c) { return c.B > c.R + 25 && c.B > 40 && c.R < 90; }
bool IsLight(const TRgb& c) { return c.R > 200 && c.G > 200 && c.B > 180; }
// The shirt of character 2's portrait.
bool IsShirtBlue(const TRgb& c) { return c.B > c.R + 80 && c.B > 150; }

// On the 1280 x 720 display a layout unit is 1.5 pixels and the 640-unit
// layout starts 160 pixels from the left.
int Px(float units) { return int(160 + units * 1.5f); }
int Py(float units) { return int(units * 1.5f); }

TSettingsRecord SavedSettings(const TDemoWorldCopy& world, int profile)
{
    TProfilesFile file(world.UserPath(), DefaultIntegritySalt);
    EXPECT_EQ(file.Load(), TProfilesFile::TLoadResult::Verified);
    return ReadSettingsRecord(file.Root().Profiles().Item(profile).Settings());
}

}  // namespace

TEST(TMainMenuEndToEnd, AProfileTheOptionsTheCreditsAndTheExitWithTheKeyboard)
{
    if (Output("command -v xdotool").empty() || Output("command -v import").empty())
        GTEST_SKIP() << "no xdotool or ImageMagick here";
    // A server started at the same time by another test may take the same
    // number, and the display then answers for the other one (or nobody):
    // such a server stays up until the end, so that the next gets another.
    std::vector<std::unique_ptr<TXvfb>> servers;
    std::string display;
    for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
        servers.push_back(std::make_unique<TXvfb>("1280x720x24"));
        const std::string name = servers.back()->Display;
        if (!name.empty() && Output("DISPLAY=" + name + " xdotool getdisplaygeometry 2>/dev/null") == "1280 720\n")
            display = name;
    }
    if (display.empty()) GTEST_SKIP() << "no Xvfb of 1280 x 720 here";
    TDemoWorldCopy world("menu-e2e", /*withProgram*/ true);
    TGameOnDisplay game(world, display);
    game.Start();

    // 1. The first logo zooms in the middle of the dark sea; a key skips
    // the intro to the profile screen with six empty slots.
    ASSERT_TRUE(WaitFor([&] { return game.Log().find("Engine: Run") != std::string::npos; })) << game.Log();
    Sleep(1.5);
    {
        const auto shot = game.Screenshot("menu-e2e-1-logo");
        EXPECT_GT(Count(*shot, 490, 210, 790, 510, IsGold), 2000);
        EXPECT_EQ(Count(*shot, 0, 0, 300, 200, IsGold), 0);
    }
    EXPECT_EQ(game.Log().find("MainMenu: Shown"), std::string::npos);
    game.Keys("space");
    ASSERT_TRUE(game.WaitForScreen(1)) << game.Log();
    Sleep(1.5);  // the fade from Blank
    {
        const auto shot = game.Screenshot("menu-e2e-1-profiles");
        // The first slot focused (gold), the five below it navy.
        EXPECT_TRUE(IsGold(PixelAt(*shot, Px(100), Py(145)))) << "slot 1";
        for (int slot = 1; slot < 6; ++slot)
            EXPECT_TRUE(IsNavy(PixelAt(*shot, Px(100), Py(145 + slot * 46)))) << "slot " << slot + 1;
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
    game.Screenshot("menu-e2e-2-new-profile");
    game.Keys("Return");
    ASSERT_TRUE(game.WaitForScreen(3)) << game.Log();
    {
        TProfilesFile file(world.UserPath(), DefaultIntegritySalt);
        ASSERT_EQ(file.Load(), TProfilesFile::TLoadResult::Verified);
        ASSERT_EQ(file.Root().Profiles().Count(), 1);
        EXPECT_EQ(file.Root().Profiles().Item(0).PlayerName(), "Marina");
        EXPECT_EQ(file.Root().Profiles().Item(0).Character(), 2);
    }
    Sleep(1.0);
    {
        const auto shot = game.Screenshot("menu-e2e-2-centre");
        // The six buttons of the centre screen, "Single" focused.
        EXPECT_TRUE(IsGold(PixelAt(*shot, Px(240), Py(145))));
        for (int button = 1; button < 6; ++button)
            EXPECT_TRUE(IsNavy(PixelAt(*shot, Px(240), Py(145 + button * 47)))) << button;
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
    game.Screenshot("menu-e2e-3-loading");
    ASSERT_TRUE(game.WaitForLog("GameSession: Starting")) << game.Log();
    Sleep(2.0);
    {
        const auto shot = game.Screenshot("menu-e2e-3-race");
        // No menu: neither its gilt title nor its buttons.
        EXPECT_LT(Count(*shot, Px(200), Py(40), Px(440), Py(90), IsGold), 50);
        EXPECT_FALSE(IsGold(PixelAt(*shot, Px(240), Py(145))));
    }
    game.Keys("q");
    Sleep(0.5);
    game.Screenshot("menu-e2e-3-quick-menu");
    game.Keys("Up Return");
    ASSERT_TRUE(game.WaitForScreen(3, 2)) << game.Log();
    Sleep(1.0);
    EXPECT_TRUE(IsGold(PixelAt(*game.Screenshot("menu-e2e-3-back"), Px(240), Py(145))));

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
    game.Screenshot("menu-e2e-4-options");
    game.Keys("Escape");
    ASSERT_TRUE(game.WaitForScreen(3, 4)) << game.Log();
    EXPECT_GT(SavedSettings(world, 0).MusicVolume, lowered + 0.1f);

    // 5. The credits roll up and the centre screen comes back by itself.
    game.Keys("Down Down Down Down Return");
    ASSERT_TRUE(game.WaitForScreen(17)) << game.Log();
    Sleep(3.0);
    {
        const auto shot = game.Screenshot("menu-e2e-5-credits");
        EXPECT_GT(Count(*shot, Px(130), Py(90), Px(510), Py(350), IsLight), 200);
    }
    ASSERT_TRUE(game.WaitForScreen(3, 5)) << game.Log();

    // Exit: the question, Yes, a partial save and exit code 0.
    const int savesBefore = Occurrences(game.Log(), "SaveProfiles (settings only)");
    Sleep(0.5);
    game.Keys("Down Down Down Down Down Return");
    Sleep(0.5);
    game.Screenshot("menu-e2e-6-exit-question");
    game.Keys("Return");
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_EQ(Occurrences(game.Log(), "SaveProfiles (settings only)"), savesBefore + 1);
    EXPECT_FALSE(world.UserExists("ExceptionLog.txt"));

    // 6. The next start's profile screen has Marina in slot 1 (her
    // portrait); Enter, "Single", "Continue" and "Start" lead into the
    // career's free ride.
    fs::remove(world.UserPath() + "Log.txt");  // each start writes its own
    TGameOnDisplay again(world, display);
    again.Start();
    ASSERT_TRUE(WaitFor([&] { return again.Log().find("Engine: Run") != std::string::npos; })) << again.Log();
    Sleep(0.5);
    again.Keys("space");
    ASSERT_TRUE(again.WaitForScreen(1)) << again.Log();
    Sleep(1.5);
    {
        const auto shot = again.Screenshot("menu-e2e-6-next-start");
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
    ASSERT_TRUE(again.WaitForLog("GameSession: Starting")) << again.Log();
    Sleep(2.0);
    {
        const auto shot = again.Screenshot("menu-e2e-6-free-ride");
        // The title's upper part only: the boat waits by the port, whose hint
        // card's gilt caption sits just below it.
        EXPECT_LT(Count(*shot, Px(200), Py(40), Px(440), Py(75), IsGold), 50);
    }
    // Leaving the free ride by the game menu's "Ride_Exit", three down, and
    // "Yes" to the question for the unsaved career; then the game, from the
    // centre screen.
    again.Keys("Escape");
    Sleep(0.5);
    again.Keys("Down Down Down Return");
    Sleep(0.5);
    again.Keys("Return");
    ASSERT_TRUE(again.WaitForScreen(3, 2)) << again.Log();
    again.Keys("Escape");
    Sleep(0.5);
    again.Keys("Return");
    EXPECT_EQ(again.WaitForExit(), 0);
}
