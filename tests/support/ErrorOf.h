// The message of the exception a call raises, or "(no error)", so a test
// states the expected text in one comparison.
#pragma once

#include <exception>
#include <string>

template <class Call>
std::string ErrorOf(Call&& call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}
