#include "core/FileServices.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "core/StopRequest.h"
#include "core/UserFolder.h"

#include <unistd.h>

#include <climits>
#include <stdexcept>

TFileServices* FileServices = nullptr;

namespace {

std::string RunningProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0) return "./";
    std::string name(buffer, static_cast<size_t>(length));
    return name.substr(0, name.find_last_of('/') + 1);
}

void LogLine(const std::string& text)
{
    if (Console) Console->Log("FileServices", text, true);
}

}  // namespace

TFileServices::TFileServices(const std::string& rootPath, bool playerFolder)
{
    ENGINE_ASSERT(FileServices == nullptr, "Only one instance of TFileServices allowed");
    ProgramPath = RunningProgramFolder();
    RootPath = rootPath.empty() ? ProgramPath : rootPath;
    if (playerFolder) {
        UserPath = PrepareUserFolder(RootPath);
    } else {
        const TIniFile installLog(RootPath + "Configs\\InstallLog.ini");
        // Appended unconditionally: a value that already ends in a separator
        // gets a second one, which the file system accepts.
        UserPath = installLog.ReadString("InstallLog", "AllUsersDir", RootPath) + "\\";
    }
    AlbumPath = UserPath + "Game\\Album\\";
    SystemSettings = std::make_unique<TIniFile>(FindUserFile("System.ini"));
    // Set last, so a constructor that fails leaves no dangling global.
    FileServices = this;
}

TFileServices::~TFileServices()
{
    if (FileServices == this) FileServices = nullptr;
}

void TFileServices::SetDefaultPaths()
{
    SearchPaths.clear();
    for (const std::string& key : SystemSettings->ReadSection("Path")) SearchPaths.push_back(RootPath + key);
    AddScenePaths("generic");
    LogLine("Default paths set");
}

void TFileServices::AddScenePaths(const std::string& sceneName)
{
    for (const std::string& key : SystemSettings->ReadSection("ScenePath"))
        SearchPaths.push_back(RootPath + sceneName + "\\" + key);
    LogLine("Scene paths for " + sceneName + " added");
}

void TFileServices::AddPath(const std::string& path, bool relativeToRoot)
{
    SearchPaths.push_back(relativeToRoot ? RootPath + path : path);
    LogLine("Added path " + path);
}

std::string TFileServices::FindFile(const std::string& name) const
{
    // Every data file is looked up here: the place to see a stop between files.
    CheckStopRequest();
    if (FileExists(name)) return ResolvePath(name);
    for (auto folder = SearchPaths.rbegin(); folder != SearchPaths.rend(); ++folder) {
        const std::string candidate = *folder + name;
        if (FileExists(candidate)) return ResolvePath(candidate);
    }
    throw std::runtime_error(Format("File not found: %s", name.c_str()));
}

std::string TFileServices::FindUserFile(const std::string& name) const
{
    for (const std::string& folder : {UserPath, UserPath + "Game\\", UserPath + "Game\\Album\\"}) {
        const std::string candidate = folder + name;
        if (FileExists(candidate)) return ResolvePath(candidate);
    }
    throw std::runtime_error(Format("File not found: %s", name.c_str()));
}

std::string FindDataFile(const std::string& name)
{
    return FileServices != nullptr ? FileServices->FindFile(name) : name;
}
