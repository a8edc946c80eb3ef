#include "core/ImageFileData.h"

#include "ImageTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace ImageTest;
using testing::HasSubstr;

TEST(TImageFileData, TgaFixturesLoadUprightWithEitherOrigin)
{
    const struct {
        const char* File;
        bool Alpha;
    } cases[] = {
        {"rgb24_bottom.tga", false},
        {"rgb24_top.tga", false},
        {"rgba32_bottom.tga", true},
        {"rgba32_top.tga", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.File);
        const auto image = LoadTgaImage(Fixture(c.File));
        ExpectPicture(*image, c.Alpha);
        EXPECT_EQ(image->LayerCount, 1);
        EXPECT_TRUE(image->Mipmap);
    }
}

TEST(TImageFileData, GreyTgaLoadsAsLuminance)
{
    const auto image = LoadTgaImage(Fixture("grey8.tga"));
    EXPECT_EQ(image->Format, ImageFormatLuminance);
    EXPECT_EQ(image->Width, 4);
    EXPECT_EQ(image->Height, 2);
    EXPECT_EQ(image->Pixels, (std::vector<uint8_t>{73, 201, 255, 31, 54, 182, 18, 237}));
}

TEST(TImageFileData, TgaSkipsIdentificationAndColourMapAndHonoursRightOrigin)
{
    TTempFolder dir("image");
    // 2 x 1, 24-bit, a 3-byte id, a colour map of 2 entries of 15 bits (2
    // bytes each), origin at the top right.
    std::vector<uint8_t> file = {3, 1, 2, 0, 0, 2, 0, 15, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0x30};
    file.insert(file.end(), {'a', 'b', 'c', 9, 9, 9, 9});
    file.insert(file.end(), {1, 2, 3, 4, 5, 6});
    WriteBytes(dir.Path("x.tga"), file);
    const auto image = LoadTgaImage(dir.Path("x.tga"));
    EXPECT_EQ(image->Pixels, (std::vector<uint8_t>{4, 5, 6, 1, 2, 3}));
}

TEST(TImageFileData, SaveTgaWritesTheHeaderOfEachFormatAndReadsBack)
{
    const struct {
        int32_t Format;
        uint8_t Type, Depth, Descriptor;
        int32_t FormatReadBack;
    } cases[] = {
        {ImageFormatLuminance, 3, 8, 1, ImageFormatLuminance},
        {ImageFormatAlpha, 3, 8, 1, ImageFormatLuminance},
        {ImageFormatBGR, 2, 24, 0, ImageFormatBGR},
        {ImageFormatBGRA, 2, 32, 8, ImageFormatBGRA},
    };
    TTempFolder dir("image");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Format);
        const auto image = CountingImage(c.Format, 5, 3);
        const std::string name = dir.Path("out" + std::to_string(c.Format) + ".tga");
        image->SaveTGA(name);
        const std::vector<uint8_t> bytes = ReadBytes(name);
        ASSERT_EQ(bytes.size(), 18 + image->Pixels.size());
        EXPECT_EQ(bytes[0], 0);
        EXPECT_EQ(bytes[1], 0);
        EXPECT_EQ(bytes[2], c.Type);
        for (int i = 3; i < 12; ++i) EXPECT_EQ(bytes[size_t(i)], 0) << i;
        EXPECT_EQ(bytes[12] | (bytes[13] << 8), 5);
        EXPECT_EQ(bytes[14] | (bytes[15] << 8), 3);
        EXPECT_EQ(bytes[16], c.Depth);
        EXPECT_EQ(bytes[17], c.Descriptor);
        EXPECT_TRUE(std::equal(image->Pixels.begin(), image->Pixels.end(), bytes.begin() + 18));

        const auto back = LoadTgaImage(name);
        EXPECT_EQ(back->Format, c.FormatReadBack);
        EXPECT_EQ(back->Width, 5);
        EXPECT_EQ(back->Height, 3);
        EXPECT_EQ(back->Pixels, image->Pixels);
    }
}

TEST(TImageFileData, BadTgaHeadersAreRefusedNamingTheFile)
{
    const std::vector<uint8_t> good = ReadBytes(Fixture("rgb24_bottom.tga"));
    const struct {
        size_t Offset;
        std::vector<uint8_t> Bytes;
        const char* Message;
    } cases[] = {
        {2, {1}, "LoadTgaImage: unsupported TGA image type 1: "},
        {2, {0}, "LoadTgaImage: unsupported TGA image type 0: "},
        {16, {16}, "LoadTgaImage: unsupported TGA pixel depth 16: "},
        {12, {0, 0}, "LoadTgaImage: bad image size 0 x 2: "},
        {12, {0xFF, 0xFF, 0xFF, 0xFF}, "LoadTgaImage: bad image size 65535 x 65535: "},
        // Within the size limit, but far more than the file holds: refused
        // before anything is allocated.
        {12, {0x00, 0x40, 0x00, 0x40}, "LoadTgaImage: unexpected end of file: "},
        {0, {255}, "LoadTgaImage: unexpected end of file: "},
        {1, {1, 2, 0, 0, 0xFF, 0xFF, 32}, "LoadTgaImage: unexpected end of file: "},
    };
    TTempFolder dir("image");
    const std::string name = dir.Path("bad.tga");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        std::vector<uint8_t> bytes = good;
        std::copy(c.Bytes.begin(), c.Bytes.end(), bytes.begin() + std::ptrdiff_t(c.Offset));
        WriteBytes(name, bytes);
        EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadTgaImage(name); }), c.Message + name);
    }
    EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadTgaImage(Fixture("rle24.tga")); }),
              "LoadTgaImage: unsupported TGA image type 10: " + Fixture("rle24.tga"));
}

TEST(TImageFileData, SaveTgaFailureNamesTheFile)
{
    const auto image = CountingImage(ImageFormatBGR, 2, 2);
    const std::string name = "/nonexistent-folder/x.tga";
    EXPECT_THAT(ErrorOf<EEngineError>([&] { image->SaveTGA(name); }), HasSubstr(name));
}
