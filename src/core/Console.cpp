#include "core/Console.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/ExceptionHooks.h"
#include "core/FileServices.h"
#include "core/MessageBoxHook.h"
#include "core/PathMapping.h"
#include "core/StopRequest.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>

TConsole* Console = nullptr;

namespace {

// Lines are kept until a flush asks for them or this much has gathered.
constexpr size_t LogBufferSize = 4096;

// Blanks and control characters at both ends.
std::string TrimControls(std::string_view text)
{
    size_t first = 0;
    size_t last = text.size();
    while (first < last && static_cast<unsigned char>(text[first]) <= ' ') ++first;
    while (last > first && static_cast<unsigned char>(text[last - 1]) <= ' ') --last;
    return std::string(text.substr(first, last - first));
}

// Restores the batch depth however the batch ends.
class TDepthGuard {
public:
    explicit TDepthGuard(int& depth) : Depth(depth) { ++Depth; }
    ~TDepthGuard() { --Depth; }
    TDepthGuard(const TDepthGuard&) = delete;
    TDepthGuard& operator=(const TDepthGuard&) = delete;

private:
    int& Depth;
};

}  // namespace

TConsole::TConsole(bool openLog)
{
    ENGINE_ASSERT(Console == nullptr, "Only one instance of TConsole allowed");
    if (FileServices) UserPath = FileServices->GetUserPath();
    if (openLog) {
        ENGINE_ASSERT(FileServices != nullptr, "TConsole.Create: the log needs the file services");
        LogFileName = ResolvePath(UserPath + "Log.txt");
        LogFile = ::open(LogFileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (LogFile < 0)
            throw EEngineError("TConsole.Create: cannot create " + LogFileName + ": " + std::strerror(errno));
        Logging = true;
    }
    Console = this;
    TExceptionHooks::Install();
}

TConsole::~TConsole()
{
    TExceptionHooks::Remove();
    Definitions.clear();
    const std::lock_guard lock(LogLock);
    if (Logging) {
        FlushLog();
        ::close(LogFile);
        LogFile = -1;
        Logging = false;
    }
    if (Console == this) Console = nullptr;
    Macros.clear();
}

void TConsole::FlushLog() noexcept
{
    if (!Logging) return;
    const char* data = PendingLog.data();
    size_t size = PendingLog.size();
    while (size > 0) {
        const ssize_t written = ::write(LogFile, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            break;  // a full disk loses the lines rather than the program
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    PendingLog.clear();
}

void TConsole::FlushLogFromSignal() noexcept
{
    if (!LogLock.try_lock()) return;
    FlushLog();
    LogLock.unlock();
}

void TConsole::WriteLine(const std::string& text, bool flush)
{
    const std::lock_guard lock(LogLock);
    if (Muted) return;
    if (Logging) {
        PendingLog += text;
        PendingLog += '\n';
        if (flush || PendingLog.size() >= LogBufferSize) FlushLog();
    }
    if (OutputListener) OutputListener->OutputLine(text);
}

void TConsole::SetOutputListener(IConsoleOutListener* listener)
{
    const std::lock_guard lock(LogLock);
    OutputListener = listener;
}

bool TConsole::IsMuted() const
{
    const std::lock_guard lock(LogLock);
    return Muted;
}

void TConsole::SetMuted(bool muted)
{
    const std::lock_guard lock(LogLock);
    Muted = muted;
}

void TConsole::QueueLine(const std::string& line)
{
    const std::lock_guard lock(QueueLock);
    QueuedLines.push_back(line);
}

void TConsole::RunQueuedLines()
{
    std::vector<std::string> lines;
    {
        const std::lock_guard lock(QueueLock);
        if (QueuedLines.empty()) return;
        lines.swap(QueuedLines);
    }
    // Outside the lock: a command may queue further lines.
    for (const std::string& line : lines) ExecuteLine(line);
}

void TConsole::Log(const std::string& source, const std::string& text, bool flush)
{
    WriteLine(source + ": " + text, flush);
}

std::optional<std::vector<std::string>> TConsole::Tokenize(const std::string& line)
{
    const std::string text = TrimControls(line) + "~";
    if (text.front() == '#' || text == "~") return std::nullopt;

    std::vector<std::string> tokens;
    bool inSlashGroup = false;
    bool inQuoteGroup = false;
    bool slashSeen = false;
    size_t tokenStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '/') {
            inSlashGroup = !inSlashGroup;
            slashSeen = true;
        } else if (c == '"') {
            inQuoteGroup = !inQuoteGroup;
        } else if ((c == ' ' || c == '~') && !inSlashGroup && !inQuoteGroup) {
            std::string token = TrimControls(std::string_view(text).substr(tokenStart, i - tokenStart));
            const char grouping = slashSeen ? '/' : '"';
            token.erase(std::remove(token.begin(), token.end(), grouping), token.end());
            tokens.push_back(std::move(token));
            tokenStart = i + 1;
        }
    }
    return tokens;
}

void TConsole::ExecuteLine(const std::string& line)
{
    const std::optional<std::vector<std::string>> parsed = Tokenize(line);
    if (!parsed) return;
    const std::vector<std::string>& tokens = *parsed;
    if (!tokens.empty() && tokens[0] != "echo" && tokens[0] != "watch") WriteLine("> " + line, true);
    if (tokens.empty()) {
        Reply("- Parser error okurek");
        return;
    }
    if (ExecuteBuiltin(tokens)) return;

    // The first definition decides. Held by pointer: a listener may add
    // definitions while it runs.
    const TConsoleListener* definition = nullptr;
    for (const auto& candidate : Definitions)
        if (candidate->CommandName == tokens[0]) {
            definition = candidate.get();
            break;
        }
    if (!definition) {
        Reply("- Unknown command");
        return;
    }
    if (!CheckArguments(*definition, tokens)) return;
    if (!definition->Listener) {
        Reply("- Listener has not registered its commands");
        return;
    }
    try {
        definition->Listener->ExecuteCommand(tokens);
    } catch (const std::exception& error) {
        if (BatchDepth > 0)
            ShowHookedMessageBox("Unhandled exception", error.what());
        else
            Reply(std::string("- Uncaught exception: ") + error.what());
    }
}

bool TConsole::ExecuteBuiltin(const std::vector<std::string>& tokens)
{
    const std::string& command = tokens[0];
    if (command == "echo" && tokens.size() >= 2) {
        WriteLine(tokens[1], true);
        return true;
    }
    if (command == "def" && tokens.size() >= 3) {
        auto definition = std::make_unique<TConsoleListener>();
        definition->ListenerName = tokens[1];
        definition->CommandName = tokens[2];
        definition->ArgumentTypes = tokens.size() >= 4 ? tokens[3] : "";
        Reply(Format("- Command %s (%s) for %s defined", definition->CommandName.c_str(),
                     definition->ArgumentTypes.c_str(), definition->ListenerName.c_str()));
        // A listener that registered before this line (the root, for its boot
        // commands in the start-up batch) is bound at once.
        for (const auto& [name, listener] : Registrations)
            if (name == definition->ListenerName) {
                definition->Listener = listener;
                break;
            }
        Definitions.push_back(std::move(definition));
        return true;
    }
    if (command == "macro" && tokens.size() == 3) {
        // An empty key token (two blanks) gives the key '\0' rather than a read past the text.
        Macros.push_back(TMacro{tokens[1].empty() ? '\0' : tokens[1][0], tokens[2]});
        Reply("- Macro under Alt+" + UpperCase(tokens[1]) + " defined");
        return true;
    }
    if (command == "include" && tokens.size() >= 2) {
        WriteLine("--- start of " + tokens[1] + " ---", true);
        RunBatch(tokens[1]);
        WriteLine("--- end of " + tokens[1] + " ---", true);
        return true;
    }
    if (command == "mute") {
        SetMuted(true);
        return true;
    }
    if (command == "unmute") {
        SetMuted(false);
        return true;
    }
    return false;
}

bool TConsole::CheckArguments(const TConsoleListener& definition, const std::vector<std::string>& tokens)
{
    bool result = true;
    const std::string& types = definition.ArgumentTypes;
    if (tokens.size() - 1 < types.size()) {
        Reply("- Insufficient number of arguments");
        result = false;
    }
    for (size_t i = 1; i < tokens.size() && i - 1 < types.size(); ++i) {
        bool converts = true;
        switch (types[i - 1]) {
        case 'i': {
            int32_t value = 0;
            converts = TryStrToInt(tokens[i], value);
            break;
        }
        case 'f': {
            double value = 0;
            converts = TryStrToFloat(tokens[i], value);
            break;
        }
        case 'b': {
            bool value = false;
            converts = TryStrToBool(tokens[i], value);
            break;
        }
        default: break;
        }
        if (!converts) {
            Reply("- Wrong type of argument " + tokens[i]);
            result = false;
        }
    }
    return result;
}

void TConsole::RunBatch(const std::string& fileName)
{
    ENGINE_ASSERT(FileServices != nullptr, "TConsole.RunBatch: batch files need the file services");
    const std::string found = FileServices->FindFile(fileName);
    // A batch that includes itself, directly or round a circle, would
    // otherwise recurse until the stack runs out.
    if (BatchDepth >= MaxBatchDepth)
        throw EEngineError(
            Format("TConsole.RunBatch: includes nested deeper than %d (%s)", MaxBatchDepth, found.c_str()));
    std::ifstream file(found, std::ios::binary);
    if (!file) throw EEngineError("TConsole.RunBatch: cannot open " + found);
    // A failing include deep down unwinds through here: the guard and the
    // stream put the depth and the file back before the error moves on.
    const TDepthGuard depth(BatchDepth);
    std::string line;
    while (std::getline(file, line)) {
        CheckStopRequest();
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ExecuteLine(line);
    }
}

void TConsole::RegisterListener(const std::string& listenerName, IConsoleInListener* listener)
{
    for (const auto& definition : Definitions)
        if (!definition->Listener && definition->ListenerName == listenerName) definition->Listener = listener;
    for (const auto& [name, registered] : Registrations)
        if (name == listenerName && registered == listener) return;
    Registrations.emplace_back(listenerName, listener);
}

void TConsole::UnregisterListener(IConsoleInListener* listener)
{
    for (const auto& definition : Definitions)
        if (definition->Listener == listener) definition->Listener = nullptr;
    std::erase_if(Registrations, [listener](const auto& entry) { return entry.second == listener; });
}

void TConsole::SaveLogCopy(const std::string& pattern)
{
    if (!Logging) return;
    std::string prefix;
    std::string extension;
    if (pattern.empty()) {
        prefix = UserPath + "Log";
        extension = ".txt";
    } else {
        const size_t separator = pattern.find_last_of("\\/");
        const size_t dot = pattern.find_last_of('.');
        if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
            prefix = pattern.substr(0, dot);
            extension = pattern.substr(dot);
        } else {
            prefix = pattern;
        }
    }
    // The folders are mapped; the new file's own name stays as written.
    const size_t separator = prefix.find_last_of("\\/");
    if (separator != std::string::npos)
        prefix = ResolvePath(prefix.substr(0, separator + 1)) + prefix.substr(separator + 1);
    // Held through the copy, so that the copy ends on a whole line.
    const std::lock_guard lock(LogLock);
    FlushLog();
    CopyToFreeName(LogFileName.c_str(), prefix.c_str(), extension.c_str());
}
