#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/MessageBoxHook.h"
#include "core/StopRequest.h"
#include "support/ErrorOf.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using TLines = std::vector<std::string>;

class TTempWorld : public TTempFolder {
public:
    TTempWorld() : TTempFolder("console") {}
};

class TLineCollector : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    TLines Take() { return std::exchange(Lines, {}); }
    TLines Lines;
};

// Records what reaches it; can be told to throw.
class TRecordingListener : public IConsoleInListener {
public:
    void ExecuteCommand(const std::vector<std::string>& tokens) override
    {
        Calls.push_back(tokens);
        Depths.push_back(Console->GetBatchDepth());
        if (tokens[0] == "fail") throw EEngineError("TGame.Fail: broken " + tokens[1]);
        if (tokens[0] == "failhard") throw 42;
    }
    std::vector<std::vector<std::string>> Calls;
    std::vector<int> Depths;
};

int OpenDescriptorCount()
{
    int count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (::readdir(dir)) ++count;
        ::closedir(dir);
    }
    return count;
}

// A world with System.ini, a search folder and the console on Log.txt.
class TConsoleTest : public ::testing::Test {
protected:
    TConsoleTest()
    {
        World.Write("System.ini", "[Path]\nData\\=\n[ScenePath]\n");
        Files = std::make_unique<TFileServices>(World.Root);
        Files->SetDefaultPaths();
        Subject = std::make_unique<TConsole>(true);
        Subject->SetOutputListener(&Output);
    }
    ~TConsoleTest() override
    {
        Subject.reset();
        Files.reset();
    }

    TLines Run(const std::string& line)
    {
        Subject->ExecuteLine(line);
        return Output.Take();
    }
    std::string LogText() const { return World.Read("Log.txt"); }

    TTempWorld World;
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> Subject;
    TLineCollector Output;
};

}  // namespace

TEST(TConsole, Tokenize)
{
    using TTokens = std::optional<std::vector<std::string>>;
    struct TCase {
        std::string Line;
        TTokens Expected;
    };
    const TCase cases[] = {
        {"echo hello world", TLines{"echo", "hello", "world"}},
        {"echo \"hello world\"", TLines{"echo", "hello world"}},
        {"  \t def Root shutdown \r\n", TLines{"def", "Root", "shutdown"}},
        {"a  b", TLines{"a", "", "b"}},
        {"a~b", TLines{"a", "b"}},
        {"say \"a\"b\"c d\"", TLines{"say", "abc d"}},
        // Once a slash was seen, slashes go and quotes stay.
        {"say /hello world/ \"q\"", TLines{"say", "hello world", "\"q\""}},
        {"say \"x y\" /z/", TLines{"say", "x y", "z"}},
        // Quote and slash groups toggle independently.
        {"say \"a /b\" c/", TLines{"say", "\"a b\" c"}},
        // An unclosed group swallows the rest of the line.
        {"echo \"never closed", TLines{"echo"}},
        {"\"never closed", TLines{}},
        {"/never closed", TLines{}},
        {"# comment", std::nullopt},
        {"   # indented comment", std::nullopt},
        {"", std::nullopt},
        {" \t\r\n", std::nullopt},
        {"echo # not a comment", TLines{"echo", "#", "not", "a", "comment"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(TConsole::Tokenize(c.Line), c.Expected) << "line: " << c.Line;
}

TEST_F(TConsoleTest, RepliesOfTheBuiltinsAndTheDispatch)
{
    struct TCase {
        std::string Line;
        TLines Expected;
    };
    const TCase cases[] = {
        {"echo hello world", {"hello"}},
        {"echo \"hello world\"", {"hello world"}},
        {"echo", {"- Unknown command"}},
        {"watch speed", {"- Unknown command"}},
        {"# comment", {}},
        {"   ", {}},
        {"\"never closed", {"- Parser error okurek"}},
        {"nomenu \"never closed", {"> nomenu \"never closed", "- Unknown command"}},
        {"def Root shutdown", {"> def Root shutdown", "- Command shutdown () for Root defined"}},
        {"shutdown", {"> shutdown", "- Listener has not registered its commands"}},
        {"def Player setspeed if ignored",
         {"> def Player setspeed if ignored", "- Command setspeed (if) for Player defined"}},
        {"def Player", {"> def Player", "- Unknown command"}},
        {"macro q \"say hello\"", {"> macro q \"say hello\"", "- Macro under Alt+Q defined"}},
        {"macro qw x", {"> macro qw x", "- Macro under Alt+QW defined"}},
        {"macro q", {"> macro q", "- Unknown command"}},
        {"macro q a b", {"> macro q a b", "- Unknown command"}},
        {"frobnicate 1 2", {"> frobnicate 1 2", "- Unknown command"}},
        {"Echo hi", {"> Echo hi", "- Unknown command"}},
        {"include", {"> include", "- Unknown command"}},
    };
    for (const TCase& c : cases) EXPECT_EQ(Run(c.Line), c.Expected) << "line: " << c.Line;

    ASSERT_EQ(Subject->GetMacros().size(), 2u);
    EXPECT_EQ(Subject->GetMacros()[0].Key, 'q');
    EXPECT_EQ(Subject->GetMacros()[0].CommandLine, "say hello");
    ASSERT_EQ(Subject->GetDefinitions().size(), 2u);
    EXPECT_EQ(Subject->GetDefinitions()[1]->ArgumentTypes, "if");

    // Everything the listener saw is in the log as well.
    EXPECT_NE(LogText().find("> def Root shutdown\n- Command shutdown () for Root defined\n> shutdown\n"
                             "- Listener has not registered its commands\n"),
              std::string::npos);
}

TEST_F(TConsoleTest, ArgumentCheck)
{
    TRecordingListener player;
    Run("def Player setspeed if");
    Run("def Player setflag b");
    Run("def Language translate s");
    Subject->RegisterListener("Player", &player);
    Subject->RegisterListener("Language", &player);

    struct TCase {
        std::string Line;
        TLines Replies;  // after the "> " echo
        bool Reaches;
    };
    const TCase cases[] = {
        {"setspeed 3 1.5", {}, true},
        {"setspeed $10 -2e3", {}, true},
        {"setspeed 1 2 extra words", {}, true},  // tokens beyond the types are not tested
        {"setspeed 3", {"- Insufficient number of arguments"}, false},
        {"setspeed", {"- Insufficient number of arguments"}, false},
        {"setspeed x", {"- Insufficient number of arguments", "- Wrong type of argument x"}, false},
        {"setspeed 1.5 2", {"- Wrong type of argument 1.5"}, false},
        {"setspeed 1 1,5", {"- Wrong type of argument 1,5"}, false},
        {"setspeed x y", {"- Wrong type of argument x", "- Wrong type of argument y"}, false},
        {"setflag True", {}, true},
        {"setflag false", {}, true},
        {"setflag 0", {}, true},
        {"setflag yes", {"- Wrong type of argument yes"}, false},
        {"translate anything", {}, true},
        {"translate \"two words\"", {}, true},
        {"translate", {"- Insufficient number of arguments"}, false},
        {"setspeed 1  2", {"- Wrong type of argument "}, false},  // the empty token is an argument
    };
    for (const TCase& c : cases) {
        const size_t callsBefore = player.Calls.size();
        TLines expected = {"> " + c.Line};
        expected.insert(expected.end(), c.Replies.begin(), c.Replies.end());
        EXPECT_EQ(Run(c.Line), expected) << "line: " << c.Line;
        EXPECT_EQ(player.Calls.size() - callsBefore, c.Reaches ? 1u : 0u) << "line: " << c.Line;
    }

    player.Calls.clear();
    Run("translate  x");
    ASSERT_EQ(player.Calls.size(), 1u);
    EXPECT_EQ(player.Calls[0], (TLines{"translate", "", "x"}));
}

TEST_F(TConsoleTest, ListenerBinding)
{
    TRecordingListener root;
    TRecordingListener other;
    Run("def Root shutdown");
    Run("def Other shutdown");
    EXPECT_EQ(Run("shutdown"), (TLines{"> shutdown", "- Listener has not registered its commands"}));

    // The first definition decides, bound or not.
    Subject->RegisterListener("Other", &other);
    EXPECT_EQ(Run("shutdown"), (TLines{"> shutdown", "- Listener has not registered its commands"}));
    EXPECT_TRUE(other.Calls.empty());

    Subject->RegisterListener("root", &root);  // names are case-sensitive
    Run("shutdown");
    EXPECT_TRUE(root.Calls.empty());

    Subject->RegisterListener("Root", &root);
    Subject->RegisterListener("Root", &other);  // does not replace the bound object
    EXPECT_EQ(Run("shutdown now"), (TLines{"> shutdown now"}));
    ASSERT_EQ(root.Calls.size(), 1u);
    EXPECT_EQ(root.Calls[0], (TLines{"shutdown", "now"}));
    EXPECT_TRUE(other.Calls.empty());

    // A definition made after the registration binds the first object
    // registered under its name at once (boot commands of the start-up batch).
    Run("def Root nomenu");
    EXPECT_EQ(Run("nomenu"), (TLines{"> nomenu"}));
    ASSERT_EQ(root.Calls.size(), 2u);

    Subject->UnregisterListener(&root);
    EXPECT_EQ(Run("shutdown"), (TLines{"> shutdown", "- Listener has not registered its commands"}));
    Subject->RegisterListener("Root", &root);
    Run("nomenu");
    Run("shutdown");
    EXPECT_EQ(root.Calls.size(), 4u);
    EXPECT_TRUE(other.Calls.empty());

    // An unregistered object is forgotten: later definitions do not bind it.
    Subject->UnregisterListener(&root);
    Subject->UnregisterListener(&other);
    Run("def Root setvar");
    EXPECT_EQ(Run("setvar"), (TLines{"> setvar", "- Listener has not registered its commands"}));
}

TEST_F(TConsoleTest, ListenerExceptionsOutsideABatch)
{
    TRecordingListener game;
    Run("def Game fail");
    Run("def Game failhard");
    Subject->RegisterListener("Game", &game);

    EXPECT_EQ(Run("fail gearbox"), (TLines{"> fail gearbox", "- Uncaught exception: TGame.Fail: broken gearbox"}));
    // Only the base exception class is reported; anything else goes on.
    EXPECT_THROW(Subject->ExecuteLine("failhard"), int);
}

TEST_F(TConsoleTest, ListenerExceptionsInsideABatchShowTheMessageAndTheBatchGoesOn)
{
    TRecordingListener game;
    World.Write("Data/Run.batch", "fail rudder\ngo on\n");
    Run("def Game fail");
    Run("def Game go");
    Subject->RegisterListener("Game", &game);
    testing::internal::CaptureStderr();
    Subject->RunBatch("Run.batch");
    const std::string shown = testing::internal::GetCapturedStderr();

    EXPECT_NE(shown.find("Unhandled exception: TGame.Fail: broken rudder"), std::string::npos) << shown;
    EXPECT_EQ(Output.Take(), (TLines{"> fail rudder", "> go on"}));
    ASSERT_EQ(game.Calls.size(), 2u);
    EXPECT_EQ(game.Calls[1], (TLines{"go", "on"}));
    EXPECT_EQ(game.Depths, (std::vector<int>{1, 1}));
    EXPECT_EQ(Subject->GetBatchDepth(), 0);
}

TEST_F(TConsoleTest, BatchFailuresGoToTheInstalledMessageBox)
{
    // The hook is a plain function: it records into a static.
    static std::vector<std::pair<std::string, std::string>> shown;
    shown.clear();
    SetMessageBoxHook([](const std::string& title, const std::string& text) { shown.emplace_back(title, text); });
    TRecordingListener game;
    World.Write("Data/Run.batch", "fail rudder\n");
    Run("def Game fail");
    Subject->RegisterListener("Game", &game);
    testing::internal::CaptureStderr();
    Subject->RunBatch("Run.batch");
    const std::string printed = testing::internal::GetCapturedStderr();
    SetMessageBoxHook(nullptr);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].first, "Unhandled exception");
    EXPECT_EQ(shown[0].second, "TGame.Fail: broken rudder");
    EXPECT_EQ(printed.find("broken rudder"), std::string::npos) << printed;
}

TEST_F(TConsoleTest, BatchWithNestedIncludes)
{
    // Windows line ends, and a folder spelled in another case than on disk.
    World.Write("Data/Commands.batch", "# start-up\r\necho outer\r\ninclude Sub\\Inner.batch\r\nprobe outer\r\n");
    World.Write("Data/sub/Inner.batch", "echo \"inner one\"\ninclude Deep.batch\n\nprobe inner\n");
    World.Write("Data/Deep.batch", "probe deep\n");
    TRecordingListener root;
    Run("def Root probe");
    Subject->RegisterListener("Root", &root);

    Subject->RunBatch("Commands.batch");
    EXPECT_EQ(Output.Take(), (TLines{
                                 "outer",
                                 "> include Sub\\Inner.batch",
                                 "--- start of Sub\\Inner.batch ---",
                                 "inner one",
                                 "> include Deep.batch",
                                 "--- start of Deep.batch ---",
                                 "> probe deep",
                                 "--- end of Deep.batch ---",
                                 "> probe inner",
                                 "--- end of Sub\\Inner.batch ---",
                                 "> probe outer",
                             }));
    EXPECT_EQ(root.Depths, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(Subject->GetBatchDepth(), 0);
}

TEST_F(TConsoleTest, MissingBatchFile)
{
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Subject->RunBatch("Commands.batch"); }),
              "File not found: Commands.batch");
    EXPECT_EQ(Subject->GetBatchDepth(), 0);
}

TEST_F(TConsoleTest, MissingIncludeRestoresDepthAndClosesTheFiles)
{
    World.Write("Data/Outer.batch", "echo before\ninclude Middle.batch\necho after\n");
    World.Write("Data/Middle.batch", "include Missing.batch\necho middle-after\n");
    const int descriptorsBefore = OpenDescriptorCount();
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Subject->RunBatch("Outer.batch"); }), "File not found: Missing.batch");
    EXPECT_EQ(Subject->GetBatchDepth(), 0);
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore);
    EXPECT_EQ(Output.Take(), (TLines{
                                 "before",
                                 "> include Middle.batch",
                                 "--- start of Middle.batch ---",
                                 "> include Missing.batch",
                                 "--- start of Missing.batch ---",
                             }));
    // The console is still usable.
    EXPECT_EQ(Run("echo fine"), (TLines{"fine"}));
}

TEST_F(TConsoleTest, IncludeCirclesEndAtTheDepthLimitNamingTheFile)
{
    struct TCase {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Files;
    };
    // The 33rd file is Self.batch in both: the include that closes the circle.
    const TCase cases[] = {
        {"itself", {{"Self.batch", "echo again\ninclude Self.batch\n"}}},
        {"round two files", {{"Self.batch", "include Other.batch\n"}, {"Other.batch", "include Self.batch\n"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& [name, text] : c.Files) World.Write("Data/" + name, text);
        const std::string error = ErrorOf([&] { Subject->RunBatch("Self.batch"); });
        EXPECT_NE(error.find("includes nested deeper than 32"), std::string::npos) << error;
        EXPECT_NE(error.find("(" + World.Root + "Data/Self.batch)"), std::string::npos) << error;
        EXPECT_EQ(Subject->GetBatchDepth(), 0);
        Output.Take();
    }
    // The console is still usable.
    EXPECT_EQ(Run("echo fine"), (TLines{"fine"}));
}

TEST_F(TConsoleTest, AStopRequestEndsABatchBetweenLines)
{
    World.Write("Data/Long.batch", "echo one\nstop\necho never\n");
    struct TStopOnCall : IConsoleInListener {
        void ExecuteCommand(const std::vector<std::string>&) override { RequestStop(); }
    } stop;
    Subject->RegisterListener("Stopper", &stop);
    Run("def Stopper stop");
    EXPECT_THROW(Subject->RunBatch("Long.batch"), EStopRequested);
    ClearStopRequest();
    EXPECT_EQ(Subject->GetBatchDepth(), 0);
    EXPECT_EQ(LogText().find("never"), std::string::npos);
}

TEST_F(TConsoleTest, MuteSuppressesEveryLine)
{
    Run("echo one");
    Run("mute");
    Subject->Log("Engine", "while muted", true);
    Run("echo hidden");
    Run("frobnicate");
    Run("unmute");
    Subject->Log("Engine", "back", true);

    EXPECT_EQ(LogText(), "one\n> mute\nEngine: back\n");
    EXPECT_FALSE(Subject->IsMuted());
}

TEST_F(TConsoleTest, LogLinesAndFlushing)
{
    EXPECT_TRUE(Subject->IsLogging());
    EXPECT_EQ(Subject->GetLogFileName(), World.Root + "Log.txt");
    Subject->Log("FileServices", "Root path: " + World.Root, true);
    Subject->Log("Engine", "buffered", false);
    EXPECT_EQ(LogText(), "FileServices: Root path: " + World.Root + "\n");
    Subject->Log("@#! Engine", "alert", true);
    EXPECT_EQ(LogText(), "FileServices: Root path: " + World.Root + "\nEngine: buffered\n@#! Engine: alert\n");
    EXPECT_EQ(Output.Take(),
              (TLines{"FileServices: Root path: " + World.Root, "Engine: buffered", "@#! Engine: alert"}));
}

TEST_F(TConsoleTest, LogFileIsTruncatedAtStart)
{
    Subject->Log("Engine", "first run", true);
    Subject.reset();
    EXPECT_EQ(Console, nullptr);
    Subject = std::make_unique<TConsole>(true);
    Subject->Log("Engine", "second run", true);
    EXPECT_EQ(LogText(), "Engine: second run\n");
}

TEST_F(TConsoleTest, SaveLogCopyNeverOverwrites)
{
    Subject->Log("Engine", "line", false);
    World.Write("ExceptionLog.txt", "older copy");

    Subject->SaveLogCopy(Files->GetUserPath() + "ExceptionLog.txt");
    Subject->SaveLogCopy(Files->GetUserPath() + "ExceptionLog.txt");
    Subject->SaveLogCopy("");                    // Log.txt itself is taken
    Subject->SaveLogCopy(World.Root + "Plain");  // no extension
    Subject->SaveLogCopy(World.Root + "Plain");

    EXPECT_EQ(World.Read("ExceptionLog.txt"), "older copy");
    EXPECT_EQ(World.Read("ExceptionLog1.txt"), "Engine: line\n");
    EXPECT_EQ(World.Read("ExceptionLog2.txt"), "Engine: line\n");
    EXPECT_EQ(World.Read("Log1.txt"), "Engine: line\n");
    EXPECT_EQ(World.Read("Plain"), "Engine: line\n");
    EXPECT_EQ(World.Read("Plain1"), "Engine: line\n");
    EXPECT_EQ(LogText(), "Engine: line\n");
}

TEST_F(TConsoleTest, SecondConsoleIsRefused)
{
    EXPECT_THROW(TConsole second(false), EAssertionFailed);
    EXPECT_EQ(Console, Subject.get());
}

TEST(TConsole, WithoutALogNothingIsWrittenOrCopied)
{
    TConsole console(false);
    TLineCollector output;
    console.SetOutputListener(&output);
    EXPECT_FALSE(console.IsLogging());
    console.Log("Engine", "only to the listener", true);
    console.SaveLogCopy("");
    EXPECT_EQ(output.Lines, (TLines{"Engine: only to the listener"}));
}

TEST_F(TConsoleTest, LinesFromSeveralThreadsArriveWholeAndInOrder)
{
    constexpr int ThreadCount = 4;
    constexpr int LineCount = 400;
    auto lineText = [](int thread, int line) {
        return "line " + std::to_string(line) + " " + std::string(60, static_cast<char>('a' + thread));
    };
    std::vector<std::thread> writers;
    for (int thread = 0; thread < ThreadCount; ++thread)
        writers.emplace_back([&, thread] {
            for (int line = 0; line < LineCount; ++line) {
                // Mostly buffered, so that lines gather and flush by size too.
                Subject->Log("T" + std::to_string(thread), lineText(thread, line), line % 50 == 0);
                if (thread == 0 && line == LineCount / 2) Subject->SaveLogCopy("");
            }
        });
    for (std::thread& writer : writers) writer.join();
    Subject->WriteLine("end", true);

    // The file and the output listener alike: every line whole, each
    // thread's lines complete and in the order it wrote them.
    std::istringstream file(LogText());
    TLines fileLines;
    for (std::string line; std::getline(file, line);) fileLines.push_back(line);
    for (const TLines* lines : {&fileLines, &Output.Lines}) {
        ASSERT_EQ(lines->size(), size_t(ThreadCount * LineCount + 1));
        EXPECT_EQ(lines->back(), "end");
        int next[ThreadCount] = {};
        for (size_t i = 0; i + 1 < lines->size(); ++i) {
            const std::string& line = (*lines)[i];
            const int thread = line.size() > 1 ? line[1] - '0' : -1;
            ASSERT_TRUE(thread >= 0 && thread < ThreadCount) << line;
            EXPECT_EQ(line, "T" + std::to_string(thread) + ": " + lineText(thread, next[thread]));
            ++next[thread];
        }
    }
    // The copy made meanwhile holds whole lines only.
    std::istringstream copy(World.Read("Log1.txt"));
    int copied = 0;
    for (std::string line; std::getline(copy, line); ++copied)
        EXPECT_TRUE(line.size() > 60 && line[0] == 'T' && line.substr(line.size() - 60) == std::string(60, line.back()))
            << line;
    EXPECT_GT(copied, 0);
}

TEST_F(TConsoleTest, QueuedLinesRunOnTheMainThreadInOrder)
{
    // Records the thread each command ran on.
    class TThreadListener : public IConsoleInListener {
    public:
        void ExecuteCommand(const std::vector<std::string>& tokens) override
        {
            Threads.push_back(std::this_thread::get_id());
            Calls.push_back(tokens);
            if (tokens[2] == "0") Console->QueueLine("note again 1");  // waits for the next call
        }
        std::vector<std::thread::id> Threads;
        std::vector<TLines> Calls;
    } listener;
    Run("def Game note");
    Subject->RegisterListener("Game", &listener);

    constexpr int ThreadCount = 3;
    constexpr int LineCount = 100;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < ThreadCount; ++thread)
        senders.emplace_back([&, thread] {
            for (int line = 0; line < LineCount; ++line)
                Subject->QueueLine("note " + std::to_string(thread) + " " + std::to_string(line + 1));
        });
    for (std::thread& sender : senders) sender.join();
    Subject->QueueLine("note main 0");
    EXPECT_TRUE(listener.Calls.empty());  // nothing runs before the main thread asks

    Subject->RunQueuedLines();
    ASSERT_EQ(listener.Calls.size(), size_t(ThreadCount * LineCount + 1));
    int next[ThreadCount] = {1, 1, 1};
    for (const TLines& call : listener.Calls) {
        if (call[1] == "main") continue;
        const int thread = std::stoi(call[1]);
        EXPECT_EQ(std::stoi(call[2]), next[thread]++);
    }
    for (std::thread::id id : listener.Threads) EXPECT_EQ(id, std::this_thread::get_id());

    Subject->RunQueuedLines();
    ASSERT_EQ(listener.Calls.size(), size_t(ThreadCount * LineCount + 2));
    EXPECT_EQ(listener.Calls.back(), (TLines{"note", "again", "1"}));
}
