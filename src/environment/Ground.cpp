#include "environment/Ground.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "environment/GroundCache.h"
#include "platform/GLExtensions.h"

namespace {

bool IsPowerOfTwo(int64_t v) { return v > 0 && (v & (v - 1)) == 0; }

int32_t Log2(int32_t v)
{
    int32_t result = 0;
    while ((int32_t(1) << (result + 1)) <= v) ++result;
    return result;
}

TVec3 Lerp(const TVec3& p, const TVec3& q, float t)
{
    return TVec3{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, p.z + (q.z - p.z) * t};
}

}  // namespace

// ---------------------------------------------------------------------------
// TGroundTile

TGroundTile::TGroundTile(TGround* ground, int32_t xIndex, int32_t yIndex)
    : Ground(ground), XIndex(xIndex), YIndex(yIndex)
{
}

const TVec3& TGroundTile::Vertex(int32_t i, int32_t j) const
{
    return Vertices[size_t(j * (Ground->TileSize + 1) + i)];
}

void TGroundTile::ComputeBounds()
{
    float lowest = 0, highest = 0;
    if (!Vertices.empty()) {
        lowest = highest = Vertices[0].z;
        for (const TVec3& v : Vertices) {
            lowest = std::min(lowest, v.z);
            highest = std::max(highest, v.z);
        }
    }
    Size = Ground->WorldSize / float(Ground->TileCount);
    HeightRange = highest - lowest;
    Centre = TVec3{float(XIndex) * Size + Size / 2, float(YIndex) * Size + Size / 2, lowest + HeightRange / 2};
}

void TGroundTile::ComputeLodErrors()
{
    const int32_t maxLevel = Ground->MaxLevel;
    LevelErrors.assign(size_t(std::max(maxLevel + 1, 0)), 0.0f);
    if (maxLevel < 0) return;
    const int32_t side = Ground->TileSize + 1;
    for (int32_t level = 1; level <= maxLevel; ++level) {
        const int32_t s = int32_t(1) << level;
        float& error = LevelErrors[size_t(level)];
        error = -1.0f;
        for (int32_t v = 1; v <= VertexCount - 2; ++v) {
            // The level-L mesh keeps exactly the vertices on its own grid.
            const int32_t i = v % side, j = v / side;
            if (i % s == 0 && j % s == 0) continue;
            const TVec3& vertex = Vertices[size_t(v)];
            const float h = Ground->GetHeightAtLod(level, vertex.x, vertex.y);
            if (h >= 0) error = std::max(error, std::fabs(vertex.z - h));
        }
        if (error < LevelErrors[size_t(level - 1)]) error = LevelErrors[size_t(level - 1)] * 2.0f;
    }
}

void TGroundTile::LinkNeighbours()
{
    const auto at = [this](int32_t x, int32_t y) -> TGroundTile* {
        const int32_t n = Ground->TileCount;
        return x < 0 || y < 0 || x >= n || y >= n ? nullptr : Ground->GetTile(x, y);
    };
    Neighbours[NeighbourLeft] = at(XIndex - 1, YIndex);
    Neighbours[NeighbourRight] = at(XIndex + 1, YIndex);
    Neighbours[NeighbourUp] = at(XIndex, YIndex + 1);
    Neighbours[NeighbourDown] = at(XIndex, YIndex - 1);
    Top = Centre.z + HeightRange / 2;
    HalfSize = Size / 2;
    HalfHeight = HeightRange / 2;
}

void TGroundTile::SetLod(int32_t level)
{
    if (level >= 0 && level <= Ground->MaxLevel) Level = level;
}

// ---------------------------------------------------------------------------
// TGround: life

TGround::TGround() = default;

TGround::~TGround() { Clear(); }

void TGround::Clear()
{
    VisibleList.clear();
    FreeGroundBuffers();
    Tiles.clear();
    IndexTables.clear();
    TileCount = 0;
    AllocatePvs(0);
    PvsMaxHeight = PvsLevelHeight = 0;
    CurrentPvsLevel = -1;
}

void TGround::SetTileCount(int32_t count)
{
    Clear();
    TileCount = count;
    Tiles.reserve(size_t(count) * size_t(count));
    for (int32_t x = 0; x < count; ++x)
        for (int32_t y = 0; y < count; ++y) Tiles.push_back(std::make_unique<TGroundTile>(this, x, y));
}

void CreateGroundFromHeightmap(TGround& ground, const TImageFileData& image, int32_t tileSize, float spacing,
                               float heightScale)
{
    ground.Clear();
    if (image.Format != ImageFormatBGR)
        throw EEngineError("Can't create ground from heightmap, only 24 bit RGB images are accepted. ");
    const int32_t w = image.Width;
    if (w != image.Height || !IsPowerOfTwo(int64_t(w) - 1))
        throw EEngineError("Size of Heightmap must be ((2^n)+1) X ((2^n)+1) pixels !");
    if (w <= tileSize || !IsPowerOfTwo(tileSize))
        throw EEngineError("Tile size must be 2^n and less than heightmap size.");
    if ((int64_t(tileSize) + 1) * (int64_t(tileSize) + 1) > 65535)
        throw EEngineError("TileSize to large (vertices can't be indexed by TGroundInteger) ");
    ENGINE_ASSERT(image.Pixels.size() >= size_t(w) * size_t(w) * 3, "CreateGroundFromHeightmap: short pixel data");

    const int32_t t = tileSize;
    ground.TileSize = t;
    ground.MaxLevel = Log2(t) - 1;
    ground.Spacing = spacing;
    ground.InvSpacing = 1.0f / spacing;
    ground.WorldSize = float(w - 1) * spacing;
    ground.HeightScale = heightScale;
    ground.TileWorldSize = float(t) * spacing;
    ground.InvTileWorldSize = 1.0f / ground.TileWorldSize;
    ground.MaxHeight = 0;

    const int32_t n = (w - 1) / t;
    ground.SetTileCount(n);
    const uint8_t* pixels = image.Pixels.data();
    for (int32_t a = 0; a < n; ++a)
        for (int32_t b = n - 1; b >= 0; --b) {
            TGroundTile& tile = *ground.GetTile(a, b);
            tile.VertexCount = (t + 1) * (t + 1);
            tile.Vertices.resize(size_t(tile.VertexCount));
            for (int32_t i = 0; i <= t; ++i)
                for (int32_t j = 0; j <= t; ++j) {
                    const int32_t p = a * t + i, q = b * t + j;
                    const uint8_t* bytes = pixels + 3 * (size_t(q) * size_t(w) + size_t(p));
                    const double value = double(bytes[0]) + 256.0 * bytes[1] + 65536.0 * bytes[2];
                    const float height = float(value / 16777215.0 * heightScale);
                    tile.Vertices[size_t(j * (t + 1) + i)] = TVec3{float(p) * spacing, float(q) * spacing, height};
                    ground.MaxHeight = std::max(ground.MaxHeight, height);
                }
        }
}

void TGround::PrepareGround(bool useCache, const std::string& cacheFileName, float lodDistance)
{
    LodErrorThreshold = 0.1f;
    IndexTables = BuildIndexTables(TileSize);
    bool cached = false;
    if (useCache && CacheHeaderMatches(*this, cacheFileName)) {
        try {
            ReadGroundCache(*this, cacheFileName);
            cached = true;
        } catch (const std::exception& error) {
            Report(error.what());
        }
    }
    if (!cached) {
        for (int32_t x = 0; x < TileCount; ++x)
            for (int32_t y = 0; y < TileCount; ++y) {
                GetTile(x, y)->ComputeBounds();
                GetTile(x, y)->ComputeLodErrors();
            }
        if (useCache) {
            // A folder the player cannot write to costs the next load time,
            // nothing more.
            try {
                WriteGroundCache(*this, cacheFileName);
            } catch (const std::exception& error) {
                Report(error.what());
            }
        }
    }
    for (const auto& tile : Tiles) tile->LinkNeighbours();
    if (Host && Host->UseVertexBuffers() && GLExt.ARB_vertex_buffer_object) CreateGroundBuffers();
    LodDistance = lodDistance;
}

// ---------------------------------------------------------------------------
// TGround: queries

int32_t TGround::TileIndexOf(float c) const
{
    const float p = c * InvTileWorldSize;
    if (!(p > 0)) return -1;
    if (p > float(TileCount)) return TileCount;
    return int32_t(std::ceil(p)) - 1;
}

int32_t TGround::CellOf(float c, int32_t tileIndex) const
{
    const float local = c - float(tileIndex) * TileWorldSize;
    const float p = local * InvSpacing;
    // Rounding may put a point a hair outside its tile's cells.
    if (!(p > 0)) return 0;
    return std::min(int32_t(std::ceil(p)) - 1, TileSize - 1);
}

TGroundTile* TGround::GetTileAt(float x, float y) const { return TileAtIndices(TileIndexOf(x), TileIndexOf(y)); }

float TGround::GetHeight(bool interpolate, float x, float y) const
{
    const int32_t a = TileIndexOf(x), b = TileIndexOf(y);
    const TGroundTile* tile = TileAtIndices(a, b);
    if (!tile) return -1.0f;
    const int32_t cx = CellOf(x, a), cy = CellOf(y, b);
    const TVec3& c00 = tile->Vertex(cx, cy);
    if (!interpolate) return c00.z;
    const TVec3& c10 = tile->Vertex(cx + 1, cy);
    const TVec3& c01 = tile->Vertex(cx, cy + 1);
    const TVec3& c11 = tile->Vertex(cx + 1, cy + 1);
    const float fx = (x - c00.x) * InvSpacing;
    const float zA = c00.z + (c10.z - c00.z) * fx;
    const float zB = c01.z + (c11.z - c01.z) * ((x - c01.x) * InvSpacing);
    return zA + (zB - zA) * ((y - c00.y) * InvSpacing);
}

float TGround::GetHeightIfBelow(const TVec3& p) const
{
    const TGroundTile* tile = GetTileAt(p.x, p.y);
    if (!tile || tile->Top <= p.z) return -1.0f;
    const float h = GetHeight(true, p.x, p.y);
    return h >= p.z ? h : -1.0f;
}

float TGround::NeighbourHeight(float x, float y, float centre) const
{
    const float h = GetHeight(true, x, y);
    return h < 0 ? centre : h;
}

TVec3 TGround::GetNormal(float x, float y, float step) const
{
    const float d = step == 0.0f ? Spacing : step;
    const float h0 = GetHeight(true, x, y);
    const TVec3 p0{x, y, h0};
    const TVec3 p1{x + d, y, NeighbourHeight(x + d, y, h0)};
    const TVec3 p2{x, y + d, NeighbourHeight(x, y + d, h0)};
    const TVec3 p3{x - d, y, NeighbourHeight(x - d, y, h0)};
    const TVec3 p4{x, y - d, NeighbourHeight(x, y - d, h0)};
    TVec3 e1, e2, nA, nB;
    Vec3Subtract(p1, p0, e1);
    Vec3Subtract(p2, p0, e2);
    Vec3CrossUnaliased(e1, e2, nA);
    Vec3NormalizeInPlace(nA);
    Vec3Subtract(p3, p0, e1);
    Vec3Subtract(p4, p0, e2);
    Vec3CrossUnaliased(e1, e2, nB);
    Vec3NormalizeInPlace(nB);
    TVec3 normal;
    Vec3Add(nA, nB, normal);
    Vec3NormalizeInPlace(normal);
    return normal;
}

float TGround::GetHeightAtLod(int32_t level, float x, float y) const
{
    if (level < 0 || level > 30 || (int32_t(1) << level) > TileSize) return -1.0f;
    const int32_t a = TileIndexOf(x), b = TileIndexOf(y);
    const TGroundTile* tile = TileAtIndices(a, b);
    if (!tile) return -1.0f;
    const int32_t s = int32_t(1) << level;
    const float step = float(s) * Spacing;
    const auto cell = [&](float c, int32_t index) {
        const int32_t k = int32_t(std::ceil((c - float(index) * TileWorldSize) / step)) - 1;
        return std::clamp(k, 0, TileSize / s - 1);
    };
    const int32_t cx = cell(x, a), cy = cell(y, b);
    const TVec3& c00 = tile->Vertex(cx * s, cy * s);
    const TVec3& c10 = tile->Vertex(cx * s + s, cy * s);
    const TVec3& c01 = tile->Vertex(cx * s, cy * s + s);
    const TVec3& c11 = tile->Vertex(cx * s + s, cy * s + s);
    const TVec3 p = Lerp(c00, c10, (x - c00.x) / step);
    const TVec3 q = Lerp(c01, c11, (x - c01.x) / step);
    return Lerp(p, q, (y - p.y) / step).z;
}
