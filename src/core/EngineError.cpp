#include "core/EngineError.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

void AssertionFailed(const std::string& message, const char* file, int line)
{
    std::string unit = file;
    const auto slash = unit.find_last_of('/');
    if (slash != std::string::npos) unit.erase(0, slash + 1);
    throw EAssertionFailed(message + " (" + unit + ", line " + std::to_string(line) + ")");
}

std::string Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}
