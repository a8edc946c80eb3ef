// MD5 digests for the save file's integrity check.
#pragma once

#include <string>
#include <string_view>

// The MD5 digest of the text's bytes as 32 lower-case hexadecimal digits.
// Never raises: an empty result means hashing failed, so a failed digest can
// never match a stored one.
std::string Md5Hex(std::string_view text);
