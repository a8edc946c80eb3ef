#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/PathMapping.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A throw-away folder that a test fills with the files it needs.
class TTempWorld : public TTempFolder {
public:
    TTempWorld() : TTempFolder("files") {}
};

class TLineCollector : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

constexpr const char* SearchIni = "[Path]\nData\\=\nData\\Textures\\=\n[ScenePath]\nModels\\=\n";

}  // namespace

TEST(TFileServices, UserPathFromTheInstallLog)
{
    struct TCase {
        const char* InstallLog;  // nullptr: no Configs\InstallLog.ini
        const char* UsersDir;    // relative to the root, "" for the root itself
        const char* UserPathTail;
    };
    const TCase cases[] = {
        {nullptr, "", "\\"},  // the root followed by a second separator
        {"[InstallLog]\nAllUsersDir=%susers\n", "users/", "users\\"},
        {"[InstallLog]\nAllUsersDir=%susers/\n", "users/", "users/\\"},
        {"[InstallLog]\nOther=1\n", "", "\\"},
    };
    for (const TCase& c : cases) {
        TTempWorld world;
        if (c.InstallLog) world.Write("Configs/InstallLog.ini", Format(c.InstallLog, world.Root.c_str()));
        world.Write(std::string(c.UsersDir) + "System.ini", "[General]\nRegionId=de\n");

        TFileServices files(world.Root);
        SCOPED_TRACE(c.InstallLog ? c.InstallLog : "no install log");
        EXPECT_EQ(files.GetRootPath(), world.Root);
        EXPECT_EQ(files.GetUserPath(), world.Root + c.UserPathTail);
        EXPECT_EQ(files.GetAlbumPath(), files.GetUserPath() + "Game\\Album\\");
        EXPECT_EQ(files.GetSystemSettings().ReadString("General", "RegionId", "en"), "de");
        EXPECT_TRUE(files.GetSearchPaths().empty());
        EXPECT_EQ(FileServices, &files);
    }
    EXPECT_EQ(FileServices, nullptr);
}

TEST(TFileServices, ProgramPathIsTheRunningProgramsFolder)
{
    TTempWorld world;
    world.Write("System.ini", "");
    TFileServices files(world.Root);
    char buffer[PATH_MAX] = {};
    ASSERT_GT(::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1), 0);
    const std::string program = buffer;
    EXPECT_EQ(files.GetProgramPath(), program.substr(0, program.rfind('/') + 1));
}

TEST(TFileServices, MissingSystemIniFailsTheConstruction)
{
    TTempWorld world;
    world.Write("Configs/InstallLog.ini", "[InstallLog]\nAllUsersDir=" + world.Root + "users\n");
    world.Write("System.ini", "");  // beside the program is not a user location
    try {
        TFileServices files(world.Root);
        FAIL() << "constructed without System.ini";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "File not found: System.ini");
        EXPECT_EQ(dynamic_cast<const EEngineError*>(&error), nullptr);
    }
    EXPECT_EQ(FileServices, nullptr);
}

TEST(TFileServices, SecondInstanceIsRefused)
{
    TTempWorld world;
    world.Write("System.ini", "");
    TFileServices files(world.Root);
    EXPECT_THROW(TFileServices second(world.Root), EAssertionFailed);
    EXPECT_EQ(FileServices, &files);
}

TEST(TFileServices, FindUserFilePrefersUserFolderThenGameThenAlbum)
{
    struct TCase {
        std::vector<std::string> Present;  // folders under the user folder holding Photo.jpg
        const char* Expected;              // tail after the user folder on disk, nullptr: not found
    };
    const TCase cases[] = {
        {{"", "Game/", "Game/Album/"}, "Photo.jpg"},
        {{"Game/", "Game/Album/"}, "Game/Photo.jpg"},
        {{"Game/Album/"}, "Game/Album/Photo.jpg"},
        {{"", "Game/Album/"}, "Photo.jpg"},
        {{}, nullptr},
    };
    for (const TCase& c : cases) {
        TTempWorld world;
        world.Write("System.ini", "");
        for (const std::string& folder : c.Present) world.Write(folder + "Photo.jpg");
        TFileServices files(world.Root);
        if (c.Expected) {
            EXPECT_EQ(files.FindUserFile("Photo.jpg"), world.Root + c.Expected);
        } else {
            EXPECT_EQ(ErrorOf<std::runtime_error>([&] { files.FindUserFile("Photo.jpg"); }),
                      "File not found: Photo.jpg");
        }
    }
}

TEST(TFileServices, LaterSearchFoldersWin)
{
    TTempWorld world;
    world.Write("System.ini", SearchIni);
    world.Write("Data/Boat.xml", "data");
    world.Write("Data/Textures/Boat.xml", "textures");
    world.Write("Data/Only.xml", "data");
    world.Write("generic/Models/Boat.xml", "generic");
    world.Write("harbour/Models/Boat.xml", "harbour");
    world.Write("Extra/Boat.xml", "extra");
    TFileServices files(world.Root);
    const std::string root = world.Root;

    files.SetDefaultPaths();
    EXPECT_EQ(files.GetSearchPaths(),
              (std::vector<std::string>{root + "Data\\", root + "Data\\Textures\\", root + "generic\\Models\\"}));
    EXPECT_EQ(files.FindFile("Boat.xml"), root + "generic/Models/Boat.xml");
    EXPECT_EQ(files.FindFile("Only.xml"), root + "Data/Only.xml");

    files.AddScenePaths("harbour");
    EXPECT_EQ(files.FindFile("Boat.xml"), root + "harbour/Models/Boat.xml");
    files.AddPath("Extra\\", true);
    EXPECT_EQ(files.FindFile("Boat.xml"), root + "Extra/Boat.xml");
    files.AddPath(root + "Data\\", false);
    EXPECT_EQ(files.FindFile("Boat.xml"), root + "Data/Boat.xml");

    // A reset forgets the scene's folders.
    files.SetDefaultPaths();
    EXPECT_EQ(files.GetSearchPaths().size(), 3u);
    EXPECT_EQ(files.FindFile("Boat.xml"), root + "generic/Models/Boat.xml");

    try {
        files.FindFile("Missing.xml");
        FAIL() << "found a missing file";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "File not found: Missing.xml");
        EXPECT_EQ(dynamic_cast<const EEngineError*>(&error), nullptr);
    }
    // A folder of that name is no file.
    EXPECT_THROW(files.FindFile("Models"), std::runtime_error);
}

TEST(TFileServices, AnExistingNameWinsAndComesBackAsOnDisk)
{
    TTempWorld world;
    world.Write("System.ini", SearchIni);
    world.Write("Data/sub/Level.xml", "search");
    world.Write("work/sub/Level.xml", "current");
    TFileServices files(world.Root);
    files.SetDefaultPaths();

    const std::string absolute = world.Root + "work/sub/Level.xml";
    EXPECT_EQ(files.FindFile(absolute), absolute);

    char previous[PATH_MAX] = {};
    ASSERT_NE(::getcwd(previous, sizeof(previous)), nullptr);
    ASSERT_EQ(::chdir((world.Root + "work").c_str()), 0);
    const std::string relative = files.FindFile("sub\\Level.xml");
    const std::string wrongCase = files.FindFile("SUB\\level.xml");
    ASSERT_EQ(::chdir(previous), 0);
    EXPECT_EQ(relative, "sub/Level.xml");
    EXPECT_EQ(wrongCase, "sub/Level.xml");
}

TEST(TFileServices, DataSpellingIsFoundOnLinux)
{
    TTempWorld world;
    // The data's folder names in another case than on disk.
    world.Write("System.ini", "[Path]\nDATA\\textures\\=\n[ScenePath]\n");
    world.Write("Data/Textures/Water.tga", "pixels");
    TFileServices files(world.Root);
    files.SetDefaultPaths();

    EXPECT_THROW(files.FindFile("Models\\water.TGA"), std::runtime_error);

    const std::string name = files.FindFile("WATER.tga");
    EXPECT_EQ(name, world.Root + "Data/Textures/Water.tga");
    EXPECT_EQ(ResolvePath(name), name);
}

TEST(TFileServices, FoundNamesOpenAsTheyAre)
{
    TTempWorld world;
    world.Write("System.ini", "[Path]\nDATA\\textures\\=\n");
    world.Write("Game/Profiles.xml", "profiles");
    world.Write("Data/Textures/Water.tga", "pixels");
    world.Write("Levels/Harbour.xml", "level");
    TFileServices files(world.Root);
    files.SetDefaultPaths();
    // Names in the data's spelling: "\\" and another letter case than on disk,
    // through the search folders, as an existing name and in the user folder.
    const struct {
        std::string Found;
        const char* Content;
    } cases[] = {
        {files.FindFile("WATER.tga"), "pixels"},
        {files.FindFile(world.Root + "levels\\HARBOUR.XML"), "level"},
        {files.FindUserFile("profiles.XML"), "profiles"},
    };
    for (const auto& c : cases) {
        std::ifstream stream(c.Found, std::ios::binary);
        ASSERT_TRUE(stream.is_open()) << c.Found;
        std::stringstream content;
        content << stream.rdbuf();
        EXPECT_EQ(content.str(), c.Content) << c.Found;
    }
}

TEST(TFileServices, LogsItsPathChanges)
{
    TTempWorld world;
    world.Write("System.ini", SearchIni);
    TFileServices files(world.Root);
    TConsole console(false);
    TLineCollector lines;
    console.SetOutputListener(&lines);

    files.SetDefaultPaths();
    files.AddScenePaths("harbour");
    files.AddPath("Extra\\", true);
    EXPECT_EQ(lines.Lines, (std::vector<std::string>{
                               "FileServices: Scene paths for generic added",
                               "FileServices: Default paths set",
                               "FileServices: Scene paths for harbour added",
                               "FileServices: Added path Extra\\",
                           }));
}

TEST(PathMapping, ResolvePath)
{
    TTempWorld world;
    world.Write("Data/Textures/Water.tga");
    world.Write("Game/Profiles.xml");
    const std::string r = world.Root;
    struct TCase {
        std::string Name;
        std::string Expected;
    };
    const TCase cases[] = {
        {r + "Data/Textures/Water.tga", r + "Data/Textures/Water.tga"},
        {r + "data\\TEXTURES\\water.tga", r + "Data/Textures/Water.tga"},
        {r + "\\DATA\\\\Textures\\Water.TGA", r + "Data/Textures/Water.tga"},
        // What does not exist yet keeps its spelling from there on.
        {r + "game\\Album\\Photo1.jpg", r + "Game/Album/Photo1.jpg"},
        {r + "GAME\\new.xml", r + "Game/new.xml"},
        {r + "data\\", r + "Data/"},
        {r + "data\\textures\\..\\Textures\\WATER.tga", r + "Data/Textures/../Textures/Water.tga"},
        {"", ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(ResolvePath(c.Name), c.Expected) << c.Name;

    EXPECT_TRUE(FileExists(r + "DATA\\textures\\WATER.TGA"));
    EXPECT_FALSE(FileExists(r + "DATA\\textures"));
    EXPECT_FALSE(FileExists(r + "DATA\\Water.tga"));
    EXPECT_FALSE(FileExists(""));
}

TEST(PathMapping, CaseVariantsResolveToTheFirstInByteOrder)
{
    TTempWorld world;
    world.Write("data/a.txt", "lower");
    world.Write("Data/a.txt", "upper");
    EXPECT_EQ(ResolvePath(world.Root + "DATA/a.txt"), world.Root + "Data/a.txt");
}
