// Writes the heightmap of a demo map into the folder given as the first
// argument, as Heightmap.tga: 24-bit, each height spread over the three bytes
// of its pixel (first byte least significant, the whole range 0 .. 16777215
// standing for 0 .. MaxHeight). The third argument names the map: "Island"
// (the default) or "russia_map3".
//
// Both are meant for TileSize 32, PixelSize 8 and MaxHeight 100, with still
// water at 20 m. "Island", 257 x 257 pixels (8 x 8 tiles over 2048 m): a
// hilly island in the middle of the map with a harbour bay on its south
// coast, in a shallow sea whose floor lies between 8 and 20 m. "russia_map3"
// (Pine Bay), 129 x 129 pixels (4 x 4 tiles over 1024 m): a wide bay opening
// to the south, ringed by low hills whose gentle slopes are pine forest, a
// narrow shingle beach at the water and an outer coast where the land falls
// into the sea towards the map's edges.
//
// Beside it: ColorMap.tga, the colour stretched once over the whole map
// (sand near the water, grass on the gentle slopes above, rock on the steep
// ones and the hill tops, sea floor below), and two detail textures repeated
// over a few metres, Detail.tga (grey around the middle, added signed) and
// Detail2.tga (near white, multiplied). For the physics, two maps over the
// whole terrain: FrictionReflection.tga (red the ground's friction, green how
// hard it throws a boat back: soft sand and grass, hard rock) and Bushes.tga
// (green the bushes' height above the ground in metres, red their density)
// with thickets on the grassy plain. For the game scene, the respawn-zone
// images respawn.tga (the free ride) and respawn_race1.tga: green open
// water, a red warning band towards the map's edge, land red in the free
// ride and black in the race (see WriteRespawnZones). The minimaps minimap_Island.tga, minimap_Island_race1.tga
// (with the course of the race layer given as the second argument) and
// minimap_Island_plane.tga, and the in-game computer's map cut-outs
// dc_nav_<map>.jpg and dc_nav_<map>_race1.jpg (see WriteMinimap); Pine
// Bay's minimaps are named minimap_russia3*.tga, as the head-up display asks
// for them, and it gets the race menu's picture of its course,
// th_russia_map3_race1.jpg (see WriteRaceThumbnail). Everything is
// computed, so the output is the same on every run.
#include "core/ImageFileData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// The heightmap's side in pixels, set by the map being written.
int Size = 257;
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

// The Island's terrain height in metres at world (x, y).
float IslandHeight(float x, float y)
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

// Pine Bay's terrain height in metres at world (x, y): land wherever the
// point lies outside the bay's shore and inside the outer coast, which keeps
// 60 m from the map's edges so the sea runs on round it.
float PineBayHeight(float x, float y)
{
    constexpr float WaterLevel = 20, World = 1024;
    constexpr float Cx = 512, Cy = 470, Rx = 330, Ry = 280;
    // South of its centre the bay runs straight out to the open sea.
    const float u = (x - Cx) / Rx, v = y > Cy ? (y - Cy) / Ry : 0;
    const float angle = std::atan2(y - Cy, x - Cx);
    const float shore = 1 + 0.05f * std::sin(4 * angle + 0.5f) + 0.03f * Noise(x, y, 140);
    const float fromBay = (std::hypot(u, v) - shore) * Ry;  // metres beyond the bay's shore
    const float edge = std::min(std::min(x, World - x), std::min(y, World - y));
    const float inland = std::min(fromBay, edge - 60 + 12 * Noise(x, y, 90));

    // The sea floor falls from the waterline to 8 m within 110 m.
    float height = WaterLevel - 12 * SmoothStep(0, 110, -inland);
    if (inland > 0) {
        // A narrow shingle beach, then a rolling forest, higher at the bay's
        // head.
        height = WaterLevel + 8 * SmoothStep(0, 22, inland);
        const float hills = 38 * Bump(x, y, 520, 930, 150) + 30 * Bump(x, y, 90, 640, 110) +
                            26 * Bump(x, y, 940, 700, 100) + 14 * Bump(x, y, 150, 250, 90);
        height += hills * SmoothStep(20, 140, inland);
        height += 3 * Noise(x, y, 60) * SmoothStep(0, 80, inland);
    }
    return std::clamp(height, 0.0f, MaxHeight);
}

struct TRgb {
    float R, G, B;
};

// What differs between the maps.
struct TMapShape {
    int Size;                       // heightmap side in pixels
    float (*Height)(float, float);  // terrain height in metres
    TRgb Vegetation;                // the gentle slopes above the beach
    TRgb Beach;
    float Mottle;             // how much the vegetation's shade varies
    std::string MinimapName;  // minimap_<name>*.tga
};

const TMapShape IslandShape{257, IslandHeight, {0.3f, 0.55f, 0.2f}, {0.86f, 0.8f, 0.6f}, 0.04f, "Island"};
const TMapShape PineBayShape{129, PineBayHeight, {0.11f, 0.30f, 0.14f}, {0.66f, 0.62f, 0.52f}, 0.25f, "russia3"};
const TMapShape* Shape = &IslandShape;

// The terrain height in metres at world (x, y) of the map being written.
float Height(float x, float y) { return Shape->Height(x, y); }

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

TRgb Mix(const TRgb& a, const TRgb& b, float t)
{
    return TRgb{a.R + (b.R - a.R) * t, a.G + (b.G - a.G) * t, a.B + (b.B - a.B) * t};
}

uint8_t Byte(float v) { return uint8_t(std::clamp(std::lround(v * 255.0f), 0L, 255L)); }

void WriteRgb(const std::string& fileName, int size, TRgb (*colour)(int, int, int))
{
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = image.Height = size;
    image.Pixels.reserve(size_t(size) * size_t(size) * 3);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const TRgb c = colour(x, y, size);
            image.Pixels.insert(image.Pixels.end(), {Byte(c.B), Byte(c.G), Byte(c.R)});
        }
    image.SaveTGA(fileName);
}

// Sand, grass and rock by height and slope; pixel rows run along y.
TRgb GroundColour(int px, int py, int size)
{
    const float world = float(Size - 1) * Spacing;
    const float x = (float(px) + 0.5f) / float(size) * world, y = (float(py) + 0.5f) / float(size) * world;
    const float h = Height(x, y);
    const float step = Spacing;
    const float gx = (Height(x + step, y) - Height(x - step, y)) / (2 * step);
    const float gy = (Height(x, y + step) - Height(x, y - step)) / (2 * step);
    const float slope = std::sqrt(gx * gx + gy * gy);
    const TRgb seaFloor{0.55f, 0.5f, 0.38f}, rock{0.5f, 0.47f, 0.43f};
    const float n = 0.04f * Noise(x, y, 24);
    // Crowns of trees: a shade that changes every few metres.
    const float shade = 1 + Shape->Mottle * Noise(x, y, 6);
    const TRgb vegetation{Shape->Vegetation.R * shade, Shape->Vegetation.G * shade, Shape->Vegetation.B * shade};
    TRgb c = Mix(seaFloor, Shape->Beach, SmoothStep(14, 20, h));
    c = Mix(c, vegetation, SmoothStep(22, 25, h));
    c = Mix(c, rock, std::max(SmoothStep(0.35f, 0.6f, slope), SmoothStep(70, 85, h)));
    return TRgb{c.R + n, c.G + n, c.B + n};
}

// Grey around 0.5: neutral for the signed add.
TRgb DetailColour(int px, int py, int size)
{
    const float g = 0.5f + 0.12f * Noise(float(px), float(py), float(size) / 8) +
                    0.06f * Noise(float(px), float(py), float(size) / 32);
    return TRgb{g, g, g};
}

// Near white: a light multiplied mottle.
TRgb SecondDetailColour(int px, int py, int size)
{
    const float g = 0.9f + 0.1f * Noise(float(px), float(py), float(size) / 4);
    return TRgb{g, g, g * 0.97f};
}

// The ground's slope (rise per metre) at world (x, y).
float Slope(float x, float y)
{
    const float step = Spacing;
    const float gx = (Height(x + step, y) - Height(x - step, y)) / (2 * step);
    const float gy = (Height(x, y + step) - Height(x, y - step)) / (2 * step);
    return std::sqrt(gx * gx + gy * gy);
}

// World (x, y) of the centre of pixel (px, py) of a map stretched over the
// whole terrain.
void MapPoint(int px, int py, int size, float& x, float& y)
{
    const float world = float(Size - 1) * Spacing;
    x = (float(px) + 0.5f) / float(size) * world;
    y = (float(py) + 0.5f) / float(size) * world;
}

// Red friction, green reflection, blue unused; the sea floor as sand.
TRgb FrictionReflectionColour(int px, int py, int size)
{
    float x = 0, y = 0;
    MapPoint(px, py, size, x, y);
    const float h = Height(x, y);
    const float rock = std::max(SmoothStep(0.35f, 0.6f, Slope(x, y)), SmoothStep(70, 85, h));
    const float grass = SmoothStep(22, 25, h) * (1 - rock);
    const float friction = 0.8f + 0.1f * grass + 0.2f * rock;
    const float reflection = 0.3f + 0.7f * rock;
    return TRgb{friction / 1.1f, reflection, 0};
}

// Green the height in metres (bytes), red the density; thickets where the
// plain is grassy and gentle.
TRgb BushColour(int px, int py, int size)
{
    float x = 0, y = 0;
    MapPoint(px, py, size, x, y);
    const float h = Height(x, y);
    const float gentle = 1 - SmoothStep(0.2f, 0.35f, Slope(x, y));
    const float thicket = SmoothStep(0.1f, 0.4f, Noise(x, y, 64)) * SmoothStep(23, 26, h) * gentle;
    if (thicket <= 0) return TRgb{0, 0, 0};
    return TRgb{thicket, (1 + 2 * thicket) / 255.0f, 0};
}

// Open water green, water within band metres of the map's edge red (the
// warning border), land black, or red as well when landWarns; 256 x 256 over
// the whole map, 24-bit.
void WriteRespawnZones(const std::string& fileName, float band, bool landWarns)
{
    constexpr int size = 256;
    const float world = float(Size - 1) * Spacing;
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = image.Height = size;
    image.Pixels.reserve(size_t(size) * size * 3);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float x = 0, y = 0;
            MapPoint(px, py, size, x, y);
            const float edge = std::min(std::min(x, world - x), std::min(y, world - y));
            uint8_t green = 0, red = 0;
            if (Height(x, y) < 19.5f)
                (edge < band ? red : green) = 255;
            else if (landWarns)
                red = 255;
            image.Pixels.insert(image.Pixels.end(), {0, green, red});
        }
    image.SaveTGA(fileName);
}

// The surf's gain map: grey, loudest where the terrain meets the water and
// fading over 15 m of height either way; 128 x 128 over the whole map.
void WriteSurfGain(const std::string& fileName)
{
    constexpr int size = 128;
    TImageFileData image;
    image.Format = ImageFormatLuminance;
    image.Width = image.Height = size;
    image.Pixels.reserve(size_t(size) * size);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float x = 0, y = 0;
            MapPoint(px, py, size, x, y);
            const float gain = std::clamp(1.0f - std::fabs(Height(x, y) - 20.0f) / 15.0f, 0.0f, 1.0f);
            image.Pixels.push_back(uint8_t(std::lround(gain * 255)));
        }
    image.SaveTGA(fileName);
}

// The minimaps: the colour map seen from above with the sea tinted by its
// depth, 256 x 256 over the whole map, pixel rows along y like the colour
// map. minimap_Island_race1.tga adds the course, its gates in race order
// read from the race layer (a closed line through every checkpoint, a buoy
// at each visible one); minimap_Island_plane.tga is paler, with the land's
// height lines for the pilot.
struct TGate {
    float X, Y;
    bool Visible;
};

std::vector<TGate> ReadGates(const std::string& layerFileName)
{
    std::ifstream in(layerFileName, std::ios::binary);
    if (!in) throw std::runtime_error("File not found: " + layerFileName);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    const std::regex gate(R"re(<CheckPoint\b([^>]*)>\s*<Pos X="([-0-9.]+)" Y="([-0-9.]+)")re");
    std::vector<TGate> gates;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), gate); it != std::sregex_iterator(); ++it) {
        const std::string attributes = (*it)[1];
        gates.push_back(
            {std::stof((*it)[2]), std::stof((*it)[3]), attributes.find(R"(Visible="false")") == std::string::npos});
    }
    if (gates.empty()) throw std::runtime_error(layerFileName + ": no checkpoints");
    return gates;
}

TRgb MinimapColour(float x, float y, bool pale)
{
    constexpr float Water = 19.5f;
    const float h = Height(x, y);
    const int size = 512;
    const float world = float(Size - 1) * Spacing;
    TRgb c = GroundColour(std::clamp(int(x / world * size), 0, size - 1),
                          std::clamp(int(y / world * size), 0, size - 1), size);
    const TRgb shallow{0.35f, 0.65f, 0.75f}, deep{0.08f, 0.25f, 0.45f};
    if (h < Water) c = Mix(shallow, deep, SmoothStep(0, 12, Water - h));
    if (pale) {
        c = Mix(c, TRgb{0.9f, 0.92f, 0.95f}, 0.35f);
        const float band = std::fmod(h, 20.0f);
        if (h > Water && (band < 1.2f || band > 18.8f)) c = Mix(c, TRgb{0.35f, 0.3f, 0.25f}, 0.6f);
    }
    return c;
}

void WriteMinimap(const std::string& fileName, bool pale, const std::vector<TGate>& gates)
{
    constexpr int size = 256;
    const float world = float(Size - 1) * Spacing;
    const float pixel = world / size;
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = image.Height = size;
    image.Pixels.reserve(size_t(size) * size * 3);
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            float x = 0, y = 0;
            MapPoint(px, py, size, x, y);
            TRgb c = MinimapColour(x, y, pale);
            // The course: a line two pixels wide, the buoys as rings.
            float line = 1e9f, buoy = 1e9f;
            for (size_t i = 0; i < gates.size(); ++i) {
                const TGate& a = gates[i];
                const TGate& b = gates[(i + 1) % gates.size()];
                const float dx = b.X - a.X, dy = b.Y - a.Y;
                const float length2 = dx * dx + dy * dy;
                const float t = length2 > 0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / length2, 0.0f, 1.0f) : 0;
                line = std::min(line, std::hypot(x - a.X - t * dx, y - a.Y - t * dy));
                if (a.Visible) buoy = std::min(buoy, std::hypot(x - a.X, y - a.Y));
            }
            c = Mix(c, TRgb{1.0f, 0.85f, 0.2f}, std::clamp(1.5f - line / pixel, 0.0f, 1.0f));
            c = Mix(c, TRgb{1.0f, 0.3f, 0.1f}, std::clamp(3.5f - buoy / pixel, 0.0f, 1.0f));
            image.Pixels.insert(image.Pixels.end(), {Byte(c.B), Byte(c.G), Byte(c.R)});
        }
    // The computer's map cut-outs are JPEG pictures of the same drawing.
    if (fileName.size() > 4 && fileName.compare(fileName.size() - 4, 4, ".jpg") == 0)
        image.SaveJPEG(fileName, 92, false);
    else
        image.SaveTGA(fileName);
}

// The race menu's picture of a course: the minimap's colours over the
// course's surroundings with the course drawn on, 256 x 128, as a JPEG.
void WriteRaceThumbnail(const std::string& fileName, const std::vector<TGate>& gates)
{
    constexpr int width = 256, height = 128;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (const TGate& gate : gates) {
        minX = std::min(minX, gate.X), maxX = std::max(maxX, gate.X);
        minY = std::min(minY, gate.Y), maxY = std::max(maxY, gate.Y);
    }
    // The course in the middle with the shores about it, the picture twice
    // as wide as high.
    const float cx = (minX + maxX) / 2, cy = (minY + maxY) / 2;
    const float pixel = std::max((maxX - minX) / (width * 0.4f), (maxY - minY) / (height * 0.4f));
    TImageFileData image;
    image.Format = ImageFormatBGR;
    image.Width = width;
    image.Height = height;
    image.Pixels.reserve(size_t(width) * height * 3);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            const float x = cx + (float(px) + 0.5f - width / 2.0f) * pixel;
            const float y = cy + (float(py) + 0.5f - height / 2.0f) * pixel;
            TRgb c = MinimapColour(x, y, false);
            float line = 1e9f;
            for (size_t i = 0; i < gates.size(); ++i) {
                const TGate& a = gates[i];
                const TGate& b = gates[(i + 1) % gates.size()];
                const float dx = b.X - a.X, dy = b.Y - a.Y;
                const float length2 = dx * dx + dy * dy;
                const float t = length2 > 0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / length2, 0.0f, 1.0f) : 0;
                line = std::min(line, std::hypot(x - a.X - t * dx, y - a.Y - t * dy));
            }
            c = Mix(c, TRgb{1.0f, 0.35f, 0.2f}, std::clamp(2.0f - line / pixel, 0.0f, 1.0f));
            image.Pixels.insert(image.Pixels.end(), {Byte(c.B), Byte(c.G), Byte(c.R)});
        }
    image.SaveJPEG(fileName, 90, false);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: %s <output folder> <race layer of the course> [Island|russia_map3]\n", argv[0]);
        return 2;
    }
    const std::string map = argc == 4 ? argv[3] : "Island";
    if (map == "russia_map3") {
        Shape = &PineBayShape;
    } else if (map != "Island") {
        std::fprintf(stderr, "%s: unknown map %s\n", argv[0], map.c_str());
        return 2;
    }
    Size = Shape->Size;
    try {
        const std::string folder = argv[1];
        std::filesystem::create_directories(folder);
        WriteHeightmap(folder + "/Heightmap.tga");
        WriteRgb(folder + "/ColorMap.tga", 512, GroundColour);
        WriteRgb(folder + "/Detail.tga", 128, DetailColour);
        WriteRgb(folder + "/Detail2.tga", 128, SecondDetailColour);
        WriteRgb(folder + "/FrictionReflection.tga", 256, FrictionReflectionColour);
        WriteRgb(folder + "/Bushes.tga", 256, BushColour);
        // In the free ride the ground itself stops a boat that runs up a
        // beach, and the land only warns: a forbidden zone would carry the
        // grounded boat 15 m on along a respawn point's heading, often up the
        // shore. In a race forbidden land puts the boat back on the course.
        WriteRespawnZones(folder + "/respawn.tga", 150, true);
        WriteRespawnZones(folder + "/respawn_race1.tga", 20, false);
        WriteSurfGain(folder + "/SurfGain.tga");
        const std::string minimap = folder + "/minimap_" + Shape->MinimapName;
        const std::vector<TGate> course = ReadGates(argv[2]);
        WriteMinimap(minimap + ".tga", false, {});
        WriteMinimap(minimap + "_race1.tga", false, course);
        WriteMinimap(minimap + "_plane.tga", true, {});
        // The in-game computer's map of each destination, plain and with
        // its race.
        WriteMinimap(folder + "/dc_nav_" + map + ".jpg", false, {});
        WriteMinimap(folder + "/dc_nav_" + map + "_race1.jpg", false, course);
        if (Shape != &IslandShape) WriteRaceThumbnail(folder + "/th_" + map + "_race1.jpg", course);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
