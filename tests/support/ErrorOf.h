// The message of the exception a call raises, or "(no error)", so a test
// states the expected text in one comparison. With a type, as in
// ErrorOf<EEngineError>(...), an exception of another type gives a text that
// says so instead of its message.
#pragma once

#include <exception>
#include <string>
#include <type_traits>

template <class Expected = std::exception, class Call>
std::string ErrorOf(Call&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        const std::string message = error.what();
        if constexpr (!std::is_same_v<Expected, std::exception>)
            if (dynamic_cast<const Expected*>(&error) == nullptr)
                return "(an exception of another type: " + message + ")";
        return message;
    }
    return "(no error)";
}
