#include "core/ImageFileData.h"

#include "ImageTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

using namespace ImageTest;
using testing::HasSubstr;

namespace {

// Colours of quad.jpg's quadrants (R, G, B), as the picture is seen.
const uint8_t TopLeft[3] = {200, 30, 30};
const uint8_t TopRight[3] = {30, 200, 30};
const uint8_t BottomLeft[3] = {30, 30, 200};
const uint8_t BottomRight[3] = {220, 220, 60};
constexpr int Tolerance = 8;

// The B, G, R bytes of picture pixel (x, y), y counted from the top.
void ExpectNear(const TImageFileData& image, int x, int yFromTop, const uint8_t rgb[3], int tolerance)
{
    const size_t bpp = size_t(image.BytesPerPixel());
    const uint8_t* p = &image.Pixels[(size_t(image.Height - 1 - yFromTop) * size_t(image.Width) + size_t(x)) * bpp];
    EXPECT_NEAR(p[0], rgb[2], tolerance) << x << "," << yFromTop;
    EXPECT_NEAR(p[1], rgb[1], tolerance) << x << "," << yFromTop;
    EXPECT_NEAR(p[2], rgb[0], tolerance) << x << "," << yFromTop;
}

void ExpectQuadrants(const TImageFileData& image, int tolerance)
{
    ASSERT_EQ(image.Width, 16);
    ASSERT_EQ(image.Height, 16);
    ExpectNear(image, 4, 4, TopLeft, tolerance);
    ExpectNear(image, 11, 4, TopRight, tolerance);
    ExpectNear(image, 4, 11, BottomLeft, tolerance);
    ExpectNear(image, 11, 11, BottomRight, tolerance);
}

// Decodes with libjpeg directly, independent of the loader: RGB or grey rows
// top-down.
struct TDecoded {
    int Width = 0, Height = 0, Components = 0;
    bool Progressive = false;
    std::vector<uint8_t> Rows;
};

TDecoded DecodeWithLibjpeg(const std::vector<uint8_t>& data)
{
    TDecoded result;
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    result.Progressive = info.progressive_mode != 0;
    jpeg_start_decompress(&info);
    result.Width = int(info.output_width);
    result.Height = int(info.output_height);
    result.Components = info.output_components;
    result.Rows.resize(size_t(result.Width) * size_t(result.Height) * size_t(result.Components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row =
            result.Rows.data() + size_t(info.output_scanline) * size_t(result.Width) * size_t(result.Components);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

// A 16 x 16 image of the four quadrants, in the given format.
std::unique_ptr<TImageFileData> QuadrantImage(int32_t format)
{
    auto image = std::make_unique<TImageFileData>();
    image->Format = format;
    image->Width = 16;
    image->Height = 16;
    const size_t bpp = size_t(image->BytesPerPixel());
    image->Pixels.resize(16 * 16 * bpp);
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 16; ++x) {
            const int yFromTop = 15 - row;
            const uint8_t* rgb = yFromTop < 8 ? (x < 8 ? TopLeft : TopRight) : (x < 8 ? BottomLeft : BottomRight);
            uint8_t* p = &image->Pixels[(size_t(row) * 16 + size_t(x)) * bpp];
            if (bpp == 1) {
                p[0] = rgb[0];
                continue;
            }
            p[0] = rgb[2];
            p[1] = rgb[1];
            p[2] = rgb[0];
            if (bpp == 4) p[3] = 7;
        }
    return image;
}

size_t FindMarker(const std::vector<uint8_t>& data, uint8_t marker)
{
    for (size_t i = 0; i + 1 < data.size(); ++i)
        if (data[i] == 0xFF && data[i + 1] == marker) return i;
    return std::string::npos;
}

}  // namespace

TEST(TImageFileData, JpegFixturesLoadAsBgr)
{
    const auto colour = LoadPictureImage(Fixture("quad.jpg"));
    EXPECT_EQ(colour->Format, ImageFormatBGR);
    ExpectQuadrants(*colour, Tolerance);

    const auto grey = LoadPictureImage(Fixture("grey.jpg"));
    EXPECT_EQ(grey->Format, ImageFormatBGR);
    ASSERT_EQ(grey->Width, 8);
    ASSERT_EQ(grey->Height, 8);
    for (int ch = 0; ch < 3; ++ch) {
        EXPECT_NEAR(grey->Pixels[size_t(ch)], 40, Tolerance);
        EXPECT_NEAR(grey->Pixels[7 * 3 + size_t(ch)], 210, Tolerance);
    }
}

TEST(TImageFileData, SaveJpegIsReadBackByLibjpegAndTheLoader)
{
    const struct {
        int32_t Format;
        bool Progressive;
        int Components;
    } cases[] = {
        {ImageFormatBGR, false, 3},       {ImageFormatBGR, true, 3},   {ImageFormatBGRA, false, 3},
        {ImageFormatLuminance, false, 1}, {ImageFormatAlpha, true, 1},
    };
    TTempFolder dir("image");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Format) + (c.Progressive ? " progressive" : ""));
        const auto image = QuadrantImage(c.Format);
        const std::string name = dir.Path("out.jpg");
        image->SaveJPEG(name, 95, c.Progressive);

        const TDecoded decoded = DecodeWithLibjpeg(ReadBytes(name));
        EXPECT_EQ(decoded.Width, 16);
        EXPECT_EQ(decoded.Height, 16);
        EXPECT_EQ(decoded.Components, c.Components);
        EXPECT_EQ(decoded.Progressive, c.Progressive);
        // Top-left pixel region of the picture is the first row of the file.
        const uint8_t* first = &decoded.Rows[(4 * 16 + 4) * size_t(decoded.Components)];
        EXPECT_NEAR(first[0], TopLeft[0], Tolerance);
        if (c.Components == 3) {
            EXPECT_NEAR(first[1], TopLeft[1], Tolerance);
            EXPECT_NEAR(first[2], TopLeft[2], Tolerance);
        }

        const auto back = LoadPictureImage(name);
        EXPECT_EQ(back->Format, ImageFormatBGR);
        if (c.Components == 3) ExpectQuadrants(*back, Tolerance);
    }
}

TEST(TImageFileData, SaveJpegQualityChangesTheFile)
{
    TTempFolder dir("image");
    const auto image = QuadrantImage(ImageFormatBGR);
    image->SaveJPEG(dir.Path("low.jpg"), 5, false);
    image->SaveJPEG(dir.Path("high.jpg"), 100, false);
    EXPECT_LT(ReadBytes(dir.Path("low.jpg")).size(), ReadBytes(dir.Path("high.jpg")).size());
    ExpectQuadrants(*LoadPictureImage(dir.Path("high.jpg")), 3);
}

TEST(TImageFileData, TruncatedAndDamagedJpegsAreRefusedNamingTheFile)
{
    const std::vector<uint8_t> good = ReadBytes(Fixture("quad.jpg"));
    const size_t sof = FindMarker(good, 0xC0);
    ASSERT_NE(sof, std::string::npos);
    TTempFolder dir("image");
    const std::string name = dir.Path("bad.jpg");
    const auto expectRefused = [&](const std::vector<uint8_t>& bytes, const std::string& message) {
        WriteBytes(name, bytes);
        const std::string error = ErrorOf<EEngineError>([&] { LoadPictureImage(name); });
        EXPECT_THAT(error, HasSubstr(message));
        EXPECT_THAT(error, HasSubstr(name));
    };
    for (size_t length : {size_t(0), size_t(1)}) {
        SCOPED_TRACE(length);
        expectRefused(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(length)),
                      "LoadPictureImage: unexpected end of file");
    }
    for (size_t length : {size_t(2), size_t(20), sof + 5, good.size() / 2, good.size() - 2}) {
        SCOPED_TRACE(length);
        expectRefused(std::vector<uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(length)),
                      "LoadPictureImage: bad JPEG file");
    }
    // Height and width of the frame header (big-endian): 20000 x 20000 is
    // beyond the limit, 0 lines is an empty picture.
    std::vector<uint8_t> huge = good;
    for (size_t at : {sof + 5, sof + 7}) {
        huge[at] = 0x4E;
        huge[at + 1] = 0x20;
    }
    expectRefused(huge, "LoadPictureImage: bad image size 20000 x 20000");
    std::vector<uint8_t> empty = good;
    SetLE(empty, sof + 5, 0, 2);
    expectRefused(empty, "LoadPictureImage: ");
    // A damaged marker right after the start of image.
    std::vector<uint8_t> damaged = good;
    std::memset(damaged.data() + 2, 0x00, 16);
    expectRefused(damaged, "LoadPictureImage: bad JPEG file");
    // Not a JPEG at all (the picture loader takes every other extension).
    expectRefused(ReadBytes(Fixture("rgb24_bottom.tga")), "LoadPictureImage: unsupported picture format");
}

TEST(TImageFileData, SaveJpegRefusesTwoBytePixels)
{
    TTempFolder dir("image");
    const auto image = CountingImage(ImageFormatTwoByte, 2, 2);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { image->SaveJPEG(dir.Path("x.jpg"), 90, false); }),
              "SaveJPEG: unsupported image format 2: " + dir.Path("x.jpg"));
}
