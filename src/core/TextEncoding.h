// Text inside the game is 8-bit Windows-1252; files are UTF-8. These convert
// at the boundary (language tables, data sets, XML values, fonts).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Characters that Windows-1252 cannot hold become '?'; a malformed UTF-8
// sequence becomes '?' per bad byte.
std::string Utf8ToWin1252(std::string_view utf8);
std::string Win1252ToUtf8(std::string_view text);
// The Unicode code point of one Windows-1252 byte (undefined bytes map to
// themselves, as Windows does).
char32_t Win1252ToCodePoint(unsigned char byte);
