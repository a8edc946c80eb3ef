// A copy of the built demo world in a temporary folder, for tests that start
// the root or the game program on it and may change its files.
//
// Each copy has its own player folder: while it exists XDG_DATA_HOME names a
// folder of its own in the build tree (put back as it was when the copy
// goes), so the root and a Run started from the test keep System.ini,
// Engine.ini, Log.txt and the save file there and never in the real home.
#pragma once

#include "support/TempFolder.h"

#include <optional>
#include <string>

class TDemoWorldCopy : public TTempFolder {
public:
    // withProgram also copies the Run program; logs of an earlier game in the
    // demo folder are never copied, they are not this test's.
    explicit TDemoWorldCopy(const std::string& prefix, bool withProgram = false);
    ~TDemoWorldCopy();

    // The data root, ending in "/".
    const std::string& RootPath() const { return Root; }
    void Remove(const std::string& relative) const;

    // The player's folder ("$XDG_DATA_HOME/seaway/"), ending in "/"; made by
    // the first start.
    const std::string& UserPath() const { return User; }
    std::string UserRead(const std::string& relative) const;
    bool UserExists(const std::string& relative) const;
    // relative uses "/"; missing folders on the way are made.
    void UserWrite(const std::string& relative, const std::string& content) const;
    std::string Log() const { return UserRead("Log.txt"); }

private:
    std::string DataHome;                     // this copy's XDG_DATA_HOME
    std::string User;                         // DataHome + "/seaway/"
    std::optional<std::string> PreviousHome;  // XDG_DATA_HOME before the copy
};
