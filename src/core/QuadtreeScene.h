// The scene quadtree: every graphic object of the scene sits in the smallest
// cell of a square quadtree that holds its bounding sphere, so that a frame
// visits only the cells inside the camera's view.
//
// The engine owns the one TQuadtreeScene (TEngine::Quadtree). Cells are owned
// by the quadtree; the objects are not: an object that is freed must call
// RemoveObject first (graphic objects do so in their destructor). The cell
// reference kept in each object is written by the quadtree only.
#pragma once

#include "core/VectorMath.h"

#include <vector>

class TFrustum;
class TIniFile;
class TQuadtreeScene;
class TSceneList;

// What the quadtree needs of an object it holds; graphic objects implement
// it.
class TQuadtreeObject {
public:
    TQuadtreeObject() = default;
    TQuadtreeObject(const TQuadtreeObject&) = delete;
    TQuadtreeObject& operator=(const TQuadtreeObject&) = delete;

    // The bounding sphere in world space.
    virtual TVec3 GetWorldCentre() const = 0;
    virtual float GetRadius() const = 0;
    // The object's visible flag and the frustum's sphere test.
    virtual bool IsVisibleInFrustum(const TFrustum& frustum) const = 0;

    // The cell that holds the object, nullptr when none.
    TSceneList* GetQuadtreeCell() const { return QuadtreeCell; }

protected:
    ~TQuadtreeObject() = default;

private:
    friend class TQuadtreeScene;
    TSceneList* QuadtreeCell = nullptr;
};

// One cell: the objects it holds, in insertion order, and its bounds.
class TSceneList {
public:
    float XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    TSceneList* Parent = nullptr;  // nullptr for the root cell
    std::vector<TQuadtreeObject*> Objects;

    bool Contains(const TQuadtreeObject* object) const;
};

// Called for every visible object of the visited cells.
using TAddObjectCallback = void (*)(void* data, TQuadtreeObject* object);

class TQuadtreeScene {
public:
    // About 1.4 million cells over all levels: tens of megabytes.
    static constexpr int MaxSegments = 1024;

    TQuadtreeScene() = default;  // empty, no levels
    ~TQuadtreeScene();
    TQuadtreeScene(const TQuadtreeScene&) = delete;
    TQuadtreeScene& operator=(const TQuadtreeScene&) = delete;

    // Reads [QuadtreeScene] SceneWidth, SceneHeight and SegmentsWidth of the
    // engine's Engine.ini and builds the levels. A segment count that is not a
    // power of two or is above MaxSegments, and a scene size that is not
    // finite, raise EEngineError. Objects held so far are let go.
    void Initialize(const TIniFile& engineIni);

    // Puts the object into the smallest cell that holds its bounding square.
    // The quadtree must be initialised.
    void PlaceObject(TQuadtreeObject* object);
    // Removes the object from its cell; nothing when it is in none.
    void RemoveObject(TQuadtreeObject* object);
    // Empties every cell and clears the objects' cell references.
    void Clear();
    // Calls callback(data, object) for each visible object of the cells whose
    // boxes the frustum sees, root first, children in a fixed order.
    void SelectObjects(const TFrustum& frustum, TAddObjectCallback callback, void* data) const;

    float GetCellSize() const { return CellSize; }
    float GetSceneWidth() const { return SceneWidth; }
    float GetSceneHeight() const { return SceneHeight; }
    int GetLevelCount() const { return LevelCount; }
    int GetSegments() const { return Segments; }
    // Cell (i, j) of level k (i along x); level k has 2^k x 2^k cells.
    TSceneList* GetCell(int level, int i, int j);

private:
    float CellSize = 0;
    float SceneWidth = 0;
    float SceneHeight = 0;
    int LevelCount = 0;
    int Segments = 0;
    std::vector<std::vector<TSceneList>> Levels;

    void SelectCell(const TFrustum& frustum, TAddObjectCallback callback, void* data, int level, float x,
                    float y) const;
    int FinestIndex(float coordinate) const;
    int ClampedIndex(float coordinate) const;
};
