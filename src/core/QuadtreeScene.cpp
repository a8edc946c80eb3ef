#include "core/QuadtreeScene.h"

#include "core/EngineError.h"
#include "core/Frustum.h"
#include "core/IniFile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

bool TSceneList::Contains(const TQuadtreeObject* object) const
{
    return std::find(Objects.begin(), Objects.end(), object) != Objects.end();
}

namespace {

void RemoveFromList(TSceneList& cell, TQuadtreeObject* object)
{
    auto it = std::find(cell.Objects.begin(), cell.Objects.end(), object);
    if (it != cell.Objects.end()) cell.Objects.erase(it);
}

}  // namespace

TQuadtreeScene::~TQuadtreeScene()
{
    // Objects may outlive the quadtree; they must not keep a freed cell.
    Clear();
}

void TQuadtreeScene::Initialize(const TIniFile& engineIni)
{
    const double wideWidth = engineIni.ReadFloat("QuadtreeScene", "SceneWidth", 0);
    const double wideHeight = engineIni.ReadFloat("QuadtreeScene", "SceneHeight", 0);
    const int segments = engineIni.ReadInteger("QuadtreeScene", "SegmentsWidth", 0);
    if (segments <= 0 || (segments & (segments - 1)) != 0) throw EEngineError("SceneQuadsWidth must be power of 2");
    // All levels together hold about 4/3 x segments^2 cells.
    if (segments > MaxSegments)
        throw EEngineError(Format("SceneQuadsWidth %d is above %d ([QuadtreeScene] SegmentsWidth in %s)", segments,
                                  MaxSegments, engineIni.FileName().c_str()));
    // Beyond a single's range the sizes would become infinities.
    if (!(std::abs(wideWidth) <= FLT_MAX) || !(std::abs(wideHeight) <= FLT_MAX))
        throw EEngineError("SceneWidth and SceneHeight must be finite ([QuadtreeScene] in " + engineIni.FileName() +
                           ")");
    const float width = static_cast<float>(wideWidth);
    const float height = static_cast<float>(wideHeight);

    Clear();
    SceneWidth = width;
    SceneHeight = height;
    Segments = segments;
    CellSize = width / static_cast<float>(segments);
    LevelCount = 1;
    while ((1 << (LevelCount - 1)) < segments) ++LevelCount;

    Levels.assign(LevelCount, {});
    for (int k = 0; k < LevelCount; ++k) {
        const int n = 1 << k;
        const float side = width / static_cast<float>(n);
        std::vector<TSceneList>& level = Levels[k];
        level.resize(static_cast<size_t>(n) * n);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                TSceneList& cell = level[static_cast<size_t>(i) * n + j];
                cell.XMin = static_cast<float>(i) * side;
                cell.XMax = static_cast<float>(i + 1) * side;
                cell.YMin = static_cast<float>(j) * side;
                cell.YMax = static_cast<float>(j + 1) * side;
                cell.Parent = k == 0 ? nullptr : GetCell(k - 1, i / 2, j / 2);
            }
        }
    }
}

TSceneList* TQuadtreeScene::GetCell(int level, int i, int j)
{
    const int n = 1 << level;
    return &Levels[level][static_cast<size_t>(i) * n + j];
}

// ceil(coordinate / cell size) - 1, or -1 when that lies outside the finest
// level (also for NaN, which no comparison lets through).
int TQuadtreeScene::FinestIndex(float coordinate) const
{
    const float index = std::ceil(coordinate / CellSize) - 1.0f;
    if (!(index >= 0.0f && index <= static_cast<float>(Segments - 1))) return -1;
    return static_cast<int>(index);
}

// The same index kept inside the finest level; the centres the selection
// walks lie inside it, so this only guards against a zero scene width.
int TQuadtreeScene::ClampedIndex(float coordinate) const
{
    float index = std::ceil(coordinate / CellSize) - 1.0f;
    if (!(index >= 0.0f)) index = 0.0f;
    if (index > static_cast<float>(Segments - 1)) index = static_cast<float>(Segments - 1);
    return static_cast<int>(index);
}

void TQuadtreeScene::PlaceObject(TQuadtreeObject* object)
{
    ENGINE_ASSERT(!Levels.empty(), "TQuadtreeScene.PlaceObject: quadtree not initialized");
    const TVec3 c = object->GetWorldCentre();
    const float r = object->GetRadius();

    TSceneList* cell = GetCell(0, 0, 0);
    if (!(c.z + r > SceneHeight)) {
        const int i = FinestIndex(c.x);
        const int j = FinestIndex(c.y);
        if (i >= 0 && j >= 0) cell = GetCell(LevelCount - 1, i, j);
    }
    while (cell->Parent != nullptr &&
           !(cell->XMin <= c.x - r && c.x + r <= cell->XMax && cell->YMin <= c.y - r && c.y + r <= cell->YMax))
        cell = cell->Parent;

    if (object->QuadtreeCell == cell) return;
    if (object->QuadtreeCell != nullptr) RemoveFromList(*object->QuadtreeCell, object);
    object->QuadtreeCell = cell;
    cell->Objects.push_back(object);
}

void TQuadtreeScene::RemoveObject(TQuadtreeObject* object)
{
    if (object->QuadtreeCell == nullptr) return;
    RemoveFromList(*object->QuadtreeCell, object);
    object->QuadtreeCell = nullptr;
}

void TQuadtreeScene::Clear()
{
    for (std::vector<TSceneList>& level : Levels) {
        for (TSceneList& cell : level) {
            for (TQuadtreeObject* object : cell.Objects) object->QuadtreeCell = nullptr;
            cell.Objects.clear();
        }
    }
}

void TQuadtreeScene::SelectObjects(const TFrustum& frustum, TAddObjectCallback callback, void* data) const
{
    if (callback == nullptr) throw EEngineError("QuadtreeScene.SelectObjects: AddObjectCallBack must be assigned! ");
    if (Levels.empty()) return;
    SelectCell(frustum, callback, data, 0, SceneWidth / 2, SceneWidth / 2);
}

void TQuadtreeScene::SelectCell(const TFrustum& frustum, TAddObjectCallback callback, void* data, int level, float x,
                                float y) const
{
    const int n = 1 << level;
    const int span = Segments / n;
    const int i = ClampedIndex(x) / span;
    const int j = ClampedIndex(y) / span;
    const TSceneList& cell = Levels[level][static_cast<size_t>(i) * n + j];
    // Index loop: a callback that places objects may grow this list.
    for (size_t k = 0; k < cell.Objects.size(); ++k) {
        TQuadtreeObject* object = cell.Objects[k];
        if (object->IsVisibleInFrustum(frustum)) callback(data, object);
    }

    if (level + 1 >= LevelCount) return;
    const float h = SceneWidth / static_cast<float>(1 << (level + 2));
    const float halfZ = SceneHeight / 2;
    const float childX[4] = {x - h, x + h, x + h, x - h};
    const float childY[4] = {y - h, y - h, y + h, y + h};
    for (int c = 0; c < 4; ++c) {
        if (frustum.IsSquareBoxVisible(TVec3{childX[c], childY[c], halfZ}, h, halfZ))
            SelectCell(frustum, callback, data, level + 1, childX[c], childY[c]);
    }
}
