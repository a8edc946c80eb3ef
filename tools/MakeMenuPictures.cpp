// Writes the pictures of the main menu's screens and of the intro into the
// folder given as the only argument:
// - menu_background0.jpg and menu_background2.jpg to menu_background6.jpg:
//   the screens' backgrounds (1024 x 512, shown 1200 x 480 units), sea and
//   sky at different times of day; menu_background1.jpg is the demo map
//   drawn by MakeMenuBackground;
// - menu_characters_0.tga to menu_characters_8.tga: the profile portraits,
//   0 the unknown skipper's silhouette;
// - MenuKeys.tga (a key cap), MenuKeyIcons.tga (the hint icons, 64 x 64
//   frames: 1 Enter, 3 up and down, 9 left and right, 10 blank), MenuBar.tga
//   (the volume sliders' bar) and menu_locations.tga (one round icon per
//   facility type + 1, 64 x 64 frames);
// - intro_background.jpg, intro_logo1.tga to intro_logo3.tga, intro_title.tga
//   (the word "SEAWAY") and intro_star.tga for "start.xml".
// Everything is computed, so the output is the same on every run.
#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "gui/FontFaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr float Pi = 3.14159265f;

struct TColour {
    float R = 0, G = 0, B = 0, A = 1;
};

TColour Mix(const TColour& a, const TColour& b, float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return TColour{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t, a.A + (b.A - a.A) * t};
}

float SmoothStep(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

uint8_t Byte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

float Lattice(int x, int y)
{
    uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return float(h & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y)
{
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float top = Lattice(x0, y0) * (1 - sx) + Lattice(x0 + 1, y0) * sx;
    const float bottom = Lattice(x0, y0 + 1) * (1 - sx) + Lattice(x0 + 1, y0 + 1) * sx;
    return top * (1 - sy) + bottom * sy;
}

// A picture held top row first; saved bottom-up as the image files keep it.
struct TCanvas {
    int Width, Height;
    std::vector<TColour> Pixels;

    TCanvas(int width, int height) : Width(width), Height(height), Pixels(size_t(width) * height, TColour{0, 0, 0, 0})
    {
    }
    TColour& At(int x, int y) { return Pixels[size_t(y) * Width + x]; }
    void Blend(int x, int y, const TColour& c, float coverage)
    {
        if (x < 0 || y < 0 || x >= Width || y >= Height || coverage <= 0) return;
        TColour& p = At(x, y);
        const float a = c.A * std::clamp(coverage, 0.0f, 1.0f);
        const float out = a + p.A * (1 - a);
        if (out <= 0) return;
        p.R = (c.R * a + p.R * p.A * (1 - a)) / out;
        p.G = (c.G * a + p.G * p.A * (1 - a)) / out;
        p.B = (c.B * a + p.B * p.A * (1 - a)) / out;
        p.A = out;
    }
    // Every pixel of a cell of size x size at (left, top) that the shape covers.
    void Shape(int left, int top, int size, const TColour& c, const std::function<float(float u, float v)>& cover)
    {
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) Blend(left + x, top + y, c, cover(float(x) + 0.5f, float(y) + 0.5f));
    }

    TImageFileData Image(bool alpha) const
    {
        TImageFileData image;
        image.Format = alpha ? ImageFormatBGRA : ImageFormatBGR;
        image.Width = Width;
        image.Height = Height;
        const int bytes = alpha ? 4 : 3;
        image.Pixels.resize(size_t(Width) * Height * bytes);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const TColour& c = Pixels[size_t(y) * Width + x];
                uint8_t* p = &image.Pixels[(size_t(Height - 1 - y) * Width + x) * bytes];
                p[0] = Byte(c.B);
                p[1] = Byte(c.G);
                p[2] = Byte(c.R);
                if (alpha) p[3] = Byte(c.A);
            }
        return image;
    }
    void SaveTga(const std::string& fileName) const { Image(true).SaveTGA(fileName); }
    void SaveJpeg(const std::string& fileName) const { Image(false).SaveJPEG(fileName, 90, false); }
};

// Coverage helpers in a cell's pixel units, antialiased over one pixel.
float Disc(float u, float v, float cx, float cy, float r)
{
    return std::clamp(r - std::hypot(u - cx, v - cy) + 0.5f, 0.0f, 1.0f);
}
float Ring(float u, float v, float cx, float cy, float r, float width)
{
    return std::clamp(width / 2 - std::abs(std::hypot(u - cx, v - cy) - r) + 0.5f, 0.0f, 1.0f);
}
float Box(float u, float v, float x0, float y0, float x1, float y1)
{
    return std::clamp(std::min({u - x0, x1 - u, v - y0, y1 - v}) + 0.5f, 0.0f, 1.0f);
}
// A triangle pointing along (dx, dy) with its tip at (tx, ty).
float Arrow(float u, float v, float tx, float ty, float dx, float dy, float length, float half)
{
    const float along = (tx - u) * dx + (ty - v) * dy;  // 0 at the tip
    const float side = std::abs((u - tx) * -dy + (v - ty) * dx);
    if (along < 0 || along > length) return 0;
    return std::clamp(along / length * half - side + 0.5f, 0.0f, 1.0f);
}

// Scenes ---------------------------------------------------------------------------

struct TSky {
    TColour Zenith, Horizon, SeaFar, SeaNear, Sun;
    float SunX, SunY, SunRadius;
    bool Island, Buoys, Stars;
};

// A sea view in the background's 1200 x 480 display units.
void MakeSeaView(const std::string& fileName, const TSky& sky)
{
    constexpr int W = 1024, H = 512;
    constexpr float DisplayW = 1200, DisplayH = 480, HorizonY = 300;
    TCanvas canvas(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float u = (float(px) + 0.5f) * DisplayW / W, v = (float(py) + 0.5f) * DisplayH / H;
            TColour c;
            if (v < HorizonY) {
                c = Mix(sky.Zenith, sky.Horizon, std::pow(v / HorizonY, 1.4f));
                const float cloud =
                    SmoothStep(0.62f, 0.82f, Noise(u / 120, v / 22) * 0.7f + Noise(u / 30, v / 9) * 0.3f);
                c = Mix(c, Mix(sky.Horizon, TColour{1, 1, 1}, 0.5f), cloud * 0.45f * (1 - v / HorizonY));
                if (sky.Stars && Lattice(px, py) > 0.9985f && v < HorizonY * 0.7f) c = TColour{1, 1, 0.9f};
                const float sun = std::hypot(u - sky.SunX, v - sky.SunY);
                c = Mix(c, sky.Sun, 1 - SmoothStep(sky.SunRadius - 1.5f, sky.SunRadius + 1.5f, sun));
                c = Mix(c, sky.Sun, 0.3f * (1 - SmoothStep(sky.SunRadius, sky.SunRadius * 5, sun)));
                if (sky.Island) {
                    const float ridge = 60 * std::exp(-std::pow((u - 860) / 110, 2.0f)) +
                                        30 * std::exp(-std::pow((u - 980) / 70, 2.0f));
                    if (ridge > 1 && v > HorizonY - ridge) c = Mix(sky.SeaNear, TColour{0.1f, 0.2f, 0.12f}, 0.6f);
                }
            } else {
                const float t = (v - HorizonY) / (DisplayH - HorizonY);
                c = Mix(sky.SeaFar, sky.SeaNear, std::pow(t, 0.7f));
                const float crest = SmoothStep(0.66f, 0.86f, Noise(u / (8 + 40 * t), v / (1.5f + 6 * t) + 20));
                c = Mix(c, Mix(sky.Sun, TColour{1, 1, 1}, 0.5f), crest * 0.3f);
                // The sun's path on the water.
                const float path = (1 - SmoothStep(10, 40 + 160 * t, std::abs(u - sky.SunX))) * (1 - t * 0.6f);
                c = Mix(c, sky.Sun, path * SmoothStep(0.5f, 0.8f, Noise(u / 6, v / 1.2f)) * 0.8f);
                if (sky.Buoys)
                    for (const float bx : {300.0f, 520.0f, 700.0f}) {
                        const float x = u - bx, y = v - (330 + bx * 0.04f);
                        if (std::abs(x) < 6 && y > -18 && y < 0)
                            c = (int(-y) / 6) % 2 == 0 ? TColour{0.85f, 0.1f, 0.1f} : TColour{0.95f, 0.95f, 0.95f};
                    }
            }
            canvas.At(px, py) = c;
        }
    canvas.SaveJpeg(fileName);
}

void MakeBackgrounds(const std::string& folder)
{
    // 0 profiles: calm morning; 2 career: harbour dusk with an island; 3 map
    // choice: open sea at noon with race buoys; 4 options and lists: night;
    // 5 others: overcast; 6 credits: sunset.
    const TSky morning{{0.25f, 0.45f, 0.75f},
                       {0.95f, 0.85f, 0.75f},
                       {0.35f, 0.5f, 0.65f},
                       {0.05f, 0.18f, 0.32f},
                       {1.0f, 0.92f, 0.75f},
                       300,
                       250,
                       22,
                       false,
                       false,
                       false};
    const TSky dusk{{0.12f, 0.12f, 0.35f},
                    {0.95f, 0.55f, 0.35f},
                    {0.4f, 0.3f, 0.4f},
                    {0.05f, 0.07f, 0.16f},
                    {1.0f, 0.75f, 0.45f},
                    650,
                    275,
                    26,
                    true,
                    false,
                    false};
    const TSky noon{{0.15f, 0.4f, 0.85f},
                    {0.7f, 0.85f, 0.97f},
                    {0.15f, 0.45f, 0.65f},
                    {0.02f, 0.2f, 0.38f},
                    {1.0f, 1.0f, 0.92f},
                    900,
                    80,
                    18,
                    true,
                    true,
                    false};
    const TSky night{{0.01f, 0.02f, 0.08f},
                     {0.08f, 0.12f, 0.25f},
                     {0.06f, 0.1f, 0.2f},
                     {0.01f, 0.03f, 0.07f},
                     {0.9f, 0.92f, 1.0f},
                     850,
                     90,
                     16,
                     false,
                     false,
                     true};
    const TSky overcast{{0.4f, 0.45f, 0.52f},
                        {0.75f, 0.78f, 0.8f},
                        {0.35f, 0.42f, 0.48f},
                        {0.1f, 0.16f, 0.22f},
                        {0.95f, 0.95f, 0.92f},
                        500,
                        120,
                        0,
                        false,
                        false,
                        false};
    const TSky sunset{{0.2f, 0.1f, 0.3f},
                      {1.0f, 0.5f, 0.2f},
                      {0.5f, 0.25f, 0.25f},
                      {0.08f, 0.05f, 0.12f},
                      {1.0f, 0.65f, 0.3f},
                      600,
                      290,
                      34,
                      true,
                      false,
                      false};
    MakeSeaView(folder + "/menu_background0.jpg", morning);
    MakeSeaView(folder + "/menu_background2.jpg", dusk);
    MakeSeaView(folder + "/menu_background3.jpg", noon);
    MakeSeaView(folder + "/menu_background4.jpg", night);
    MakeSeaView(folder + "/menu_background5.jpg", overcast);
    MakeSeaView(folder + "/menu_background6.jpg", sunset);
    MakeSeaView(folder + "/intro_background.jpg", night);
}

// Portraits ------------------------------------------------------------------------

// A skipper's head and shoulders in a round frame; character 0 is the grey
// silhouette of an empty slot.
void MakePortrait(const std::string& fileName, int character)
{
    constexpr int S = 128;
    static const TColour shirts[] = {{0.4f, 0.4f, 0.45f},   {0.8f, 0.15f, 0.15f}, {0.15f, 0.35f, 0.8f},
                                     {0.95f, 0.75f, 0.15f}, {0.2f, 0.6f, 0.3f},   {0.55f, 0.25f, 0.6f},
                                     {0.95f, 0.95f, 0.95f}, {0.1f, 0.1f, 0.15f},  {0.9f, 0.45f, 0.1f}};
    static const TColour skins[] = {
        {0.5f, 0.5f, 0.55f}, {0.96f, 0.8f, 0.68f}, {0.78f, 0.58f, 0.42f}, {0.55f, 0.38f, 0.26f}, {0.92f, 0.74f, 0.6f}};
    static const TColour hairs[] = {
        {0.35f, 0.35f, 0.4f}, {0.3f, 0.18f, 0.08f}, {0.9f, 0.78f, 0.4f}, {0.08f, 0.06f, 0.05f}, {0.6f, 0.25f, 0.1f}};
    const int c = std::clamp(character, 0, 8);
    const TColour shirt = shirts[c];
    const TColour skin = c == 0 ? skins[0] : skins[1 + c % 4];
    const TColour hair = c == 0 ? hairs[0] : hairs[1 + (c * 3) % 4];
    TCanvas canvas(S, S);
    canvas.Shape(0, 0, S, TColour{0.08f, 0.14f, 0.28f, 1}, [](float u, float v) { return Disc(u, v, 64, 64, 60); });
    canvas.Shape(0, 0, S, TColour{0.16f, 0.3f, 0.5f, 1},
                 [](float u, float v) { return Disc(u, v, 64, 64, 56) * (0.4f + 0.6f * v / 128); });
    canvas.Shape(0, 0, S, shirt, [](float u, float v) { return Disc(u, v, 64, 64, 56) * Disc(u, v, 64, 150, 52); });
    canvas.Shape(0, 0, S, skin, [](float u, float v) { return Box(u, v, 56, 70, 72, 96); });
    canvas.Shape(0, 0, S, skin, [](float u, float v) { return Disc(u, v, 64, 56, 24); });
    const bool longHair = c % 2 == 0;
    canvas.Shape(0, 0, S, hair, [longHair](float u, float v) {
        const float cap = Disc(u, v, 64, 48, 25) * (v < 46 ? 1.0f : 0.0f);
        const float sides = longHair ? Box(u, v, 38, 44, 46, 82) + Box(u, v, 82, 44, 90, 82) : 0.0f;
        return std::max(cap, sides);
    });
    if (c != 0) {
        for (const float eye : {55.0f, 73.0f})
            canvas.Shape(0, 0, S, TColour{0.1f, 0.1f, 0.15f, 1},
                         [eye](float u, float v) { return Disc(u, v, eye, 58, 2.5f); });
        canvas.Shape(0, 0, S, TColour{0.6f, 0.2f, 0.2f, 1}, [](float u, float v) { return Box(u, v, 58, 68, 70, 71); });
        // A skipper's cap for the odd ones.
        if (c % 2 == 1)
            canvas.Shape(0, 0, S, TColour{0.95f, 0.95f, 0.95f, 1},
                         [](float u, float v) { return Box(u, v, 38, 28, 90, 40) + Box(u, v, 36, 38, 96, 42); });
    }
    canvas.Shape(0, 0, S, TColour{0.95f, 0.8f, 0.45f, 1}, [](float u, float v) { return Ring(u, v, 64, 64, 60, 4); });
    canvas.SaveTga(fileName);
}

// Icons ------------------------------------------------------------------------------

void MakeKeys(const std::string& folder)
{
    TCanvas key(64, 64);
    key.Shape(0, 0, 64, TColour{0.35f, 0.38f, 0.45f, 1}, [](float u, float v) { return Box(u, v, 2, 4, 62, 62); });
    key.Shape(0, 0, 64, TColour{0.92f, 0.93f, 0.96f, 1}, [](float u, float v) { return Box(u, v, 6, 4, 58, 54); });
    key.SaveTga(folder + "/MenuKeys.tga");

    // Sixteen 64 x 64 frames, four per row; the glyphs sit on the key cap's face.
    TCanvas icons(256, 256);
    const TColour ink{0.1f, 0.12f, 0.2f, 1};
    const auto cell = [&](int index, const std::function<float(float, float)>& cover) {
        icons.Shape((index % 4) * 64, (index / 4) * 64, 64, ink, cover);
    };
    for (int i = 0; i <= 9; ++i) {
        const int left = (i % 4) * 64, top = (i / 4) * 64;
        icons.Shape(left, top, 64, TColour{0.35f, 0.38f, 0.45f, 1},
                    [](float u, float v) { return Box(u, v, 2, 4, 62, 62); });
        icons.Shape(left, top, 64, TColour{0.92f, 0.93f, 0.96f, 1},
                    [](float u, float v) { return Box(u, v, 6, 4, 58, 54); });
    }
    // 0: a dot; 1 Enter: a hooked arrow; 2 up; 3 up and down; 4 down; 5 left;
    // 6 right; 7 a square; 8 a ring; 9 left and right; 10 empty: the button's
    // own key cap shows through with its caption.
    cell(0, [](float u, float v) { return Disc(u, v, 32, 29, 6); });
    cell(1, [](float u, float v) {
        return std::max({Box(u, v, 40, 14, 46, 36), Box(u, v, 24, 31, 46, 36), Arrow(u, v, 14, 33.5f, -1, 0, 12, 9)});
    });
    cell(2, [](float u, float v) { return Arrow(u, v, 32, 12, 0, -1, 30, 14); });
    cell(3, [](float u, float v) {
        return std::max(Arrow(u, v, 32, 8, 0, -1, 18, 12), Arrow(u, v, 32, 50, 0, 1, 18, 12));
    });
    cell(4, [](float u, float v) { return Arrow(u, v, 32, 46, 0, 1, 30, 14); });
    cell(5, [](float u, float v) { return Arrow(u, v, 14, 29, -1, 0, 30, 14); });
    cell(6, [](float u, float v) { return Arrow(u, v, 50, 29, 1, 0, 30, 14); });
    cell(7, [](float u, float v) { return Box(u, v, 22, 19, 42, 39); });
    cell(8, [](float u, float v) { return Ring(u, v, 32, 29, 10, 4); });
    cell(9, [](float u, float v) {
        return std::max(Arrow(u, v, 10, 29, -1, 0, 18, 12), Arrow(u, v, 54, 29, 1, 0, 18, 12));
    });
    icons.SaveTga(folder + "/MenuKeyIcons.tga");

    TCanvas bar(64, 16);
    bar.Shape(0, 0, 64, TColour{1, 1, 1, 1}, [](float u, float v) { return Box(u, v, 0, 2, 64, 14); });
    bar.SaveTga(folder + "/MenuBar.tga");
}

// One round icon per facility type + 1 (frame 1 is "other"), in the
// minimap's colours, with a white mark.
void MakeLocationIcons(const std::string& fileName)
{
    static const TColour colours[] = {{0.5f, 0.5f, 0.5f},  {0.6f, 0.6f, 0.6f},  {0.55f, 0.75f, 1.0f},
                                      {0.3f, 0.9f, 0.3f},  {0.9f, 0.5f, 0.9f},  {1.0f, 0.25f, 0.2f},
                                      {1.0f, 0.8f, 0.2f},  {0.7f, 0.5f, 0.3f},  {0.2f, 0.8f, 0.8f},
                                      {0.2f, 0.45f, 1.0f}, {1.0f, 0.95f, 0.1f}, {1.0f, 0.5f, 0.0f}};
    TCanvas canvas(256, 256);
    for (int i = 0; i < 12; ++i) {
        const int left = (i % 4) * 64, top = (i / 4) * 64;
        canvas.Shape(left, top, 64, TColour{0.05f, 0.08f, 0.15f, 1},
                     [](float u, float v) { return Disc(u, v, 32, 32, 30); });
        canvas.Shape(left, top, 64, colours[i], [](float u, float v) { return Disc(u, v, 32, 32, 26); });
        canvas.Shape(left, top, 64, TColour{1, 1, 1, 1}, [i](float u, float v) {
            const float a = std::atan2(v - 32, u - 32) + float(i);
            return Disc(u, v, 32 + 9 * std::cos(a), 32 + 9 * std::sin(a), 6);
        });
    }
    canvas.SaveTga(fileName);
}

// The intro --------------------------------------------------------------------------

void MakeLogos(const std::string& folder)
{
    constexpr int S = 256;
    const TColour gold{0.98f, 0.82f, 0.42f, 1}, sea{0.1f, 0.35f, 0.6f, 1}, white{0.95f, 0.97f, 1.0f, 1};
    // 1: a ship's wheel.
    TCanvas wheel(S, S);
    wheel.Shape(0, 0, S, gold, [](float u, float v) {
        float cover = std::max(Ring(u, v, 128, 128, 80, 14), Disc(u, v, 128, 128, 20));
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * Pi / 4, dx = std::cos(a), dy = std::sin(a);
            const float along = (u - 128) * dx + (v - 128) * dy, side = std::abs(-(u - 128) * dy + (v - 128) * dx);
            if (along > 0 && along < 112) cover = std::max(cover, std::clamp(5 - side + 0.5f, 0.0f, 1.0f));
            cover = std::max(cover, Disc(u, v, 128 + 112 * dx, 128 + 112 * dy, 9));
        }
        return cover;
    });
    wheel.SaveTga(folder + "/intro_logo1.tga");
    // 2: a compass rose over a wave.
    TCanvas rose(S, S);
    rose.Shape(0, 0, S, sea, [](float u, float v) { return Disc(u, v, 128, 128, 110); });
    rose.Shape(0, 0, S, white, [](float u, float v) {
        float cover = 0;
        for (int k = 0; k < 4; ++k) {
            const float a = float(k) * Pi / 2;
            cover = std::max(cover, Arrow(u, v, 128 + 100 * std::cos(a), 128 + 100 * std::sin(a), std::cos(a),
                                          std::sin(a), 100, 22));
        }
        return cover;
    });
    rose.Shape(0, 0, S, gold, [](float u, float v) { return Ring(u, v, 128, 128, 110, 8); });
    rose.SaveTga(folder + "/intro_logo2.tga");
    // 3: a lighthouse on a rock with its beam.
    TCanvas light(S, S);
    light.Shape(0, 0, S, TColour{0.08f, 0.15f, 0.3f, 1}, [](float u, float v) { return Disc(u, v, 128, 128, 120); });
    light.Shape(0, 0, S, TColour{1.0f, 0.95f, 0.6f, 0.6f}, [](float u, float v) {
        return v < 80 && v > 60 - std::abs(u - 128) * 0.25f && v < 100 + std::abs(u - 128) * 0.0f ? 1.0f : 0.0f;
    });
    light.Shape(0, 0, S, white, [](float u, float v) {
        const float half = 14 + (v - 70) * 0.12f;
        return v > 70 && v < 190 && std::abs(u - 128) < half ? 1.0f : 0.0f;
    });
    light.Shape(0, 0, S, TColour{0.85f, 0.15f, 0.15f, 1}, [](float u, float v) {
        const float half = 14 + (v - 70) * 0.12f;
        return (v > 100 && v < 118) || (v > 142 && v < 160) ? (std::abs(u - 128) < half ? 1.0f : 0.0f) : 0.0f;
    });
    light.Shape(0, 0, S, TColour{1.0f, 0.9f, 0.4f, 1}, [](float u, float v) { return Box(u, v, 114, 52, 142, 70); });
    light.Shape(0, 0, S, TColour{0.2f, 0.2f, 0.22f, 1},
                [](float u, float v) { return Disc(u, v, 128, 250, 70) * Disc(u, v, 128, 128, 120); });
    light.Shape(0, 0, S, gold, [](float u, float v) { return Ring(u, v, 128, 128, 120, 6); });
    light.SaveTga(folder + "/intro_logo3.tga");

    // The star: a bright core with eight rays, for additive drawing.
    TCanvas star(128, 128);
    star.Shape(0, 0, 128, TColour{1, 1, 0.95f, 1}, [](float u, float v) {
        const float r = std::hypot(u - 64, v - 64), a = std::atan2(v - 64, u - 64);
        const float rays = std::pow(std::abs(std::cos(a * 4)), 30.0f) * (1 - r / 64);
        return std::clamp(std::max(1 - r / 20, rays), 0.0f, 1.0f);
    });
    star.SaveTga(folder + "/intro_star.tga");
}

// The title "SEAWAY" in gilt serif capitals with a dark outline, 512 x 128.
void MakeTitle(const std::string& fileName)
{
    constexpr int W = 512, H = 128, PixelSize = 84, Baseline = 100;
    FT_Face face = nullptr;
    const std::string fontFile = FindFontFile("DejaVu Serif", true, false, nullptr);
    if (FT_New_Face(FreeTypeLibrary(), fontFile.c_str(), 0, &face) != 0)
        throw EEngineError("MakeMenuPictures: can't read " + fontFile);
    FT_Set_Pixel_Sizes(face, 0, PixelSize);
    const std::string word = "SEAWAY";
    std::vector<float> cover(size_t(W) * H, 0);
    int pen = 0;
    for (const char ch : word) {
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_DEFAULT) == 0)
            pen += int(face->glyph->advance.x >> 6);
    }
    pen = (W - pen) / 2;
    for (const char ch : word) {
        if (FT_Load_Char(face, static_cast<unsigned char>(ch), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = pen + glyph->bitmap_left + int(col), y = Baseline - glyph->bitmap_top + int(r);
                if (x < 0 || y < 0 || x >= W || y >= H) continue;
                cover[size_t(y) * W + x] =
                    std::max(cover[size_t(y) * W + x], bitmap.buffer[r * unsigned(bitmap.pitch) + col] / 255.0f);
            }
        pen += int(glyph->advance.x >> 6);
    }
    FT_Done_Face(face);
    TCanvas canvas(W, H);
    constexpr int Outline = 3;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float outline = 0;
            for (int dy = -Outline; dy <= Outline; ++dy)
                for (int dx = -Outline; dx <= Outline; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
                    outline = std::max(outline, cover[size_t(sy) * W + sx]);
                }
            const float fill = cover[size_t(y) * W + x];
            canvas.Blend(x, y, TColour{0.04f, 0.06f, 0.14f, 1}, outline);
            canvas.Blend(x, y, Mix(TColour{1.0f, 0.95f, 0.74f, 1}, TColour{0.9f, 0.6f, 0.2f, 1}, float(y - 30) / 70),
                         fill);
        }
    canvas.SaveTga(fileName);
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
        MakeBackgrounds(folder);
        for (int character = 0; character <= 8; ++character)
            MakePortrait(folder + "/menu_characters_" + std::to_string(character) + ".tga", character);
        MakeKeys(folder);
        MakeLocationIcons(folder + "/menu_locations.tga");
        MakeLogos(folder);
        MakeTitle(folder + "/intro_title.tga");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakeMenuPictures: %s\n", e.what());
        return 1;
    }
    return 0;
}
