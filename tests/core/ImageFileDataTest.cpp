#include "core/ImageFileData.h"

#include "ImageTestSupport.h"
#include "core/Conversions.h"
#include "support/ErrorOf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

using namespace ImageTest;
using testing::HasSubstr;

namespace {

// 4 x 1, stored B, G, R: magenta (the first pixel of the buffer), black,
// white, and B 0x40 G 0x20 R 0x10.
std::unique_ptr<TImageFileData> KeyImage()
{
    auto image = std::make_unique<TImageFileData>();
    image->Format = ImageFormatBGR;
    image->Width = 4;
    image->Height = 1;
    image->Pixels = {255, 0, 255, 0, 0, 0, 255, 255, 255, 0x40, 0x20, 0x10};
    return image;
}

std::vector<uint8_t> AlphasOf(const TImageFileData& image)
{
    std::vector<uint8_t> alphas;
    for (size_t i = 3; i < image.Pixels.size(); i += 4) alphas.push_back(image.Pixels[i]);
    return alphas;
}

}  // namespace

TEST(TImageFileData, LoadImageFileChoosesTheReaderByExtension)
{
    TTempFolder dir("image");
    const struct {
        const char* Source;
        const char* Name;
        int32_t Format;
    } cases[] = {
        {"rgba32_bottom.tga", "PIC.TGA", ImageFormatBGRA},
        {"rgb24.bmp", "pic.Bmp", ImageFormatBGR},
        {"quad.jpg", "x.jpeg", ImageFormatBGR},
        {"quad.jpg", "photo.JPG", ImageFormatBGR},
        {"quad.jpg", "no_extension", ImageFormatBGR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::filesystem::copy_file(Fixture(c.Source), dir.Path(c.Name));
        const auto image = LoadImageFile(dir.Path(c.Name));
        EXPECT_EQ(image->Format, c.Format);
    }
    TAtexHeader header;
    WriteBytes(dir.Path("t.ATEX"), AtexBytes(header, std::vector<uint8_t>(16, 3)));
    EXPECT_EQ(LoadImageFile(dir.Path("t.ATEX"))->Format, ImageFormatBGRA);
    // A TGA under a picture extension goes to the picture loader.
    std::filesystem::copy_file(Fixture("rgb24_bottom.tga"), dir.Path("wrong.png"));
    EXPECT_THAT(ErrorOf<EEngineError>([&] { LoadImageFile(dir.Path("wrong.png")); }),
                HasSubstr("unsupported picture format"));
}

TEST(TImageFileData, DataFileSpellingOfTheNameIsMapped)
{
    TTempFolder dir("image");
    std::filesystem::create_directory(dir.Path("Textures"));
    std::filesystem::copy_file(Fixture("rgb24_bottom.tga"), dir.Path("Textures/Boat.tga"));
    WriteText(dir.Path("Textures/Boat.metadata"), "mipmap = 0\n");
    const auto image = LoadImageFile(dir.Path("textures\\BOAT.tga"));
    ExpectPicture(*image, false);
    EXPECT_FALSE(image->Mipmap);
}

TEST(TImageFileData, MetadataBesideTheImageIsApplied)
{
    const struct {
        const char* Text;
        int32_t Format;
        std::vector<uint8_t> Alphas;
        bool Mipmap, CompressionDisabled, ResizingSuppressed;
        int32_t Anisotropy;
    } cases[] = {
        {"alpha_mask = superblack\nalpha_value = 0\n", 4, {255, 0, 255, 255}, true, false, false, 0},
        {"alpha_mask=SuperWhite\nalpha_value=77", 4, {255, 255, 77, 255}, true, false, false, 0},
        {"alpha_mask = TopLeftPixel\n", 4, {0, 255, 255, 255}, true, false, false, 0},
        {"alpha_value = 9\nalpha_mask = 402010\n", 4, {255, 255, 255, 9}, true, false, false, 0},
        {"  ALPHA_MASK  =  ffffff  \n", 4, {255, 255, 0, 255}, true, false, false, 0},
        {"alpha_value = -5\nalpha_mask = superblack\nalpha_value = 300\n",
         4,
         {255, 255, 255, 255},
         true,
         false,
         false,
         0},
        {"mipmap=0", 3, {}, false, false, false, 0},
        {"mipmap\n", 3, {}, true, false, false, 0},
        {"= 5\n", 3, {}, true, false, false, 0},
        {"mipmap = 0\nmipmap = 1\n", 3, {}, true, false, false, 0},
        {"disablecompression = 1\r\nsuppress_resizing = 1\r\nanisotropy = 8\r\nunknown = x\r\n",
         3,
         {},
         true,
         true,
         true,
         8},
        {"disablecompression = 2\nalpha_mask = superblack\nmipmap = 0\n", 4, {255, 0, 255, 255}, false, true, false, 0},
    };
    TTempFolder dir("image");
    KeyImage()->SaveTGA(dir.Path("boat.tga"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        WriteText(dir.Path("boat.metadata"), c.Text);
        const auto image = LoadImageFile(dir.Path("boat.tga"));
        EXPECT_EQ(image->Format, c.Format);
        if (c.Format == 4) {
            EXPECT_EQ(AlphasOf(*image), c.Alphas);
        }
        EXPECT_EQ(image->Mipmap, c.Mipmap);
        EXPECT_EQ(image->CompressionDisabled, c.CompressionDisabled);
        EXPECT_EQ(image->ResizingSuppressed, c.ResizingSuppressed);
        EXPECT_EQ(image->Anisotropy, c.Anisotropy);
    }
}

TEST(TImageFileData, MetadataFlagsStartFromTheImage)
{
    TTempFolder dir("image");
    WriteText(dir.Path("a.metadata"), "alpha_mask = superblack\ndisablecompression = 1\n");
    auto image = KeyImage();
    image->Mipmap = false;
    image->ResizingSuppressed = true;
    image->Anisotropy = 4;
    const TImageFileData* before = image.get();
    ApplyImageMetadata(dir.Path("a.metadata"), image);
    EXPECT_NE(image.get(), before);  // the colour key replaced the format-3 image
    EXPECT_EQ(image->Format, ImageFormatBGRA);
    EXPECT_FALSE(image->Mipmap);
    EXPECT_TRUE(image->ResizingSuppressed);
    EXPECT_TRUE(image->CompressionDisabled);
    EXPECT_EQ(image->Anisotropy, 4);
}

TEST(TImageFileData, BadMetadataValuesAreErrors)
{
    TTempFolder dir("image");
    const std::string name = dir.Path("m.metadata");
    for (const char* value : {"red", "12345", "1234567", "12345g", ""}) {
        SCOPED_TRACE(value);
        WriteText(name, std::string("alpha_mask = ") + value + "\n");
        auto image = KeyImage();
        EXPECT_EQ(ErrorOf<EEngineError>([&] { ApplyImageMetadata(name, image); }),
                  std::string("Bad color format ") + value + " (in file " + name + ")");
    }
    for (const char* text : {"mipmap =\n", "anisotropy = abc\n", "alpha_value = 1.5\n"}) {
        SCOPED_TRACE(text);
        WriteText(name, text);
        auto image = KeyImage();
        EXPECT_THAT(ErrorOf<EConvertError>([&] { ApplyImageMetadata(name, image); }), HasSubstr(name));
    }
    // A colour key on a grey image.
    WriteText(name, "alpha_mask = topleftpixel\n");
    auto grey = LoadTgaImage(Fixture("grey8.tga"));
    EXPECT_EQ(ErrorOf<EEngineError>([&] { ApplyImageMetadata(name, grey); }),
              "CreateAlpha may be used only for RGB and RGBA images");
}

TEST(TImageFileData, ParseAlphaMaskKindComparesLowerCased)
{
    EXPECT_EQ(ParseAlphaMaskKind("superblack"), amSuperBlack);
    EXPECT_EQ(ParseAlphaMaskKind("SUPERWHITE"), amSuperWhite);
    EXPECT_EQ(ParseAlphaMaskKind("TopLeftPixel"), amTopLeftPixel);
    EXPECT_EQ(ParseAlphaMaskKind("00ff00"), amHexColor);
    EXPECT_EQ(ParseAlphaMaskKind("super black"), amHexColor);
}

TEST(TImageFileData, MetadataFileNameReplacesTheExtension)
{
    EXPECT_EQ(MetadataFileName("boat.tga"), "boat.metadata");
    EXPECT_EQ(MetadataFileName("Data\\Tex.v2\\boat.old.TGA"), "Data\\Tex.v2\\boat.old.metadata");
    EXPECT_EQ(MetadataFileName("Data\\Tex.v2\\boat"), "Data\\Tex.v2\\boat.metadata");
}

TEST(TImageFileData, CreateAlphaRefusesImagesWithoutColour)
{
    for (int32_t format : {ImageFormatLuminance, ImageFormatTwoByte, ImageFormatAlpha}) {
        SCOPED_TRACE(format);
        auto image = CountingImage(format, 2, 2);
        EXPECT_EQ(ErrorOf<EEngineError>([&] {
                      CreateAlpha(image, 0, {0, 1, 2});
                  }),
                  "CreateAlpha may be used only for RGB and RGBA images");
        EXPECT_EQ(image->Format, format);
    }
}

TEST(TImageFileData, CreateAlphaReplacesBgrAndChangesBgraInPlace)
{
    auto bgr = KeyImage();
    bgr->Mipmap = false;
    bgr->Anisotropy = 3;
    CreateAlpha(bgr, 10, {0, 0, 0});
    EXPECT_EQ(bgr->Format, ImageFormatBGRA);
    EXPECT_EQ(bgr->Pixels,
              (std::vector<uint8_t>{255, 0, 255, 255, 0, 0, 0, 10, 255, 255, 255, 255, 0x40, 0x20, 0x10, 255}));
    EXPECT_TRUE(bgr->Mipmap);  // the new image has default flags
    EXPECT_EQ(bgr->Anisotropy, 0);

    // In place: the old alpha is overwritten, the object stays.
    const TImageFileData* before = bgr.get();
    CreateAlpha(bgr, 20, {255, 255, 255});
    EXPECT_EQ(bgr.get(), before);
    EXPECT_EQ(AlphasOf(*bgr), (std::vector<uint8_t>{255, 255, 20, 255}));

    // Every layer of a layered image is keyed and kept.
    auto layered = CountingImage(ImageFormatBGR, 1, 1);
    layered->LayerCount = 2;
    layered->Pixels = {1, 2, 3, 4, 5, 6};
    CreateAlpha(layered, 0, {4, 5, 6});
    EXPECT_EQ(layered->LayerCount, 2);
    EXPECT_EQ(layered->Pixels, (std::vector<uint8_t>{1, 2, 3, 255, 4, 5, 6, 0}));
}

TEST(TImageFileData, PadTo4x3AddsCentredBlackBorders)
{
    const struct {
        int32_t Width, Height, NewWidth, NewHeight;
    } cases[] = {
        {800, 600, 800, 600}, {600, 600, 800, 600}, {1000, 600, 1000, 750},
        {3, 4, 5, 4},         {5, 3, 5, 4},         {2, 1, 2, 2},  // 1.5 rounds to even: 2
        {6, 1, 6, 4},                                              // 4.5 rounds to even: 4
        {10, 1, 10, 8},
    };
    for (int32_t format : {ImageFormatBGRA, ImageFormatAlpha}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(format) + ": " + std::to_string(c.Width) + " x " + std::to_string(c.Height));
            auto image = CountingImage(format, c.Width, c.Height);
            std::fill(image->Pixels.begin(), image->Pixels.end(), 200);
            image->Pixels[0] = 1;  // first pixel of the bottom row
            image->PadTo4x3();
            ASSERT_EQ(image->Width, c.NewWidth);
            ASSERT_EQ(image->Height, c.NewHeight);
            const size_t bpp = size_t(image->BytesPerPixel());
            ASSERT_EQ(image->Pixels.size(), size_t(c.NewWidth) * size_t(c.NewHeight) * bpp);
            const size_t x0 = size_t((c.NewWidth - c.Width) / 2);
            const size_t y0 = size_t((c.NewHeight - c.Height) / 2);
            size_t inside = 0;
            for (size_t y = 0; y < size_t(c.NewHeight); ++y)
                for (size_t x = 0; x < size_t(c.NewWidth); ++x) {
                    const bool in = x >= x0 && x < x0 + size_t(c.Width) && y >= y0 && y < y0 + size_t(c.Height);
                    const uint8_t value = image->Pixels[(y * size_t(c.NewWidth) + x) * bpp + bpp - 1];
                    if (in) ++inside;
                    if (!in) {
                        ASSERT_EQ(value, 0) << x << "," << y;
                    }
                }
            EXPECT_EQ(inside, size_t(c.Width) * size_t(c.Height));
            EXPECT_EQ(image->Pixels[(y0 * size_t(c.NewWidth) + x0) * bpp], 1);
        }
    }
}

TEST(TImageFileData, RescaleAveragesWhenShrinkingAndInterpolatesWhenEnlarging)
{
    const struct {
        int32_t Format, Width, Height;
        std::vector<uint8_t> Pixels;
        int32_t NewWidth, NewHeight;
        std::vector<uint8_t> Expected;
    } cases[] = {
        // 2 x 2 blocks averaged.
        {ImageFormatAlpha, 4, 2, {0, 100, 10, 20, 50, 50, 30, 40}, 2, 1, {50, 25}},
        {ImageFormatAlpha, 3, 1, {0, 30, 90}, 1, 1, {40}},
        // Linear between pixel centres, edges held.
        {ImageFormatLuminance, 2, 1, {0, 255}, 4, 1, {0, 64, 191, 255}},
        {ImageFormatAlpha, 1, 2, {0, 200}, 1, 4, {0, 50, 150, 200}},
        // Every channel, alpha included.
        {ImageFormatBGRA, 2, 1, {10, 20, 30, 40, 30, 40, 50, 60}, 1, 1, {20, 30, 40, 50}},
        {ImageFormatBGR, 1, 1, {1, 2, 3}, 2, 3, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3, 1, 2, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height) + " -> " + std::to_string(c.NewWidth) +
                     " x " + std::to_string(c.NewHeight));
        TImageFileData image;
        image.Format = c.Format;
        image.Width = c.Width;
        image.Height = c.Height;
        image.Pixels = c.Pixels;
        image.Rescale(c.NewWidth, c.NewHeight);
        EXPECT_EQ(image.Width, c.NewWidth);
        EXPECT_EQ(image.Height, c.NewHeight);
        EXPECT_EQ(image.Pixels, c.Expected);
    }
    // A uniform picture stays uniform at any size.
    for (const auto& size : {std::pair{7, 5}, std::pair{64, 3}, std::pair{1, 1}}) {
        auto image = CountingImage(ImageFormatBGR, 13, 9);
        for (size_t i = 0; i < image->Pixels.size(); i += 3) {
            image->Pixels[i] = 10;
            image->Pixels[i + 1] = 128;
            image->Pixels[i + 2] = 250;
        }
        image->Rescale(size.first, size.second);
        ASSERT_EQ(image->Pixels.size(), size_t(size.first) * size_t(size.second) * 3);
        for (size_t i = 0; i < image->Pixels.size(); i += 3) {
            EXPECT_EQ(image->Pixels[i], 10);
            EXPECT_EQ(image->Pixels[i + 1], 128);
            EXPECT_EQ(image->Pixels[i + 2], 250);
        }
    }
}

TEST(TImageFileData, MissingFilesAreErrorsNamingTheFile)
{
    TTempFolder dir("image");
    const std::string missing = dir.Path("missing");
    const struct {
        const char* Extension;
        std::unique_ptr<TImageFileData> (*Load)(const std::string&);
    } loaders[] = {{".tga", LoadTgaImage}, {".bmp", LoadBmpImage},  {".jpg", LoadPictureImage},
                   {".atex", LoadATEX},    {".tga", LoadImageFile}, {".jpg", LoadImageFile}};
    for (const auto& l : loaders) {
        SCOPED_TRACE(l.Extension);
        EXPECT_THAT(ErrorOf<EEngineError>([&] { l.Load(missing + l.Extension); }), HasSubstr(missing + l.Extension));
        // A folder is no image either.
        std::filesystem::create_directory(dir.Path(std::string("folder") + l.Extension));
        EXPECT_THAT(ErrorOf<EEngineError>([&] { l.Load(dir.Path(std::string("folder") + l.Extension)); }),
                    HasSubstr("folder"));
    }
}

// Every format's files, cut short or with any header byte changed, give
// either a sound image or an EEngineError naming the file; nothing else.
TEST(TImageFileData, DamagedFilesOfEveryFormatNeverCrash)
{
    TTempFolder dir("image");
    struct TSample {
        std::string Name;
        std::vector<uint8_t> Bytes;
    };
    std::vector<TSample> samples;
    for (const char* file : {"rgb24_bottom.tga", "rgba32_top.tga", "grey8.tga", "rgb24.bmp", "palette4.bmp",
                             "core24.bmp", "rgba32.bmp", "quad.jpg", "grey.jpg"})
        samples.push_back({file, ReadBytes(Fixture(file))});
    TAtexHeader header;
    header.LayerCount = 2;
    samples.push_back({"two.atex", AtexBytes(header, std::vector<uint8_t>(2 * 2 * 4 * 2, 9))});

    const auto check = [&](const std::string& name, const std::vector<uint8_t>& bytes, bool mustFail) {
        WriteBytes(name, bytes);
        try {
            const auto image = LoadImageFile(name);
            EXPECT_FALSE(mustFail) << "loaded a truncated file";
            ASSERT_GT(image->Width, 0);
            ASSERT_GT(image->Height, 0);
            EXPECT_EQ(image->Pixels.size(), size_t(image->Width) * size_t(image->Height) *
                                                size_t(image->BytesPerPixel()) * size_t(image->LayerCount));
        } catch (const EEngineError& error) {
            EXPECT_THAT(error.what(), HasSubstr(name));
        }
    };
    for (const TSample& sample : samples) {
        SCOPED_TRACE(sample.Name);
        const std::string name = dir.Path("damaged_" + sample.Name);
        const size_t size = sample.Bytes.size();
        // Cut into the header, the palette or the pixels: the picture is
        // incomplete in every case.
        for (size_t length : {size_t(0), size_t(1), size_t(17), size / 2, size - 3})
            check(name, std::vector<uint8_t>(sample.Bytes.begin(), sample.Bytes.begin() + std::ptrdiff_t(length)),
                  true);
        for (size_t offset = 0; offset < std::min<size_t>(size, 160); ++offset)
            for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(sample.Bytes[offset] ^ 0x80)}) {
                std::vector<uint8_t> bytes = sample.Bytes;
                bytes[offset] = value;
                check(name, bytes, false);
            }
    }
}
