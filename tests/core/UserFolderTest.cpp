#include "core/UserFolder.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

// Sets an environment variable (nullptr: unsets it) for one scope.
class TScopedVariable {
public:
    TScopedVariable(const char* name, const char* value) : Name(name)
    {
        if (const char* old = std::getenv(name)) Previous = old;
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~TScopedVariable()
    {
        if (Previous)
            ::setenv(Name, Previous->c_str(), 1);
        else
            ::unsetenv(Name);
    }

private:
    const char* Name;
    std::optional<std::string> Previous;
};

}  // namespace

TEST(UserFolder, WhereThePlayersFilesLive)
{
    struct TCase {
        const char* Name;
        const char* InstallLog;  // nullptr: none
        const char* DataHome;    // under the case's folder; "" empty, "rel" relative, nullptr unset
        const char* Expected;    // under the case's folder
    };
    const TCase cases[] = {
        {"AllUsersDir", "[InstallLog]\nAllUsersDir=@shared", "@data", "shared\\"},
        {"XDG_DATA_HOME set", nullptr, "@data", "data/seaway/"},
        {"XDG_DATA_HOME unset", nullptr, nullptr, "home/.local/share/seaway/"},
        {"XDG_DATA_HOME empty", nullptr, "", "home/.local/share/seaway/"},
        {"XDG_DATA_HOME relative", nullptr, "rel", "home/.local/share/seaway/"},
        {"an install log without the key", "[InstallLog]\nOther=1\n", "@data", "data/seaway/"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TTempFolder folder("userfolder");
        // "@" stands for the case's folder.
        auto placed = [&](std::string text) {
            const size_t at = text.find('@');
            if (at != std::string::npos) text.replace(at, 1, folder.Root);
            return text;
        };
        folder.Write("install/System.ini", "[General]\n");
        if (c.InstallLog != nullptr) folder.Write("install/Configs/InstallLog.ini", placed(c.InstallLog));
        const std::string dataHome = c.DataHome != nullptr ? placed(c.DataHome) : "";
        TScopedVariable home("HOME", (folder.Root + "home").c_str());
        TScopedVariable xdg("XDG_DATA_HOME", c.DataHome != nullptr ? dataHome.c_str() : nullptr);
        EXPECT_EQ(PrepareUserFolder(folder.Path("install/")), folder.Root + c.Expected);
    }
}

TEST(UserFolder, TheFirstStartCopiesTheSettingsAndLaterStartsKeepThePlayers)
{
    TTempFolder folder("userfolder");
    folder.Write("install/System.ini", "[General]\nRegionId=en\n");
    folder.Write("install/Engine.ini", "[Sound]\n");
    TScopedVariable xdg("XDG_DATA_HOME", (folder.Root + "data").c_str());

    const std::string user = PrepareUserFolder(folder.Path("install/"));
    EXPECT_EQ(user, folder.Path("data/seaway/"));
    EXPECT_EQ(folder.Read("data/seaway/System.ini"), "[General]\nRegionId=en\n");
    EXPECT_EQ(folder.Read("data/seaway/Engine.ini"), "[Sound]\n");

    folder.Write("data/seaway/System.ini", "[General]\nRegionId=de\n");
    folder.Write("install/Engine.ini", "[Sound]\nDisabled=1\n");
    PrepareUserFolder(folder.Path("install/"));
    EXPECT_EQ(folder.Read("data/seaway/System.ini"), "[General]\nRegionId=de\n");
    EXPECT_EQ(folder.Read("data/seaway/Engine.ini"), "[Sound]\n");

    // An installation without settings copies nothing: the start then
    // misses them by name.
    TTempFolder bare("userfolder");
    TScopedVariable other("XDG_DATA_HOME", (bare.Root + "data").c_str());
    PrepareUserFolder(bare.Path("missing/"));
    EXPECT_FALSE(bare.Exists("data/seaway/System.ini"));
}
