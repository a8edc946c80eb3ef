// Writes the demo world's textures into the folder given as the only
// argument: Checker.tga (a two-tone checker board for hulls and decks),
// Noise.tga (smooth grey value noise for rock and ground detail) and the six
// sides of a small sky cube map, SkyLeft/Right/Top/Bottom/Front/Back.tga
// (sky above the horizon, sea below), for the reflections of shader
// materials, SkyDome.tga (the sky dome's colours from the zenith, top row,
// down to just below the horizon) and Flare.tga (the lens flare's atlas of
// 4 x 2 frames of 64 x 64, glows and rings on black for additive drawing),
// WaterNormal.tga (the sea's tiling normal map of small waves, each
// normal's x, y, z mapped from -1..1 to 0..1) and the particle effects'
// nine textures with alpha: Smoke.tga, Detonation.tga, Boom.tga,
// particle.tga, BoomStone.tga, RocketEngine.tga, water_wave.tga,
// FlashFlare.tga and bubble.tga; the demo boat's two skins, boat1_skin1.jpg
// and boat1_skin2.jpg, the second boat's boat2_skin1.jpg and
// boat2_skin2.jpg, the third's boat3_skin1.jpg and boat3_skin2.jpg, the
// seaplane's seaplane_skin1.jpg, and the images of sticker set 1 with alpha,
// sticker1_logo.tga and sticker1_number.tga; and the water effects of
// floating bodies: WakeTrail.tga (a wake's foam strip, across s, tiling
// along t), Swash.tga (tiling foam) and SwashMask.tga (the swash plane's
// outline in alpha, strongest at the water line). For the game scene: the
// location markers' skins location_1.tga and location_2.tga and the
// billboards' ads billboard_skin1.jpg to billboard_skin10.jpg.
// The network class boats have two skins each, boat<n>_skin1.jpg and
// boat<n>_skin2.jpg for n = 16, 7, 21. Everything is computed, so the
// output is the same on every run.
#include "core/ImageFileData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

namespace {

struct TColour {
    float R, G, B;
};

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

// A BGR image from a colour function of the pixel (x to the right, y up).
void WriteImage(const std::string& fileName, int width, int height, const std::function<TColour(int x, int y)>& colour)
{
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = width;
    image.Height = height;
    image.Pixels.reserve(size_t(width) * size_t(height) * 3);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const TColour c = colour(x, y);
            image.Pixels.insert(image.Pixels.end(), {Byte(c.B), Byte(c.G), Byte(c.R)});
        }
    image.SaveTGA(fileName);
}

void WriteImage(const std::string& fileName, int size, const std::function<TColour(int x, int y)>& colour)
{
    WriteImage(fileName, size, size, colour);
}

struct TColourAlpha {
    float R, G, B, A;
};

// A square BGRA image from a colour function of (u, v) in -1..1 across it.
void WriteAlphaImage(const std::string& fileName, int size, const std::function<TColourAlpha(float u, float v)>& colour)
{
    TImageFileData image;
    image.Format = ImageFormatBGRA;
    image.Width = size;
    image.Height = size;
    image.Pixels.reserve(size_t(size) * size_t(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size) * 2 - 1, v = (float(y) + 0.5f) / float(size) * 2 - 1;
            const TColourAlpha c = colour(u, v);
            image.Pixels.insert(image.Pixels.end(), {Byte(c.B), Byte(c.G), Byte(c.R), Byte(c.A)});
        }
    image.SaveTGA(fileName);
}

// Lattice value noise in 0..1 with smooth interpolation; the lattice wraps,
// so the texture tiles.
float LatticeValue(int x, int y, int period)
{
    const uint32_t wrappedX = uint32_t((x % period + period) % period);
    const uint32_t wrappedY = uint32_t((y % period + period) % period);
    uint32_t h = (wrappedX * 73856093u) ^ (wrappedY * 19349663u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFF) / 65535.0f;
}

float ValueNoise(float x, float y, int period)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = LatticeValue(x0, y0, period) * (1 - sx) + LatticeValue(x0 + 1, y0, period) * sx;
    const float bottom = LatticeValue(x0, y0 + 1, period) * (1 - sx) + LatticeValue(x0 + 1, y0 + 1, period) * sx;
    return top * (1 - sy) + bottom * sy;
}

// The sky and sea seen along a direction (z up).
TColour SkyColour(float dx, float dy, float dz)
{
    const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float height = dz / length;
    if (height >= 0) {
        const float t = std::sqrt(height);
        return TColour{0.75f - 0.45f * t, 0.85f - 0.35f * t, 0.95f - 0.05f * t};
    }
    const float t = std::min(1.0f, -height * 3);
    return TColour{0.15f - 0.1f * t, 0.35f - 0.15f * t, 0.45f - 0.1f * t};
}

void MakeSky(const std::string& folder)
{
    constexpr int Size = 32;
    // Each side maps its pixel (u, v in -1..1, v up) to a direction.
    struct TSide {
        const char* Name;
        std::function<void(float u, float v, float& x, float& y, float& z)> Direction;
    };
    const TSide sides[] = {
        {"SkyLeft", [](float u, float v, float& x, float& y, float& z) { x = -1, y = u, z = v; }},
        {"SkyRight", [](float u, float v, float& x, float& y, float& z) { x = 1, y = -u, z = v; }},
        {"SkyTop", [](float u, float v, float& x, float& y, float& z) { x = u, y = v, z = 1; }},
        {"SkyBottom", [](float u, float v, float& x, float& y, float& z) { x = u, y = -v, z = -1; }},
        {"SkyFront", [](float u, float v, float& x, float& y, float& z) { x = u, y = 1, z = v; }},
        {"SkyBack", [](float u, float v, float& x, float& y, float& z) { x = -u, y = -1, z = v; }},
    };
    for (const TSide& side : sides)
        WriteImage(folder + "/" + side.Name + ".tga", Size, [&](int px, int py) {
            const float u = (float(px) + 0.5f) / Size * 2 - 1, v = (float(py) + 0.5f) / Size * 2 - 1;
            float x = 0, y = 0, z = 0;
            side.Direction(u, v, x, y, z);
            return SkyColour(x, y, z);
        });
}

// The dome's texture: v runs from just below the horizon (bottom row) to
// the zenith (top row), the same colours as the cube map's sky.
void MakeSkyDome(const std::string& folder)
{
    constexpr int Size = 64;
    WriteImage(folder + "/SkyDome.tga", Size, [](int, int y) {
        const float elevation = -0.1f + 1.1f * (float(y) + 0.5f) / Size;  // sine of the elevation
        return SkyColour(std::sqrt(std::max(0.0f, 1 - elevation * elevation)), 0, elevation);
    });
}

// Eight flare frames of 64 x 64, row by row from the top left: a bright sun
// glow, soft discs of several tints, a ring and a streak.
void MakeFlare(const std::string& folder)
{
    constexpr int Frame = 64;
    const TColour tints[8] = {{1.0f, 0.95f, 0.8f}, {0.6f, 0.8f, 1.0f}, {1.0f, 0.7f, 0.4f}, {0.5f, 1.0f, 0.6f},
                              {0.8f, 0.6f, 1.0f},  {1.0f, 0.9f, 0.5f}, {0.5f, 0.7f, 1.0f}, {1.0f, 1.0f, 1.0f}};
    WriteImage(folder + "/Flare.tga", 4 * Frame, 2 * Frame, [&](int x, int y) {
        // Stored rows run up, frames are counted from the top row.
        const int column = x / Frame, row = 1 - y / Frame;
        const int frame = row * 4 + column;
        const float u = (float(x % Frame) + 0.5f) / Frame * 2 - 1, v = (float(y % Frame) + 0.5f) / Frame * 2 - 1;
        const float r = std::sqrt(u * u + v * v);
        float strength = 0;
        if (frame == 0)
            strength = std::exp(-r * r * 6) + 0.3f * std::max(0.0f, 1 - r);
        else if (frame == 3 || frame == 6)
            strength = 0.6f * std::exp(-std::pow((r - 0.75f) * 10, 2.0f));
        else if (frame == 7)
            strength = std::exp(-v * v * 200) * std::max(0.0f, 1 - std::abs(u));
        else
            strength = 0.45f * std::clamp((1 - r) * 4, 0.0f, 1.0f);
        const TColour& tint = tints[frame];
        return TColour{tint.R * strength, tint.G * strength, tint.B * strength};
    });
}

// Wave heights from tiling noise; the normals by differences that wrap at
// the borders, so the map repeats without seams.
void MakeWaterNormal(const std::string& folder)
{
    constexpr int Size = 128;
    const auto height = [](int x, int y) {
        x = (x % Size + Size) % Size;
        y = (y % Size + Size) % Size;
        float h = 0, amplitude = 1;
        for (int octave = 0, period = 4; octave < 3; ++octave, period *= 2, amplitude *= 0.5f)
            h += amplitude * ValueNoise(float(x) * float(period) / Size, float(y) * float(period) / Size, period);
        return h;
    };
    WriteImage(folder + "/WaterNormal.tga", Size, [&](int x, int y) {
        const float dx = (height(x + 1, y) - height(x - 1, y)) * 4;
        const float dy = (height(x, y + 1) - height(x, y - 1)) * 4;
        const float length = std::sqrt(dx * dx + dy * dy + 1);
        return TColour{(-dx / length) * 0.5f + 0.5f, (-dy / length) * 0.5f + 0.5f, (1 / length) * 0.5f + 0.5f};
    });
}

// The particle textures: soft puffs, rings, sparks, a bubble and debris,
// each fading to transparent before its edge so that clamped quads show no
// border.
void MakeEffects(const std::string& folder)
{
    constexpr int Size = 64;
    const auto radius = [](float u, float v) { return std::sqrt(u * u + v * v); };
    const auto soft = [&](float u, float v) { return std::clamp(1 - radius(u, v), 0.0f, 1.0f); };
    // Smoke2.tga, the same puff, rises over an open aid spot.
    for (const char* name : {"/Smoke.tga", "/Smoke2.tga"})
        WriteAlphaImage(folder + name, Size, [&](float u, float v) {
            const float n = ValueNoise((u + 1) * 4, (v + 1) * 4, 8);
            const float a = std::pow(soft(u, v), 1.5f) * (0.55f + 0.45f * n);
            return TColourAlpha{0.75f, 0.75f, 0.75f, a};
        });
    WriteAlphaImage(folder + "/Boom.tga", Size, [&](float u, float v) {
        const float n = ValueNoise((u + 1) * 6, (v + 1) * 6, 12);
        return TColourAlpha{1, 1, 1, std::pow(soft(u, v), 1.2f) * (0.6f + 0.4f * n)};
    });
    WriteAlphaImage(folder + "/particle.tga", Size, [&](float u, float v) {
        return TColourAlpha{1, 1, 1, std::exp(-radius(u, v) * radius(u, v) * 8) * soft(u, v) * 1.2f};
    });
    WriteAlphaImage(folder + "/Detonation.tga", Size, [&](float u, float v) {
        const float r = radius(u, v), g = std::exp(-r * r * 5) * soft(u, v);
        return TColourAlpha{1, 0.55f + 0.45f * g, 0.15f + 0.6f * g * g, g};
    });
    WriteAlphaImage(folder + "/RocketEngine.tga", Size, [&](float u, float v) {
        const float g = std::exp(-radius(u, v) * radius(u, v) * 9) * soft(u, v);
        return TColourAlpha{1, 0.7f + 0.3f * g, 0.3f + 0.7f * g, g};
    });
    WriteAlphaImage(folder + "/FlashFlare.tga", Size, [&](float u, float v) {
        const float r = radius(u, v);
        const float rays = std::exp(-u * u * 120) + std::exp(-v * v * 120);
        const float g = std::clamp(std::exp(-r * r * 10) + 0.6f * rays * (1 - r), 0.0f, 1.0f) * soft(u, v);
        return TColourAlpha{1, 0.95f, 0.8f, g};
    });
    WriteAlphaImage(folder + "/water_wave.tga", Size, [&](float u, float v) {
        const float r = radius(u, v), ring = std::exp(-std::pow((r - 0.8f) * 12, 2.0f));
        return TColourAlpha{0.9f, 0.95f, 1, r < 1 ? ring : 0};
    });
    WriteAlphaImage(folder + "/bubble.tga", Size, [&](float u, float v) {
        const float r = radius(u, v);
        const float rim = std::exp(-std::pow((r - 0.75f) * 10, 2.0f));
        const float glint = std::exp(-((u + 0.3f) * (u + 0.3f) + (v - 0.3f) * (v - 0.3f)) * 60);
        return TColourAlpha{0.85f, 0.95f, 1,
                            r < 1 ? std::clamp(0.15f + rim + glint, 0.0f, 1.0f) * (r < 0.9f ? 1.0f : 0.0f) : 0};
    });
    // Debris: a few dark, hard-edged chips for the alpha test.
    WriteAlphaImage(folder + "/BoomStone.tga", Size, [&](float u, float v) {
        const float n = ValueNoise((u + 1) * 3, (v + 1) * 3, 6);
        const bool inside = radius(u, v) + 0.35f * n < 0.85f;
        const float shade = 0.35f + 0.25f * n;
        return TColourAlpha{shade, shade * 0.85f, shade * 0.7f, inside ? 1.0f : 0.0f};
    });
}

// The demo boat's hull skins. The hull's texture coordinates run from the
// transom (u = 0) to the bow (u = 1) and from the starboard gunwale (v = 0)
// over the keel (v = 0.5) to the port gunwale (v = 1); d is the distance
// from the keel, 0 there and 1 at the gunwales, the water line near 0.65.
void MakeBoatSkins(const std::string& folder)
{
    constexpr int Width = 256, Height = 128;
    const auto skin = [&](const std::string& name, TColour bottom, TColour topsides, TColour stripe) {
        TImageFileData image;
        image.Format = ImageFormatBGR;
        image.Width = Width;
        image.Height = Height;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const float v = (float(y) + 0.5f) / Height, d = std::abs(v - 0.5f) * 2;
                const float grain = 0.03f * ValueNoise(float(x) / 6.0f, float(y) / 6.0f, 32);
                TColour c = d < 0.6f ? bottom : (d < 0.84f || d > 0.93f ? topsides : stripe);
                image.Pixels.insert(image.Pixels.end(), {Byte(c.B + grain), Byte(c.G + grain), Byte(c.R + grain)});
            }
        image.SaveJPEG(folder + "/" + name, 92, false);
    };
    skin("boat1_skin1.jpg", {0.55f, 0.08f, 0.08f}, {0.94f, 0.94f, 0.92f}, {0.08f, 0.15f, 0.42f});
    skin("boat1_skin2.jpg", {0.2f, 0.2f, 0.22f}, {0.95f, 0.78f, 0.1f}, {0.05f, 0.05f, 0.05f});
}

// The second boat's two skins, on the same hull coordinates as the first's.
void MakeBoat2Skins(const std::string& folder)
{
    constexpr int Width = 256, Height = 128;
    const auto skin = [&](const std::string& name, TColour bottom, TColour topsides, TColour stripe) {
        TImageFileData image;
        image.Format = ImageFormatBGR;
        image.Width = Width;
        image.Height = Height;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const float u = (float(x) + 0.5f) / Width, v = (float(y) + 0.5f) / Height;
                const float d = std::abs(v - 0.5f) * 2;
                // A stripe that sweeps up towards the bow.
                const float edge = 0.78f - 0.12f * u;
                TColour c = d < 0.6f ? bottom : (d > edge && d < edge + 0.1f ? stripe : topsides);
                image.Pixels.insert(image.Pixels.end(), {Byte(c.B), Byte(c.G), Byte(c.R)});
            }
        image.SaveJPEG(folder + "/" + name, 92, false);
    };
    skin("boat2_skin1.jpg", {0.1f, 0.22f, 0.5f}, {0.92f, 0.92f, 0.95f}, {0.95f, 0.45f, 0.05f});
    skin("boat2_skin2.jpg", {0.08f, 0.35f, 0.2f}, {0.85f, 0.85f, 0.78f}, {0.7f, 0.05f, 0.1f});
    // The seaplane's paint: white with a red band (Seaplane.am).
    skin("seaplane_skin1.jpg", {0.93f, 0.93f, 0.9f}, {0.93f, 0.93f, 0.9f}, {0.8f, 0.1f, 0.08f});
    // The heavy Eider's: dark and broad-striped.
    skin("boat3_skin1.jpg", {0.15f, 0.12f, 0.1f}, {0.8f, 0.74f, 0.6f}, {0.55f, 0.3f, 0.05f});
    skin("boat3_skin2.jpg", {0.3f, 0.32f, 0.35f}, {0.9f, 0.9f, 0.9f}, {0.1f, 0.1f, 0.12f});
    // The network race's class boats: the light Heron (16), the middle
    // Osprey (7), the heavy Albatross (21).
    skin("boat16_skin1.jpg", {0.9f, 0.85f, 0.2f}, {0.95f, 0.95f, 0.93f}, {0.1f, 0.4f, 0.7f});
    skin("boat16_skin2.jpg", {0.45f, 0.1f, 0.45f}, {0.9f, 0.88f, 0.95f}, {0.95f, 0.8f, 0.2f});
    skin("boat7_skin1.jpg", {0.05f, 0.45f, 0.45f}, {0.95f, 0.95f, 0.95f}, {0.85f, 0.15f, 0.1f});
    skin("boat7_skin2.jpg", {0.85f, 0.35f, 0.05f}, {0.2f, 0.2f, 0.25f}, {0.95f, 0.95f, 0.9f});
    skin("boat21_skin1.jpg", {0.1f, 0.1f, 0.3f}, {0.7f, 0.72f, 0.75f}, {0.9f, 0.75f, 0.1f});
    skin("boat21_skin2.jpg", {0.35f, 0.05f, 0.05f}, {0.92f, 0.9f, 0.85f}, {0.05f, 0.05f, 0.05f});
}

// Sticker set 1: a round logo and a race number, each square with a fully
// transparent border, so that the clamped edges of a painted triangle show
// nothing.
void MakeStickers(const std::string& folder)
{
    constexpr int Size = 64;
    WriteAlphaImage(folder + "/sticker1_logo.tga", Size, [](float u, float v) {
        const float r = std::sqrt(u * u + v * v);
        if (r > 0.88f) return TColourAlpha{0, 0, 0, 0};
        if (r > 0.7f) return TColourAlpha{1, 1, 1, 1};
        // A white wave across the green disc.
        const bool wave = std::abs(v - 0.18f * std::sin(u * 6)) < 0.12f;
        return wave ? TColourAlpha{1, 1, 1, 1} : TColourAlpha{0.05f, 0.65f, 0.25f, 1};
    });
    WriteAlphaImage(folder + "/sticker1_number.tga", Size, [](float u, float v) {
        if (std::abs(u) > 0.85f || std::abs(v) > 0.85f) return TColourAlpha{0, 0, 0, 0};
        // A "1": the stem, its flag and its foot, black on white.
        const bool stem = std::abs(u - 0.05f) < 0.13f && std::abs(v) < 0.6f;
        const bool flag = u > -0.3f && u < 0.05f && std::abs(v - 0.6f - 0.85f * (u - 0.05f)) < 0.1f;
        const bool foot = std::abs(v + 0.55f) < 0.08f && std::abs(u - 0.05f) < 0.35f;
        return stem || flag || foot ? TColourAlpha{0.02f, 0.02f, 0.02f, 1} : TColourAlpha{1, 1, 1, 1};
    });
}

// Foam for the wakes and swash: white, its opacity from tiling noise; the
// trail fades towards both edges of the strip, the swash mask towards the
// sides and the top of its plane.
void MakeWaterEffects(const std::string& folder)
{
    constexpr int Size = 64;
    const auto foam = [](float x, float y) {
        return 0.6f * ValueNoise(x * 8, y * 8, 8) + 0.4f * ValueNoise(x * 16, y * 16, 16);
    };
    // The seaplane's wake and swash take the same foam under their own
    // names: WaterTrail5.tga and WaterTrail3.tga, BuoySwash1.tga and
    // BuoySwashMask1.tga.
    for (const char* name : {"/WakeTrail.tga", "/WaterTrail5.tga", "/WaterTrail3.tga"})
        WriteAlphaImage(folder + name, Size, [&](float u, float v) {
            const float across = 1 - std::pow(std::fabs(u), 3.0f);
            const float a = std::clamp(across * (0.25f + 0.9f * foam((u + 1) / 2, (v + 1) / 2)), 0.0f, 1.0f);
            return TColourAlpha{0.95f, 0.97f, 1, a};
        });
    for (const char* name : {"/Swash.tga", "/BuoySwash1.tga"})
        WriteAlphaImage(folder + name, Size, [&](float u, float v) {
            // Thin: many planes overlap along a hull.
            const float f = foam((u + 1) / 2, (v + 1) / 2);
            const float a = std::clamp(0.6f * f * f, 0.0f, 1.0f);
            return TColourAlpha{0.92f, 0.96f, 1, a};
        });
    for (const char* name : {"/SwashMask.tga", "/BuoySwashMask1.tga"})
        WriteAlphaImage(folder + name, Size, [&](float u, float v) {
            const float sides = 1 - u * u;
            const float height = (v + 1) / 2;  // 0 at the water line
            return TColourAlpha{1, 1, 1, std::clamp(sides * (1 - height * height), 0.0f, 1.0f)};
        });
}

// The location markers' skins: location_1.tga the usual amber band,
// location_2.tga the white one of a place the player cannot use now.
void MakeLocationSkins(const std::string& folder)
{
    WriteImage(folder + "/location_1.tga", 16, [](int, int y) {
        return y % 8 < 4 ? TColour{1.0f, 0.62f, 0.1f} : TColour{0.95f, 0.85f, 0.4f};
    });
    WriteImage(folder + "/location_2.tga", 16, [](int, int y) {
        return y % 8 < 4 ? TColour{1.0f, 1.0f, 1.0f} : TColour{0.8f, 0.8f, 0.8f};
    });
}

// The billboards' ads billboard_skin1.jpg to billboard_skin10.jpg, one per
// sponsor that offers: a poster of sky over a sea band with a sun disc, in a
// white frame; the sun moves and the sky's tint turns from ad to ad.
void MakeBillboardSkins(const std::string& folder)
{
    constexpr int Width = 128, Height = 64;
    constexpr int Ads = 10;
    for (int ad = 1; ad <= Ads; ++ad) {
        TImageFileData image;
        image.Format = ImageFormatBGR;
        image.Width = Width;
        image.Height = Height;
        const float tint = float(ad - 1) / Ads;
        const float sunX = 90.0f - 6.0f * float(ad - 1);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                TColour c = y < Height / 3 ? TColour{0.05f + 0.5f * tint, 0.3f, 0.65f - 0.3f * tint}
                                           : TColour{0.45f, 0.75f, 0.95f};
                if (std::hypot(float(x) - sunX, float(y - 40)) < 12) c = TColour{1.0f, 0.8f, 0.2f};
                if (x < 4 || y < 4 || x >= Width - 4 || y >= Height - 4) c = TColour{0.95f, 0.95f, 0.95f};
                image.Pixels.insert(image.Pixels.end(), {Byte(c.B), Byte(c.G), Byte(c.R)});
            }
        image.SaveJPEG(folder + "/billboard_skin" + std::to_string(ad) + ".jpg", 92, false);
    }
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
        MakeLocationSkins(folder);
        MakeBillboardSkins(folder);
        WriteImage(folder + "/Checker.tga", 64, [](int x, int y) {
            return ((x / 8 + y / 8) % 2 == 0) ? TColour{0.92f, 0.92f, 0.88f} : TColour{0.2f, 0.3f, 0.55f};
        });
        WriteImage(folder + "/Noise.tga", 64, [](int x, int y) {
            float n = 0, amplitude = 0.5f;
            for (int octave = 0, period = 4; octave < 4; ++octave, period *= 2, amplitude *= 0.5f)
                n += amplitude * ValueNoise(float(x) * float(period) / 64.0f, float(y) * float(period) / 64.0f, period);
            const float grey = 0.35f + 0.6f * n;
            return TColour{grey, grey, grey};
        });
        // The boat's painted hull: white with a faint grain, a blue boot stripe
        // along the lower edge of the texture.
        WriteImage(folder + "/HullPaint.tga", 64, [](int x, int y) {
            if (y < 10) return TColour{0.12f, 0.25f, 0.6f};
            const float grain = 0.04f * ValueNoise(float(x) / 4.0f, float(y) / 4.0f, 16);
            return TColour{0.93f + grain, 0.93f + grain, 0.95f + grain};
        });
        MakeSky(folder);
        MakeSkyDome(folder);
        MakeFlare(folder);
        MakeWaterNormal(folder);
        MakeEffects(folder);
        MakeBoatSkins(folder);
        MakeBoat2Skins(folder);
        MakeStickers(folder);
        MakeWaterEffects(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakeTextures: %s\n", e.what());
        return 1;
    }
    return 0;
}
