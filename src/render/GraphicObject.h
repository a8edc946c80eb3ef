// Graphic objects: a model file instantiated on a scene node.
//
// TGraphicObjectAbstract is what the scene builder, the game objects and the
// model viewer create for a model. It attaches itself to its node (which
// owns it while the node owns its attached objects), copies the model's
// parameters onto the node, makes one child node per model node, loads the
// object files the model references (further models, collision shapes,
// physics bodies; the last two through the loader registry of
// GraphicObjectLoaders.h) and makes one TGraphicObject per node that has
// geometry. It owns its graphic objects and its child nodes and frees them
// in that order; what the referenced files put on the child nodes goes with
// those nodes.
//
// TGraphicObject is the renderable part on one node: a bounding sphere, per
// level of detail the list of its sub-objects, a visible flag and a place in
// the engine's quadtree (entered at the first transform change of its node,
// left when it is freed). It owns its TGraphicSubObjects; each draws one
// sub-mesh with one material (borrowed from the material library) and one
// counted texture per unit. The renderer reads them every frame, and game
// code may change visibility, render groups, materials and textures at any
// time between frames. Main thread only.
#pragma once

#include "core/QuadtreeScene.h"
#include "core/SceneObject.h"
#include "core/VectorMath.h"
#include "render/RenderableMesh.h"
#include "render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TCamera;
class TFrustum;
class TGraphicObject;
class TMaterial;
class TSceneNode;
struct TObjectLoadState;

// The level-of-detail quality of rendering: [Environment] LodQuality, set
// by the engine when it starts.
extern float LodQuality;

class TGraphicSubObject {
public:
    explicit TGraphicSubObject(TGraphicObject* owner);
    TGraphicSubObject(const TGraphicSubObject&) = delete;
    TGraphicSubObject& operator=(const TGraphicSubObject&) = delete;

    uint8_t RenderGroup = 0;  // 1 moves a blended sub-object into the late blended pass
    bool Visible = true;
    uint8_t Flags;                          // the material's flags; Reflective without a material
    TGraphicObject* GraphicObject;          // the owner
    int32_t TextureCount = 0;               // trailing empty units are trimmed
    std::vector<TTextureRef> Textures;      // one per unit below TextureCount
    TRenderableSubMesh* SubMesh = nullptr;  // borrowed from the owner's mesh
    TMaterial* Material = nullptr;          // borrowed; none: never queued

    // nullptr at or beyond TextureCount.
    ITexture* GetTexture(int32_t unit) const;
    void SetTexture(int32_t unit, ITexture* texture);
    void SetMaterial(TMaterial* material);
};

class TGraphicObject : public TSceneObject, public TQuadtreeObject {
public:
    // The part of the mesh that belongs to nodeName (empty: the top node).
    // With loadTextures the sub-meshes' texture files are loaded through the
    // engine's texture manager. An unknown material name raises the
    // library's error.
    TGraphicObject(TSceneNode* node, bool loadTextures, const std::string& nodeName, IRenderableMesh* mesh);
    ~TGraphicObject() override;

    TVec3 LocalCentre;  // bounding-sphere centre in the node's space
    float Radius = 0;
    int32_t CurrentLod = 0;  // chosen for the frame, 0 = most detailed
    float LodFactor = 0;
    bool Visible = true;
    TVec3 WorldCentre;  // LocalCentre in world space
    TRenderableMeshRef Mesh;
    std::vector<std::unique_ptr<TGraphicSubObject>> SubObjects;  // in creation order
    int32_t LodCount = 0;
    std::vector<std::vector<TGraphicSubObject*>> LodSubObjects;  // per level, not owning

    // Appends the sub-object (owned from now on) to its level and gives it
    // its material: "shadowvolume" makes it invisible and leaves it without.
    void AddSubObject(std::unique_ptr<TGraphicSubObject> subObject);

    // CurrentLod for the frame, seen from the engine's camera.
    void SelectLod();
    void SelectLod(const TCamera* camera);
    // The level for a camera at distance from the centre: 0 when
    // lodQuality is 0 or the camera is inside the sphere, else the more
    // detailed the larger the sphere looks.
    static int32_t ChooseLod(float distance, float radius, float lodFactor, float cameraLodFactor, float lodQuality,
                             int32_t lodCount);
    int32_t GetLodSubObjectCount() const;
    TGraphicSubObject* GetLodSubObject(int32_t i) const;

    // TQuadtreeObject
    TVec3 GetWorldCentre() const override { return WorldCentre; }
    float GetRadius() const override { return Radius; }
    bool IsVisibleInFrustum(const TFrustum& frustum) const override;

    // nullptr without a node.
    const TMat4* GetNodeMatrix() const;
    TVec3 GetCenter() const { return WorldCentre; }

    // WorldCentre follows the node and the object moves in the quadtree.
    void TransformChanged() override;
};

class TGraphicObjectAbstract : public TSceneObject {
public:
    // The model file through the mesh manager (no copy), then Build.
    TGraphicObjectAbstract(TSceneNode* node, bool loadTextures, const std::string& fileName);
    // Build with the given mesh.
    TGraphicObjectAbstract(TSceneNode* node, bool loadTextures, TRenderableMeshRef mesh);
    // Frees the graphic objects, then the child nodes (detached first), then
    // lets the mesh go.
    ~TGraphicObjectAbstract() override;

    // Both attach the new object to the node, which owns it from then on
    // (while it owns its attached objects).
    static TGraphicObjectAbstract* CreateFromMesh(TSceneNode* node, bool loadTextures, IRenderableMesh* mesh);
    // Shares the source's mesh.
    static TGraphicObjectAbstract* CreateCopy(TSceneNode* node, bool loadTextures,
                                              const TGraphicObjectAbstract& source);

    // Every sub-object of every graphic object, all levels, in creation
    // order: start with nullptr; false at the end. One iteration at a time.
    bool NextSubObject(TGraphicSubObject*& subObject);
    // The texture on the unit of every sub-object, outside the water-clip
    // ones, whose sub-mesh name ends with the first occurrence of name.
    void SetSubMeshTexture(const std::string& name, ITexture* texture, int32_t unit);
    // The same with the texture manager's FindOrLoadTexture(fileName).
    void SetSubMeshTextureFile(const std::string& name, const std::string& fileName, int32_t unit);
    void SetVisible(bool visible);

    int32_t GetGraphicObjectCount() const { return static_cast<int32_t>(GraphicObjects.size()); }
    TGraphicObject* GetGraphicObject(int32_t i) const { return GraphicObjects[static_cast<size_t>(i)].get(); }
    int32_t GetChildNodeCount() const { return static_cast<int32_t>(ChildNodes.size()); }
    TSceneNode* GetChildNode(int32_t i) const { return ChildNodes[static_cast<size_t>(i)].get(); }
    IRenderableMesh* GetMesh() const { return Mesh.Get(); }

private:
    void Build(TSceneNode* node, bool loadTextures);
    void LoadObject(TSceneNode* node, const std::string& fileName, bool loadTextures, TObjectLoadState& state);
    TSceneNode* FindChildNode(const std::string& name) const;
    bool NextSubObjectFiltered(TGraphicSubObject*& subObject, uint8_t required, uint8_t excluded);
    void FreeParts() noexcept;

    int32_t IteratorObject = 0;
    int32_t IteratorSubObject = 0;
    std::vector<std::unique_ptr<TGraphicObject>> GraphicObjects;
    std::vector<std::unique_ptr<TSceneNode>> ChildNodes;  // one per model node, in model order
    TRenderableMeshRef Mesh;
};
