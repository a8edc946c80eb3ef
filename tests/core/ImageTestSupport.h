// Helpers shared by the image tests: the fixture picture, a temporary folder,
// byte-level file access and an ATEX writer (nothing in the program writes
// ATEX).
#pragma once

#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace ImageTest {

inline std::string Fixture(const std::string& name) { return std::string(SEAWAY_FIXTURES_DIR) + "/images/" + name; }

struct TRgba {
    uint8_t R, G, B, A;
};

// The fixture picture, top row first (see tests/fixtures/images/README.md).
inline const TRgba Picture[2][4] = {
    {{255, 0, 0, 255}, {0, 255, 0, 200}, {0, 0, 255, 150}, {255, 255, 0, 100}},
    {{255, 0, 255, 80}, {0, 255, 255, 60}, {255, 255, 255, 40}, {16, 32, 64, 20}},
};

// Checks every pixel of a loaded 4 x 2 fixture: bottom-up rows, B, G, R (, A).
inline void ExpectPicture(const TImageFileData& image, bool withAlpha)
{
    ASSERT_EQ(image.Width, 4);
    ASSERT_EQ(image.Height, 2);
    ASSERT_EQ(image.Format, withAlpha ? ImageFormatBGRA : ImageFormatBGR);
    const size_t bpp = withAlpha ? 4 : 3;
    ASSERT_EQ(image.Pixels.size(), 8 * bpp);
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x) {
            const TRgba& expected = Picture[1 - row][x];
            const uint8_t* p = &image.Pixels[(size_t(row) * 4 + size_t(x)) * bpp];
            SCOPED_TRACE("stored row " + std::to_string(row) + ", column " + std::to_string(x));
            EXPECT_EQ(p[0], expected.B);
            EXPECT_EQ(p[1], expected.G);
            EXPECT_EQ(p[2], expected.R);
            if (withAlpha) {
                EXPECT_EQ(p[3], expected.A);
            }
        }
}

inline std::vector<uint8_t> ReadBytes(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& fileName, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ASSERT_TRUE(out.good()) << fileName;
}

inline void WriteText(const std::string& fileName, const std::string& text)
{
    WriteBytes(fileName, std::vector<uint8_t>(text.begin(), text.end()));
}

inline void PutLE(std::vector<uint8_t>& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

inline void SetLE(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int count)
{
    for (int i = 0; i < count; ++i) bytes[offset + size_t(i)] = uint8_t(value >> (8 * i));
}

struct TAtexHeader {
    uint32_t Magic = 0xAAAAAAAAu;
    int32_t Version = 256;
    int32_t Width = 2;
    int32_t Height = 2;
    int32_t Format = ImageFormatBGRA;
    int32_t LayerCount = 1;
    uint8_t Mipmap = 1;
    uint8_t CompressionDisabled = 0;
    int32_t Anisotropy = 0;
};

inline std::vector<uint8_t> AtexBytes(const TAtexHeader& header, const std::vector<uint8_t>& pixels)
{
    std::vector<uint8_t> out;
    PutLE(out, header.Magic, 4);
    PutLE(out, uint32_t(header.Version), 4);
    PutLE(out, uint32_t(header.Width), 4);
    PutLE(out, uint32_t(header.Height), 4);
    PutLE(out, uint32_t(header.Format), 4);
    PutLE(out, uint32_t(header.LayerCount), 4);
    out.push_back(header.Mipmap);
    out.push_back(header.CompressionDisabled);
    PutLE(out, uint32_t(header.Anisotropy), 4);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// A small image with pixel bytes 0, 1, 2, ... (mod 251).
inline std::unique_ptr<TImageFileData> CountingImage(int32_t format, int32_t width, int32_t height)
{
    auto image = std::make_unique<TImageFileData>();
    image->Format = format;
    image->Width = width;
    image->Height = height;
    image->Pixels.resize(size_t(width) * size_t(height) * size_t(image->BytesPerPixel()));
    for (size_t i = 0; i < image->Pixels.size(); ++i) image->Pixels[i] = uint8_t(i % 251);
    return image;
}

}  // namespace ImageTest
