// Small heightmaps for the terrain tests, and the demo island's.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/ImageFileData.h"
#include "environment/Ground.h"

namespace ground_test {

// Heights in metres with this scale come out of the 24-bit values exactly
// to a thousandth: value = metres x 1000.
constexpr float MilliScale = 16777.215f;

// A side x side 24-bit heightmap; pixel (p, q) holds the 24-bit value.
inline TImageFileData Heightmap(int side, const std::function<uint32_t(int p, int q)>& value)
{
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = image.Height = side;
    image.Pixels.resize(size_t(side) * size_t(side) * 3);
    for (int q = 0; q < side; ++q)
        for (int p = 0; p < side; ++p) {
            const uint32_t v = value(p, q);
            uint8_t* bytes = &image.Pixels[3 * (size_t(q) * size_t(side) + size_t(p))];
            bytes[0] = uint8_t(v & 0xFF);
            bytes[1] = uint8_t((v >> 8) & 0xFF);
            bytes[2] = uint8_t(v >> 16);
        }
    return image;
}

// The same with heights in metres for MilliScale.
inline TImageFileData MetresHeightmap(int side, const std::function<float(int p, int q)>& metres)
{
    return Heightmap(side, [&](int p, int q) { return uint32_t(std::lround(metres(p, q) * 1000.0f)); });
}

// Built and prepared without a cache.
inline std::unique_ptr<TGround> MakeGround(const TImageFileData& image, int32_t tileSize, float spacing,
                                           float heightScale = MilliScale)
{
    auto ground = std::make_unique<TGround>();
    CreateGroundFromHeightmap(*ground, image, tileSize, spacing, heightScale);
    ground->PrepareGround(false, "");
    return ground;
}

// The demo world's island as the game builds it: TileSize 32, PixelSize 8,
// MaxHeight 100.
inline std::unique_ptr<TGround> MakeIsland()
{
    const auto image = LoadImageFile(std::string(SEAWAY_DEMO_DIR) + "/Island/Textures/Heightmap.tga");
    return MakeGround(*image, 32, 8, 100);
}

}  // namespace ground_test
