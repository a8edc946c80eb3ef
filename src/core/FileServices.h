// The program's folders and the lookup of data and user files.
//
// One TFileServices per process, reached through the global FileServices; it
// is created first of the singletons, before the console, and owns the
// System.ini settings object and the list of search folders.
//
// Paths are kept in the data's spelling ("\" separators, any letter case);
// the names FindFile and FindUserFile hand out are mapped (ResolvePath,
// PathMapping.h) to the file as it is on disk, so a caller opens them as they
// are. Folders derived from the system (the program's own folder) end in "/",
// folders built from the data end in "\"; both map alike.
#pragma once

#include "core/IniFile.h"
#include "core/PathMapping.h"

#include <memory>
#include <string>
#include <vector>

class TFileServices {
public:
    // rootPath: the base of all data paths, with a trailing separator; empty
    // means the program's folder. Reads Configs\InstallLog.ini under it and
    // finds System.ini with FindUserFile ("File not found: System.ini" when it
    // is in none of the user locations). The user folder is AllUsersDir, by
    // default the root path; the programs ask for the player's folder
    // instead (playerFolder, PrepareUserFolder of UserFolder.h).
    explicit TFileServices(const std::string& rootPath = "", bool playerFolder = false);
    ~TFileServices();
    TFileServices(const TFileServices&) = delete;
    TFileServices& operator=(const TFileServices&) = delete;

    const std::string& GetProgramPath() const { return ProgramPath; }
    const std::string& GetRootPath() const { return RootPath; }
    const std::string& GetUserPath() const { return UserPath; }
    const std::string& GetAlbumPath() const { return AlbumPath; }
    TIniFile& GetSystemSettings() const { return *SystemSettings; }
    // Searched from the last to the first.
    const std::vector<std::string>& GetSearchPaths() const { return SearchPaths; }

    // The root path + every key of [Path], then the "generic" scene folders.
    void SetDefaultPaths();
    // The root path + scene name + "\" + every key of [ScenePath].
    void AddScenePaths(const std::string& sceneName);
    void AddPath(const std::string& path, bool relativeToRoot);

    // The name itself when it names an existing file, else the first search
    // folder (last added first) holding it; raises std::runtime_error
    // "File not found: %s" otherwise. The result is the path on disk ("/"
    // separators, the letter case of the files), ready to open.
    // Raises EStopRequested once SIGTERM or SIGINT came (StopRequest.h).
    std::string FindFile(const std::string& name) const;
    // The user folder, then its "Game\", then its "Game\Album\"; the path
    // on disk as for FindFile.
    std::string FindUserFile(const std::string& name) const;

private:
    std::string ProgramPath;                   // folder of the running program, ends in "/"
    std::string RootPath;                      // base of every data path
    std::string UserPath;                      // user data folder, ends in "\"
    std::string AlbumPath;                     // UserPath + "Game\Album\"
    std::unique_ptr<TIniFile> SystemSettings;  // System.ini
    std::vector<std::string> SearchPaths;      // in the order added; names are appended directly
};

extern TFileServices* FileServices;

// The name found through the search paths; without file services (tools,
// some tests) the name itself.
std::string FindDataFile(const std::string& name);
