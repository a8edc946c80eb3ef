#include "core/ImageFileData.h"

#include "ImageTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace ImageTest;

TEST(TImageFileData, AtexLoadsHeaderFieldsAndEveryLayer)
{
    TTempFolder dir("image");
    TAtexHeader header;
    header.Width = 3;
    header.Height = 2;
    header.Format = ImageFormatBGRA;
    header.LayerCount = 2;
    header.Mipmap = 0;
    header.CompressionDisabled = 1;
    header.Anisotropy = 8;
    std::vector<uint8_t> pixels(3 * 2 * 4 * 2);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    WriteBytes(dir.Path("t.atex"), AtexBytes(header, pixels));

    const auto image = LoadATEX(dir.Path("t.atex"));
    EXPECT_EQ(image->Width, 3);
    EXPECT_EQ(image->Height, 2);
    EXPECT_EQ(image->Format, ImageFormatBGRA);
    EXPECT_EQ(image->LayerCount, 2);
    EXPECT_FALSE(image->Mipmap);
    EXPECT_TRUE(image->CompressionDisabled);
    EXPECT_FALSE(image->ResizingSuppressed);
    EXPECT_EQ(image->Anisotropy, 8);
    EXPECT_EQ(image->Pixels, pixels);
}

TEST(TImageFileData, AtexAlphaOnlyHasOneBytePerPixel)
{
    TTempFolder dir("image");
    TAtexHeader header;
    header.Format = ImageFormatAlpha;
    const std::vector<uint8_t> pixels = {10, 20, 30, 40};
    WriteBytes(dir.Path("a.atex"), AtexBytes(header, pixels));
    const auto image = LoadATEX(dir.Path("a.atex"));
    EXPECT_EQ(image->Format, ImageFormatAlpha);
    EXPECT_EQ(image->BytesPerPixel(), 1);
    EXPECT_EQ(image->Pixels, pixels);
}

TEST(TImageFileData, BadAtexFilesAreRefused)
{
    TTempFolder dir("image");
    const std::string name = dir.Path("bad.atex");
    const std::vector<uint8_t> pixels(2 * 2 * 4, 1);
    const struct {
        void (*Change)(TAtexHeader&);
        std::string Message;  // followed by the file name when it ends in ": ", by " (name)" when in "@"
    } cases[] = {
        {[](TAtexHeader& h) { h.Magic = 0xAAAAAAABu; }, "LoadATEX: this is not ATEX file: "},
        {[](TAtexHeader& h) { h.Version = 257; }, "LoadATEX: bad ATEX file version: 257@"},
        {[](TAtexHeader& h) { h.Width = 0; }, "LoadATEX: bad image size 0 x 2: "},
        {[](TAtexHeader& h) { h.Height = -1; }, "LoadATEX: bad image size 2 x -1: "},
        {[](TAtexHeader& h) { h.Width = 20000; }, "LoadATEX: bad image size 20000 x 2: "},
        {[](TAtexHeader& h) { h.Format = 0; }, "LoadATEX: bad format code 0: "},
        {[](TAtexHeader& h) { h.Format = 6; }, "LoadATEX: bad format code 6: "},
        {[](TAtexHeader& h) { h.LayerCount = 0; }, "LoadATEX: bad layer count 0: "},
        // Sizes the file does not hold are refused before any allocation.
        {[](TAtexHeader& h) { h.LayerCount = 0x7FFFFFFF; }, "LoadATEX: unexpected end of file: "},
        {[](TAtexHeader& h) { h.Width = h.Height = 16384; }, "LoadATEX: unexpected end of file: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        TAtexHeader header;
        c.Change(header);
        WriteBytes(name, AtexBytes(header, pixels));
        const std::string expected = c.Message.ends_with(": ") ? c.Message + name
                                     : c.Message.ends_with("@")
                                         ? c.Message.substr(0, c.Message.size() - 1) + " (" + name + ")"
                                         : c.Message;
        EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadATEX(name); }), expected);
    }
}

TEST(TImageFileData, AtexCutShortIsRefusedNamingTheFile)
{
    TTempFolder dir("image");
    const std::string name = dir.Path("short.atex");
    const std::vector<uint8_t> whole = AtexBytes(TAtexHeader{}, std::vector<uint8_t>(2 * 2 * 4, 1));
    // Empty, inside the magic, inside the header fields, one pixel byte short.
    for (const size_t length : {size_t(0), size_t(3), size_t(21), whole.size() - 1}) {
        SCOPED_TRACE(length);
        WriteBytes(name, std::vector<uint8_t>(whole.begin(), whole.begin() + std::ptrdiff_t(length)));
        EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadATEX(name); }), "LoadATEX: unexpected end of file: " + name);
    }
}
