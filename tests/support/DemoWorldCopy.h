// A copy of the built demo world in a temporary folder, for tests that start
// the root or the game program on it and may change its files.
#pragma once

#include "support/TempFolder.h"

#include <string>

class TDemoWorldCopy : public TTempFolder {
public:
    // withProgram also copies the Run program; logs of an earlier game in the
    // demo folder are never copied, they are not this test's.
    explicit TDemoWorldCopy(const std::string& prefix, bool withProgram = false);

    // The data root, ending in "/".
    const std::string& RootPath() const { return Root; }
    void Remove(const std::string& relative) const;
    std::string Log() const { return Read("Log.txt"); }
};
