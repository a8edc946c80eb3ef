// File services for the data-base and language tests: an empty user folder
// with its System.ini in a fresh temporary folder, and the fixture folders as
// search paths, so loaders are fed plain names as the game feeds them.
#pragma once

#include "core/FileServices.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class TDataTestEnvironment {
public:
    TDataTestEnvironment()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "seaway-data-XXXXXX").string();
        Folder = ::mkdtemp(pattern.data());
        std::ofstream(Folder / "System.ini") << "[General]\n";
        Services = std::make_unique<TFileServices>(Folder.string() + "/");
        Services->AddPath(std::string(SEAWAY_FIXTURES_DIR) + "/dataset/", false);
        Services->AddPath(std::string(SEAWAY_FIXTURES_DIR) + "/language/", false);
    }

    ~TDataTestEnvironment()
    {
        Services.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    const std::filesystem::path& GetFolder() const { return Folder; }

private:
    std::filesystem::path Folder;
    std::unique_ptr<TFileServices> Services;
};
