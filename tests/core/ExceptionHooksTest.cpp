#include "core/Console.h"
#include "core/EngineError.h"
#include "core/ExceptionHooks.h"
#include "core/FileServices.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include "support/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

class TTempWorld : public TTempFolder {
public:
    TTempWorld() : TTempFolder("hooks") { Write("System.ini", ""); }
};

// Runs the body in a child process that has the file services and the
// console of the world; its stderr goes to "stderr.txt". Returns the wait
// status.
int RunInChild(const TTempWorld& world, const std::function<void()>& body)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        const int error = ::open((world.Root + "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(error, STDERR_FILENO);
        try {
            TFileServices files(world.Root);
            TConsole console(true);
            console.Log("Engine", "started", true);
            body();
        } catch (...) {
            ::_exit(98);
        }
        ::_exit(99);  // the hooks should have ended the process
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

int ExitCodeOf(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status); }

// An exception that nothing catches: one that leaves its thread.
void ThrowInThread(std::function<void()> thrower) { std::thread(std::move(thrower)).join(); }

}  // namespace

TEST(TExceptionHooks, UncaughtExceptionIsLoggedCopiedAndEndsWithCode1)
{
    struct TCase {
        std::function<void()> Thrower;
        const char* LogLine;  // regular expression
    };
    const TCase cases[] = {
        {[] { throw EEngineError("TEngine.Initialize: no display"); },
         "\nUnhandled exception: EEngineError at address 0x[0-9a-f]+ with message: "
         "TEngine\\.Initialize: no display\n$"},
        {[] { throw std::runtime_error("File not found: Commands.batch"); },
         "\nUnhandled exception: std::runtime_error at address 0x[0-9a-f]+ with message: "
         "File not found: Commands\\.batch\n$"},
        {[] { throw 42; }, "\nUnhandled exception: unknown exception int at address \\(nil\\)\n$"},
    };
    for (const TCase& c : cases) {
        TTempWorld world;
        const int status = RunInChild(world, [&] { ThrowInThread(c.Thrower); });
        EXPECT_EQ(ExitCodeOf(status), 1);
        const std::string log = world.Read("Log.txt");
        EXPECT_THAT(log, testing::StartsWith("Engine: started\n"));
        EXPECT_THAT(log, testing::ContainsRegex(c.LogLine));
        EXPECT_EQ(world.Read("ExceptionLog.txt"), log);
        EXPECT_FALSE(world.Exists("ErrorLog.txt"));
        // Headless, the message box is a line on stderr.
        EXPECT_THAT(world.Read("stderr.txt"), testing::HasSubstr("Unhandled exception: "));
    }
}

TEST(TExceptionHooks, AnEarlierExceptionLogIsKept)
{
    TTempWorld world;
    world.Write("ExceptionLog.txt", "from the last crash");
    const int status = RunInChild(world, [] { ThrowInThread([] { throw EEngineError("again"); }); });
    EXPECT_EQ(ExitCodeOf(status), 1);
    EXPECT_EQ(world.Read("ExceptionLog.txt"), "from the last crash");
    EXPECT_EQ(world.Read("ExceptionLog1.txt"), world.Read("Log.txt"));
}

TEST(TExceptionHooks, FatalSignalIsLoggedCopiedAndEndsWithCode1)
{
    struct TCase {
        int Signal;
        std::function<void()> Cause;
    };
    const TCase cases[] = {
        {SIGSEGV, [] { ::raise(SIGSEGV); }},
        {SIGFPE, [] { ::raise(SIGFPE); }},
        {SIGILL, [] { ::raise(SIGILL); }},
        {SIGBUS, [] { ::raise(SIGBUS); }},
        {SIGABRT, [] { std::abort(); }},
        // Termination without an exception is an abort.
        {SIGABRT, [] { std::terminate(); }},
    };
    for (const TCase& c : cases) {
        TTempWorld world;
        world.Write("ErrorLog.txt", "kept");  // an earlier copy is never replaced
        const int status = RunInChild(world, c.Cause);
        SCOPED_TRACE(c.Signal);
        EXPECT_EQ(ExitCodeOf(status), 1);
        const std::string expected = Format("Runtime Error: Runtime Error %d at address (nil)\n", c.Signal);
        const std::string log = world.Read("Log.txt");
        EXPECT_EQ(log, "Engine: started\n" + expected);
        EXPECT_EQ(world.Read("ErrorLog.txt"), "kept");
        EXPECT_EQ(world.Read("ErrorLog1.txt"), log);
        EXPECT_FALSE(world.Exists("ExceptionLog.txt"));
        EXPECT_THAT(world.Read("stderr.txt"), testing::HasSubstr(expected));
    }
}

TEST(TExceptionHooks, AProcessorFaultNamesItsAddress)
{
    TTempWorld world;
    const int status = RunInChild(world, [] {
        volatile uintptr_t address = 16;  // hidden from the optimiser
        *reinterpret_cast<volatile int*>(address) = 1;
    });
    EXPECT_EQ(ExitCodeOf(status), 1);
    const std::string expected = Format("Runtime Error: Runtime Error %d at address 0x10\n", SIGSEGV);
    EXPECT_EQ(world.Read("Log.txt"), "Engine: started\n" + expected);
    EXPECT_EQ(world.Read("ErrorLog.txt"), world.Read("Log.txt"));
}

TEST(TExceptionHooks, MutedConsoleStillCopiesAndEnds)
{
    TTempWorld world;
    const int status = RunInChild(world, [] {
        Console->ExecuteLine("mute");
        ::raise(SIGSEGV);
    });
    EXPECT_EQ(ExitCodeOf(status), 1);
    EXPECT_EQ(world.Read("Log.txt"), "Engine: started\n> mute\n");
    EXPECT_EQ(world.Read("ErrorLog.txt"), world.Read("Log.txt"));
}

TEST(TExceptionHooks, TheConsoleRemovesItsHooks)
{
    struct sigaction before {};
    ::sigaction(SIGSEGV, nullptr, &before);
    const std::terminate_handler terminateBefore = std::get_terminate();
    {
        TConsole console(false);
        struct sigaction during {};
        ::sigaction(SIGSEGV, nullptr, &during);
        EXPECT_NE(during.sa_sigaction, before.sa_sigaction);
        EXPECT_NE(std::get_terminate(), terminateBefore);
    }
    struct sigaction after {};
    ::sigaction(SIGSEGV, nullptr, &after);
    EXPECT_EQ(after.sa_sigaction, before.sa_sigaction);
    EXPECT_EQ(std::get_terminate(), terminateBefore);
}
