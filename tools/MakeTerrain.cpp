// Writes the heightmap of the demo map "Island" into the folder given as the
// only argument, as Heightmap.tga: 257 x 257 pixels, 24-bit, each height
// spread over the three bytes of its pixel (first byte least significant, the
// whole range 0 .. 16777215 standing for 0 .. MaxHeight).
//
// Meant for TileSize 32, PixelSize 8 (8 x 8 tiles over 2048 m) and MaxHeight
// 100: a hilly island in the middle of the map with a harbour bay on its
// south coast, in a shallow sea whose floor lies between 8 and 20 m, for
// still water at 20 m. Everything is computed, so the output is the same on
// every run.
#include "core/ImageFileData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

namespace {

constexpr int Size = 257;
constexpr float Spacing = 8;
constexpr float MaxHeight = 100;

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Bump(float x, float y, float cx, float cy, float sigma)
{
    const float dx = x - cx, dy = y - cy;
    return std::exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
}

// Smooth hash noise in -1..1 on a lattice of the given period in metres.
float Noise(float x, float y, float period)
{
    const auto lattice = [](int i, int j) {
        uint32_t h = uint32_t(i) * 73856093u ^ uint32_t(j) * 19349663u;
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        h ^= h >> 15;
        return float(h & 0xFFFF) / 32767.5f - 1;
    };
    const float u = x / period, v = y / period;
    const int i = int(std::floor(u)), j = int(std::floor(v));
    const float fu = u - float(i), fv = v - float(j);
    const float su = fu * fu * (3 - 2 * fu), sv = fv * fv * (3 - 2 * fv);
    const float bottom = lattice(i, j) + (lattice(i + 1, j) - lattice(i, j)) * su;
    const float top = lattice(i, j + 1) + (lattice(i + 1, j + 1) - lattice(i, j + 1)) * su;
    return bottom + (top - bottom) * sv;
}

// The terrain height in metres at world (x, y).
float Height(float x, float y)
{
    constexpr float Centre = 1024, WaterLevel = 20;
    const float dx = x - Centre, dy = y - Centre;
    const float angle = std::atan2(dy, dx);
    const float radius = 560 + 60 * std::sin(3 * angle) + 40 * std::cos(5 * angle + 1);
    const float inland = radius - std::sqrt(dx * dx + dy * dy);  // metres inside the coast

    // The sea floor falls from the waterline to 8 m within 300 m of the coast.
    float height = WaterLevel - 12 * SmoothStep(0, 300, -inland);
    if (inland > 0) {
        // A beach rising to a plain at 30 m, hills on the plain.
        height = WaterLevel + 10 * SmoothStep(0, 150, inland);
        const float hills =
            55 * Bump(x, y, 900, 1180, 170) + 40 * Bump(x, y, 1230, 1260, 130) + 18 * Bump(x, y, 1060, 980, 240);
        height += hills * SmoothStep(40, 260, inland);
        height += 1.5f * Noise(x, y, 96) * SmoothStep(0, 120, inland);
    }
    // The harbour bay opens to the south; its floor lies at 12 m.
    const float bay = SmoothStep(200, 130, std::hypot(x - Centre, y - 480));
    height += (12 - height) * bay;
    return std::clamp(height, 0.0f, MaxHeight);
}

void WriteHeightmap(const std::string& fileName)
{
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = image.Height = Size;
    image.Pixels.reserve(size_t(Size) * Size * 3);
    // Stored rows run along y from 0 up, as the terrain reads them.
    for (int q = 0; q < Size; ++q)
        for (int p = 0; p < Size; ++p) {
            const float h = Height(float(p) * Spacing, float(q) * Spacing);
            const auto value = uint32_t(std::lround(double(h) / MaxHeight * 16777215.0));
            image.Pixels.insert(image.Pixels.end(),
                                {uint8_t(value & 0xFF), uint8_t((value >> 8) & 0xFF), uint8_t(value >> 16)});
        }
    image.SaveTGA(fileName);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const std::string folder = argv[1];
        std::filesystem::create_directories(folder);
        WriteHeightmap(folder + "/Heightmap.tga");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
