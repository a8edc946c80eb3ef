#include "core/ImageFileData.h"

#include "ImageTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace ImageTest;
using testing::HasSubstr;

TEST(TImageFileData, BmpFixturesLoadAsBgr)
{
    // 24-bit, 4-bit palette, core header, 32-bit bit fields (alpha dropped).
    for (const char* file : {"rgb24.bmp", "palette4.bmp", "core24.bmp", "rgba32.bmp"}) {
        SCOPED_TRACE(file);
        ExpectPicture(*LoadBmpImage(Fixture(file)), false);
    }
}

namespace {

// A 2 x 2 BMP with an info header and no palette, top-down when asked.
std::vector<uint8_t> SmallBmp(uint16_t bitCount, uint32_t compression, bool topDown, const std::vector<uint32_t>& masks,
                              const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> file = {'B', 'M'};
    const uint32_t offset = 14 + 40 + uint32_t(masks.size()) * 4;
    PutLE(file, offset + uint32_t(pixels.size()), 4);
    PutLE(file, 0, 4);
    PutLE(file, offset, 4);
    PutLE(file, 40, 4);
    PutLE(file, 2, 4);
    PutLE(file, topDown ? uint32_t(-2) : 2u, 4);
    PutLE(file, 1, 2);
    PutLE(file, bitCount, 2);
    PutLE(file, compression, 4);
    for (int i = 0; i < 5; ++i) PutLE(file, 0, 4);
    for (uint32_t mask : masks) PutLE(file, mask, 4);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

}  // namespace

TEST(TImageFileData, BmpSixteenBitTopDownAndBitFieldsDecode)
{
    TTempFolder dir("image");
    // 5-5-5 pixels, rows top-down: red, green / blue, white.
    const std::vector<uint8_t> rgb555 = {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0xFF, 0x7F};
    WriteBytes(dir.Path("a.bmp"), SmallBmp(16, 0, true, {}, rgb555));
    // 5-6-5 bit fields, rows bottom-up: blue, white / red, green.
    const std::vector<uint8_t> rgb565 = {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07};
    WriteBytes(dir.Path("b.bmp"), SmallBmp(16, 3, false, {0xF800, 0x07E0, 0x001F}, rgb565));
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    for (const char* name : {"a.bmp", "b.bmp"}) {
        SCOPED_TRACE(name);
        const auto image = LoadBmpImage(dir.Path(name));
        EXPECT_EQ(image->Format, ImageFormatBGR);
        EXPECT_EQ(image->Pixels, expected);
    }
}

TEST(TImageFileData, SaveBmpWritesBitmapsThatReadBack)
{
    TTempFolder dir("image");
    const struct {
        int32_t Format;
        uint16_t BitCount;
    } cases[] = {{ImageFormatLuminance, 8}, {ImageFormatAlpha, 8}, {ImageFormatBGR, 24}, {ImageFormatBGRA, 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        // Width 3 makes the rows of every depth but 32 need padding.
        const auto image = CountingImage(c.Format, 3, 2);
        const std::string name = dir.Path("out" + std::to_string(c.Format) + ".bmp");
        image->SaveBMP(name);
        const std::vector<uint8_t> bytes = ReadBytes(name);
        ASSERT_GE(bytes.size(), 54u);
        EXPECT_EQ(bytes[0], 'B');
        EXPECT_EQ(bytes[1], 'M');
        EXPECT_EQ(bytes[2] | (bytes[3] << 8) | (bytes[4] << 16), int(bytes.size()));
        EXPECT_EQ(bytes[28], c.BitCount);

        const auto back = LoadBmpImage(name);
        ASSERT_EQ(back->Format, ImageFormatBGR);
        ASSERT_EQ(back->Width, 3);
        ASSERT_EQ(back->Height, 2);
        const size_t bpp = size_t(image->BytesPerPixel());
        for (size_t i = 0; i < 6; ++i)
            for (size_t ch = 0; ch < 3; ++ch)
                EXPECT_EQ(back->Pixels[i * 3 + ch], image->Pixels[i * bpp + (bpp == 1 ? 0 : ch)]) << i;
    }
}

TEST(TImageFileData, BadBmpHeadersAreRefusedNamingTheFile)
{
    const std::vector<uint8_t> good = ReadBytes(Fixture("rgb24.bmp"));
    const std::vector<uint8_t> palette = ReadBytes(Fixture("palette4.bmp"));
    const struct {
        const std::vector<uint8_t>* Base;
        size_t Offset;
        uint32_t Value;
        int Bytes;
        const char* Message;
    } cases[] = {
        {&good, 0, 'X', 1, "LoadBmpImage: this is not a BMP file: "},
        {&good, 14, 64, 4, "LoadBmpImage: unsupported BMP header size 64: "},
        {&good, 18, uint32_t(-4), 4, "LoadBmpImage: bad image size -4 x 2: "},
        {&good, 22, 0x80000000u, 4, "LoadBmpImage: bad image size 4 x 2147483648: "},
        {&good, 18, 100000, 4, "LoadBmpImage: bad image size 100000 x 2: "},
        {&good, 18, 16384, 4, "LoadBmpImage: unexpected end of file: "},
        {&good, 28, 7, 2, "LoadBmpImage: unsupported BMP bit depth 7: "},
        {&good, 30, 1, 4, "LoadBmpImage: unsupported BMP compression 1: "},
        {&good, 30, 3, 4, "LoadBmpImage: unsupported BMP compression 3: "},  // bit fields of 24-bit pixels
        {&good, 10, 0x7FFFFFFF, 4, "LoadBmpImage: unexpected end of file: "},
        {&palette, 46, 1000, 4, "LoadBmpImage: bad BMP palette size 1000: "},
    };
    TTempFolder dir("image");
    const std::string name = dir.Path("bad.bmp");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        std::vector<uint8_t> bytes = *c.Base;
        SetLE(bytes, c.Offset, c.Value, c.Bytes);
        WriteBytes(name, bytes);
        EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadBmpImage(name); }), c.Message + name);
    }
}

TEST(TImageFileData, SaveBmpRefusesTwoBytePixels)
{
    TTempFolder dir("image");
    const auto image = CountingImage(ImageFormatTwoByte, 2, 2);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { image->SaveBMP(dir.Path("x.bmp")); }),
              "SaveBMP: unsupported image format 2: " + dir.Path("x.bmp"));
}
