// The real game program, started headless on a copy of the demo world in a
// temporary folder (the program's folder is its data root), with a player
// folder of its own (DemoWorldCopy.h).
#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Generous: these bound a hang, they do not measure speed.
constexpr auto StartLimit = std::chrono::seconds(60);
constexpr auto EndLimit = std::chrono::seconds(60);

class TGameProcess : public TDemoWorldCopy {
public:
    TGameProcess() : TDemoWorldCopy("run", /*withProgram*/ true) {}
    ~TGameProcess()
    {
        if (Pid > 0) {
            ::kill(Pid, SIGKILL);
            ::waitpid(Pid, nullptr, 0);
        }
    }

    // Headless: offscreen video (asked for by name unless withoutDisplay,
    // which leaves SDL to find a display itself), no sound device, and no
    // desktop to put a message box on.
    void Start(bool withoutDisplay = false)
    {
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            const std::string text = *variable;
            const std::string name = text.substr(0, text.find('='));
            if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "SDL_VIDEODRIVER" ||
                name == "SDL_AUDIODRIVER" || name == "ALSOFT_DRIVERS")
                continue;
            variables.push_back(text);
        }
        variables.insert(variables.end(), {"SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"});
        if (!withoutDisplay) variables.push_back("SDL_VIDEODRIVER=offscreen");
        std::vector<char*> environment;
        for (std::string& variable : variables) environment.push_back(variable.data());
        environment.push_back(nullptr);

        std::string program = Path("Run");
        char* arguments[] = {program.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, Root.c_str());
        const std::string errors = Path("stderr.txt");
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int error = posix_spawn(&Pid, program.c_str(), &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(error, 0) << std::strerror(error);
    }

    // True once the log holds the text; false when the program ended or the
    // limit passed first.
    bool WaitForLog(const std::string& text)
    {
        const auto deadline = std::chrono::steady_clock::now() + StartLimit;
        while (std::chrono::steady_clock::now() < deadline) {
            if (UserRead("Log.txt").find(text) != std::string::npos) return true;
            if (Exited()) return UserRead("Log.txt").find(text) != std::string::npos;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Signal(int signal) const { ::kill(Pid, signal); }

    // The exit code; -1 when it did not exit normally within the limit.
    int WaitForExit()
    {
        const auto deadline = std::chrono::steady_clock::now() + EndLimit;
        while (!Exited() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!Exited()) return -1;
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

private:
    bool Exited()
    {
        if (Pid <= 0) return true;
        if (::waitpid(Pid, &Status, WNOHANG) == Pid) Pid = -1;
        return Pid <= 0;
    }

    pid_t Pid = -1;
    int Status = 0;
};

// The positions of the lines in the log, each searched after the one before.
void ExpectInOrder(const std::string& log, const std::vector<std::string>& lines)
{
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = log.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << log;
        at = found + line.size();
    }
}

}  // namespace

TEST(Run, StartsRunsFramesAndEndsCleanlyOnSigterm)
{
    TGameProcess game;
    game.Start();
    // The intro hands over to the menu after its 14.5 s of update steps,
    // which only a running frame loop gives.
    ASSERT_TRUE(game.WaitForLog("MainMenu: Shown")) << game.UserRead("Log.txt");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);

    const std::string log = game.UserRead("Log.txt");
    ExpectInOrder(log, {
                           "FileServices: Root path: ",
                           "FileServices: User path: ",
                           "FileServices: Default paths set",
                           "> def Root shutdown",
                           "- Command translate (s) for Language defined",
                           "Engine: Starting, GraphicVersion=0.9 18.4.2007",
                           "Engine: Starting, PhysicsVersion=0.9 18.4.2007",
                           "Engine: Starting, SoundVersion=0.7 10.4.2007",
                           "Language: Initialized in region en",
                           "MainMenu: Layout ",
                           "Engine: Run ",
                           "MainMenu: Shown",
                       });
    // Ending on a signal is like closing the window: no profile save.
    EXPECT_EQ(log.find("SaveProfiles"), std::string::npos);
    EXPECT_FALSE(game.UserExists("ExceptionLog.txt"));
}

TEST(Run, FailingIncludeInTheStartupBatchEndsWithTheExceptionLog)
{
    TGameProcess game;
    game.Write("Data/Commands.batch", "def Root shutdown\ninclude Missing.batch\n");
    game.Start();
    EXPECT_EQ(game.WaitForExit(), 1);

    ASSERT_TRUE(game.UserExists("ExceptionLog.txt"));
    const std::string copy = game.UserRead("ExceptionLog.txt");
    EXPECT_NE(copy.find("--- start of Missing.batch ---"), std::string::npos) << copy;
    EXPECT_NE(copy.find("Unhandled exception: "), std::string::npos) << copy;
    EXPECT_NE(copy.find("File not found: Missing.batch"), std::string::npos) << copy;
    // The engine never started.
    EXPECT_EQ(copy.find("Engine: Starting"), std::string::npos) << copy;
}

TEST(Run, SigtermDuringASlowStartEndsItCleanly)
{
    TGameProcess game;
    // Three million batch lines before anything else loads.
    std::string lines;
    for (int i = 0; i < 1000; ++i) lines += "echo line\n";
    std::string includes;
    for (int i = 0; i < 3000; ++i) includes += "include Lines.batch\n";
    game.Write("Data/Lines.batch", lines);
    game.Write("Data/Slow.batch", includes);
    game.Write("Data/Commands.batch", game.Read("Data/Commands.batch") + "include Slow.batch\n");
    game.Start();
    ASSERT_TRUE(game.WaitForLog("--- start of Lines.batch ---")) << game.Read("stderr.txt");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0) << game.Read("stderr.txt");

    const std::string log = game.UserRead("Log.txt");
    EXPECT_EQ(log.find("Engine: Starting"), std::string::npos) << "the start was over before the signal";
    EXPECT_FALSE(game.UserExists("ExceptionLog.txt"));
}

TEST(Run, StartsThatCannotGoOnEndWithAMessageNamingTheFile)
{
    struct TCase {
        const char* Name;
        std::function<void(TGameProcess&)> Damage;
        std::string Message;  // on stderr, where the box's text goes too
        std::string Named;    // the file the message names
    };
    const TCase cases[] = {
        // Once the abort of an uncaught exception before the console existed.
        {"no System.ini", [](TGameProcess& game) { fs::remove(game.Path("System.ini")); },
         "Run: cannot start: File not found: System.ini", "System.ini"},
        // Once "File not found: Commands.batch", blaming the wrong file.
        {"System.ini without data folders", [](TGameProcess& game) { game.Write("System.ini", "[General]\n"); },
         "System.ini names no data folder in [Path] (", "System.ini)"},
        // Once 21 GB of glyph cells.
        {"3000-pixel menu font",
         [](TGameProcess& game) {
             std::string menu = game.Read("Data/Gui/menu.xml");
             const size_t at = menu.find("<Size>14</Size>");
             ASSERT_NE(at, std::string::npos);
             game.Write("Data/Gui/menu.xml", menu.replace(at, 15, "<Size>3000</Size>"));
         },
         "Size must be in 1..256", "menu.xml: /Gui/Font[2]"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGameProcess game;
        c.Damage(game);
        const auto start = std::chrono::steady_clock::now();
        game.Start();
        EXPECT_EQ(game.WaitForExit(), 1);
        const std::string errors = game.Read("stderr.txt");
        EXPECT_NE(errors.find(c.Message), std::string::npos) << errors;
        EXPECT_NE(errors.find(c.Named), std::string::npos) << errors;
        std::printf("%s: ended after %.2f s\n", c.Name,
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

TEST(Run, WithoutADisplayItEndsSayingSo)
{
    TGameProcess game;
    game.Start(/*withoutDisplay*/ true);
    EXPECT_EQ(game.WaitForExit(), 1);
    const std::string log = game.UserRead("Log.txt");
    // The driver SDL would have fallen back to is named; no crash report.
    EXPECT_NE(log.find("Window: No display found: "), std::string::npos) << log;
    EXPECT_NE(log.find("\"offscreen\""), std::string::npos) << log;
    EXPECT_EQ(log.find("Engine: Starting"), std::string::npos) << log;
    EXPECT_FALSE(game.UserExists("ExceptionLog.txt"));
}

TEST(Run, TheLogNamesTheVideoDriver)
{
    TGameProcess game;
    game.Start();
    ASSERT_TRUE(game.WaitForLog("Window: Video driver: offscreen")) << game.UserRead("Log.txt");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
}

TEST(Run, KeepsThePlayersFilesInTheUserFolderAndChecksTheSaveFile)
{
    TGameProcess game;
    // An empty player folder: made and given the settings, no save file yet.
    game.Start();
    ASSERT_TRUE(game.WaitForLog("MainMenu: Shown")) << game.UserRead("Log.txt");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_EQ(game.UserRead("System.ini"), game.Read("System.ini"));
    EXPECT_EQ(game.UserRead("Engine.ini"), game.Read("Engine.ini"));
    ExpectInOrder(game.UserRead("Log.txt"),
                  {"FileServices: User path: " + game.UserPath(), "GameManager: Profiles: No Profiles.xml yet"});
    EXPECT_EQ(game.Read("stderr.txt"), "");
    EXPECT_FALSE(game.UserExists("ExceptionLog.txt"));
    EXPECT_FALSE(game.Exists("Log.txt"));

    // A file signed by the tool loads.
    const std::string saveFile = game.UserPath() + "Game/Profiles.xml";
    const std::string command = std::string(SEAWAY_BINARY_DIR) + "/tools/MakeSaveFile '" +
                                game.Path("Data/NewProfile.xml") + "' '" + saveFile + "' Anna >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // The last start's log must not answer for this one.
    fs::remove(game.UserPath() + "Log.txt");
    game.Start();
    ASSERT_TRUE(game.WaitForLog("MainMenu: Shown")) << game.UserRead("Log.txt");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_NE(game.UserRead("Log.txt").find("GameManager: Profiles: Loaded " + saveFile), std::string::npos)
        << game.UserRead("Log.txt");
    EXPECT_EQ(game.Read("stderr.txt"), "");

    // A changed one is refused with the box's text and left as it is.
    std::string tampered = game.UserRead("Game/Profiles.xml");
    tampered.replace(tampered.find("<Money>5000<"), 12, "<Money>9000<");
    game.UserWrite("Game/Profiles.xml", tampered);
    fs::remove(game.UserPath() + "Log.txt");
    game.Start();
    ASSERT_TRUE(game.WaitForLog("MainMenu: Shown")) << game.UserRead("Log.txt");
    game.Signal(SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_NE(game.UserRead("Log.txt").find("GameManager: Profiles: Integrity check failed: " + saveFile),
              std::string::npos);
    EXPECT_EQ(game.Read("stderr.txt"),
              "Integrity check failed!: Game state file was corrupted. If it's your work, "
              "then put it back otherwise is all lost, sorry...\n");
    EXPECT_EQ(game.UserRead("Game/Profiles.xml"), tampered);
    EXPECT_FALSE(game.UserExists("Game/Profiles.xml.bak"));
}
