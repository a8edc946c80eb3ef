// End to end: the built Launcher on an X server of the test's own, its Run
// button pressed with the mouse; the real Run starts in the size the launcher
// chose and ends on SIGTERM with exit code 0. The launcher's automatic album
// upload goes to a server of the test's own on 127.0.0.1, and the game then
// trusts the save file the launcher wrote.
#include "core/IniFile.h"
#include "flow/SaveFileAlbum.h"
#include "flow/SaveFileDocument.h"
#include "launcher/GtkDisplay.h"
#include "launcher/TestAlbumServer.h"
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

// The id of the first child of this process whose command is `name`, or 0.
pid_t ChildNamed(const std::string& name)
{
    for (const auto& entry : fs::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        int parent = 0;
        char state = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) != 2) continue;
        if (parent == ::getpid() && line.substr(open + 1, close - open - 1) == name && state != 'Z')
            return static_cast<pid_t>(std::stoi(entry.path().filename().string()));
    }
    return 0;
}

// "WIDTHxHEIGHT" of the window xdotool finds by that name, "" when none.
std::string WindowSize(const std::string& title)
{
    const std::string id = ShellOutput("xdotool search --name '^" + title + "$' 2>/dev/null | head -n1");
    if (id.empty()) return {};
    const std::string geometry = ShellOutput("xdotool getwindowgeometry " + id + " 2>/dev/null");
    const size_t at = geometry.find("Geometry: ");
    return at == std::string::npos ? std::string() : geometry.substr(at + 10, geometry.find('\n', at) - at - 10);
}

// Ends what the test started if an assertion leaves early.
struct TProcessGuard {
    pid_t* Pid;
    ~TProcessGuard()
    {
        if (*Pid <= 0) return;
        ::kill(*Pid, SIGKILL);
        ::waitpid(*Pid, nullptr, 0);
    }
};

// The test's environment for both programs on the X server, without a sound
// device.
std::vector<std::string> ProgramEnvironment()
{
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        if (name == "SDL_VIDEODRIVER" || name == "ALSOFT_DRIVERS" || name == "SDL_AUDIODRIVER") continue;
        variables.push_back(text);
    }
    variables.insert(variables.end(), {"SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"});
    return variables;
}

// Clicks the launcher window's Run button, in its lower right corner.
void PressRun()
{
    const std::string size = WindowSize("Seaway Launcher");
    const std::string id = ShellOutput("xdotool search --name '^Seaway Launcher$' | head -n1");
    if (size.empty() || id.empty()) return;
    const int width = std::stoi(size.substr(0, size.find('x')));
    const int height = std::stoi(size.substr(size.find('x') + 1));
    ShellOutput("xdotool mousemove --window " + id.substr(0, id.size() - 1) + " " + std::to_string(width - 38) + " " +
                std::to_string(height - 26) + " click 1");
}

}  // namespace

TEST(LauncherProgram, TheAutomaticUploadSendsThePublishedPhotosAndTheGameTrustsTheSaveAfterwards)
{
    if (!GtkDisplayReady()) GTEST_SKIP() << "no Xvfb here";
    if (ShellOutput("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool here";
    TDemoWorldCopy world("launcher-album-e2e", /*withProgram*/ true);
    ASSERT_EQ(0, ::prctl(PR_SET_CHILD_SUBREAPER, 1));
    TTestAlbumServer server;

    // The demo tool's save with three photos; the first and the third
    // published by an album account, signed again as the game signs.
    const std::string save = world.UserPath() + "Game/Profiles.xml";
    const std::string album = world.UserPath() + "Game/Album/";
    ASSERT_EQ(0, std::system((std::string(SEAWAY_BINARY_DIR) + "/tools/MakeSaveFile \"" + SEAWAY_SOURCE_DIR +
                              "/data/demo/Data/NewProfile.xml\" \"" + save + "\" --album \"" + album +
                              "\" Skipper > /dev/null")
                                 .c_str()));
    {
        const std::unique_ptr<TXmlDocument> document = LoadProfilesDocument(save);
        const TXMLProfiles root = document->DocumentElement().As<TXMLProfiles>();
        const TXMLAlbum profileAlbum = root.Profiles().Item(0).Album();
        profileAlbum.SetUsername("skipper");
        profileAlbum.Photos().Item(0).SetPublish(true);
        profileAlbum.Photos().Item(2).SetPublish(true);
        StoreProfilesIntegrity(root, DefaultIntegritySalt);
        WriteProfilesFile(root, save, false);
    }
    // The installation's settings, with the album's keys.
    world.UserWrite("System.ini", world.Read("System.ini"));
    {
        TIniFile system(world.UserPath() + "System.ini");
        system.WriteBool("General", "AlbumUpdates", true);
        system.WriteString("General", "AlbumHost", server.Host());
        system.UpdateFile();
    }

    std::vector<std::string> variables = ProgramEnvironment();
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = world.Path("Launcher");
    char* arguments[] = {program.data(), nullptr};
    pid_t launcher = 0;
    pid_t game = 0;
    const TProcessGuard launcherGuard{&launcher}, gameGuard{&game};
    ASSERT_EQ(0, ::posix_spawn(&launcher, program.c_str(), nullptr, nullptr, arguments, environment.data()));

    // The upload ends by saving the marks it made.
    ASSERT_TRUE(WaitUntil([&] {
        const std::string text = world.UserRead("Game/Profiles.xml");
        size_t marks = 0;
        for (size_t at = text.find("<Uploaded>true"); at != std::string::npos; at = text.find("<Uploaded>true", at + 1))
            ++marks;
        return marks == 2;
    })) << "no upload";
    std::vector<std::string> sent;
    for (const TAlbumRequest& request : server.Requests())
        if (request.Field("action") == "add") {
            sent.push_back(request.Field("number"));
            EXPECT_EQ(request.Field("photo"),
                      world.UserRead("Game/Album/p_skipper_" + request.Field("number") + ".jpg"));
        }
    EXPECT_EQ(sent, (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(server.Requests().at(0).Field("username"), "skipper");

    ASSERT_TRUE(WaitUntil([&] { return !WindowSize("Seaway Launcher").empty(); })) << "no launcher window";
    // The end of the upload shows its status below the tabs, which may size
    // the window anew: the click is tried again until it lands.
    int status = 0;
    ASSERT_TRUE(WaitUntil([&] {
        PressRun();
        for (int i = 0; i < 20; ++i) {
            if (::waitpid(launcher, &status, WNOHANG) == launcher) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    })) << "the launcher stays";
    launcher = 0;
    ASSERT_TRUE(WaitUntil([&] { return (game = ChildNamed("Run")) != 0; })) << "no Run";
    // The save file is read before the frame loop runs.
    ASSERT_TRUE(
        WaitUntil([&] { return world.Log().find("Engine: Run") != std::string::npos; }, std::chrono::seconds(120)))
        << world.Log();
    EXPECT_EQ(world.Log().find("Integrity check failed"), std::string::npos) << world.Log();
    EXPECT_NE(world.Log().find("Profiles: Loaded "), std::string::npos) << world.Log();
    ::kill(game, SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return ::waitpid(game, &status, WNOHANG) == game; })) << "Run stays";
    game = 0;
}

TEST(LauncherProgram, RunPressedInTheWindowStartsTheRealGameInTheChosenSize)
{
    if (!GtkDisplayReady()) GTEST_SKIP() << "no Xvfb here";
    if (ShellOutput("command -v xdotool").empty()) GTEST_SKIP() << "no xdotool here";
    TDemoWorldCopy world("launcher-e2e", /*withProgram*/ true);
    // The copy holds everything built into the demo folder, Launcher too.
    ASSERT_TRUE(fs::exists(world.Path("Launcher")));
    // The game ends up a child of the test when the launcher has gone.
    ASSERT_EQ(0, ::prctl(PR_SET_CHILD_SUBREAPER, 1));

    // Both programs on the X server, without a sound device.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        const std::string text = *variable;
        const std::string name = text.substr(0, text.find('='));
        if (name == "SDL_VIDEODRIVER" || name == "ALSOFT_DRIVERS" || name == "SDL_AUDIODRIVER") continue;
        variables.push_back(text);
    }
    variables.insert(variables.end(), {"SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null"});
    std::vector<char*> environment;
    for (std::string& variable : variables) environment.push_back(variable.data());
    environment.push_back(nullptr);
    std::string program = world.Path("Launcher");
    char* arguments[] = {program.data(), nullptr};
    pid_t launcher = 0;
    pid_t game = 0;
    const TProcessGuard launcherGuard{&launcher}, gameGuard{&game};
    ASSERT_EQ(0, ::posix_spawn(&launcher, program.c_str(), nullptr, nullptr, arguments, environment.data()));

    // The screen offers its own size alone, so that is the size chosen.
    ASSERT_TRUE(WaitUntil([&] { return !WindowSize("Seaway Launcher").empty(); })) << "no launcher window";
    // A window just mapped may not take the click yet: it is tried again
    // until it lands.
    int status = 0;
    ASSERT_TRUE(WaitUntil([&] {
        PressRun();
        for (int i = 0; i < 20; ++i) {
            if (::waitpid(launcher, &status, WNOHANG) == launcher) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    })) << "the launcher stays";
    launcher = 0;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const TIniFile system(world.UserPath() + "System.ini");
    EXPECT_EQ(1024, system.ReadInteger("WindowSettings", "Width", 0));
    EXPECT_EQ(768, system.ReadInteger("WindowSettings", "Height", 0));
    EXPECT_TRUE(fs::exists(world.UserPath() + "Engine.ini"));

    ASSERT_TRUE(WaitUntil([&] { return (game = ChildNamed("Run")) != 0; })) << "no Run";
    // Its window is made before the frame loop runs.
    ASSERT_TRUE(
        WaitUntil([&] { return world.Log().find("Engine: Run") != std::string::npos; }, std::chrono::seconds(120)))
        << world.Log();
    EXPECT_EQ("1024x768", WindowSize("Seaway"));
    ::kill(game, SIGTERM);
    ASSERT_TRUE(WaitUntil([&] { return ::waitpid(game, &status, WNOHANG) == game; })) << "Run stays";
    game = 0;
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
}
