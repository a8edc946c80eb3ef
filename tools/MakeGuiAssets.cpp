// Writes the pictures and the title font of the demo world's menu and window
// layouts into the folder given as the only argument:
// - MenuBackground.tga: an evening sea under a sunset sky, an island with a
//   lighthouse and a sailing boat on the horizon;
// - MenuPanel.tga: a translucent panel with a gilt rim for the buttons;
// - MenuButtons.tga: button frames of 512 x 96 pixels, one per state
//   (normal, focused, disabled, disabled but keeping the focused look: a
//   disabled button shows its "pressed" frame, or the one after it);
// - WindowButtons.tga: the dialog buttons' frames of 256 x 64 pixels, in the
//   same order;
// - glow.tga: the glow that turns behind a window's focused button;
// - TitleFont.tga and TitleFont.xml: a bitmap font of gilt serif capitals and
//   small letters with a dark outline, and its description file;
// - loading.jpg and loadingmp.jpg: the loading screen's pictures, the island
//   by day with a race buoy (career and quick races), and two boats racing
//   at dusk (network races);
// - loading_character0.jpg to loading_character6.jpg: the loading screen's
//   picture of a player without photos, a skipper's bust in the character's
//   own colours on a sea and sky;
// - Launcher.jpg: the launcher window's picture;
// - the head-up display's panel, icons, key buttons, letter, needle, minimap
//   rim, speedometer dials and arrow skins (MakeHudPictures below);
// - the in-game computer's icons, album picture and jukebox covers
//   (MakeComputerPictures below).
// With a second argument, the album folder, also:
// - empty.jpg: the launcher album's picture for an album without photos, a
//   camera drawn in grey on a pale frame.
// Everything is computed (the font from the system's DejaVu Serif through
// FreeType), so the output is the same on every run.
#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "core/XmlBinding.h"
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

// A picture held top row first; saved bottom-up as the image files keep it.
struct TCanvas {
    int Width, Height;
    std::vector<TColour> Pixels;

    TCanvas(int width, int height) : Width(width), Height(height), Pixels(size_t(width) * height, TColour{0, 0, 0, 0})
    {
    }
    TColour& At(int x, int y) { return Pixels[size_t(y) * Width + x]; }

    void SaveJpeg(const std::string& fileName) const
    {
        TImageFileData image;
        image.Format = ImageFormatBGR;
        image.Width = Width;
        image.Height = Height;
        image.Pixels.resize(size_t(Width) * Height * 3);
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                const TColour& c = Pixels[size_t(y) * Width + x];
                uint8_t* p = &image.Pixels[(size_t(Height - 1 - y) * Width + x) * 3];
                p[0] = Byte(c.B);
                p[1] = Byte(c.G);
                p[2] = Byte(c.R);
            }
        image.SaveJPEG(fileName, 90, false);
    }

    void Save(const std::string& fileName, bool alpha) const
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
        image.SaveTGA(fileName);
    }
};

// Lattice value noise in 0..1, smoothly interpolated.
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

// The signed distance (negative inside) of point (x, y) from a rounded
// rectangle [0, w] x [0, h] with corner radius r, and its coverage,
// antialiased over one unit.
float RoundedRectDistance(float x, float y, float w, float h, float r)
{
    const float qx = std::max(std::abs(x - w / 2) - (w / 2 - r), 0.0f);
    const float qy = std::max(std::abs(y - h / 2) - (h / 2 - r), 0.0f);
    const float outside = std::sqrt(qx * qx + qy * qy) - r;
    const float inside = std::min(std::max(std::abs(x - w / 2) - w / 2, std::abs(y - h / 2) - h / 2), 0.0f);
    return (qx > 0 || qy > 0) ? outside : inside;
}

float RoundedRect(float x, float y, float w, float h, float r)
{
    return std::clamp(0.5f - RoundedRectDistance(x, y, w, h, r), 0.0f, 1.0f);
}

// The background is shown 1200 x 480 GUI units large; shapes are drawn in
// those units so they keep their proportions on the stretched picture.
void MakeBackground(const std::string& fileName)
{
    constexpr int W = 1024, H = 512;
    constexpr float DisplayW = 1200, DisplayH = 480;
    constexpr float Horizon = 290;
    const TColour zenith{0.04f, 0.07f, 0.20f}, high{0.16f, 0.18f, 0.42f}, glow{0.96f, 0.58f, 0.34f},
        haze{1.0f, 0.80f, 0.52f};
    const TColour seaNear{0.02f, 0.10f, 0.18f}, seaFar{0.20f, 0.24f, 0.38f};
    const TColour land{0.05f, 0.06f, 0.12f};
    const float sunX = 860, sunY = Horizon - 30, sunR = 26;

    // The island's ridge above the horizon, in units.
    auto islandTop = [&](float u) {
        float h = 0;
        h += 46 * std::exp(-std::pow((u - 400) / 55, 2.0f));
        h += 30 * std::exp(-std::pow((u - 470) / 45, 2.0f));
        h += 18 * std::exp(-std::pow((u - 330) / 40, 2.0f));
        h += 6 * (Noise(u / 9, 3.5f) - 0.5f) * (h > 4 ? 1.0f : 0.0f);
        return h;
    };

    TCanvas canvas(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float u = (float(px) + 0.5f) * DisplayW / W, v = (float(py) + 0.5f) * DisplayH / H;
            TColour c;
            if (v < Horizon) {
                const float t = v / Horizon;  // 0 at the top, 1 at the horizon
                c = Mix(zenith, high, SmoothStep(0, 0.55f, t));
                c = Mix(c, glow, SmoothStep(0.45f, 1.0f, t));
                c = Mix(c, haze, SmoothStep(0.85f, 1.0f, t) * 0.6f);
                // Warmth around the sun.
                const float d = std::hypot(u - sunX, (v - sunY) * 1.4f);
                c = Mix(c, haze, 0.55f * std::exp(-d / 140));
                // Long thin clouds lit from below.
                const float cloud =
                    SmoothStep(0.55f, 0.8f, Noise(u / 140, v / 14) * 0.7f + Noise(u / 40, v / 6) * 0.3f);
                const float band = SmoothStep(90, 150, v) * (1 - SmoothStep(230, 270, v));
                c = Mix(c, TColour{0.55f, 0.30f, 0.35f}, cloud * band * 0.6f);
                // The sun's disc.
                const float disc = std::clamp((sunR - std::hypot(u - sunX, v - sunY)) / 1.5f + 0.5f, 0.0f, 1.0f);
                c = Mix(c, TColour{1.0f, 0.93f, 0.75f}, disc);
                // The island and its lighthouse.
                const float ridge = islandTop(u);
                if (ridge > 0.5f && v > Horizon - ridge)
                    c = Mix(c, land, std::clamp(v - (Horizon - ridge), 0.0f, 1.0f));
                if (std::abs(u - 452) < 3.5f && v > Horizon - 78 && v < Horizon - 34)
                    c = Mix(land, TColour{0.9f, 0.88f, 0.8f}, 0.15f);
                if (std::hypot(u - 452, v - (Horizon - 80)) < 4) c = TColour{1.0f, 0.95f, 0.7f};
                const float beam = std::exp(-std::pow((v - (Horizon - 80)) / 3.0f, 2.0f)) * SmoothStep(452, 470, u) *
                                   (1 - SmoothStep(470, 640, u));
                c = Mix(c, TColour{1.0f, 0.95f, 0.75f}, beam * 0.35f);
            } else {
                const float t = (v - Horizon) / (DisplayH - Horizon);  // 0 at the horizon
                c = Mix(seaFar, seaNear, std::pow(t, 0.6f));
                // The sunset's reflection and the glitter path below the sun.
                const float across = std::abs(u - sunX) / (40 + 260 * t);
                const float path = std::exp(-across * across);
                const float ripple = Noise(u / (6 + 30 * t), v / (1.2f + 6 * t));
                const float glitter = SmoothStep(0.62f, 0.8f, ripple) * path;
                c = Mix(c, TColour{0.75f, 0.45f, 0.35f}, path * 0.35f * (1 - t));
                c = Mix(c, TColour{1.0f, 0.85f, 0.6f}, glitter * 0.85f);
                // Wave crests all over, denser near the viewer.
                const float crest = SmoothStep(0.7f, 0.85f, Noise(u / (10 + 40 * t), v / (1.5f + 8 * t) + 50));
                c = Mix(c, TColour{0.35f, 0.45f, 0.6f}, crest * 0.25f);
                // The island's reflection.
                const float ridge = islandTop(u);
                if (ridge > 0.5f && v < Horizon + ridge * 0.35f) c = Mix(c, land, 0.5f * (1 - t * 3));
            }
            // A sailing boat on the horizon at the right.
            const float bx = u - 990, by = Horizon - v;
            if (by > -3 && by < 0.5f && std::abs(bx) < 18 - by * 2) c = land;                              // hull
            if (by >= 0 && by < 46 && bx > 1 && bx < 1 + (46 - by) * 0.45f) c = Mix(land, glow, 0.15f);    // mainsail
            if (by >= 2 && by < 34 && bx < -1 && bx > -1 - (34 - by) * 0.45f) c = Mix(land, glow, 0.15f);  // jib
            // A soft vignette.
            const float edge = std::hypot((u - 600) / 600, (v - 240) / 300);
            c = Mix(c, TColour{0, 0, 0}, SmoothStep(0.75f, 1.5f, edge) * 0.55f);
            canvas.At(px, py) = c;
        }
    canvas.Save(fileName, false);
}

// A rim of width rim pixels inside a rounded rectangle, as coverage.
float Rim(float x, float y, float w, float h, float r, float rim)
{
    return RoundedRect(x, y, w, h, r) *
           (1 - RoundedRect(x - rim, y - rim, w - 2 * rim, h - 2 * rim, std::max(r - rim, 1.0f)));
}

// Shown 250 x 270 units large.
void MakePanel(const std::string& fileName)
{
    constexpr int W = 256, H = 256;
    constexpr float DisplayW = 250, DisplayH = 270, Scale = 2;  // drawn at twice the unit size
    TCanvas canvas(W, H);
    const float w = DisplayW * Scale, h = DisplayH * Scale;
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float x = (float(px) + 0.5f) * w / W, y = (float(py) + 0.5f) * h / H;
            const float body = RoundedRect(x, y, w, h, 28);
            const float rim = Rim(x, y, w, h, 28, 5);
            const float inner = Rim(x - 10, y - 10, w - 20, h - 20, 20, 2);
            TColour c = Mix(TColour{0.07f, 0.11f, 0.22f, 0.78f}, TColour{0.02f, 0.04f, 0.10f, 0.86f}, y / h);
            c.A *= body;
            const TColour gold{0.92f, 0.74f, 0.42f, 1};
            c = Mix(c, gold, rim);
            c = Mix(c, TColour{0.92f, 0.74f, 0.42f, 0.9f}, inner * 0.35f);
            canvas.At(px, py) = c;
        }
    canvas.Save(fileName, true);
}

// Button frames of W x FrameH pixels stacked in a picture of W x H: normal,
// focused, disabled (the layouts' pressed frame, which a disabled control
// shows), and disabled while keeping the focused look (the frame after it):
// both grey, the last with the focused frame's warm rim. radius: the
// corners' radius in pixels.
void MakeButtons(const std::string& fileName, int W, int H, int FrameH, float radius)
{
    struct TStyle {
        TColour Top, Bottom, Rim;
        float Glow;
    };
    const TStyle styles[] = {
        {{0.16f, 0.27f, 0.45f, 0.95f}, {0.06f, 0.12f, 0.25f, 0.95f}, {0.55f, 0.68f, 0.86f, 1}, 0},
        {{1.00f, 0.88f, 0.55f, 1.00f}, {0.86f, 0.58f, 0.20f, 1.00f}, {1.0f, 0.97f, 0.85f, 1}, 1},
        {{0.30f, 0.32f, 0.36f, 0.85f}, {0.20f, 0.21f, 0.24f, 0.85f}, {0.45f, 0.46f, 0.50f, 1}, 0},
        {{0.36f, 0.37f, 0.40f, 0.90f}, {0.24f, 0.25f, 0.28f, 0.90f}, {0.92f, 0.74f, 0.42f, 1}, 0},
    };
    TCanvas canvas(W, H);
    for (int frame = 0; frame < 4; ++frame) {
        const TStyle& s = styles[frame];
        for (int py = 0; py < FrameH; ++py)
            for (int px = 0; px < W; ++px) {
                const float x = float(px) + 0.5f, y = float(py) + 0.5f;
                const float margin = 6;
                const float bw = float(W) - 2 * margin, bh = float(FrameH) - 2 * margin;
                const float body = RoundedRect(x - margin, y - margin, bw, bh, radius);
                const float rim = Rim(x - margin, y - margin, bw, bh, radius, 4);
                TColour c = Mix(s.Top, s.Bottom, (y - margin) / bh);
                // A gloss on the upper half.
                const float gloss = (1 - SmoothStep(margin, FrameH * 0.5f, y)) * 0.18f;
                c = Mix(c, TColour{1, 1, 1, c.A}, gloss);
                c.A *= body;
                c = Mix(c, s.Rim, rim);
                // The focused frame glows around its rim.
                if (s.Glow > 0 && body < 1) {
                    const float d = 1 - RoundedRect(x - 1, y - 1, float(W) - 2.0f, float(FrameH) - 2.0f, radius + 4);
                    const TColour glowColour{1.0f, 0.85f, 0.5f, 0.45f * (1 - d) * (1 - body)};
                    if (c.A < glowColour.A) c = glowColour;
                }
                canvas.At(px, py + frame * FrameH) = c;
            }
    }
    canvas.Save(fileName, true);
}

// The glow turning behind a focused button: a warm light fading from the
// middle with eight soft rays, so that its turning shows. Drawn additively.
void MakeGlow(const std::string& fileName)
{
    constexpr int Size = 128;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px) {
            const float dx = (float(px) + 0.5f) / Size * 2 - 1, dy = (float(py) + 0.5f) / Size * 2 - 1;
            const float r = std::hypot(dx, dy);
            const float angle = std::atan2(dy, dx);
            const float rays = 0.55f + 0.45f * std::pow(std::abs(std::cos(angle * 4)), 3.0f);
            const float core = std::exp(-r * r * 9);
            const float light = std::clamp((core * 0.6f + (1 - SmoothStep(0.0f, 1.0f, r)) * rays * 0.7f), 0.0f, 1.0f) *
                                (1 - SmoothStep(0.85f, 1.0f, r));
            canvas.At(px, py) = TColour{1.0f, 0.82f, 0.45f, light};
        }
    canvas.Save(fileName, true);
}

// The title font: DejaVu Serif Bold at 56 pixels, gilt with a dark outline,
// in cells of 72 x 88 pixels shown 48 x 58.667 units large (1.5 pixels per
// unit, as on a 720-pixel high window).
void MakeTitleFont(const std::string& folder)
{
    constexpr int CellW = 72, CellH = 88, Columns = 1024 / CellW, PixelSize = 56, Outline = 3, Baseline = 64;
    const std::string charSet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz0123456789-'!.,:&";
    const int rows = (int(charSet.size()) + Columns - 1) / Columns;
    const int textureH = 512;
    if (rows * CellH > textureH) throw EEngineError("MakeGuiAssets: the title font does not fit its picture");

    FT_Face face = nullptr;
    const std::string fontFile = FindFontFile("DejaVu Serif", true, false, nullptr);
    if (FT_New_Face(FreeTypeLibrary(), fontFile.c_str(), 0, &face) != 0)
        throw EEngineError("MakeGuiAssets: can't read " + fontFile);
    FT_Set_Pixel_Sizes(face, 0, PixelSize);

    TCanvas canvas(1024, textureH);
    const TColour ink{0.04f, 0.06f, 0.14f, 1}, goldTop{1.0f, 0.95f, 0.74f, 1}, goldBottom{0.90f, 0.60f, 0.20f, 1};
    for (size_t i = 0; i < charSet.size(); ++i) {
        const int cellX = int(i % Columns) * CellW, cellY = int(i / Columns) * CellH;
        if (FT_Load_Char(face, static_cast<unsigned char>(charSet[i]), FT_LOAD_RENDER) != 0) continue;
        const FT_GlyphSlot glyph = face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // Coverage of the glyph in cell pixels, ink starting right of the outline.
        std::vector<float> cover(size_t(CellW) * CellH, 0);
        const int left = 1 + Outline + glyph->bitmap_left, top = Baseline - glyph->bitmap_top;
        for (unsigned r = 0; r < bitmap.rows; ++r)
            for (unsigned col = 0; col < bitmap.width; ++col) {
                const int x = left + int(col), y = top + int(r);
                if (x < 0 || y < 0 || x >= CellW || y >= CellH) continue;
                cover[size_t(y) * CellW + x] = bitmap.buffer[r * unsigned(bitmap.pitch) + col] / 255.0f;
            }
        int inkRight = 0;
        for (int y = 0; y < CellH; ++y)
            for (int x = 0; x < CellW; ++x) {
                float outline = 0;
                for (int dy = -Outline; dy <= Outline; ++dy)
                    for (int dx = -Outline; dx <= Outline; ++dx) {
                        const int sx = x + dx, sy = y + dy;
                        if (sx < 0 || sy < 0 || sx >= CellW || sy >= CellH) continue;
                        const float reach = std::clamp(Outline + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                        outline = std::max(outline, cover[size_t(sy) * CellW + sx] * reach);
                    }
                const float fill = cover[size_t(y) * CellW + x];
                const float alpha = fill + outline * (1 - fill);
                if (alpha <= 0) continue;
                const TColour gold = Mix(goldTop, goldBottom, float(y - (Baseline - 42)) / 46);
                TColour c = Mix(ink, gold, alpha > 0 ? fill / alpha : 0);
                c.A = alpha;
                canvas.At(cellX + x, cellY + y) = c;
                if (Byte(alpha) > 0) inkRight = std::max(inkRight, x);
            }
        // The pen advance: the font reads it as the rightmost non-transparent
        // column, so a nearly clear pixel marks it.
        const int advance = 1 + Outline + int(std::lround(glyph->advance.x / 64.0)) + 1;
        const int marker = std::min(CellW - 1, std::max(inkRight + 1, advance));
        TColour& mark = canvas.At(cellX + marker, cellY + CellH - 1);
        if (mark.A <= 0) mark = TColour{0, 0, 0, 1.0f / 255};
    }
    FT_Done_Face(face);
    canvas.Save(folder + "/TitleFont.tga", true);

    const auto document = TXmlDocument::Create("BitmapFont", folder + "/TitleFont.xml");
    const TXmlElement root = document->DocumentElement();
    root.SetAttr("Name", "Title");
    const TXmlElement image = root.AddChild("Image");
    image.SetAttr("Filename", "TitleFont.tga");
    image.SetAttr("DisableCompression", true);
    root.AddChild("CharSet").SetText(charSet);
    root.AddChild("CharSizeX").SetText("48");
    root.AddChild("CharSizeY").SetText("58.667");
    root.AddChild("CharImgSizeX").SetText(std::to_string(CellW));
    root.AddChild("CharImgSizeY").SetText(std::to_string(CellH));
    root.AddChild("Spacing").SetText("0");
    root.AddChild("LineSize").SetText("58.667");
    document->SaveFile(folder + "/TitleFont.xml");
}

}  // namespace

// The loading screen's picture on the 640 x 480 layout: sky, the island and
// the sea; network picks dusk with two boats racing instead of the day's
// buoy.
void MakeLoadingPicture(const std::string& fileName, bool network)
{
    // Power-of-two pixels, drawn in the layout's units.
    constexpr int W = 1024, H = 512;
    constexpr float DisplayW = 640, DisplayH = 480;
    constexpr float Horizon = 250;
    const TColour zenith = network ? TColour{0.10f, 0.10f, 0.30f} : TColour{0.20f, 0.45f, 0.80f};
    const TColour horizonSky = network ? TColour{0.90f, 0.45f, 0.30f} : TColour{0.75f, 0.87f, 0.97f};
    const TColour seaFar = network ? TColour{0.25f, 0.20f, 0.35f} : TColour{0.20f, 0.45f, 0.62f};
    const TColour seaNear = network ? TColour{0.04f, 0.06f, 0.16f} : TColour{0.02f, 0.20f, 0.36f};
    const TColour land = network ? TColour{0.06f, 0.05f, 0.10f} : TColour{0.22f, 0.42f, 0.22f};
    const TColour sand{0.86f, 0.80f, 0.60f};
    auto islandTop = [](float u) {
        return 70 * std::exp(-std::pow((u - 250) / 90, 2.0f)) + 40 * std::exp(-std::pow((u - 360) / 60, 2.0f));
    };
    TCanvas canvas(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float u = (float(px) + 0.5f) * DisplayW / W, v = (float(py) + 0.5f) * DisplayH / H;
            TColour c;
            if (v < Horizon) {
                c = Mix(zenith, horizonSky, std::pow(v / Horizon, 1.6f));
                const float cloud = SmoothStep(0.6f, 0.8f, Noise(u / 90, v / 18) * 0.7f + Noise(u / 25, v / 8) * 0.3f);
                c = Mix(c, network ? TColour{0.6f, 0.3f, 0.35f} : TColour{1, 1, 1}, cloud * 0.5f * (1 - v / Horizon));
                const float ridge = islandTop(u);
                if (ridge > 1 && v > Horizon - ridge) {
                    const float shade = 0.8f + 0.2f * Noise(u / 8, v / 8);
                    c = TColour{land.R * shade, land.G * shade, land.B * shade};
                    if (v > Horizon - 4) c = network ? land : sand;
                }
            } else {
                const float t = (v - Horizon) / (DisplayH - Horizon);
                c = Mix(seaFar, seaNear, std::pow(t, 0.7f));
                const float crest = SmoothStep(0.68f, 0.85f, Noise(u / (8 + 30 * t), v / (1.5f + 6 * t) + 20));
                c = Mix(c, TColour{0.8f, 0.9f, 1.0f}, crest * 0.3f);
            }
            if (network) {
                // Two hulls with their white wakes, side by side.
                for (const float bx : {230.0f, 400.0f}) {
                    const float x = u - bx, y = v - (bx < 300 ? 330.0f : 350.0f);
                    if (std::abs(y) < 6 && std::abs(x) < 40 - std::abs(y) * 2) c = TColour{0.9f, 0.9f, 0.85f};
                    if (y > -2 && y < 3 && x > 40 && x < 200)
                        c = Mix(c, TColour{1, 1, 1}, 0.7f * (1 - (x - 40) / 160) * Noise(u / 4, v / 2));
                }
            } else {
                // A race buoy, red and white, with its reflection.
                const float x = u - 470, y = v - 320;
                if (std::abs(x) < 9 && y > -26 && y < 0)
                    c = (int(-y) / 7) % 2 == 0 ? TColour{0.85f, 0.1f, 0.1f} : TColour{0.95f, 0.95f, 0.95f};
                if (std::abs(x) < 9 && y >= 0 && y < 10) c = Mix(c, TColour{0.85f, 0.2f, 0.2f}, 0.35f);
            }
            canvas.At(px, py) = c;
        }
    canvas.SaveJpeg(fileName);
}

// The launcher's picture beside its tabs, 180 x 400: a tall evening sky over
// the sea, the sun low behind a lighthouse on a headland and a motor boat
// with its wake in the foreground.
void MakeLauncherPicture(const std::string& fileName)
{
    constexpr int W = 180, H = 400;
    constexpr float Horizon = 250;
    TCanvas canvas(W, H);
    const TColour zenith{0.10f, 0.16f, 0.38f}, glow{0.98f, 0.62f, 0.30f};
    const TColour deep{0.03f, 0.14f, 0.26f}, shine{0.55f, 0.42f, 0.36f};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fx = float(x), fy = float(y);
            TColour c;
            if (fy < Horizon) {
                c = Mix(zenith, glow, SmoothStep(0, Horizon, fy));
                const float sun = std::hypot(fx - 120, fy - 226);
                c = Mix(c, TColour{1.0f, 0.90f, 0.62f}, 1 - SmoothStep(14, 16, sun));
                c = Mix(c, glow, 0.35f * (1 - SmoothStep(16, 70, sun)));
                // The headland and the lighthouse against the sky.
                const float land = Horizon - 22 * SmoothStep(60, 0, fx) - 6 * Noise(fx / 9, 1);
                const bool tower = fx > 22 && fx < 30 && fy > Horizon - 62;
                const bool lamp = fx > 20 && fx < 32 && fy > Horizon - 70 && fy <= Horizon - 62;
                if (fy > land || tower) c = TColour{0.08f, 0.07f, 0.10f};
                if (lamp) c = TColour{1.0f, 0.95f, 0.70f};
            } else {
                const float depth = (fy - Horizon) / (H - Horizon);
                c = Mix(shine, deep, SmoothStep(0, 0.6f, depth));
                // The sun's path on the water, broken by ripples.
                const float ripple = Noise(fx / 6, fy / 1.5f);
                const float path = (1 - SmoothStep(4, 30 + 40 * depth, std::abs(fx - 120))) * (1 - depth);
                c = Mix(c, TColour{1.0f, 0.78f, 0.45f}, path * SmoothStep(0.45f, 0.8f, ripple));
            }
            // The boat: a dark hull with a white cabin and its wake behind.
            const float hull = RoundedRect(fx - 40, fy - 318, 90, 18, 8) * (fy > 318 ? 1.0f : 0.0f);
            const float cabin = RoundedRect(fx - 62, fy - 302, 38, 18, 4);
            const float wake = (1 - SmoothStep(0, 10, std::abs(fy - 332 - (40 - fx) * 0.25f))) *
                               (fx < 44 ? 1.0f : 0.0f) * SmoothStep(0.3f, 0.7f, Noise(fx / 4, fy / 3));
            c = Mix(c, TColour{0.92f, 0.95f, 0.98f}, wake);
            c = Mix(c, TColour{0.85f, 0.15f, 0.12f}, hull);
            c = Mix(c, TColour{0.95f, 0.95f, 0.92f}, cabin);
            canvas.At(x, y) = c;
        }
    canvas.SaveJpeg(fileName);
}

// 256 x 192, the shape of a thumbnail as the launcher shows it.
void MakeAlbumPlaceholder(const std::string& fileName, int H = 192)
{
    constexpr int W = 256;
    TCanvas canvas(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fx = float(x), fy = float(y - (H - 192) / 2);
            TColour c = Mix(TColour{0.86f, 0.88f, 0.90f}, TColour{0.74f, 0.77f, 0.80f}, fy / H);
            const TColour ink{0.50f, 0.53f, 0.57f};
            c = Mix(c, ink, RoundedRect(fx - 78, fy - 62, 100, 66, 10));
            c = Mix(c, ink, RoundedRect(fx - 108, fy - 52, 30, 14, 4));
            const float lens = std::hypot(fx - 128, fy - 95);
            c = Mix(c, TColour{0.86f, 0.88f, 0.90f}, 1 - SmoothStep(21, 22, lens));
            c = Mix(c, ink, 1 - SmoothStep(14, 15, lens));
            canvas.At(x, y) = c;
        }
    canvas.SaveJpeg(fileName);
}

// The loading screen's picture of character n when the album is empty: a
// skipper's bust on sky over sea, jacket and cap in the character's colours.
void MakeCharacterPicture(const std::string& fileName, int character)
{
    // Square for the texture; drawn on 128 x 96 and shown at 4:3.
    constexpr int W = 128, H = 128;
    const TColour jackets[] = {{0.20f, 0.30f, 0.60f}, {0.75f, 0.20f, 0.15f}, {0.15f, 0.50f, 0.30f},
                               {0.85f, 0.60f, 0.10f}, {0.45f, 0.25f, 0.60f}, {0.10f, 0.55f, 0.65f},
                               {0.35f, 0.35f, 0.35f}};
    const TColour jacket = jackets[character % 7];
    const TColour skin{0.93f, 0.76f, 0.62f};
    const auto disc = [](float x, float y, float cx, float cy, float r) {
        return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
    };
    TCanvas canvas(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const float fx = float(x), fy = float(y) * 96.0f / H;
            TColour c = fy < 60 ? Mix(TColour{0.45f, 0.70f, 0.95f}, TColour{0.80f, 0.90f, 0.98f}, fy / 60)
                                : Mix(TColour{0.15f, 0.45f, 0.65f}, TColour{0.05f, 0.25f, 0.45f}, (fy - 60) / 36);
            // Shoulders, head, cap.
            c = Mix(c, jacket, std::clamp(34 - std::hypot((fx - 64) * 0.6f, fy - 104) + 0.5f, 0.0f, 1.0f));
            c = Mix(c, skin, disc(fx, fy, 64, 46, 17));
            if (fy < 40) c = Mix(c, jacket, disc(fx, fy, 64, 42, 18) * SmoothStep(40, 36, fy));
            c = Mix(c, TColour{0.1f, 0.1f, 0.1f}, disc(fx, fy, 58, 46, 2) + disc(fx, fy, 70, 46, 2));
            canvas.At(x, y) = c;
        }
    canvas.SaveJpeg(fileName);
}

// The head-up display's pictures ---------------------------------------------
// HudPanel.tga: a translucent panel with a light rim behind the HUD's texts;
// HudIcons.tga: 64 icons of 32 x 32 pixels, eight to a row (the human's
// boat 0, the others 1, the seaplane 2, the location types at type + 1, the
// swimmer 5, an empty seat 13, a challenge target 15, a crate 22 and a
// delivered crate 23, empty and charged nitro 62 and 63);
// HudChallengeIcons.tga: the challenge panel's crates, swimmers and free
// seats (MakeChallengeIcons below); HudKeys.tga: the
// key buttons' frames of 64 x 64 pixels (normal, focused); MailIcon.tga: a
// letter; HudNeedle.tga: a needle pointing up from the middle;
// HudRing.tga: the minimap's rim; hud_tacho_<boat|plane>_<kmh|mph>.tga: the
// speedometers' dials; arrow.tga and arrow_taxi.tga: the navigation arrow's
// skins; HudCountdown.tga: the countdown's digits; HudStarter.tga: the start
// lights; MinimapMask.tga: the minimap's round window.

float Disc(float x, float y, float cx, float cy, float r)
{
    return std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
}

void MakeHudPanel(const std::string& fileName)
{
    constexpr int W = 256, H = 128;
    TCanvas canvas(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float x = float(px) + 0.5f, y = float(py) + 0.5f;
            TColour c = Mix(TColour{0.05f, 0.12f, 0.24f, 0.72f}, TColour{0.02f, 0.06f, 0.14f, 0.80f}, y / H);
            c.A *= RoundedRect(x - 2, y - 2, W - 4, H - 4, 18);
            c = Mix(c, TColour{0.70f, 0.85f, 1.0f, 0.95f}, Rim(x - 2, y - 2, W - 4, H - 4, 18, 3));
            canvas.At(px, py) = c;
        }
    canvas.Save(fileName, true);
}

TColour IconColour(int frame)
{
    switch (frame) {
    case 0: return {1.00f, 0.85f, 0.15f, 1};  // the human's boat
    case 1: return {0.90f, 0.12f, 0.10f, 1};
    case 2: return {1.00f, 0.70f, 0.10f, 1};
    case 3: return {0.15f, 0.85f, 0.25f, 1};
    case 5: return {1.00f, 0.55f, 0.15f, 1};
    case 13: return {0.55f, 0.58f, 0.62f, 1};
    case 15: return {0.95f, 0.20f, 0.30f, 1};
    case 22: return {0.70f, 0.48f, 0.22f, 1};
    case 23: return {0.25f, 0.80f, 0.35f, 1};
    case 62: return {0.40f, 0.42f, 0.46f, 1};
    case 63: return {0.25f, 0.65f, 1.00f, 1};
    default: {
        // A hue wheel for the boats, the locations and the items.
        const float h = float(frame % 12) / 12.0f * 6.0f;
        const float r = std::clamp(std::abs(h - 3) - 1, 0.0f, 1.0f);
        const float g = std::clamp(2 - std::abs(h - 2), 0.0f, 1.0f);
        const float b = std::clamp(2 - std::abs(h - 4), 0.0f, 1.0f);
        return {0.3f + 0.7f * r, 0.3f + 0.7f * g, 0.3f + 0.7f * b, 1};
    }
    }
}

constexpr int IconCell = 32, IconsPerRow = 8;

// One icon of HudIcons.tga into its cell at (ox, oy).
void DrawHudIcon(TCanvas& canvas, int frame, int ox, int oy)
{
    const TColour colour = IconColour(frame);
    for (int py = 0; py < IconCell; ++py)
        for (int px = 0; px < IconCell; ++px) {
            const float x = float(px) + 0.5f, y = float(py) + 0.5f;
            float cover;
            if (frame == 13 || frame == 15)
                cover =
                    Disc(x, y, 16, 16, 13) * (1 - Disc(x, y, 16, 16, 8)) + (frame == 15 ? Disc(x, y, 16, 16, 4) : 0);
            else if (frame == 22 || frame == 23)
                cover = RoundedRect(x - 5, y - 5, 22, 22, 3);
            else
                cover = Disc(x, y, 16, 16, 13);
            const float rim = Disc(x, y, 16, 16, 14) - Disc(x, y, 16, 16, 12.5f);
            TColour c = Mix(colour, TColour{1, 1, 1, 1}, (1 - y / IconCell) * 0.35f);
            c.A = std::clamp(cover, 0.0f, 1.0f);
            if (frame != 22 && frame != 23) c = Mix(c, TColour{0.05f, 0.05f, 0.08f, 1}, std::max(rim, 0.0f) * 0.8f);
            canvas.At(ox + px, oy + py) = c;
        }
}

void MakeHudIcons(const std::string& fileName)
{
    TCanvas canvas(IconCell * IconsPerRow, IconCell * IconsPerRow);
    for (int frame = 0; frame < IconsPerRow * IconsPerRow; ++frame)
        DrawHudIcon(canvas, frame, (frame % IconsPerRow) * IconCell, (frame / IconsPerRow) * IconCell);
    canvas.Save(fileName, true);
}

void MakeHudKeys(const std::string& fileName)
{
    constexpr int Size = 64;
    TCanvas canvas(Size * 2, Size);
    for (int frame = 0; frame < 2; ++frame)
        for (int py = 0; py < Size; ++py)
            for (int px = 0; px < Size; ++px) {
                const float x = float(px) + 0.5f, y = float(py) + 0.5f;
                // Dark caps under the white letters, with a light rim.
                const TColour top = frame == 0 ? TColour{0.30f, 0.38f, 0.50f, 0.95f} : TColour{0.85f, 0.60f, 0.20f, 1};
                const TColour bottom =
                    frame == 0 ? TColour{0.10f, 0.14f, 0.22f, 0.95f} : TColour{0.55f, 0.32f, 0.08f, 1};
                TColour c = Mix(top, bottom, y / Size);
                c.A *= RoundedRect(x - 4, y - 4, Size - 8, Size - 8, 10);
                c = Mix(c, TColour{0.85f, 0.92f, 1.0f, 1}, Rim(x - 4, y - 4, Size - 8, Size - 8, 10, 3));
                canvas.At(frame * Size + px, py) = c;
            }
    canvas.Save(fileName, true);
}

void MakeMailIcon(const std::string& fileName)
{
    constexpr int Size = 64;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px) {
            const float x = float(px) + 0.5f, y = float(py) + 0.5f;
            TColour c{0.97f, 0.95f, 0.88f, RoundedRect(x - 6, y - 14, Size - 12, Size - 28, 4)};
            // The flap: two lines from the top corners to the middle.
            const float flap = std::abs(std::abs(x - 32) * 0.7f - (y - 14)) < 1.5f && y < 38 ? 1.0f : 0.0f;
            c = Mix(c, TColour{0.55f, 0.25f, 0.15f, c.A}, flap);
            c = Mix(c, TColour{0.55f, 0.25f, 0.15f, 1}, Rim(x - 6, y - 14, Size - 12, Size - 28, 4, 2) * c.A);
            canvas.At(px, py) = c;
        }
    canvas.Save(fileName, true);
}

void MakeHudNeedle(const std::string& fileName)
{
    constexpr int Size = 128;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px) {
            const float x = float(px) + 0.5f, y = float(py) + 0.5f;
            // From the middle up, tapering.
            const float half = y < 64 ? 1.0f + 3.0f * (y - 10) / 54 : 0;
            const float cover = y > 10 && y < 64 ? std::clamp(half - std::abs(x - 64) + 0.5f, 0.0f, 1.0f) : 0;
            TColour c{1.0f, 0.35f, 0.15f, std::max(cover, Disc(x, y, 64, 64, 7))};
            canvas.At(px, py) = c;
        }
    canvas.Save(fileName, true);
}

void MakeHudRing(const std::string& fileName)
{
    constexpr int Size = 128;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px) {
            const float x = float(px) + 0.5f, y = float(py) + 0.5f;
            const float ring = Disc(x, y, 64, 64, 63) * (1 - Disc(x, y, 64, 64, 58));
            // A notch at the top shows north, or the heading on a turning map.
            const float notch = y < 10 && std::abs(x - 64) < (10 - y) * 0.6f ? 1.0f : 0.0f;
            canvas.At(px, py) = TColour{0.80f, 0.90f, 1.0f, std::max(ring * 0.9f, notch)};
        }
    canvas.Save(fileName, true);
}

// A dial from -120 to +138 degrees (0 at the top) with ticks; accent marks
// the seaplane's and the boat's, the unit the tick count.
void MakeTacho(const std::string& fileName, const TColour& accent, int ticks)
{
    constexpr int Size = 128;
    constexpr float Pi = 3.14159265f;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px) {
            const float x = float(px) + 0.5f, y = float(py) + 0.5f;
            const float r = std::hypot(x - 64, y - 64);
            const float angle = std::atan2(x - 64, 64 - y) * 180 / Pi;  // 0 up, clockwise
            TColour c{0.04f, 0.08f, 0.16f, 0.75f * Disc(x, y, 64, 64, 62)};
            c = Mix(c, accent, Disc(x, y, 64, 64, 62) - Disc(x, y, 64, 64, 59));
            if (angle >= -120 && angle <= 138 && r > 46 && r < 57) {
                const float step = 258.0f / float(ticks);
                const float t = std::fmod(angle + 120, step);
                if (std::min(t, step - t) < 1.6f * 57 / r) c = Mix(c, TColour{0.95f, 0.97f, 1.0f, 1}, 1);
            }
            canvas.At(px, py) = c;
        }
    canvas.Save(fileName, true);
}

void MakeArrowSkin(const std::string& fileName, const TColour& colour)
{
    TCanvas canvas(16, 16);
    for (int py = 0; py < 16; ++py)
        for (int px = 0; px < 16; ++px) canvas.At(px, py) = Mix(colour, TColour{1, 1, 1, 1}, float(py) / 40);
    canvas.Save(fileName, false);
}

// The distance from a point to the segment from a to b.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    const float dx = bx - ax, dy = by - ay;
    const float t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// Coverage of a shape at signed distance d (negative inside), antialiased
// over one pixel.
float Cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// The rescued swimmer of the challenge panel, in a cell of 32 pixels: a
// head and two waving arms in a lifejacket over a band of waves, with a
// dark outline so it reads on the panel.
TColour SwimmerPixel(float x, float y)
{
    const float head = std::hypot(x - 16, y - 10) - 4.5f;
    const float arms = std::min(SegmentDistance(x, y, 12.5f, 17, 7, 5), SegmentDistance(x, y, 19.5f, 17, 25, 5)) - 2;
    const float jacket = RoundedRectDistance(x - 10.5f, y - 15, 11, 12, 4);
    const float body = std::min({head, arms, jacket});
    const TColour skin{1.0f, 0.80f, 0.62f, 1}, orange{1.0f, 0.50f, 0.10f, 1}, outline{0.06f, 0.06f, 0.10f, 1};
    TColour c = jacket < std::min(head, arms) ? orange : skin;
    c = Mix(outline, c, Cover(body + 0.2f));
    c.A = Cover(body - 1.3f);
    // The waves cover the lower body; a light crest on top.
    const float crest = 22 + 1.4f * std::sin(x * 0.7f);
    const float water = Cover(crest - y);
    const TColour sea = Mix(TColour{0.55f, 0.85f, 1.0f, 1}, TColour{0.15f, 0.45f, 0.90f, 1}, (y - crest) / 3);
    TColour out = Mix(c, sea, water);
    out.A = std::max(c.A, water * (x > 3 && x < 29 ? 1.0f : 0.0f));
    return out;
}

// The free seat of the challenge panel: a seat's back and cushion drawn as a
// pale outline over a faint fill.
TColour FreeSeatPixel(float x, float y)
{
    const float back = RoundedRect(x - 10, y - 4, 12, 16, 3), cushion = RoundedRect(x - 6, y - 19, 20, 8, 3);
    const float backRim = Rim(x - 10, y - 4, 12, 16, 3, 2), cushionRim = Rim(x - 6, y - 19, 20, 8, 3, 2);
    const float shape = std::max(back, cushion), rim = std::max(backRim, cushionRim);
    TColour c = Mix(TColour{0.62f, 0.66f, 0.72f, 1}, TColour{0.85f, 0.88f, 0.92f, 1}, rim);
    c.A = std::max(shape * 0.3f, rim * 0.95f);
    return c;
}

// HudChallengeIcons.tga: the challenge panel's icons in cells of 32 pixels,
// eight to a row, at the frames the panel shows: 5 a swimmer brought
// aboard, 13 a free seat, and as on the minimap's atlas 15 an empty crate
// slot, 22 a crate and 23 a delivered crate.
void MakeChallengeIcons(const std::string& fileName)
{
    TCanvas canvas(IconCell * IconsPerRow, IconCell * IconsPerRow);
    for (const int frame : {5, 13, 15, 22, 23}) {
        const int ox = (frame % IconsPerRow) * IconCell, oy = (frame / IconsPerRow) * IconCell;
        if (frame != 5 && frame != 13) {
            DrawHudIcon(canvas, frame, ox, oy);
            continue;
        }
        for (int py = 0; py < IconCell; ++py)
            for (int px = 0; px < IconCell; ++px) {
                const float x = float(px) + 0.5f, y = float(py) + 0.5f;
                canvas.At(ox + px, oy + py) = frame == 5 ? SwimmerPixel(x, y) : FreeSeatPixel(x, y);
            }
    }
    canvas.Save(fileName, true);
}

// A seven-segment digit in a cell of 128 pixels: white strokes with a dark
// rim, so it reads over sea and sky alike.
float DigitCover(int digit, float x, float y, float& rim)
{
    // Segments a (top), b, c (right, top down), d (bottom), e, f (left,
    // bottom up), g (middle), as end points in the cell.
    static const float Ends[7][4] = {{44, 18, 84, 18},  {90, 24, 90, 58}, {90, 70, 90, 104}, {44, 110, 84, 110},
                                     {38, 70, 38, 104}, {38, 24, 38, 58}, {44, 64, 84, 64}};
    static const char* const Lit[] = {"", "bc", "abged", "abgcd"};
    float d = 1e9f;
    for (const char* s = Lit[digit]; *s != 0; ++s) {
        const float* e = Ends[*s - 'a'];
        d = std::min(d, SegmentDistance(x, y, e[0], e[1], e[2], e[3]));
    }
    rim = std::clamp(13.5f - d, 0.0f, 1.0f);
    return std::clamp(9.5f - d, 0.0f, 1.0f);
}

// HudCountdown.tga: four cells of 128 pixels, two to a row: the start's
// green ring (0) under the translated word, then the digits 1, 2 and 3.
void MakeCountdownDigits(const std::string& fileName)
{
    constexpr int Cell = 128;
    TCanvas canvas(Cell * 2, Cell * 2);
    for (int frame = 0; frame < 4; ++frame)
        for (int py = 0; py < Cell; ++py)
            for (int px = 0; px < Cell; ++px) {
                const float x = float(px) + 0.5f, y = float(py) + 0.5f;
                TColour c{0, 0, 0, 0};
                if (frame == 0) {
                    const float ring = Disc(x, y, 64, 64, 54) * (1 - Disc(x, y, 64, 64, 44));
                    c = TColour{0.20f, 0.90f, 0.30f, ring};
                } else {
                    float rim = 0;
                    const float cover = DigitCover(frame, x, y, rim);
                    c = Mix(TColour{0.05f, 0.08f, 0.15f, rim}, TColour{1, 1, 1, 1}, cover);
                }
                canvas.At((frame % 2) * Cell + px, (frame / 2) * Cell + py) = c;
            }
    canvas.Save(fileName, true);
}

// HudStarter.tga: the start lights, four cells of 128 pixels, two to a row:
// a dark post with three lamps, one, two and three of them red, then all
// three green.
void MakeStartLights(const std::string& fileName)
{
    constexpr int Cell = 128;
    TCanvas canvas(Cell * 2, Cell * 2);
    for (int frame = 0; frame < 4; ++frame)
        for (int py = 0; py < Cell; ++py)
            for (int px = 0; px < Cell; ++px) {
                const float x = float(px) + 0.5f, y = float(py) + 0.5f;
                TColour c{0.08f, 0.09f, 0.12f, 0.9f * RoundedRect(x - 38, y - 4, 52, 120, 14)};
                for (int lamp = 0; lamp < 3; ++lamp) {
                    const float cy = 24 + 40 * float(lamp);
                    const bool lit = frame == 3 || lamp <= frame;
                    const TColour on = frame == 3 ? TColour{0.25f, 1.0f, 0.35f, 1} : TColour{1.0f, 0.15f, 0.10f, 1};
                    const TColour lampColour = lit ? on : TColour{0.22f, 0.22f, 0.25f, 1};
                    c = Mix(c, Mix(lampColour, TColour{1, 1, 1, 1}, lit ? Disc(x, y, 60, cy - 5, 6) * 0.6f : 0),
                            Disc(x, y, 64, cy, 16));
                }
                canvas.At((frame % 2) * Cell + px, (frame / 2) * Cell + py) = c;
            }
    canvas.Save(fileName, true);
}

// MinimapMask.tga: the minimap's round window inside its rim.
void MakeMinimapMask(const std::string& fileName)
{
    constexpr int Size = 128;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px)
            canvas.At(px, py) =
                TColour{1, 1, 1, Disc(float(px) + 0.5f, float(py) + 0.5f, 64, 64, 61) > 0.5f ? 1.0f : 0.0f};
    canvas.Save(fileName, true);
}

void MakeHudPictures(const std::string& folder)
{
    MakeHudPanel(folder + "/HudPanel.tga");
    MakeHudIcons(folder + "/HudIcons.tga");
    MakeChallengeIcons(folder + "/HudChallengeIcons.tga");
    MakeHudKeys(folder + "/HudKeys.tga");
    MakeMailIcon(folder + "/MailIcon.tga");
    MakeHudNeedle(folder + "/HudNeedle.tga");
    MakeHudRing(folder + "/HudRing.tga");
    const TColour boat{0.35f, 0.75f, 1.0f, 1}, plane{1.0f, 0.80f, 0.30f, 1};
    MakeTacho(folder + "/hud_tacho_boat_kmh.tga", boat, 17);
    MakeTacho(folder + "/hud_tacho_boat_mph.tga", boat, 10);
    MakeTacho(folder + "/hud_tacho_plane_kmh.tga", plane, 17);
    MakeTacho(folder + "/hud_tacho_plane_mph.tga", plane, 10);
    MakeArrowSkin(folder + "/arrow.tga", TColour{1.0f, 0.45f, 0.10f, 1});
    MakeArrowSkin(folder + "/arrow_taxi.tga", TColour{1.0f, 0.85f, 0.10f, 1});
    MakeCountdownDigits(folder + "/HudCountdown.tga");
    MakeStartLights(folder + "/HudStarter.tga");
    MakeMinimapMask(folder + "/MinimapMask.tga");
}
// End of the head-up display's pictures. --------------------------------------

// The session windows' pictures. WindowRowBG.tga: the light bar behind a
// highlighted row or a focused control; RaceCups.tga: three cups (gold,
// silver, bronze) of 64 x 64 pixels, each dark (not yet won) and then lit
// (won), four frames to a row; Sparkle.tga: the four-pointed star that twinkles over a won
// cup; th_Island_race1.jpg: the race menu's picture of the Island's course,
// a loop around the island on the open sea.
void MakeWindowRowBackground(const std::string& fileName)
{
    constexpr int W = 256, H = 32;
    TCanvas canvas(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float body = RoundedRect(float(px) + 0.5f, float(py) + 0.5f, W, H, 10);
            canvas.At(px, py) = TColour{1.0f, 0.86f, 0.52f, 0.42f * body};
        }
    canvas.Save(fileName, true);
}

void MakeRaceCups(const std::string& fileName)
{
    constexpr int Cell = 64;
    const TColour metals[] = {{1.0f, 0.80f, 0.25f, 1}, {0.82f, 0.85f, 0.90f, 1}, {0.80f, 0.52f, 0.28f, 1}};
    TCanvas canvas(Cell * 4, Cell * 2);
    for (int cup = 0; cup < 3; ++cup)
        for (int lit = 0; lit < 2; ++lit) {
            const TColour metal = lit != 0 ? metals[cup] : Mix(metals[cup], TColour{0.12f, 0.13f, 0.16f, 1}, 0.8f);
            const int frame = cup * 2 + lit;
            const int left = frame % 4 * Cell, top = frame / 4 * Cell;
            for (int py = 0; py < Cell; ++py)
                for (int px = 0; px < Cell; ++px) {
                    const float x = (float(px) + 0.5f) / Cell, y = (float(py) + 0.5f) / Cell;
                    // Bowl, stem and foot, symmetric about the middle.
                    const float dx = std::abs(x - 0.5f);
                    const bool bowl = y > 0.12f && y < 0.55f && dx < 0.30f * std::sqrt(1 - (y - 0.12f) / 0.50f);
                    const bool handle = y > 0.18f && y < 0.40f && dx > 0.28f && dx < 0.40f &&
                                        std::abs(std::hypot(dx - 0.30f, y - 0.29f) - 0.08f) < 0.025f;
                    const bool stem = y >= 0.55f && y < 0.78f && dx < 0.05f;
                    const bool foot = y >= 0.78f && y < 0.88f && dx < 0.20f;
                    if (!(bowl || handle || stem || foot)) continue;
                    const float shade = 0.75f + 0.25f * (1 - dx * 2.5f);
                    canvas.At(left + px, top + py) = TColour{metal.R * shade, metal.G * shade, metal.B * shade, 1};
                }
        }
    canvas.Save(fileName, true);
}

void MakeSparkle(const std::string& fileName)
{
    constexpr int Size = 64;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px) {
            const float dx = std::abs((float(px) + 0.5f) / Size * 2 - 1),
                        dy = std::abs((float(py) + 0.5f) / Size * 2 - 1);
            const float rays = std::max(1 - SmoothStep(0.0f, 0.12f, dx) - dy, 1 - SmoothStep(0.0f, 0.12f, dy) - dx);
            const float core = std::exp(-(dx * dx + dy * dy) * 30);
            canvas.At(px, py) = TColour{1.0f, 0.97f, 0.85f, std::clamp(std::max(rays, 0.0f) + core, 0.0f, 1.0f)};
        }
    canvas.Save(fileName, true);
}

// The island race's chart: the island in its sea and the dashed course
// around it.
TCanvas DrawRaceChart()
{
    constexpr int W = 256, H = 128;
    TCanvas canvas(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float x = (float(px) + 0.5f) / W * 2 - 1, y = (float(py) + 0.5f) / H * 2 - 1;
            TColour c = Mix(TColour{0.10f, 0.35f, 0.55f, 1}, TColour{0.05f, 0.20f, 0.40f, 1}, (y + 1) / 2);
            c = Mix(c, TColour{0.2f, 0.5f, 0.7f, 1}, Noise(float(px) / 9, float(py) / 5) * 0.25f);
            const float island = std::hypot(x * 1.6f, y * 1.1f) + Noise(float(px) / 20, float(py) / 20) * 0.25f;
            if (island < 0.45f)
                c = Mix(TColour{0.85f, 0.78f, 0.55f, 1}, TColour{0.25f, 0.50f, 0.22f, 1},
                        SmoothStep(0.35f, 0.10f, island));
            // The course: a dashed loop around the island.
            const float loop = std::abs(std::hypot(x * 1.15f, y * 0.95f) - 0.80f);
            const float dash = std::fmod(std::atan2(y, x) + 3.2f, 0.35f) < 0.2f ? 1.0f : 0.0f;
            c = Mix(c, TColour{1.0f, 0.35f, 0.20f, 1}, (1 - SmoothStep(0.015f, 0.035f, loop)) * dash);
            canvas.At(px, py) = c;
        }
    return canvas;
}

void MakeRaceThumbnail(const std::string& fileName) { DrawRaceChart().SaveJpeg(fileName); }

void MakeWindowPictures(const std::string& folder)
{
    MakeWindowRowBackground(folder + "/WindowRowBG.tga");
    MakeRaceCups(folder + "/RaceCups.tga");
    MakeSparkle(folder + "/Sparkle.tga");
    MakeRaceThumbnail(folder + "/th_Island_race1.jpg");
}
// End of the session windows' pictures.

// The in-game computer's pictures: minimap_icons.tga, the navigation map's
// icons in frames of 64 x 64 pixels, four by four (frame 0 the player, a yellow arrow
// pointing north; frames 1 to 11 the location types at type + 1, white
// discs with a dark rim that the locations' minimap colours tint);
// empty_th.jpg, the album's picture without photos; cover_Harbour.jpg and
// cover_OpenSea.jpg, the jukebox's covers of the two session tracks.
void MakeComputerIcons(const std::string& fileName)
{
    constexpr int Cell = 64, PerRow = 4, Rows = 4;  // square, as textures must be
    TCanvas canvas(Cell * PerRow, Cell * Rows);
    for (int frame = 0; frame < PerRow * Rows; ++frame) {
        const int ox = (frame % PerRow) * Cell, oy = (frame / PerRow) * Cell;
        for (int py = 0; py < Cell; ++py)
            for (int px = 0; px < Cell; ++px) {
                const float x = float(px) + 0.5f, y = float(py) + 0.5f;
                TColour c;
                if (frame == 0) {
                    // An arrowhead from the top middle to the two lower corners.
                    const float t = (y - 6) / 52;
                    const float half = t * 24;
                    const float inside =
                        t >= 0 && t <= 1 && std::abs(x - 32) <= half && !(y > 44 && std::abs(x - 32) < (y - 44) * 1.4f);
                    c = TColour{1.0f, 0.85f, 0.15f, inside ? 1.0f : 0.0f};
                    if (inside && (std::abs(std::abs(x - 32) - half) < 3 || y > 55)) c = TColour{0.2f, 0.12f, 0.02f, 1};
                } else {
                    const float disc = Disc(x, y, 32, 32, 26);
                    const float rim = Disc(x, y, 32, 32, 26) - Disc(x, y, 32, 32, 21);
                    c = Mix(TColour{1, 1, 1, disc}, TColour{0.08f, 0.08f, 0.1f, disc}, rim);
                    // The type's number of dots, so that types tell apart in grey too.
                    for (int dot = 0; dot < frame && dot < 6; ++dot) {
                        const float a = float(dot) / float(std::min(frame, 6)) * 6.2832f;
                        const float d = Disc(x, y, 32 + std::sin(a) * 9, 32 - std::cos(a) * 9, 3.5f);
                        c = Mix(c, TColour{0.35f, 0.35f, 0.38f, disc}, frame > 1 ? d : 0);
                    }
                }
                canvas.At(ox + px, oy + py) = c;
            }
    }
    canvas.Save(fileName, true);
}

void MakeCover(const std::string& fileName, const TColour& sky, const TColour& sea, bool lights)
{
    constexpr int Size = 128;
    TCanvas canvas(Size, Size);
    for (int py = 0; py < Size; ++py)
        for (int px = 0; px < Size; ++px) {
            const float x = float(px) + 0.5f, y = float(py) + 0.5f;
            TColour c = y < 80 ? Mix(sky, TColour{1, 0.95f, 0.85f, 1}, y / 160)
                               : Mix(sea, TColour{0, 0, 0.05f, 1}, (y - 80) / 60);
            if (lights) {
                // A harbour's lamps along the waterline with their reflections.
                for (int lamp = 0; lamp < 6; ++lamp) {
                    const float lx = 12 + float(lamp) * 21;
                    c = Mix(c, TColour{1, 0.85f, 0.4f, 1}, Disc(x, y, lx, 76, 3));
                    c = Mix(c, TColour{1, 0.8f, 0.3f, 1}, y > 82 && std::abs(x - lx) < 1.2f ? 0.6f : 0.0f);
                }
            } else {
                // A sail on the open sea.
                const float t = (x - 54) / 26;
                const bool sail = t >= 0 && t <= 1 && y < 78 && y > 78 - t * 38;
                c = Mix(c, TColour{0.98f, 0.97f, 0.92f, 1}, sail ? 1.0f : 0.0f);
            }
            canvas.At(px, py) = c;
        }
    canvas.SaveJpeg(fileName);
}

void MakeComputerPictures(const std::string& folder)
{
    MakeComputerIcons(folder + "/minimap_icons.tga");
    MakeAlbumPlaceholder(folder + "/empty_th.jpg", 256);  // a texture: square
    MakeCover(folder + "/cover_Harbour.jpg", TColour{0.12f, 0.10f, 0.30f, 1}, TColour{0.05f, 0.08f, 0.2f, 1}, true);
    MakeCover(folder + "/cover_OpenSea.jpg", TColour{0.35f, 0.65f, 0.95f, 1}, TColour{0.1f, 0.35f, 0.6f, 1}, false);
}
// End of the in-game computer's pictures.
// The network screens' pictures: the race previews of the room and the race
// choice, and the cube map that the boat preview reflects.
void MakeUnknownRacePicture(const std::string& fileName)
{
    constexpr int W = 256, H = 128;
    TCanvas canvas(W, H);
    for (int py = 0; py < H; ++py)
        for (int px = 0; px < W; ++px) {
            const float x = (float(px) + 0.5f) / W * 2 - 1, y = (float(py) + 0.5f) / H * 2 - 1;
            TColour c = Mix(TColour{0.12f, 0.2f, 0.3f, 1}, TColour{0.05f, 0.1f, 0.18f, 1}, (y + 1) / 2);
            c = Mix(c, TColour{0.2f, 0.3f, 0.4f, 1}, Noise(float(px) / 12, float(py) / 8) * 0.3f);
            // A question mark of buoys: an open ring over a dot.
            const float ring = std::abs(std::hypot(x * 2.0f, (y + 0.25f) * 1.0f) - 0.35f);
            const bool open = x < -0.02f && y > -0.25f;
            const float dot = std::hypot(x * 2.0f, y - 0.6f);
            const float mark =
                std::max(open ? 0.0f : 1 - SmoothStep(0.05f, 0.09f, ring), 1 - SmoothStep(0.06f, 0.1f, dot));
            c = Mix(c, TColour{0.95f, 0.85f, 0.55f, 1}, mark);
            canvas.At(px, py) = c;
        }
    canvas.Save(fileName, false);
}

// One face of a sky box of side S: the direction through each pixel lights
// it by its height, sky above, sea below, a soft bright horizon between.
void MakeCubeFace(const std::string& fileName, const std::function<void(float, float, float&, float&, float&)>& dir)
{
    constexpr int S = 128;
    TCanvas canvas(S, S);
    for (int py = 0; py < S; ++py)
        for (int px = 0; px < S; ++px) {
            const float u = (float(px) + 0.5f) / S * 2 - 1, v = (float(py) + 0.5f) / S * 2 - 1;
            float x, y, z;
            dir(u, v, x, y, z);
            const float up = z / std::sqrt(x * x + y * y + z * z);
            const TColour sky = Mix(TColour{0.85f, 0.9f, 0.95f, 1}, TColour{0.25f, 0.5f, 0.85f, 1}, up * 1.5f);
            const TColour sea = Mix(TColour{0.35f, 0.5f, 0.6f, 1}, TColour{0.03f, 0.15f, 0.25f, 1}, -up * 2.0f);
            canvas.At(px, py) = up >= 0 ? sky : sea;
        }
    canvas.Save(fileName, false);
}

void MakeNetworkPictures(const std::string& folder)
{
    DrawRaceChart().Save(folder + "/menu_races_Island_race1.tga", false);
    MakeUnknownRacePicture(folder + "/menu_races_unknown.tga");
    // Z up: the faces by the direction they look, v running down the picture.
    MakeCubeFace(folder + "/cm_top.tga", [](float u, float v, float& x, float& y, float& z) { x = -v, y = -u, z = 1; });
    MakeCubeFace(folder + "/cm_bottom.tga",
                 [](float u, float v, float& x, float& y, float& z) { x = v, y = -u, z = -1; });
    MakeCubeFace(folder + "/cm_front.tga",
                 [](float u, float v, float& x, float& y, float& z) { x = 1, y = -u, z = -v; });
    MakeCubeFace(folder + "/cm_back.tga",
                 [](float u, float v, float& x, float& y, float& z) { x = -1, y = u, z = -v; });
    MakeCubeFace(folder + "/cm_right.tga",
                 [](float u, float v, float& x, float& y, float& z) { x = u, y = -1, z = -v; });
    MakeCubeFace(folder + "/cm_left.tga",
                 [](float u, float v, float& x, float& y, float& z) { x = -u, y = 1, z = -v; });
}
// End of the network screens' pictures.

// The location menus' pictures: per sponsor n (0 to 11) its logo
// logo_sponsor_<n>.tga (0 the unknown sponsor's grey badge), its office
// th_sponsor<n>.jpg and its square sticker sticker<n>_square.tga; the home
// icons HomeIcons.tga (64 x 64 frames: 0 hotel, 1 residence); the travel
// atlases travel_<region>.tga (maps 1 and 2) and travel_<region>2.tga
// (maps 3 and on), 256 x 128 frames, of the regions "unknown" and "russia";
// and the maps' logos travel_logos.tga (64 x 64 frames).
TColour SponsorColour(int n)
{
    if (n == 0) return TColour{0.55f, 0.55f, 0.58f, 1};
    const float hue = float(n) * 0.61803f;
    const float r = 0.5f + 0.45f * std::cos(6.2832f * hue), g = 0.5f + 0.45f * std::cos(6.2832f * (hue - 0.333f)),
                b = 0.5f + 0.45f * std::cos(6.2832f * (hue - 0.667f));
    return TColour{r, g, b, 1};
}

// A badge: a disc in the colour with n white dots in a ring (none for 0).
void DrawBadge(TCanvas& canvas, int left, int top, int size, const TColour& colour, int dots)
{
    const float c = float(size) / 2, outer = c - 2, inner = c * 0.8f;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            const float x = float(px) + 0.5f - c, y = float(py) + 0.5f - c, d = std::hypot(x, y);
            TColour pixel{0, 0, 0, 0};
            if (d < outer) pixel = TColour{0.08f, 0.1f, 0.16f, std::clamp(outer - d, 0.0f, 1.0f)};
            if (d < inner) pixel = Mix(pixel, colour, std::clamp(inner - d, 0.0f, 1.0f));
            for (int k = 0; k < dots; ++k) {
                const float a = 6.2832f * float(k) / float(dots);
                const float dd = std::hypot(x - std::cos(a) * c * 0.45f, y - std::sin(a) * c * 0.45f);
                if (dd < c * 0.12f) pixel = Mix(pixel, TColour{1, 1, 1, 1}, std::clamp(c * 0.12f - dd, 0.0f, 1.0f));
            }
            canvas.At(left + px, top + py) = pixel;
        }
}

void MakeSponsorPictures(const std::string& folder)
{
    for (int n = 0; n <= 11; ++n) {
        const TColour colour = SponsorColour(n);
        TCanvas logo(64, 64);
        DrawBadge(logo, 0, 0, 64, colour, n);
        logo.Save(folder + "/logo_sponsor_" + std::to_string(n) + ".tga", true);
        TCanvas sticker(64, 64);
        for (int py = 0; py < 64; ++py)
            for (int px = 0; px < 64; ++px) {
                const float edge = RoundedRect(float(px) + 0.5f, float(py) + 0.5f, 64, 64, 8);
                const bool stripe = (px + py) / 8 % 2 == 0;
                sticker.At(px, py) = TColour{colour.R, colour.G, colour.B, edge * (stripe ? 0.5f : 0.25f)};
            }
        sticker.Save(folder + "/sticker" + std::to_string(n) + "_square.tga", true);
        TCanvas office(128, 128);
        for (int py = 0; py < 128; ++py)
            for (int px = 0; px < 128; ++px) {
                TColour c =
                    py < 56 ? Mix(TColour{0.55f, 0.75f, 0.95f, 1}, TColour{0.85f, 0.9f, 1, 1}, float(py) / 56)
                            : Mix(TColour{0.1f, 0.35f, 0.55f, 1}, TColour{0.05f, 0.2f, 0.4f, 1}, float(py - 56) / 40);
                // The office: a block in the sponsor's colour with windows.
                if (px > 30 && px < 98 && py > 18 && py < 60) {
                    c = Mix(colour, TColour{0, 0, 0, 1}, 0.2f);
                    if (px % 10 < 5 && py % 10 < 5 && py > 32) c = TColour{0.95f, 0.95f, 0.8f, 1};
                }
                office.At(px, py) = c;
            }
        office.SaveJpeg(folder + "/th_sponsor" + std::to_string(n) + ".jpg");
    }
}

void MakeHomeIcons(const std::string& fileName)
{
    TCanvas canvas(128, 64);
    for (int frame = 0; frame < 2; ++frame) {
        DrawBadge(canvas, frame * 64, 0, 64, frame == 0 ? TColour{0.9f, 0.5f, 0.9f, 1} : TColour{0.3f, 0.9f, 0.3f, 1},
                  0);
        // A roof over a house front; the residence has a chimney.
        for (int py = 14; py < 50; ++py)
            for (int px = 14; px < 50; ++px) {
                const float x = float(px) - 32, y = float(py);
                const bool roof = y < 30 && std::abs(x) < (y - 14) * 1.1f;
                const bool front = y >= 30 && y < 48 && std::abs(x) < 13;
                const bool chimney = frame == 1 && x > 6 && x < 11 && y > 16 && y < 26;
                if (roof || front || chimney) canvas.At(frame * 64 + px, py) = TColour{1, 1, 1, 1};
            }
    }
    canvas.Save(fileName, true);
}

// Frames of 256 x 128: an island of its own shape on the region's sea.
void MakeTravelAtlas(const std::string& fileName, const TColour& sea, int firstMap)
{
    TCanvas canvas(512, 256);
    for (int frame = 0; frame < 4; ++frame) {
        const int left = frame % 2 * 256, top = frame / 2 * 128, map = firstMap + frame;
        for (int py = 0; py < 128; ++py)
            for (int px = 0; px < 256; ++px) {
                const float x = (float(px) + 0.5f) / 256 * 2 - 1, y = (float(py) + 0.5f) / 128 * 2 - 1;
                TColour c = Mix(sea, TColour{0, 0, 0.1f, 1}, (y + 1) * 0.3f);
                const float land = std::hypot(x * (1.2f + 0.2f * float(map)), y * 1.3f) +
                                   Noise(float(px) / 18 + float(map) * 7, float(py) / 18) * 0.4f;
                if (land < 0.6f)
                    c = Mix(TColour{0.85f, 0.78f, 0.55f, 1}, TColour{0.2f, 0.45f, 0.2f, 1},
                            SmoothStep(0.5f, 0.2f, land));
                canvas.At(left + px, top + py) = c;
            }
    }
    canvas.Save(fileName, false);
}

void MakeLocationMenuPictures(const std::string& folder)
{
    MakeSponsorPictures(folder);
    MakeHomeIcons(folder + "/HomeIcons.tga");
    for (const auto& [region, sea] :
         {std::pair{"unknown", TColour{0.1f, 0.4f, 0.6f, 1}}, std::pair{"russia", TColour{0.15f, 0.3f, 0.45f, 1}}}) {
        MakeTravelAtlas(folder + "/travel_" + region + ".tga", sea, 1);
        MakeTravelAtlas(folder + "/travel_" + region + "2.tga", sea, 3);
    }
    TCanvas logos(256, 64);
    for (int frame = 0; frame < 4; ++frame) DrawBadge(logos, frame * 64, 0, 64, SponsorColour(frame + 3), frame + 1);
    logos.Save(folder + "/travel_logos.tga", true);
}
// End of the location menus' pictures.

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> [album folder]\n", argv[0]);
        return 2;
    }
    try {
        const std::string folder = argv[1];
        std::filesystem::create_directories(folder);
        MakeBackground(folder + "/MenuBackground.tga");
        MakePanel(folder + "/MenuPanel.tga");
        MakeButtons(folder + "/MenuButtons.tga", 512, 512, 96, 30);
        MakeButtons(folder + "/WindowButtons.tga", 256, 256, 64, 22);
        MakeGlow(folder + "/glow.tga");
        MakeTitleFont(folder);
        MakeLoadingPicture(folder + "/loading.jpg", false);
        MakeLoadingPicture(folder + "/loadingmp.jpg", true);
        for (int character = 0; character <= 6; ++character)
            MakeCharacterPicture(folder + "/loading_character" + std::to_string(character) + ".jpg", character);
        MakeLauncherPicture(folder + "/Launcher.jpg");
        if (argc == 3) {
            std::filesystem::create_directories(argv[2]);
            MakeAlbumPlaceholder(std::string(argv[2]) + "/empty.jpg");
        }
        MakeHudPictures(folder);
        MakeWindowPictures(folder);
        MakeComputerPictures(folder);
        MakeLocationMenuPictures(folder);
        MakeNetworkPictures(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "MakeGuiAssets: %s\n", e.what());
        return 1;
    }
    return 0;
}
