#include "core/TextEncoding.h"

#include <gtest/gtest.h>
#include <string>

TEST(TextEncoding, Utf8ToWin1252)
{
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"ASCII", "Hello, World!", "Hello, World!"},
        {"euro sign", "5 \xE2\x82\xAC", "5 \x80"},
        {"Latin-1 letters", "Caf\xC3\xA9 M\xC3\xBCller \xC3\x85", "Caf\xE9 M\xFCller \xC5"},
        {"the 0x80-0x9F page", "\xE2\x80\x9C\xC5\xA0\xE2\x84\xA2\xC5\xB8", "\x93\x8A\x99\x9F"},
        {"outside Windows-1252", "\xCE\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80!", "? ? ?!"},
        {"lone continuation byte", "a\x80z", "a?z"},
        {"invalid lead bytes", "\xFF\xFE", "??"},
        {"truncated at the end", "ab\xE2\x82", "ab??"},
        {"lead byte followed by ASCII",
         "\xC3"
         "A",
         "?A"},
        // Overlong forms must not turn into the ASCII they encode.
        {"overlong slash", "\xC0\xAF", "??"},
        {"overlong NUL", std::string("\xC0\x80", 2), "??"},
        {"overlong three-byte", "\xE0\x80\xAF", "???"},
        {"UTF-16 surrogate", "\xED\xA0\x80", "???"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "????"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Utf8ToWin1252(c.utf8)) << c.name;
}

TEST(TextEncoding, Win1252ToUtf8AndBack)
{
    EXPECT_EQ("\xE2\x82\xAC", Win1252ToUtf8("\x80"));
    EXPECT_EQ("\xC3\xA9", Win1252ToUtf8("\xE9"));
    EXPECT_EQ("\xC5\xB8", Win1252ToUtf8("\x9F"));
    EXPECT_EQ(char32_t(0x20AC), Win1252ToCodePoint(0x80));
    EXPECT_EQ(char32_t(0x81), Win1252ToCodePoint(0x81));
    EXPECT_EQ(char32_t(0xFF), Win1252ToCodePoint(0xFF));

    // Every byte, the undefined ones (0x81, 0x8D, 0x8F, 0x90, 0x9D) and NUL
    // included, survives the round trip.
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(all, Utf8ToWin1252(Win1252ToUtf8(all)));
}
