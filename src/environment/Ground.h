// The heightmap terrain of a map: a square grid of tiles cut from one 24-bit
// heightmap, with per-tile bounds and level-of-detail errors, the height and
// normal queries that physics, sound and scene placement use, and the
// visibility sets of its tiles.
//
// A TGround owns its tiles and its visibility sets; the visible list only
// points at tiles. CreateGroundFromHeightmap and PrepareGround run once per
// load, in that order, before any query; after Clear (or a new build) every
// tile pointer held elsewhere is invalid. The queries are plain reads that
// allocate nothing, so the physics step may call them.
//
// Geometry: the terrain covers [0, WorldSize]^2 in x and y, Z up. A point on
// a tile or cell border belongs to the lower tile or cell, and a coordinate
// <= 0 or past the world size lies outside (heights -1, tiles nullptr).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/VectorMath.h"
#include "environment/GroundHost.h"
#include "environment/GroundIndices.h"
#include "physics/PhysicalGround.h"
#include "render/Texture.h"

class TFrustum;
class TGround;
class TImageFileData;

// One line of the ground's progress and trouble reports; the caller logs it
// under the tag "Ground".
using TGroundLog = std::function<void(const std::string& text)>;

class TGroundTile {
public:
    // Neighbour slots, in the stored order.
    enum : int { NeighbourLeft = 0, NeighbourRight = 1, NeighbourUp = 2, NeighbourDown = 3 };

    TGroundTile(TGround* ground, int32_t xIndex, int32_t yIndex);

    // Lowest and highest vertex, centre and size.
    void ComputeBounds();
    // The geometric error of every level: the largest height difference of a
    // vertex that the level-L mesh leaves out; never smaller than the level
    // before.
    void ComputeLodErrors();
    // Neighbours, top, half size and half height (from the bounds).
    void LinkNeighbours();
    // Ignored unless 0 <= level <= the ground's maximum level.
    void SetLod(int32_t level);

    // Vertex (i, j) of the tile's grid, 0 <= i, j <= T.
    const TVec3& Vertex(int32_t i, int32_t j) const;

    // Drawing (GroundDraw.cpp), between the ground's BeginDraw and EndDraw:
    // the tile at its level, each edge stitched to a finer neighbour that is
    // visible in this pass, plain otherwise.
    void CreateVertexBuffer();
    void Draw() const;
    // Per side (x-1, x+1, y+1, y-1): the level of a visible neighbour finer
    // than this tile, else -1.
    std::array<int32_t, 4> FinerNeighbourLevels() const;

    TTextureRef Lightmap;  // the baked lightmap or none; released with the tile

    std::array<TGroundTile*, 4> Neighbours{};  // (x-1, y), (x+1, y), (x, y+1), (x, y-1); nullptr outside
    bool Visible = false;                      // chosen by the current pass's selection
    std::vector<float> LevelErrors;            // one per level 0 .. Lmax
    TGround* Ground = nullptr;                 // the owner
    int32_t XIndex = 0;
    int32_t YIndex = 0;
    uint32_t VertexBuffer = 0;  // GL buffer name, with vertex buffers only
    int32_t Level = 0;          // current level of detail
    TVec3 Centre{};             // of the bounding box
    float Top = 0;              // highest vertex height
    float HalfSize = 0;
    float HalfHeight = 0;
    float Size = 0;               // world size / N
    float HeightRange = 0;        // highest minus lowest vertex height
    int32_t VertexCount = 0;      // (T + 1)^2
    std::vector<TVec3> Vertices;  // (i, j) at j x (T + 1) + i
    float CameraDistance = 0;     // sort key of drawing
};

class TGround final : public IPhysicalGround {
public:
    TGround();
    ~TGround();
    TGround(const TGround&) = delete;
    TGround& operator=(const TGround&) = delete;

    // Frees the tiles and the visibility sets; the tile count becomes 0.
    void Clear();
    // Frees what there is, then makes count x count empty tiles.
    void SetTileCount(int32_t count);

    // Bounds and level errors (from the cache file when useCache is set and
    // the file fits this ground, else computed and, with useCache, written
    // there), neighbours, and the distance of the distance-based level choice
    // (Engine.ini [Water] LodDistance). A cache that cannot be written is
    // reported through Log and the preparation goes on.
    void PrepareGround(bool useCache, const std::string& cacheFileName, float lodDistance = 150.0f);

    // IPhysicalGround.
    float GetSideLength() const override { return WorldSize; }
    // Without interpolate the lower-left corner of the cell, else bilinear in
    // the cell; -1 outside.
    float GetHeight(bool interpolate, float x, float y) const override;
    // The interpolated height when p lies on or under the surface, else -1.
    float GetHeightIfBelow(const TVec3& p) const override;
    // From heights one step away on both axes (0: the spacing); a neighbour
    // outside the terrain counts at the centre's height.
    TVec3 GetNormal(float x, float y, float step) const override;

    // The height of the level-L mesh at (x, y), -1 outside.
    float GetHeightAtLod(int32_t level, float x, float y) const;
    // The tile that contains the point, or nullptr.
    TGroundTile* GetTileAt(float x, float y) const;
    // No range check.
    TGroundTile* GetTile(int32_t xIndex, int32_t yIndex) const
    {
        return Tiles[size_t(xIndex * TileCount + yIndex)].get();
    }
    // The tile index a coordinate falls in, -1 at or below 0 (and for NaN);
    // past the terrain it is >= the tile count.
    int32_t TileIndexOf(float c) const;

    int32_t GetVisibleCount() const { return int32_t(VisibleList.size()); }
    TGroundTile* GetVisibleTile(int32_t i) const { return VisibleList[size_t(i)]; }
    void SetVisibleCount(int32_t n) { VisibleList.resize(size_t(n)); }
    void SetVisibleTile(int32_t i, TGroundTile* tile) { VisibleList[size_t(i)] = tile; }

    // Tile selection (GroundSelection.cpp): walks the grid as a quad tree
    // against the frustum, filters by the visibility sets (or, in water
    // mode, lists every tile in view with its flag telling whether it
    // reaches below the water), fills the visible list and, with selectLod,
    // sets each tile's level. The camera comes from the host; position is
    // the viewpoint of the distance-based level choice and of the camera
    // tile. A ground without tiles selects nothing.
    void SelectTiles(const TVec3& position, const TFrustum& frustum, bool selectLod, bool waterMode, bool forceVisible);
    void SelectVisibleTiles(const TVec3& position, const TFrustum& frustum, bool selectLod, bool waterMode)
    {
        SelectTiles(position, frustum, selectLod, waterMode, false);
    }
    // The coarsest level whose error, over the camera LOD factor times the
    // distance, stays within the threshold; 0 without a camera.
    void ChooseLodByError(TGroundTile& tile) const;
    // 0 .. Lmax over LodDistance beyond one tile world size from p, halves
    // to even; 0 without a camera.
    void ChooseLodByDistance(TGroundTile& tile, const TVec3& p) const;
    void AddVisibleTile(TGroundTile& tile);

    // Drawing (GroundDraw.cpp). With vertex buffers every tile's vertices
    // and all index tables live in GPU buffers made by CreateGroundBuffers
    // (PrepareGround does so when the host asks for them) and freed by Clear,
    // which then needs the context; otherwise the same indices are drawn
    // from client memory.
    void CreateGroundBuffers();
    void FreeGroundBuffers();
    // Push and pop the client vertex-array state; strips draw only between.
    void BeginDraw();
    void EndDraw();
    void DrawStrip(const TTileStrip& strip) const;
    void DrawPiece(int32_t level, int32_t neighbourLevel, int32_t piece) const;
    // Sorts the visible list nearest first and draws its visible tiles; with
    // lightmaps each tile's own on the texture unit (2D texturing off for a
    // tile without one), the texture state restored afterwards.
    void DrawVisibleTilesOnUnit(bool withLightmaps, int32_t unit);
    void DrawVisibleTiles(bool withLightmaps) { DrawVisibleTilesOnUnit(withLightmaps, 2); }
    // Texture coordinates from world x and y: (origin) maps to (0, 0) and
    // size metres to 1, turned by angle degrees. Always paired.
    void SetupTexGen(float originX, float originY, float angle, float size) const;
    void RestoreTexGen() const;

    // Developer images (GroundImages.cpp): 8-bit, size x size, pixel (u, v)
    // at v x size + u with u along x; written as TGA unless fileName is
    // empty. Sizes must be powers of two (EEngineError otherwise).
    // Sun lighting: ambient where the ground faces away from the sun or a
    // march towards it meets the terrain, else brighter by the angle.
    std::vector<uint8_t> GenerateLightmapImage(int32_t size, const TVec3& sun, uint8_t ambient, float intensity,
                                               float minimumHeight, const std::string& fileName) const;
    // Whether the march from point by step leaves the terrain unhidden.
    bool IsSunVisible(const TVec3& point, const TVec3& step) const;
    // The terrain below waterLevel drawn eight times, shifted by a third of a
    // spacing, dark over white into the host's offscreen target: 255 over
    // land above the water, darker the more drawings cover a pixel. Needs a
    // host with a current context; the offscreen target is always ended.
    std::vector<uint8_t> GenerateWaterMask(int32_t size, const std::string& fileName, float waterLevel);
    void DrawTileFullDetail(const TGroundTile& tile) const;

    // Visibility sets (see GroundPvs.h).
    // Computes N x N x levels sets by marching rays over the terrain
    // (levels >= 1, samples >= 2, rayStepFactor > 0); logs its progress.
    void GeneratePvs(int32_t levels, int32_t samples, float maximumHeight, float rayStepFactor);
    // Whether a camera at eyeHeight above some of the PvsSamples^2 sample
    // points of the source sees some sample point on the target's ground.
    bool TileSeesTile(const TGroundTile& source, const TGroundTile& target, float eyeHeight) const;
    // Whether the straight line from eye reaches target's tile before the
    // ground hides it, marching PvsRayStep along the dominant axis.
    bool IsRayClear(const TVec3& eye, const TVec3& target) const;
    // The set of tile (i, j) at camera level k: PvsBytesPerSet bytes, bit
    // y x N + x for tile (x, y).
    const uint8_t* GetPvs(int32_t i, int32_t j, int32_t k) const;
    uint8_t* GetPvs(int32_t i, int32_t j, int32_t k);
    // Whether the set holds tile (x, y).
    bool PvsContains(const uint8_t* set, int32_t x, int32_t y) const;
    // Frees the sets and makes levels x N x N zeroed ones (none for 0).
    void AllocatePvs(int32_t levels);

    // The fields, named as the terrain describes them.
    bool Drawing = false;                             // between the begin and end of a ground draw
    uint32_t IndexBuffer = 0;                         // the shared element buffer, with vertex buffers only
    bool UsesVertexBuffers = false;                   // the buffers exist and drawing uses them
    float LodErrorThreshold = 0.1f;                   // screen-error limit of the level choice
    int32_t MaxLevel = 0;                             // Lmax = log2 T - 1
    float MaxHeight = 0;                              // highest vertex of the terrain
    float LodDistance = 150.0f;                       // distance over which the level goes from 0 to Lmax
    float HeightScale = 0;                            // height of the largest heightmap value
    int32_t TileCount = 0;                            // N
    std::vector<std::unique_ptr<TGroundTile>> Tiles;  // x index major: [x x N + y]
    float InvSpacing = 0;
    float Spacing = 0;
    int32_t TileSize = 0;  // T, quads along a tile's side
    float WorldSize = 0;   // (W - 1) x spacing
    float InvTileWorldSize = 0;
    float TileWorldSize = 0;                // T x spacing
    TGroundIndexTables IndexTables;         // shared by every tile, [L][k] (see GroundIndices.h)
    std::vector<TGroundTile*> VisibleList;  // tiles of the last selection, borrowed
    std::vector<uint8_t> PvsData;           // every set, (i x N + j) x levels + k
    int32_t PvsBytesPerSet = 0;             // ceil(N^2 / 8)
    int32_t PvsLevels = 0;                  // camera height levels; 0: no sets
    float PvsMaxHeight = 0;
    float PvsLevelHeight = 0;      // PvsMaxHeight / PvsLevels
    int32_t CurrentPvsLevel = -1;  // camera level of the last selection, -1 for none
    int32_t PvsSamples = 3;        // sample points per tile side of the ray tests
    float PvsRayStep = 0;          // ray march step along the dominant axis, metres

    TGroundLog Log;               // may be empty: nothing is reported
    IGroundHost* Host = nullptr;  // borrowed; none: no camera, water at 0, client memory

private:
    // The tile at (x, y) when both indices are inside, else nullptr.
    TGroundTile* TileAtIndices(int32_t xIndex, int32_t yIndex) const
    {
        if (xIndex < 0 || yIndex < 0 || xIndex >= TileCount || yIndex >= TileCount) return nullptr;
        return GetTile(xIndex, yIndex);
    }
    // The cell of a coordinate inside tile index, kept inside the tile.
    int32_t CellOf(float c, int32_t tileIndex) const;
    float NeighbourHeight(float x, float y, float centre) const;
    void Report(const std::string& text) const
    {
        if (Log) Log(text);
    }
};

// Builds the tiles from a 24-bit heightmap of (2^n + 1)^2 pixels; the height
// of a pixel is its three bytes, first byte least significant, over
// 16777215 times heightScale. A heightmap that breaks a rule raises
// EEngineError and leaves the ground without tiles.
void CreateGroundFromHeightmap(TGround& ground, const TImageFileData& image, int32_t tileSize, float spacing,
                               float heightScale);
