// The program's single log and command interpreter.
//
// One TConsole per process, reached through the global Console. It writes
// every log line into Log.txt in the user folder, runs console batch files and
// single lines, and dispatches commands to the objects registered under the
// listener names that the batch's "def" lines name. It creates the global
// hooks for uncaught exceptions and fatal signals (ExceptionHooks.h) and
// removes them again when it goes.
//
// Listeners are borrowed: the console never owns or frees them, and an object
// must unregister before it is destroyed. The token list handed to a listener
// lives only for the call.
//
// Threads: WriteLine, Log, SaveLogCopy and QueueLine may be called from any
// thread (the music, network and upload threads log); one lock keeps every
// line whole and the lines in the order they were written, in the file and
// at the output listener alike. Commands run on the main thread only: other
// threads hand them over with QueueLine, and the frame loop runs them with
// RunQueuedLines. Everything else is for the main thread.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Receives the command lines addressed to it; tokens[0] is the command name.
class IConsoleInListener {
public:
    virtual void ExecuteCommand(const std::vector<std::string>& tokens) = 0;

protected:
    ~IConsoleInListener() = default;
};

// Receives every line the console writes.
class IConsoleOutListener {
public:
    virtual void OutputLine(const std::string& text) = 0;

protected:
    ~IConsoleOutListener() = default;
};

// One command definition ("def" line).
struct TConsoleListener {
    std::string CommandName;                 // compared case-sensitively
    std::string ArgumentTypes;               // one of i, f, b per argument; others accept anything
    std::string ListenerName;                // the name an object registers under
    IConsoleInListener* Listener = nullptr;  // borrowed; null until one registers
};

// Stored and reported; nothing executes them.
struct TMacro {
    char Key = '\0';
    std::string CommandLine;
};

struct TExceptionHooks;

class TConsole {
public:
    // With openLog, Log.txt in the user folder (FileServices must exist) is
    // created or truncated; failing that raises EEngineError.
    explicit TConsole(bool openLog);
    ~TConsole();
    TConsole(const TConsole&) = delete;
    TConsole& operator=(const TConsole&) = delete;

    // Nothing at all while muted.
    void WriteLine(const std::string& text, bool flush = true);
    // source + ": " + text.
    void Log(const std::string& source, const std::string& text, bool flush = true);

    // Raises "File not found: %s" for a missing file; the depth and the file
    // are restored on every way out.
    void RunBatch(const std::string& fileName);
    void ExecuteLine(const std::string& line);
    // Any thread: the line waits for the main thread's next RunQueuedLines.
    void QueueLine(const std::string& line);
    // Main thread: executes the queued lines in the order they came, also
    // those queued while they run (on the next call).
    void RunQueuedLines();

    // Binds the object to every unbound definition of that listener name.
    void RegisterListener(const std::string& listenerName, IConsoleInListener* listener);
    void UnregisterListener(IConsoleInListener* listener);

    // Copies the log to the pattern (empty: the user folder's "Log.txt") with
    // "", "1", "2", ... before its extension, the first name that is free.
    void SaveLogCopy(const std::string& pattern);

    // No list for a comment or an empty line; an empty list when a group is
    // never closed.
    static std::optional<std::vector<std::string>> Tokenize(const std::string& line);

    void SetOutputListener(IConsoleOutListener* listener);
    bool IsLogging() const { return Logging; }
    bool IsMuted() const;
    int GetBatchDepth() const { return BatchDepth; }
    // Batch files nested deeper than this are refused.
    static constexpr int MaxBatchDepth = 32;
    const std::vector<std::unique_ptr<TConsoleListener>>& GetDefinitions() const { return Definitions; }
    const std::vector<TMacro>& GetMacros() const { return Macros; }
    // The log file's name as opened ("" when the log is not open).
    const std::string& GetLogFileName() const { return LogFileName; }

private:
    friend struct TExceptionHooks;

    bool ExecuteBuiltin(const std::vector<std::string>& tokens);
    bool CheckArguments(const TConsoleListener& definition, const std::vector<std::string>& tokens);
    void Reply(const std::string& text) { WriteLine(text, true); }
    void SetMuted(bool muted);
    // Writes the lines not yet in the file; the caller holds LogLock.
    void FlushLog() noexcept;
    // For a signal handler: flushes unless another thread is writing a line
    // at that moment (a handler must not wait for a lock).
    void FlushLogFromSignal() noexcept;

    // Guards PendingLog, the file, Muted and OutputListener; recursive so
    // that an output listener may log.
    mutable std::recursive_mutex LogLock;
    std::mutex QueueLock;  // guards QueuedLines
    std::vector<std::string> QueuedLines;
    int LogFile = -1;  // descriptor of Log.txt
    bool Logging = false;
    std::string LogFileName;                                     // as opened, mapped to the file system
    std::string UserPath;                                        // the user folder when the console was made
    std::string PendingLog;                                      // written lines not yet flushed
    std::vector<std::unique_ptr<TConsoleListener>> Definitions;  // in the order of their "def" lines
    // Every registration, so that a later "def" line binds a listener that is
    // already there; in registration order, borrowed.
    std::vector<std::pair<std::string, IConsoleInListener*>> Registrations;
    IConsoleOutListener* OutputListener = nullptr;  // borrowed
    std::vector<TMacro> Macros;
    int BatchDepth = 0;
    bool Muted = false;
};

extern TConsole* Console;
