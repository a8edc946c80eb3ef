#include "core/ExceptionHooks.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/MessageBoxHook.h"
#include "core/PathMapping.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <typeinfo>

namespace {

constexpr int FatalSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGABRT, SIGBUS};
constexpr int FatalSignalCount = sizeof(FatalSignals) / sizeof(FatalSignals[0]);

bool Installed = false;
std::terminate_handler PreviousTerminate = nullptr;
struct sigaction PreviousActions[FatalSignalCount];
bool OwnAlternateStack = false;
// Room for the signal hook when the fault was a stack overflow.
alignas(16) char AlternateStack[64 * 1024];
// user folder + "ErrorLog", prepared at installation for the signal hook.
char ErrorLogPrefix[PATH_MAX + 16];

std::atomic<bool> CopyingLog{false};  // a copy is being made: do not start another
std::atomic<bool> InTerminate{false};
std::atomic<bool> InFatalSignal{false};

// A fixed buffer that the signal hook fills without allocating.
class TSignalText {
public:
    void Add(const char* text)
    {
        while (*text && Length + 1 < sizeof(Buffer)) Buffer[Length++] = *text++;
        Buffer[Length] = '\0';
        if (*text) Truncated = true;
    }
    void AddInt(int value)
    {
        char digits[16];
        int count = 0;
        unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
        do {
            digits[count++] = static_cast<char>('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) Add("-");
        char reversed[16];
        for (int i = 0; i < count; ++i) reversed[i] = digits[count - 1 - i];
        reversed[count] = '\0';
        Add(reversed);
    }
    // The form printf's "%p" gives: "0x" and lower-case digits, "(nil)" for null.
    void AddPointer(const void* pointer)
    {
        if (!pointer) {
            Add("(nil)");
            return;
        }
        auto value = reinterpret_cast<uintptr_t>(pointer);
        char digits[2 * sizeof(uintptr_t) + 1];
        int count = 0;
        while (value != 0) {
            digits[count++] = "0123456789abcdef"[value & 15];
            value >>= 4;
        }
        char text[2 * sizeof(uintptr_t) + 3] = "0x";
        for (int i = 0; i < count; ++i) text[2 + i] = digits[count - 1 - i];
        text[2 + count] = '\0';
        Add(text);
    }
    const char* Text() const { return Buffer; }
    size_t Size() const { return Length; }
    bool IsTruncated() const { return Truncated; }

private:
    char Buffer[PATH_MAX + 64] = {};  // a file name or a message line
    size_t Length = 0;
    bool Truncated = false;
};

void WriteAll(int file, const char* data, size_t size) noexcept
{
    while (size > 0) {
        const ssize_t written = ::write(file, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
}

std::string ClassName(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace

void TExceptionHooks::OnTerminate() noexcept
{
    if (InTerminate.exchange(true)) ::_exit(1);
    const std::exception_ptr current = std::current_exception();
    // Nothing was thrown: the run-time error path reports the abort.
    if (!current) std::abort();
    try {
        std::string text;
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& error) {
            // C++ keeps no address of the throw: the exception object's stands in.
            text = Format("%s at address %p with message: %s", ClassName(typeid(error)).c_str(),
                          static_cast<const void*>(&error), error.what());
        } catch (...) {
            const std::type_info* type = abi::__cxa_current_exception_type();
            text = Format("unknown exception %s at address %p", type ? ClassName(*type).c_str() : "",
                          static_cast<const void*>(nullptr));
        }
        if (Console) {
            Console->Log("Unhandled exception", text, true);
            if (!CopyingLog.exchange(true)) Console->SaveLogCopy(Console->UserPath + "ExceptionLog.txt");
        }
        ShowHookedMessageBox("Unhandled exception", text);
    } catch (...) {
        // Reporting failed; the exit code still tells.
    }
    std::exit(1);
}

void TExceptionHooks::OnFatalSignal(int signal, siginfo_t* info, void*)
{
    if (InFatalSignal.exchange(true)) ::_exit(1);
    // The log line and the message are the same: "Runtime Error: <text>".
    TSignalText line;
    line.Add("Runtime Error: Runtime Error ");
    line.AddInt(signal);
    line.Add(" at address ");
    // Only a fault by the processor carries an address; raise() and kill() do not.
    line.AddPointer(info && info->si_code > 0 ? info->si_addr : nullptr);
    line.Add("\n");

    TConsole* console = Console;
    if (console && console->Logging) {
        console->FlushLogFromSignal();
        if (!console->Muted) WriteAll(console->LogFile, line.Text(), line.Size());
        if (!CopyingLog.exchange(true)) CopyToFreeName(console->LogFileName.c_str(), ErrorLogPrefix, ".txt");
    }
    WriteAll(STDERR_FILENO, line.Text(), line.Size());
    ::_exit(1);
}

bool CopyToFreeName(const char* source, const char* prefix, const char* extension) noexcept
{
    const int input = ::open(source, O_RDONLY | O_CLOEXEC);
    if (input < 0) return false;
    int target = -1;
    for (int number = 0; number < 100000 && target < 0; ++number) {
        TSignalText candidate;
        candidate.Add(prefix);
        if (number > 0) candidate.AddInt(number);
        candidate.Add(extension);
        if (candidate.IsTruncated()) break;
        // O_EXCL: the name is taken only when nothing of that name exists.
        target = ::open(candidate.Text(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (target < 0 && errno != EEXIST) break;
    }
    if (target < 0) {
        ::close(input);
        return false;
    }
    bool copied = true;
    char buffer[4096];
    while (copied) {
        const ssize_t count = ::read(input, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            copied = count == 0;
            break;
        }
        WriteAll(target, buffer, static_cast<size_t>(count));
    }
    ::close(input);
    ::close(target);
    return copied;
}

void TExceptionHooks::Install()
{
    if (Installed) return;
    std::string prefix = Console && !Console->UserPath.empty() ? ResolvePath(Console->UserPath) : "";
    if (!prefix.empty() && prefix.back() != '/') prefix += '/';
    prefix += "ErrorLog";
    if (prefix.size() < sizeof(ErrorLogPrefix))
        std::memcpy(ErrorLogPrefix, prefix.c_str(), prefix.size() + 1);
    else
        std::strcpy(ErrorLogPrefix, "ErrorLog");

    PreviousTerminate = std::set_terminate(OnTerminate);

    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t stack{};
        stack.ss_sp = AlternateStack;
        stack.ss_size = sizeof(AlternateStack);
        OwnAlternateStack = ::sigaltstack(&stack, nullptr) == 0;
    }
    for (int i = 0; i < FatalSignalCount; ++i) {
        struct sigaction action {};
        action.sa_sigaction = OnFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(FatalSignals[i], &action, &PreviousActions[i]);
    }
    Installed = true;
}

void TExceptionHooks::Remove()
{
    if (!Installed) return;
    for (int i = 0; i < FatalSignalCount; ++i) ::sigaction(FatalSignals[i], &PreviousActions[i], nullptr);
    if (OwnAlternateStack) {
        stack_t stack{};
        stack.ss_flags = SS_DISABLE;
        ::sigaltstack(&stack, nullptr);
        OwnAlternateStack = false;
    }
    std::set_terminate(PreviousTerminate);
    Installed = false;
}
