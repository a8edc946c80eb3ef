// The renderer: turns the graphic sub-objects selected for a frame into GL
// draw calls.
//
// Every frame BeginFrame empties the queues, the quadtree selection (or the
// water reflection, the model viewer, the lightmapper) fills them through
// AddGraphicObject and AddSubObject, and the engine's passes draw them:
// RenderOpaque, the water pass's RenderWaterClipQueue, RenderBlended and
// RenderBlendedLate. Sub-objects go to one of three fixed queues (water
// clip, blended, opaque) or to the queue of their material; the queues stay
// sorted while they fill (by first texture, blended ones far to near), and
// the draw loops cache texture per unit, mesh, object matrix and material
// so that state changes only where it must.
//
// The camera, the quadtree of the scene and the environment's light come
// through RenderHost at each frame. The engine owns the one renderer
// (TEngine::Renderer). The renderer owns its queues; the sub-objects,
// materials, meshes and textures it holds are borrowed for the frame, and
// every draw loop lets them go when it ends, so nothing of a frame is kept
// into the next. Queues keep their memory across frames. Main thread only,
// with the GL context current for the passes.
#pragma once

#include "core/VectorMath.h"
#include "render/RenderQueue.h"

#include <cstdint>
#include <memory>
#include <vector>

class IRenderableMesh;
class ITexture;
class TFrustum;
class TGraphicObject;
class TGraphicSubObject;
class TIniFile;
class TMaterial;
class TQuadtreeObject;

// What RenderGeometryPasses draws the geometry for: the three pass
// operations of a material (the environment's water and lightmap passes).
class IGeometryPassProvider {
public:
    virtual uint8_t GetPassCount() const = 0;
    virtual void BeginPass(uint8_t pass) = 0;
    virtual void EndPass(uint8_t pass) = 0;

protected:
    ~IGeometryPassProvider() = default;
};

class TGraphicRenderer {
public:
    // [GraphicRenderer] SortBlendedByDistance and DisableObjectSorting of the
    // engine's Engine.ini, or their defaults.
    TGraphicRenderer();
    explicit TGraphicRenderer(const TIniFile& engineIni);
    ~TGraphicRenderer();
    TGraphicRenderer(const TGraphicRenderer&) = delete;
    TGraphicRenderer& operator=(const TGraphicRenderer&) = delete;

    // Once, after the capability check of the driver has run
    // (InitializeRendererCapabilities): its results and the texture-unit
    // table.
    void InitializeCapabilities();

    // One queue per material of the library, all queues emptied, the camera
    // position taken.
    void BeginFrame();
    // Lets the object choose its level of detail, then queues its
    // sub-objects of that level.
    void AddGraphicObject(TGraphicObject* object);
    // Ignores invisible sub-objects and those without a material.
    void AddSubObject(TGraphicSubObject* subObject);
    // The quadtree selection's callback: data is the renderer.
    static void AddSelectedObject(void* renderer, TQuadtreeObject* object);

    // The engine's frame passes.
    void RenderOpaque();
    void RenderBlended();
    void RenderBlendedLate();
    // Per-material, opaque and blended queues with their materials, only
    // sub-objects whose material has every flag of mask.
    void RenderAll(uint8_t mask);
    // The opaque and blended geometry again without materials, once per pass
    // of the provider (once without one), on units below units.
    void RenderGeometryPasses(IGeometryPassProvider* provider, int32_t units, uint8_t mask);
    // A whole selection with the frustum and RenderAll, for another view.
    void RenderVisibleObjects(const TFrustum& frustum, int32_t units, float lodQuality, uint8_t mask);
    // Geometry only, in insertion order.
    void RenderWaterClipQueue();

    // Empties every queue and forgets the cached state.
    void ClearQueues();
    void ResetStatistics();
    void SetSortingDisabled(bool disabled);

    // State switches of the draw loops. A unit above UnitsInUse, or at or
    // beyond the driver's number of units, is ignored.
    void SetTexture(ITexture* texture, int32_t unit);
    void ResetTextureUnits();
    void SetMesh(IRenderableMesh* mesh);
    void SetObject(TGraphicObject* object);
    void SetMaterial(TMaterial* material);
    // Textures, object and mesh as the sub-object needs them, then its draw.
    void DrawSubObject(TGraphicSubObject& subObject);

    // The queue orders; context is the renderer.
    static int CompareByDistance(const void* renderer, const TGraphicSubObject& listed, const TGraphicSubObject& added);
    static int CompareByFirstTexture(const void* renderer, const TGraphicSubObject& listed,
                                     const TGraphicSubObject& added);

    int32_t GetMaterialQueueCount() const { return static_cast<int32_t>(MaterialQueues.size()); }
    TRenderQueue& GetMaterialQueue(int32_t i) { return *MaterialQueues[static_cast<size_t>(i)]; }
    TRenderQueue& GetWaterClipQueue() { return WaterClipQueue; }
    TRenderQueue& GetBlendedQueue() { return BlendedQueue; }
    TRenderQueue& GetOpaqueQueue() { return OpaqueQueue; }
    TMaterial* GetCurrentMaterial() const { return CurrentMaterial; }
    IRenderableMesh* GetCurrentMesh() const { return CurrentMesh; }
    TGraphicObject* GetCurrentObject() const { return CurrentObject; }
    ITexture* GetBoundTexture(int32_t unit) const { return BoundTextures[static_cast<size_t>(unit)]; }
    bool GetSortBlendedByDistance() const { return SortBlendedByDistance; }
    bool GetDisableObjectSorting() const { return DisableObjectSorting; }

    uint32_t EnabledUnitMask = 0;  // GL_TEXTURE_2D is on whenever such a unit is made active
    TVec3 CameraPosition;          // the camera's world position for the frame, zero without one
    int32_t HighestUnit = 0;
    int32_t UnitsInUse = 0;
    int32_t ActiveUnit = 0;
    int32_t MaxAnisotropy = 0;
    uint32_t MaxTextureUnits = 0;
    int32_t GLMajorVersion = 0;
    int32_t GLMinorVersion = 0;

    // Statistics since ResetStatistics.
    int32_t DrawnCount = 0;         // sub-object draws
    int32_t QueuedObjectCount = 0;  // graphic objects handed to AddGraphicObject
    int32_t MaterialSwitches = 0;
    int32_t MeshSwitches = 0;
    int32_t TextureSwitches = 0;
    int32_t ObjectSwitches = 0;

private:
    void ReadSettings(const TIniFile* engineIni);
    TRenderQueueCompare FirstTextureOrder() const { return {CompareByFirstTexture, this}; }
    TRenderQueueCompare DistanceOrder() const { return {CompareByDistance, this}; }
    void RenderQueueWithMaterials(TRenderQueue& queue, uint8_t mask, uint8_t group);
    void RenderQueuePlain(TRenderQueue& queue, uint8_t mask);
    void RenderMaterialQueues(bool withoutMaterials, uint8_t mask);
    void RenderBlendedGroup(uint8_t group);

    std::vector<std::unique_ptr<TRenderQueue>> MaterialQueues;  // index = material's library index
    TRenderQueue WaterClipQueue;
    TRenderQueue BlendedQueue;
    TRenderQueue OpaqueQueue;
    TMaterial* CurrentMaterial = nullptr;
    std::vector<ITexture*> BoundTextures;  // one per texture unit, borrowed within a draw loop
    IRenderableMesh* CurrentMesh = nullptr;
    TGraphicObject* CurrentObject = nullptr;
    bool SortBlendedByDistance = true;
    bool DisableObjectSorting = false;
};
