#include "core/Md5.h"

#include <gtest/gtest.h>
#include <string>

TEST(Md5Hex, RfcTestSuite)
{
    struct Case {
        const char* text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.digest, Md5Hex(c.text)) << '"' << c.text << '"';
}

TEST(Md5Hex, HashesEveryByteIncludingZeroAndHighBytes)
{
    // A string_view with an embedded zero must not stop at it.
    const std::string withZero("a\0b", 3);
    EXPECT_NE(Md5Hex("a"), Md5Hex(withZero));
    EXPECT_EQ(32u, Md5Hex(withZero).size());
    // Windows-1252 text (the euro sign 0x80) hashes its single byte.
    EXPECT_EQ(Md5Hex(std::string(1, '\x80')), Md5Hex("\x80"));
    EXPECT_NE(Md5Hex("\x80"), Md5Hex("\xE2\x82\xAC"));
}
