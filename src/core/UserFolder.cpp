#include "core/UserFolder.h"

#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/PathMapping.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return home;
    const passwd* entry = ::getpwuid(::getuid());
    return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/tmp";
}

std::string DataHome()
{
    // The XDG rule: a relative value is to be ignored.
    const char* value = std::getenv("XDG_DATA_HOME");
    if (value != nullptr && value[0] == '/') return value;
    return HomeFolder() + "/.local/share";
}

}  // namespace

std::string PrepareUserFolder(const std::string& installationFolder)
{
    const TIniFile installLog(installationFolder + "Configs\\InstallLog.ini");
    const std::string allUsers = installLog.ReadString("InstallLog", "AllUsersDir", "");
    if (!allUsers.empty()) return allUsers + "\\";

    const fs::path folder = fs::path(DataHome()) / "seaway";
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder))
        throw EEngineError("The user folder " + folder.string() + " cannot be made" +
                           (error ? ": " + error.message() : std::string()));
    for (const char* name : {"System.ini", "Engine.ini"}) {
        const fs::path copy = folder / name;
        const std::string original = installationFolder + name;
        if (fs::exists(copy) || !FileExists(original)) continue;
        fs::copy_file(ResolvePath(original), copy, error);
        if (error) throw EEngineError(copy.string() + ": cannot be copied from " + original + ": " + error.message());
    }
    return folder.string() + "/";
}
