#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TTempFolder::TTempFolder(const std::string& prefix)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("seaway-" + prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    Root = pattern + "/";
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(Root, ignored);
}

void TTempFolder::Write(const std::string& relative, const std::string& content) const
{
    const std::filesystem::path path = Root + relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string TTempFolder::Read(const std::string& relative) const
{
    std::ifstream stream(Root + relative, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

std::string PictureFileName(const std::string& name)
{
    const char* folder = std::getenv("SEAWAY_SAVE_IMAGES");
    if (folder == nullptr || *folder == '\0') return std::string();
    return (std::filesystem::path(folder) / name).string();
}

bool TTempFolder::Exists(const std::string& relative) const { return std::filesystem::exists(Root + relative); }
