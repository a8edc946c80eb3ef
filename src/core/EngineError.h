// The two tiers of errors.
//
// EEngineError aborts one operation (a load, a console command, a deferred
// loader) and is caught at a few named boundaries. EAssertionFailed reports a
// broken internal invariant; its message carries the source unit and line.
// File lookups raise the general exception (std::runtime_error) with
// "File not found: %s"; conversions raise EConvertError.
#pragma once

#include <stdexcept>
#include <string>

class EEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class EAssertionFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises EAssertionFailed with "message (Unit.cpp, line N)".
[[noreturn]] void AssertionFailed(const std::string& message, const char* file, int line);

// Checks an invariant in every build type.
#define ENGINE_ASSERT(condition, message)                                   \
    do {                                                                    \
        if (!(condition)) ::AssertionFailed((message), __FILE__, __LINE__); \
    } while (false)

// Runs a load. An error whose message does not name the file is raised again
// as EEngineError with " (fileName)" after its text; one that names it goes on
// unchanged.
template <class Load>
decltype(auto) NamingFileInErrors(const std::string& fileName, Load&& load)
{
    try {
        return load();
    } catch (const std::exception& error) {
        const std::string text = error.what();
        if (fileName.empty() || text.find(fileName) != std::string::npos) throw;
        throw EEngineError(text + " (" + fileName + ")");
    }
}

// printf-style formatting into a std::string, for the "%s"/"%d" messages.
// The program never changes the C locale, so "%f" writes "." here too; code
// that prints numbers for files uses the conversions of Conversions.h.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
