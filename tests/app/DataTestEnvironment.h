// File services for the data-base and language tests: an empty user folder
// with its System.ini in a fresh temporary folder, and the fixture folders as
// search paths, so loaders are fed plain names as the game feeds them.
#pragma once

#include "core/FileServices.h"
#include "support/TempFolder.h"

#include <filesystem>
#include <memory>
#include <string>

class TDataTestEnvironment {
public:
    TDataTestEnvironment() : Temp("data"), Folder(Temp.Root)
    {
        Temp.Write("System.ini", "[General]\n");
        Services = std::make_unique<TFileServices>(Temp.Root);
        Services->AddPath(std::string(SEAWAY_FIXTURES_DIR) + "/dataset/", false);
        Services->AddPath(std::string(SEAWAY_FIXTURES_DIR) + "/language/", false);
    }

    const std::filesystem::path& GetFolder() const { return Folder; }

private:
    TTempFolder Temp;  // removed after the file services go
    std::filesystem::path Folder;
    std::unique_ptr<TFileServices> Services;
};
