#include "support/RunOnXvfb.h"

#include "support/TempFolder.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

std::string ShellOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
        ::pclose(pipe);
    }
    return text;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

void SleepSeconds(double seconds) { std::this_thread::sleep_for(std::chrono::milliseconds(int(seconds * 1000))); }

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The display -------------------------------------------------------------------------

TTestDisplay::TTestDisplay(const std::string& screen)
{
    if (ShellOutput("command -v xdotool").empty() || ShellOutput("command -v import").empty()) {
        Reason = "no xdotool or ImageMagick here";
        return;
    }
    // "1280x720x24" answers to xdotool as "1280 720".
    std::string size = screen.substr(0, screen.rfind('x'));
    size[size.find('x')] = ' ';
    // Servers started side by side (other tests, other checkouts) race for
    // the numbers: a failed attempt waits a little longer each time, so
    // that a busy machine's starts spread out.
    for (int attempt = 0; attempt < 20 && Display.empty(); ++attempt) {
        if (attempt > 0) SleepSeconds(0.05 * attempt);
        Servers.push_back(std::make_unique<TXvfb>(screen));
        const std::string name = Servers.back()->Display;
        if (!name.empty() && ShellOutput("DISPLAY=" + name + " xdotool getdisplaygeometry 2>/dev/null") == size + "\n")
            Display = name;
    }
    if (Display.empty()) Reason = "no Xvfb of " + size.replace(size.find(' '), 1, " x ") + " here";
}

TScreenRgb ScreenPixel(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[(size_t(image.Height - 1 - y) * size_t(image.Width) + size_t(x)) * 3];
    return TScreenRgb{p[2], p[1], p[0]};
}

double ShareChanged(const TImageFileData& a, const TImageFileData& b, int x0, int y0, int x1, int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TScreenRgb p = ScreenPixel(a, x, y), q = ScreenPixel(b, x, y);
            if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 60) ++changed;
        }
    return double(changed) / double((x1 - x0) * (y1 - y0));
}

double ShareChanged(const TImageFileData& a, const TImageFileData& b)
{
    return ShareChanged(a, b, 0, 0, a.Width, a.Height);
}

namespace {

int CountIn(const TImageFileData& image, int x0, int y0, int x1, int y1, bool (*test)(const TScreenRgb&))
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (test(ScreenPixel(image, x, y))) ++count;
    return count;
}

bool IsGold(const TScreenRgb& c) { return c.R > 190 && c.G > 120 && c.B < 140 && c.R > c.B + 80; }
bool IsWhite(const TScreenRgb& c) { return c.R > 224 && c.G > 224 && c.B > 224; }

}  // namespace

bool GameMenuShown(const TImageFileData& shot) { return CountIn(shot, 480, 172, 800, 212, IsGold) > 4000; }

bool QuickMenuShown(const TImageFileData& shot)
{
    // Text, not the foam of a wake.
    const int text = CountIn(shot, 560, 478, 640, 502, IsWhite);
    return text > 80 && text < 1000;
}

// The game ----------------------------------------------------------------------------

TRunOnXvfb::TRunOnXvfb(TDemoWorldCopy& world, const std::string& display, std::vector<std::string> environment)
    : World(world), Display(display), Environment(std::move(environment))
{
}

TRunOnXvfb::~TRunOnXvfb()
{
    if (Pid <= 0) return;
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
}

bool TRunOnXvfb::Start()
{
    const auto named = [](const std::string& variable, const std::string& name) {
        return variable.compare(0, name.size() + 1, name + "=") == 0;
    };
    std::vector<std::string> added{"SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                   "DISPLAY=" + Display};
    for (const std::string& variable : Environment) {
        const std::string name = variable.substr(0, variable.find('='));
        std::erase_if(added, [&](const std::string& other) { return named(other, name); });
        added.push_back(variable);
    }
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        bool replaced = false;
        for (const std::string& other : added) replaced = replaced || named(text, other.substr(0, other.find('=')));
        if (!replaced) variables.push_back(text);
    }
    variables.insert(variables.end(), added.begin(), added.end());
    std::vector<char*> pointers;
    for (std::string& variable : variables) pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    std::string program = World.Path("Run");
    char* arguments[] = {program.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, World.RootPath().c_str());
    const int error = ::posix_spawn(&Pid, program.c_str(), &actions, nullptr, arguments, pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) Pid = 0;
    return error == 0;
}

bool TRunOnXvfb::Ended()
{
    if (Pid <= 0) return true;
    int status = 0;
    if (::waitpid(Pid, &status, WNOHANG) != Pid) return false;
    Pid = 0;
    Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

int TRunOnXvfb::WaitForExit(std::chrono::seconds limit)
{
    return WaitUntil([&] { return Ended(); }, limit) ? Status : -1;
}

void TRunOnXvfb::Signal(int signal) const
{
    if (Pid > 0) ::kill(Pid, signal);
}

void TRunOnXvfb::Focus() const
{
    ShellOutput("DISPLAY=" + Display + " xdotool search --name '^Seaway$' windowfocus --sync 2>/dev/null");
}

void TRunOnXvfb::Xdotool(const std::string& command) const
{
    Focus();
    ShellOutput("DISPLAY=" + Display + " xdotool " + command);
}

void TRunOnXvfb::Keys(const std::string& keys) const
{
    Xdotool("key --delay 120 " + keys);
    SleepSeconds(0.3);
}

void TRunOnXvfb::KeyDown(const std::string& key) const { Xdotool("keydown " + key); }

void TRunOnXvfb::KeyUp(const std::string& key) const { Xdotool("keyup " + key); }

void TRunOnXvfb::Hold(const std::string& key, double seconds) const
{
    KeyDown(key);
    SleepSeconds(seconds);
    KeyUp(key);
    SleepSeconds(0.3);
}

void TRunOnXvfb::Type(const std::string& text) const { Xdotool("type --delay 80 " + text); }

std::string TRunOnXvfb::Log() const { return World.UserExists("Log.txt") ? World.Log() : std::string(); }

bool TRunOnXvfb::WaitForLog(const std::string& line, int count, std::chrono::seconds limit)
{
    bool found = false;
    WaitUntil(
        [&] {
            found = Occurrences(Log(), line) >= count;
            return found || Ended();
        },
        limit);
    return found;
}

testing::AssertionResult TRunOnXvfb::PastTheIntro()
{
    if (!WaitForLog("Engine: Run")) return testing::AssertionFailure() << "the game's frame loop never ran";
    Keys("space");
    if (!WaitForScreen(1)) return testing::AssertionFailure() << "no profile screen after the intro";
    return testing::AssertionSuccess();
}

testing::AssertionResult TRunOnXvfb::NewProfilesQuickRace()
{
    if (testing::AssertionResult past = PastTheIntro(); !past) return past;
    Keys("Return");
    if (!WaitForScreen(2)) return testing::AssertionFailure() << "no new profile's screen";
    Keys("Down Down");
    Keys("Return");
    if (!WaitForScreen(3)) return testing::AssertionFailure() << "no centre screen for the new profile";
    Keys("Return");
    if (!WaitForScreen(4)) return testing::AssertionFailure() << "no screen of single races";
    Keys("Down Return");
    return testing::AssertionSuccess();
}

testing::AssertionResult TRunOnXvfb::NewProfilesCareer(bool otherCharacter)
{
    if (testing::AssertionResult past = PastTheIntro(); !past) return past;
    Keys("Return");
    if (!WaitForScreen(2)) return testing::AssertionFailure() << "no new profile's screen";
    if (otherCharacter) Keys("Right");
    Keys("Down Down");
    Keys("Return");
    if (!WaitForScreen(3)) return testing::AssertionFailure() << "no centre screen for the new profile";
    Keys("Return");
    if (!WaitForScreen(4)) return testing::AssertionFailure() << "no screen of single races";
    Keys("Return");
    if (!WaitForScreen(5)) return testing::AssertionFailure() << "no career start screen";
    Keys("Return");
    if (!WaitForLog("GameSession: Starting", 1, std::chrono::seconds(240)))
        return testing::AssertionFailure() << "the career's session never started";
    return testing::AssertionSuccess();
}

namespace {

// The home menu's gilt panel down the left of the 1280 x 720 display (its
// rim and buttons: a location's dialog in the middle reaches into it with
// its rim alone), and its first-time note's gilt button in the middle.
bool HomePanelShown(const TImageFileData& shot) { return CountIn(shot, 45, 150, 430, 640, IsGold) > 6000; }
bool HomeNoteShown(const TImageFileData& shot) { return CountIn(shot, 560, 420, 720, 462, IsGold) > 1500; }

}  // namespace

testing::AssertionResult TRunOnXvfb::RideFromTheHomeMenu()
{
    // A session's first frames take a while: the menu comes once they run.
    std::unique_ptr<TImageFileData> shot = WaitForDisplay("home-menu", HomePanelShown, std::chrono::seconds(120));
    if (!shot) return testing::AssertionFailure() << "no home menu on the screen";
    // The note may come a frame after the panel: looked for once more.
    if (HomeNoteShown(*shot) || ((shot = DisplayScreenshot("home-menu")) && HomeNoteShown(*shot))) {
        Keys("Return");
        if (!WaitForDisplay("home-menu",
                            [](const TImageFileData& s) { return HomePanelShown(s) && !HomeNoteShown(s); }))
            return testing::AssertionFailure() << "the home menu's first-time note stays";
    }
    // The menu opens on its boat list: Enter rides.
    Keys("Return");
    if (!WaitForDisplay("home-menu-left", [](const TImageFileData& s) { return !HomePanelShown(s); }))
        return testing::AssertionFailure() << "the home menu stays after \"Ride\"";
    return testing::AssertionSuccess();
}

bool TRunOnXvfb::WaitForScreen(int screen, int count, std::chrono::seconds limit)
{
    return WaitForLog("MainMenu: Screen " + std::to_string(screen) + "\n", count, limit);
}

std::unique_ptr<TImageFileData> TRunOnXvfb::DisplayScreenshot(const std::string& name) const
{
    const std::string shot = World.Path(name + ".bmp");
    ShellOutput("import -display " + Display + " -window root -type TrueColor BMP3:" + shot + " 2>/dev/null");
    if (const std::string look = PictureFileName(name + ".png"); !look.empty())
        ShellOutput("convert " + shot + " " + look + " 2>/dev/null");
    return LoadImageFile(shot);
}

std::unique_ptr<TImageFileData> TRunOnXvfb::GameScreenshot(const std::string& name)
{
    const std::string shot = World.RootPath() + "Screen" + std::to_string(Shots++) + ".jpg";
    Keys("F12");
    // The file is complete once it ends in the JPEG's end marker and its
    // size stays put.
    uintmax_t size = 0;
    const auto ended = [&] {
        std::FILE* file = std::fopen(shot.c_str(), "rb");
        if (file == nullptr) return false;
        unsigned char tail[2] = {0, 0};
        const bool read = std::fseek(file, -2, SEEK_END) == 0 && std::fread(tail, 1, 2, file) == 2;
        std::fclose(file);
        return read && tail[0] == 0xFF && tail[1] == 0xD9;
    };
    const bool written = WaitUntil(
        [&] {
            std::error_code error;
            const uintmax_t now = fs::file_size(shot, error);
            const bool done = !error && now > 0 && now == size && ended();
            size = error ? 0 : now;
            return done;
        },
        std::chrono::seconds(30));
    if (!written) return nullptr;
    if (const std::string look = PictureFileName(name + ".jpg"); !look.empty())
        fs::copy_file(shot, look, fs::copy_options::overwrite_existing);
    return LoadImageFile(shot);
}

std::unique_ptr<TImageFileData> TRunOnXvfb::WaitForDisplay(const std::string& name, const TShotTest& condition,
                                                           std::chrono::seconds limit)
{
    std::unique_ptr<TImageFileData> shot;
    const bool seen = WaitUntil(
        [&] {
            shot = DisplayScreenshot(name);
            return (shot && condition(*shot)) || Ended();
        },
        limit);
    return seen && shot && condition(*shot) ? std::move(shot) : nullptr;
}

std::unique_ptr<TImageFileData> TRunOnXvfb::WaitForGameScreenshot(const std::string& name, const TShotTest& condition,
                                                                  std::chrono::seconds limit)
{
    std::unique_ptr<TImageFileData> shot;
    const bool seen = WaitUntil(
        [&] {
            shot = GameScreenshot(name);
            return (shot && condition(*shot)) || Ended();
        },
        limit);
    return seen && shot && condition(*shot) ? std::move(shot) : nullptr;
}
