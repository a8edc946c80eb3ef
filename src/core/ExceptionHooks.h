// The global hooks that end the program on an uncaught exception or a fatal
// signal.
//
// The console installs them when it is made and removes them when it goes.
// An uncaught exception (std::terminate) logs "Unhandled exception: ..." and
// a fatal signal (SIGSEGV, SIGFPE, SIGILL, SIGABRT, SIGBUS) logs
// "Runtime Error: Runtime Error <signal> at address <address>"; both then copy
// the log (ExceptionLog.txt / ErrorLog.txt in the user folder, never over an
// existing copy), show the message and end the process with exit code 1.
// std::terminate without an exception aborts and so takes the signal path.
//
// The signal path uses only system calls and memory prepared beforehand: a
// fault inside the allocator must not hang the dying process. For the same
// reason it shows its message on stderr, never in a window.
#pragma once

#include <signal.h>

struct TExceptionHooks {
    static void Install();
    static void Remove();

private:
    [[noreturn]] static void OnTerminate() noexcept;
    static void OnFatalSignal(int signal, siginfo_t* info, void* context);
};

// Copies the file to prefix + ("" | "1" | "2" ...) + extension, the first of
// those names that does not exist; a copy never replaces a file. Uses only
// system calls and the stack, so the fatal-signal hook can call it. False when
// nothing could be copied.
bool CopyToFreeName(const char* source, const char* prefix, const char* extension) noexcept;
