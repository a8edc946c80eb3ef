// The shadow data of model instances: one TObjectShadowVolumes per instance,
// one TNodeShadowVolumes per model node with shadow-casting sub-meshes, and
// one TShadowVolume per node and level of detail.
//
// Ownership: a TObjectShadowVolumes is attached to the instance's main node
// and, like every attached object, freed by it (a node that does not own its
// attached objects leaves it to whoever created it). The TObjectShadowVolumes
// owns its TNodeShadowVolumes, and each of those owns its volumes, once each,
// in unique_ptrs; the per-level lists only borrow them. A volume is attached
// to its model node for the transform changes only: a node that frees it
// first (its model node going) takes it out of its owner, which lets go of
// it. Everything registers with the TStencilShadows singleton, which must
// outlive it or be cleared.
//
// A volume is built once from the model's triangles (welded, degenerate
// triangles dropped, neighbours found, face normals computed); its extruded
// geometry is compiled into a display list in the node's space and rebuilt
// only after a transform change or a switch between depth-pass and
// depth-fail. Main thread only; drawing needs the GL context.
#pragma once

#include "core/SceneObject.h"
#include "core/VectorMath.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IVectorFileData;
class TFrustum;
class TNodeShadowVolumes;
class TSceneNode;

// The light and the receiving plane the volumes are extruded towards.
struct TShadowLight {
    TVec3 Direction{0, 0, 1};  // from the scene towards the light
    float PlaneHeight = 0;     // world z of the horizontal receiving plane
};

// What one frame's selection and drawing read.
struct TShadowFrame {
    TVec3 CameraPosition;       // world space
    float CameraLodFactor = 0;  // the camera's LOD factor
    const TFrustum* Frustum = nullptr;
    TShadowLight Light;
    float ShadowsDistance = 1000.0f;
    float ShadowVolumeOffset = -0.07f;
    float LodQuality = 1.0f;
};

// Receives the extruded geometry: BeginQuads or BeginTriangles, vertices in
// the node's space, End.
class IShadowGeometrySink {
public:
    virtual void BeginQuads() = 0;
    virtual void BeginTriangles() = 0;
    virtual void Vertex(const TVec3& v) = 0;
    virtual void End() = 0;

protected:
    ~IShadowGeometrySink() = default;
};

// Sub-mesh j of level of detail Lod.
struct TSubMeshRef {
    int32_t Lod = 0;
    int32_t Index = 0;
};

class TShadowVolume : public TSceneObject {
public:
    // Attached to node; owner may be nullptr (then the volume is an ordinary
    // attached object, owned by its node or its creator).
    TShadowVolume(TSceneNode* node, TNodeShadowVolumes* owner);
    // Deletes the display list and leaves the owner's lists.
    ~TShadowVolume() override;

    // Builds the volume from the referenced sub-meshes (nothing while shadows
    // are disabled). Triangle strips raise EEngineError
    // "TShadowVolume.CreateData: PrimitiveType must be ptTriangle".
    void CreateData(const IVectorFileData& data, const std::vector<TSubMeshRef>& references);

    // The construction steps, in the order CreateData runs them; Corners
    // holds vertex numbers of data before WeldVertices, welded indices after.
    void WeldVertices(const IVectorFileData& data);
    void RemoveDegenerateTriangles();
    void BuildAdjacency();
    void ComputeFaceNormals();

    // Marks the world bounds and the geometry for rebuilding.
    void TransformChanged() override;

    // While Dirty: the world box around the volume and its extrusion.
    void UpdateWorldBox(const TShadowLight& light);
    // True when the volume need not be drawn this frame.
    bool IsCulled(const TShadowFrame& frame);
    // The camera lies in [WorldMin, WorldMax] (bounds included).
    bool ContainsPoint(const TVec3& p) const;

    // The extruded geometry in the node's space; Facing and FrontList are
    // updated on the way. Does not allocate.
    void EmitGeometry(bool withCaps, const TShadowLight& light, float offset, IShadowGeometrySink& sink);
    // EmitGeometry into a new display list, compiled and executed.
    void BuildGeometry(bool withCaps, const TShadowLight& light, float offset);
    // Both stencil passes of this volume.
    void DrawVolume(const TShadowFrame& frame);

    TVec3 WorldCentre;
    bool Dirty = true;
    TVec3 GridScale;
    int32_t Gx = 0, Gy = 0, Gz = 0;  // welding-grid cells per axis
    int32_t VertexStride = 0;        // floats per vertex of the model data
    TVec3 WorldHalfExtent, WorldBoxCentre;
    TVec3 LocalMin, LocalMax;
    TVec3 WorldMin, WorldMax;
    TVec3 LocalCentre;
    float Radius = 0;
    std::vector<TVec3> Vertices;  // welded
    int32_t VertexCount = 0;
    int32_t TriangleCount = 0;
    int32_t CornerCount = 0;
    std::vector<int32_t> Corners;     // three per triangle
    std::vector<int32_t> Neighbours;  // slot s: the triangle across the edge opposite corner s, -1 for none
    std::vector<TVec3> FaceNormals;
    std::vector<uint8_t> Facing;     // per triangle, rebuilt with the geometry
    std::vector<int32_t> FrontList;  // first corners of the facing triangles
    int32_t FrontCount = 0;
    GLuint DisplayList = 0;
    bool HasCaps = false;
    TNodeShadowVolumes* Owner = nullptr;  // borrowed

private:
    // The welding grid's cell of a point, and its index along one axis.
    int32_t CellOf(const TVec3& p) const;
    int32_t CellIndex(int axis, float value) const;
    void BuildGrid(const IVectorFileData& data);
    TVec3 Position(const IVectorFileData& data, int32_t vertex) const;

    std::vector<std::vector<int32_t>> Grid;  // welded indices per cell, construction only
};

class TNodeShadowVolumes {
public:
    TNodeShadowVolumes(TSceneNode* node, int32_t lodCount);
    // Frees its volumes.
    ~TNodeShadowVolumes();
    TNodeShadowVolumes(const TNodeShadowVolumes&) = delete;
    TNodeShadowVolumes& operator=(const TNodeShadowVolumes&) = delete;

    // The level of detail for the camera, and its volumes that are not
    // culled appended to target.
    void SelectVolumes(std::vector<TShadowVolume*>& target, const TShadowFrame& frame);
    // The level SelectVolumes picks at distance d (d > ShadowsDistance not
    // tested here).
    int32_t LevelAt(float distance, const TShadowFrame& frame) const;

    // Takes the volume into the level's list; returns it.
    TShadowVolume* AddVolume(int32_t level, std::unique_ptr<TShadowVolume> volume);
    // Takes the volume out of every list and hands it back (nullptr when it
    // was not held).
    [[nodiscard]] std::unique_ptr<TShadowVolume> RemoveVolume(TShadowVolume* volume);

    TSceneNode* Node = nullptr;
    TVec3 LocalCentre;
    float LodFactor = 0;
    float Radius = 0;
    int32_t LodCount = 0;
    std::vector<std::vector<TShadowVolume*>> Lists;  // per level, borrowed from Volumes

private:
    std::vector<std::unique_ptr<TShadowVolume>> Volumes;  // owned, each once
};

class TObjectShadowVolumes : public TSceneObject {
public:
    // Attached to node; builds the volumes of every model node of the data
    // that has shadow-casting sub-meshes (nothing while shadows are
    // disabled) and registers with the stencil shadows.
    TObjectShadowVolumes(TSceneNode* node, const IVectorFileData& data);
    ~TObjectShadowVolumes() override;

    std::vector<std::unique_ptr<TNodeShadowVolumes>> Nodes;

private:
    void AddNodeVolumes(TSceneNode* node, const std::string& name, const float (&mins)[3], const float (&maxs)[3],
                        float sphereRadius, float lodFactor, const IVectorFileData& data);
};
