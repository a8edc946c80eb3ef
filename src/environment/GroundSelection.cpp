// Tile selection of TGround: the quad walk, the visibility-set filter and
// the two level-of-detail choices.
#include <cmath>

#include "core/Frustum.h"
#include "environment/Ground.h"

namespace {

float Distance(const TVec3& a, const TVec3& b)
{
    const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct TSelection {
    TGround& Ground;
    const TVec3& Position;
    const TFrustum& Frustum;
    bool SelectLod;
    bool WaterMode;
    bool ForceVisible;
    float WaterHeight;
    const TGroundTile* CameraTile;
    int32_t CameraLevel;

    bool IsTileInPvs(const TGroundTile& tile) const
    {
        if (!CameraTile) return true;
        const uint8_t* set = Ground.GetPvs(CameraTile->XIndex, CameraTile->YIndex, CameraLevel);
        return Ground.PvsContains(set, tile.XIndex, tile.YIndex);
    }

    void ConsiderTile(TGroundTile& tile) const
    {
        if (WaterMode) {
            tile.Visible = tile.Centre.z - tile.HeightRange / 2 < 0.9f * WaterHeight || ForceVisible;
            Ground.AddVisibleTile(tile);
            if (SelectLod) Ground.ChooseLodByDistance(tile, Position);
            return;
        }
        if (Ground.PvsLevels != 0 && !IsTileInPvs(tile)) return;
        tile.Visible = true;
        Ground.AddVisibleTile(tile);
        if (SelectLod) Ground.ChooseLodByError(tile);
    }

    void ConsiderLeaf(int32_t xIndex, int32_t yIndex) const
    {
        // A grid of one tile starts the walk at its outer corner.
        if (xIndex < 0 || yIndex < 0 || xIndex >= Ground.TileCount || yIndex >= Ground.TileCount) return;
        TGroundTile& tile = *Ground.GetTile(xIndex, yIndex);
        const bool seen = WaterMode ? Frustum.IsSquareBoxVisible(TVec3{tile.Centre.x, tile.Centre.y, WaterHeight},
                                                                 tile.HalfSize, 1.0f)
                                    : Frustum.IsSquareBoxVisible(tile.Centre, tile.HalfSize, tile.HalfHeight);
        if (seen) ConsiderTile(tile);
    }

    // (r, c) is a grid corner between tiles, r along x and c along y.
    void SelectQuad(int32_t depth, int32_t r, int32_t c, int32_t h) const
    {
        if (h == 0) {
            ConsiderLeaf(r - 1, c - 1);
            ConsiderLeaf(r, c - 1);
            ConsiderLeaf(r - 1, c);
            ConsiderLeaf(r, c);
            return;
        }
        const int32_t m = int32_t(1) << (depth - 2);
        const float halfXY = float(m) * Ground.TileWorldSize / 2;
        const float halfZ = Ground.MaxHeight / 2;
        const int32_t childR[4] = {r - h, r + h, r + h, r - h};
        const int32_t childC[4] = {c - h, c - h, c + h, c + h};
        for (int n = 0; n < 4; ++n) {
            const TVec3 centre{float(childR[n]) * Ground.TileWorldSize, float(childC[n]) * Ground.TileWorldSize, halfZ};
            if (Frustum.IsSquareBoxVisible(centre, halfXY, halfZ)) SelectQuad(depth - 1, childR[n], childC[n], h / 2);
        }
    }
};

}  // namespace

void TGround::SelectTiles(const TVec3& position, const TFrustum& frustum, bool selectLod, bool waterMode,
                          bool forceVisible)
{
    const TGroundTile* cameraTile = GetTileAt(position.x, position.y);
    int32_t cameraLevel = PvsLevelHeight > 0 ? int32_t(std::ceil(position.z / PvsLevelHeight)) - 1 : -1;
    if (cameraLevel < 0 || cameraLevel >= PvsLevels) {
        cameraTile = nullptr;
        cameraLevel = -1;
    }
    CurrentPvsLevel = cameraLevel;

    for (TGroundTile* tile : VisibleList) tile->Visible = false;
    VisibleList.clear();
    if (TileCount == 0) return;

    const float waterHeight = Host ? Host->GetWaterLevelHeight() : 0.0f;
    const TSelection selection{*this,        position,    frustum,    selectLod,  waterMode,
                               forceVisible, waterHeight, cameraTile, cameraLevel};
    int32_t log2N = 0;
    while ((int32_t(1) << (log2N + 1)) <= TileCount) ++log2N;
    selection.SelectQuad(log2N + 1, TileCount / 2, TileCount / 2, TileCount / 4);
}

void TGround::AddVisibleTile(TGroundTile& tile)
{
    TVec3 camera;
    float lodFactor = 0;
    if (Host && Host->GetCamera(camera, lodFactor)) tile.CameraDistance = Distance(camera, tile.Centre);
    VisibleList.push_back(&tile);
}

void TGround::ChooseLodByError(TGroundTile& tile) const
{
    TVec3 camera;
    float lodFactor = 0;
    if (!Host || !Host->GetCamera(camera, lodFactor)) {
        tile.Level = 0;
        return;
    }
    float d = Distance(camera, tile.Centre) - TileWorldSize;
    if (d <= 0) d = 1.0f;
    const float k = lodFactor * d;
    int32_t level = MaxLevel;
    float best = -1.0f;
    for (int32_t l = 0; l <= MaxLevel && size_t(l) < tile.LevelErrors.size(); ++l) {
        const float e = tile.LevelErrors[size_t(l)] / k;
        if (e <= LodErrorThreshold && e >= best) {
            level = l;
            best = e;
        }
    }
    tile.Level = level;
}

void TGround::ChooseLodByDistance(TGroundTile& tile, const TVec3& p) const
{
    TVec3 camera;
    float lodFactor = 0;
    if (!Host || !Host->GetCamera(camera, lodFactor)) {
        tile.Level = 0;
        return;
    }
    float t = (Distance(p, tile.Centre) - TileWorldSize) / LodDistance;
    t = t < 0 ? 0.0f : (t > 1 ? 1.0f : t);
    // The default rounding mode rounds halves to even.
    tile.Level = int32_t(std::nearbyint(t * float(MaxLevel)));
}
