#include "support/DemoWorldCopy.h"

#include <filesystem>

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
}

void TDemoWorldCopy::Remove(const std::string& relative) const { fs::remove(fs::path(Root) / relative); }
