#include "support/DemoWorldCopy.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

TDemoWorldCopy::TDemoWorldCopy(const std::string& prefix, bool withProgram) : TTempFolder(prefix)
{
    for (const fs::directory_entry& entry : fs::directory_iterator(SEAWAY_DEMO_DIR)) {
        const std::string name = entry.path().filename().string();
        if ((name == "Run" && !withProgram) || name == "Log.txt" || name == "ExceptionLog.txt" ||
            name == "ErrorLog.txt")
            continue;
        fs::copy(entry.path(), fs::path(Root) / name, fs::copy_options::recursive);
    }
    // Named after the temporary folder, which is unique among the tests
    // running at the same time.
    DataHome = std::string(SEAWAY_BINARY_DIR) + "/test-users/" + fs::path(Root).parent_path().filename().string();
    fs::create_directories(DataHome);
    User = DataHome + "/seaway/";
    if (const char* previous = std::getenv("XDG_DATA_HOME")) PreviousHome = previous;
    ::setenv("XDG_DATA_HOME", DataHome.c_str(), 1);
}

TDemoWorldCopy::~TDemoWorldCopy()
{
    if (PreviousHome)
        ::setenv("XDG_DATA_HOME", PreviousHome->c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::error_code ignored;
    fs::remove_all(DataHome, ignored);
}

void TDemoWorldCopy::Remove(const std::string& relative) const { fs::remove(fs::path(Root) / relative); }

std::string TDemoWorldCopy::UserRead(const std::string& relative) const
{
    std::ifstream stream(User + relative, std::ios::binary);
    if (!stream) return {};
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

bool TDemoWorldCopy::UserExists(const std::string& relative) const { return fs::exists(User + relative); }

void TDemoWorldCopy::UserWrite(const std::string& relative, const std::string& content) const
{
    const fs::path path = fs::path(User) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}
