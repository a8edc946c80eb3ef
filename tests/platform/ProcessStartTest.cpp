#include "platform/ProcessStart.h"

#include "core/EngineError.h"
#include "platform/MultisampleProbe.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>

namespace {

int ExitCodeOf(pid_t child)
{
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

TEST(ProcessStart, TheProgramGetsExactlyTheGivenArgumentsWithoutAShell)
{
    TTempFolder folder("process-start");
    const std::string out = folder.Path("out.txt");
    // A shell between would have split the blank argument and expanded the
    // "*".
    const pid_t child = StartProcess(
        "/bin/sh", {"sh", "-c", "printf '%s|%s|%s' \"$0\" \"$#\" \"$1\" > '" + out + "'", "zero", "* two"});
    EXPECT_EQ(0, ExitCodeOf(child));
    EXPECT_EQ("zero|1|* two", folder.Read("out.txt"));
}

TEST(ProcessStart, ANameIsNeverSearchedForAndAFailureSaysWhy)
{
    TTempFolder folder("process-start");
    EXPECT_EQ("No such file or directory", ErrorOf<EEngineError>([&] { StartProcess(folder.Path("Run"), {"Run"}); }));
    // "sh" is on the search path but not in the current folder.
    EXPECT_EQ("No such file or directory", ErrorOf<EEngineError>([] { StartProcess("sh", {"sh"}); }));
    folder.Write("Run", "not a program");
    EXPECT_EQ("Permission denied", ErrorOf<EEngineError>([&] { StartProcess(folder.Path("Run"), {"Run"}); }));
}

TEST(MultisampleProbe, CountsStartWithThePlainFormatAndRise)
{
    const std::optional<std::vector<int>> counts = ProbeMultisampleCounts();
    if (!counts) GTEST_SKIP() << "no multisampled format offered here";
    ASSERT_FALSE(counts->empty());
    EXPECT_EQ(0, counts->front());
    EXPECT_TRUE(std::is_sorted(counts->begin(), counts->end()));
    EXPECT_EQ(counts->end(), std::adjacent_find(counts->begin(), counts->end()));
}
