// The two developer images of a ground: the sun-lighting image, computed on
// the CPU with a shadow march towards the sun, and the water mask, drawn
// offscreen from the terrain below the water.
#include <algorithm>
#include <cmath>

#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "environment/Ground.h"
#include "platform/GLExtensions.h"

namespace {

void SaveGreyImage(const std::vector<uint8_t>& pixels, int32_t size, const std::string& fileName)
{
    TImageFileData image;
    image.Format = ImageFormatLuminance;
    image.Width = image.Height = size;
    image.Pixels = pixels;
    image.SaveTGA(fileName);
}

}  // namespace

bool TGround::IsSunVisible(const TVec3& point, const TVec3& step) const
{
    TVec3 q{point.x + step.x, point.y + step.y, point.z + step.z};
    while (q.x > 0 && q.x < WorldSize && q.y > 0 && q.y < WorldSize && q.z < HeightScale) {
        const TGroundTile* tile = GetTileAt(q.x, q.y);
        if (tile && tile->Top > q.z && GetHeight(true, q.x, q.y) > q.z) return false;
        q = TVec3{q.x + step.x, q.y + step.y, q.z + step.z};
    }
    return true;
}

std::vector<uint8_t> TGround::GenerateLightmapImage(int32_t size, const TVec3& sun, uint8_t ambient, float intensity,
                                                    float minimumHeight, const std::string& fileName) const
{
    if (!IsPowerOfTwo(size)) throw EEngineError("LightmapSize must be power of 2");
    const float length = std::sqrt(sun.x * sun.x + sun.y * sun.y + sun.z * sun.z);
    const TVec3 light{sun.x / length, sun.y / length, sun.z / length};
    const float m = std::max(std::fabs(light.x), std::fabs(light.y));
    // One spacing along the dominant horizontal axis; none for a sun overhead.
    const bool hasStep = m > 0;
    const TVec3 step = hasStep ? TVec3{light.x / m * Spacing, light.y / m * Spacing, light.z / m * Spacing} : TVec3{};
    Report(Format("generating lightmap (%d x %d)", size, size));

    std::vector<uint8_t> pixels(size_t(size) * size_t(size));
    // A 1 x 1 image samples the terrain's corner rather than dividing by zero.
    const float last = size > 1 ? float(size - 1) : 1.0f;
    auto coordinate = [&](int32_t n) {
        return std::clamp(float(n) / last * WorldSize + 0.005f, 0.01f, WorldSize - 0.01f);
    };
    for (int32_t u = 0; u < size; ++u)
        for (int32_t v = 0; v < size; ++v) {
            const float x = coordinate(u), y = coordinate(v);
            const TVec3 n = GetNormal(x, y, Spacing);
            const float dot = n.x * light.x + n.y * light.y + n.z * light.z;
            int32_t value = ambient;
            if (dot > 0) value = std::min(255, int32_t(ambient) + int32_t(std::nearbyint(255.0f * dot * intensity)));
            if (value > ambient && hasStep) {
                const float h = std::max(GetHeight(true, x, y), minimumHeight);
                if (!IsSunVisible(TVec3{x, y, h}, step)) value = ambient;
            }
            pixels[size_t(v) * size_t(size) + size_t(u)] = uint8_t(value);
        }
    if (!fileName.empty()) SaveGreyImage(pixels, size, fileName);
    return pixels;
}

void TGround::DrawTileFullDetail(const TGroundTile& tile) const
{
    const TTileIndices& table = IndexTables[0][0];
    for (int piece : {2, 3, 1, 6, 7}) {
        const TTileIndices::TPiece& range = table.Pieces[size_t(piece)];
        // The inner piece's last is one past its end: its inclusive end is
        // the next piece's first, a repeat that adds only a degenerate triangle.
        glBegin(GL_TRIANGLE_STRIP);
        for (int32_t p = range.First; p <= range.Last && p < table.Count; ++p)
            glVertex3fv(&tile.Vertices[table.Indices[size_t(p)]].x);
        glEnd();
    }
}

std::vector<uint8_t> TGround::GenerateWaterMask(int32_t size, const std::string& fileName, float waterLevel)
{
    if (!IsPowerOfTwo(size)) throw EEngineError("WaterMaskSize must be power of 2");
    ENGINE_ASSERT(Host != nullptr, "the water mask renders through the ground's host");
    Report(Format("generating water mask (%d x %d)", size, size));
    const float r = Spacing / 3.0f;
    std::vector<uint8_t> pixels(size_t(size) * size_t(size));

    const int record = Host->BeginMemoryRender(size);
    try {
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // Eye z is world z: only terrain between 0 and the water is drawn.
        glOrtho(0, WorldSize, 0, WorldSize, -waterLevel, 0);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glViewport(0, 0, size, size);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const float shifts[8][2] = {{r, 0}, {-r, 0}, {0, r}, {0, -r}, {r, r}, {-r, r}, {-r, -r}, {r, -r}};
        for (int32_t x = 0; x < TileCount; ++x)
            for (int32_t y = 0; y < TileCount; ++y) {
                TGroundTile& tile = *GetTile(x, y);
                glColor4f(0, 0, 0, 0.125f);
                tile.Level = 0;
                for (const auto& shift : shifts) {
                    glLoadIdentity();
                    glTranslatef(shift[0], shift[1], 0);
                    DrawTileFullDetail(tile);
                }
            }
        glFinish();
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size, size, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
        glPopClientAttrib();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    } catch (...) {
        Host->EndMemoryRender(record);
        throw;
    }
    Host->EndMemoryRender(record);
    if (!fileName.empty()) SaveGreyImage(pixels, size, fileName);
    return pixels;
}
