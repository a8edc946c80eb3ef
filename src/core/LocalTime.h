// The wall clock's local time as text, for the time stamps of log lines.
// Reads the clock and the time zone; nothing else.
#pragma once

#include <string>

// The local time now as strftime writes it in the format ("%H:%M:%S").
std::string LocalTimeText(const char* format);
