#include "render/GraphicRenderer.h"

#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/SceneNode.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/Material.h"
#include "render/MaterialLibrary.h"
#include "render/RenderHost.h"
#include "render/RenderableMesh.h"
#include "render/RendererCapabilities.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>

namespace {

// Pushed by every pass entry point.
constexpr GLbitfield PassAttributes = GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT;

void ActiveTexture(int32_t unit)
{
    if (GL.ActiveTextureARB != nullptr) GL.ActiveTextureARB(GL_TEXTURE0_ARB + static_cast<GLenum>(unit));
}

void ApplyEnvironmentLight()
{
    IRenderEnvironment* environment = RenderHost != nullptr ? RenderHost->GetRenderEnvironment() : nullptr;
    if (environment != nullptr) environment->ApplyLight(false);
}

bool HasFlags(const TGraphicSubObject& subObject, uint8_t mask) { return (subObject.Material->Flags & mask) == mask; }

// The blended key: squared distance to the centre minus the radius, in
// single precision as the queue compares it.
float DistanceKey(const TVec3& camera, const TGraphicSubObject& subObject)
{
    const TGraphicObject& object = *subObject.GraphicObject;
    return Vec3DistanceSquared(camera, object.GetCenter()) - object.GetRadius();
}

int Sign(float value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

}  // namespace

// Construction ------------------------------------------------------------------------

TGraphicRenderer::TGraphicRenderer() { ReadSettings(nullptr); }

TGraphicRenderer::TGraphicRenderer(const TIniFile& engineIni) { ReadSettings(&engineIni); }

TGraphicRenderer::~TGraphicRenderer() = default;

void TGraphicRenderer::ReadSettings(const TIniFile* engineIni)
{
    if (engineIni != nullptr) {
        SortBlendedByDistance = engineIni->ReadBool("GraphicRenderer", "SortBlendedByDistance", true);
        DisableObjectSorting = engineIni->ReadBool("GraphicRenderer", "DisableObjectSorting", false);
    }
    // The water-clip queue never sorts.
    if (DisableObjectSorting) return;
    BlendedQueue.SetCompare(SortBlendedByDistance ? DistanceOrder() : FirstTextureOrder());
    OpaqueQueue.SetCompare(FirstTextureOrder());
}

void TGraphicRenderer::InitializeCapabilities()
{
    GLMajorVersion = RendererCapabilities.GLMajorVersion;
    GLMinorVersion = RendererCapabilities.GLMinorVersion;
    MaxAnisotropy = RendererCapabilities.MaxAnisotropy;
    MaxTextureUnits = RendererCapabilities.MaxTextureUnits;
    UnitsInUse = static_cast<int32_t>(MaxTextureUnits);
    BoundTextures.assign(MaxTextureUnits, nullptr);
    EnabledUnitMask = 0xFFFFFFFFu;
}

// Filling ---------------------------------------------------------------------------------

void TGraphicRenderer::BeginFrame()
{
    const int32_t materialCount = MaterialLibrary != nullptr ? MaterialLibrary->GetCount() : 0;
    if (static_cast<int32_t>(MaterialQueues.size()) > materialCount)
        MaterialQueues.resize(static_cast<size_t>(materialCount));
    while (static_cast<int32_t>(MaterialQueues.size()) < materialCount)
        MaterialQueues.push_back(
            std::make_unique<TRenderQueue>(DisableObjectSorting ? TRenderQueueCompare{} : FirstTextureOrder()));
    ClearQueues();
    const TCamera* camera = RenderHost != nullptr ? RenderHost->GetCamera() : nullptr;
    CameraPosition = camera != nullptr ? camera->GetWorldPosition() : TVec3{};
}

void TGraphicRenderer::AddGraphicObject(TGraphicObject* object)
{
    ++QueuedObjectCount;
    object->SelectLod();
    const int32_t count = object->GetLodSubObjectCount();
    for (int32_t i = 0; i < count; ++i) AddSubObject(object->GetLodSubObject(i));
}

void TGraphicRenderer::AddSelectedObject(void* renderer, TQuadtreeObject* object)
{
    // Graphic objects are the only objects the quadtree holds.
    static_cast<TGraphicRenderer*>(renderer)->AddGraphicObject(static_cast<TGraphicObject*>(object));
}

void TGraphicRenderer::AddSubObject(TGraphicSubObject* subObject)
{
    if (!subObject->Visible || subObject->Material == nullptr) return;
    const TMaterial& material = *subObject->Material;
    if (material.Flags & TMaterial::WaterClip)
        WaterClipQueue.Add(subObject);
    else if (material.Flags & TMaterial::Blended)
        BlendedQueue.Add(subObject);
    else if (material.Index >= 0 && material.Index < static_cast<int32_t>(MaterialQueues.size()))
        MaterialQueues[static_cast<size_t>(material.Index)]->Add(subObject);
    else
        OpaqueQueue.Add(subObject);
}

int TGraphicRenderer::CompareByDistance(const void* renderer, const TGraphicSubObject& listed,
                                        const TGraphicSubObject& added)
{
    const TVec3& camera = static_cast<const TGraphicRenderer*>(renderer)->CameraPosition;
    return Sign(DistanceKey(camera, added) - DistanceKey(camera, listed));
}

int TGraphicRenderer::CompareByFirstTexture(const void*, const TGraphicSubObject& listed,
                                            const TGraphicSubObject& added)
{
    if (listed.TextureCount < 1 || added.TextureCount < 1) return added.TextureCount - listed.TextureCount;
    // Addresses give the fixed order that keeps equal textures together.
    const auto a = reinterpret_cast<uintptr_t>(listed.GetTexture(0));
    const auto b = reinterpret_cast<uintptr_t>(added.GetTexture(0));
    return b < a ? -1 : (b > a ? 1 : 0);
}

void TGraphicRenderer::ClearQueues()
{
    CurrentMaterial = nullptr;
    std::fill(BoundTextures.begin(), BoundTextures.end(), nullptr);
    CurrentMesh = nullptr;
    CurrentObject = nullptr;
    for (const std::unique_ptr<TRenderQueue>& queue : MaterialQueues) queue->Clear(false);
    WaterClipQueue.Clear(false);
    BlendedQueue.Clear(false);
    OpaqueQueue.Clear(false);
}

void TGraphicRenderer::ResetStatistics()
{
    DrawnCount = 0;
    QueuedObjectCount = 0;
    MaterialSwitches = 0;
    MeshSwitches = 0;
    TextureSwitches = 0;
    ObjectSwitches = 0;
}

void TGraphicRenderer::SetSortingDisabled(bool disabled)
{
    if (disabled == DisableObjectSorting) return;
    DisableObjectSorting = disabled;
    const TRenderQueueCompare order = disabled ? TRenderQueueCompare{} : FirstTextureOrder();
    for (const std::unique_ptr<TRenderQueue>& queue : MaterialQueues) queue->SetCompare(order);
    OpaqueQueue.SetCompare(order);
    if (!SortBlendedByDistance) BlendedQueue.SetCompare(order);
}

// State switches ------------------------------------------------------------------------

void TGraphicRenderer::SetTexture(ITexture* texture, int32_t unit)
{
    // The bound-texture table has one entry per unit of the driver: a model
    // with more textures than units draws with those it has.
    if (unit < 0 || unit > UnitsInUse || unit >= static_cast<int32_t>(BoundTextures.size())) return;
    if (unit != ActiveUnit) {
        ActiveUnit = unit;
        ActiveTexture(unit);
        if (unit < 32 && (EnabledUnitMask & (1u << unit)) != 0)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        HighestUnit = std::max(HighestUnit, unit);
    }
    ITexture*& bound = BoundTextures[static_cast<size_t>(unit)];
    if (bound != nullptr) bound->Unbind();
    bound = texture;
    if (texture != nullptr) {
        texture->Bind();
    } else {
        glBindTexture(GL_TEXTURE_2D, 0);
        if (unit > 0) {
            glDisable(GL_TEXTURE_2D);
            if (unit == HighestUnit) --HighestUnit;
        }
    }
    ++TextureSwitches;
}

void TGraphicRenderer::ResetTextureUnits()
{
    const int32_t top = std::min(HighestUnit, static_cast<int32_t>(BoundTextures.size()) - 1);
    for (int32_t unit = top; unit >= 1; --unit) {
        ActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    }
    ActiveUnit = 0;
    HighestUnit = 1;
    std::fill(BoundTextures.begin(), BoundTextures.end(), nullptr);
    ActiveTexture(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void TGraphicRenderer::SetMesh(IRenderableMesh* mesh)
{
    if (CurrentMesh != nullptr) CurrentMesh->EndRender();
    CurrentMesh = mesh;
    if (mesh == nullptr) return;
    mesh->BeginRender();
    ++MeshSwitches;
}

void TGraphicRenderer::SetObject(TGraphicObject* object)
{
    if (CurrentObject != nullptr) glPopMatrix();
    CurrentObject = object;
    if (object == nullptr) return;
    ++ObjectSwitches;
    glPushMatrix();
    if (const TMat4* matrix = object->GetNodeMatrix()) glMultMatrixf(&matrix->m[0][0]);
}

void TGraphicRenderer::SetMaterial(TMaterial* material)
{
    CurrentMaterial = material;
    ++MaterialSwitches;
}

// Draw loops ----------------------------------------------------------------------------

void TGraphicRenderer::DrawSubObject(TGraphicSubObject& subObject)
{
    const int32_t highest = HighestUnit;
    for (int32_t unit = subObject.TextureCount; unit <= highest; ++unit) SetTexture(nullptr, unit);
    const int32_t units = std::min(subObject.TextureCount, static_cast<int32_t>(BoundTextures.size()));
    for (int32_t unit = 0; unit < units; ++unit) {
        ITexture* texture = subObject.Textures[static_cast<size_t>(unit)].Get();
        if (texture != BoundTextures[static_cast<size_t>(unit)]) SetTexture(texture, unit);
    }
    TGraphicObject* object = subObject.GraphicObject;
    if (object != CurrentObject) SetObject(object);
    if (object->Mesh.Get() != CurrentMesh) SetMesh(object->Mesh.Get());
    subObject.SubMesh->Draw();
    ++DrawnCount;
}

void TGraphicRenderer::RenderQueueWithMaterials(TRenderQueue& queue, uint8_t mask, uint8_t group)
{
    int32_t passCount = 0;  // P of the current material
    int32_t remaining = 0;  // R: passes still to draw for the current run
    int32_t runStart = 0;
    int32_t begins = 0, ends = 0;
    const int32_t count = queue.GetCount();
    int32_t i = 0;
    while (i < count) {
        TGraphicSubObject& subObject = *queue.GetItem(i);
        if (subObject.Material != CurrentMaterial) {
            if (remaining > 0) {
                CurrentMaterial->EndPass(static_cast<uint8_t>(passCount - remaining));
                ++ends;
                --remaining;
            }
            if (remaining == 0) {
                SetMaterial(subObject.Material);
                passCount = CurrentMaterial->GetPassCount();
                ENGINE_ASSERT(passCount >= 1, "TGraphicRenderer.RenderQueueWithMaterials: material without passes");
                remaining = passCount;
                runStart = i;
            }
            CurrentMaterial->BeginPass(static_cast<uint8_t>(passCount - remaining));
            ++begins;
            if (runStart != i) {
                i = runStart;  // the run again with the next pass
                continue;
            }
        }
        if (HasFlags(subObject, mask) && subObject.RenderGroup == group) DrawSubObject(subObject);
        ++i;
        if (i == count) {
            if (remaining > 0) {
                CurrentMaterial->EndPass(static_cast<uint8_t>(passCount - remaining));
                ++ends;
                --remaining;
            }
            if (remaining > 0) {
                CurrentMaterial->BeginPass(static_cast<uint8_t>(passCount - remaining));
                ++begins;
                i = runStart;
            }
        }
    }
    ENGINE_ASSERT(begins == ends, "TGraphicRenderer.RenderQueueWithMaterials: unbalanced BeginPass/EndPass");
    SetMaterial(nullptr);
    SetMesh(nullptr);
    SetObject(nullptr);
    ResetTextureUnits();
}

void TGraphicRenderer::RenderQueuePlain(TRenderQueue& queue, uint8_t mask)
{
    for (int32_t i = 0; i < queue.GetCount(); ++i) {
        TGraphicSubObject& subObject = *queue.GetItem(i);
        if (HasFlags(subObject, mask)) DrawSubObject(subObject);
    }
    SetMesh(nullptr);
    SetObject(nullptr);
    ResetTextureUnits();
}

void TGraphicRenderer::RenderMaterialQueues(bool withoutMaterials, uint8_t mask)
{
    for (const std::unique_ptr<TRenderQueue>& queue : MaterialQueues) {
        if (queue->GetCount() == 0) continue;
        TMaterial* material = nullptr;
        if (!withoutMaterials) {
            material = queue->GetItem(0)->Material;
            ++MaterialSwitches;
        }
        const int32_t passCount = material != nullptr ? material->GetPassCount() : 1;
        for (int32_t pass = 0; pass < passCount; ++pass) {
            if (material != nullptr) material->BeginPass(static_cast<uint8_t>(pass));
            for (int32_t i = 0; i < queue->GetCount(); ++i) {
                TGraphicSubObject& subObject = *queue->GetItem(i);
                if (HasFlags(subObject, mask)) DrawSubObject(subObject);
            }
            if (material != nullptr) material->EndPass(static_cast<uint8_t>(pass));
        }
    }
    SetMesh(nullptr);
    SetObject(nullptr);
    ResetTextureUnits();
}

// Passes --------------------------------------------------------------------------------

void TGraphicRenderer::RenderOpaque()
{
    glPushAttrib(PassAttributes);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    ApplyEnvironmentLight();
    RenderMaterialQueues(false, 0);
    if (OpaqueQueue.GetCount() > 0) RenderQueueWithMaterials(OpaqueQueue, 0, 0);
    glPopAttrib();
}

void TGraphicRenderer::RenderBlendedGroup(uint8_t group)
{
    if (BlendedQueue.GetCount() == 0) return;
    glPushAttrib(PassAttributes);
    glEnable(GL_LIGHTING);
    ApplyEnvironmentLight();
    glEnable(GL_BLEND);
    RenderQueueWithMaterials(BlendedQueue, 0, group);
    glPopAttrib();
}

void TGraphicRenderer::RenderBlended() { RenderBlendedGroup(0); }

void TGraphicRenderer::RenderBlendedLate() { RenderBlendedGroup(1); }

void TGraphicRenderer::RenderAll(uint8_t mask)
{
    glPushAttrib(PassAttributes);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    RenderMaterialQueues(false, mask);
    if (OpaqueQueue.GetCount() > 0) RenderQueueWithMaterials(OpaqueQueue, mask, 0);
    if (BlendedQueue.GetCount() > 0) {
        glEnable(GL_BLEND);
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, 0);
        RenderQueueWithMaterials(BlendedQueue, mask, 0);
    }
    glPopAttrib();
}

void TGraphicRenderer::RenderGeometryPasses(IGeometryPassProvider* provider, int32_t units, uint8_t mask)
{
    mask = static_cast<uint8_t>(mask & ~TMaterial::Blended);
    glPushAttrib(PassAttributes);
    UnitsInUse = units;
    uint8_t pass = 0;
    for (;;) {
        if (provider != nullptr) provider->BeginPass(pass);
        RenderMaterialQueues(true, mask);
        if (OpaqueQueue.GetCount() > 0) RenderQueuePlain(OpaqueQueue, mask);
        if (BlendedQueue.GetCount() > 0) {
            glEnable(GL_BLEND);
            glEnable(GL_ALPHA_TEST);
            RenderQueuePlain(BlendedQueue, mask);
        }
        if (provider == nullptr) break;
        provider->EndPass(pass);
        ++pass;
        if (pass == provider->GetPassCount()) break;
    }
    UnitsInUse = static_cast<int32_t>(MaxTextureUnits);
    glPopAttrib();
}

void TGraphicRenderer::RenderVisibleObjects(const TFrustum& frustum, int32_t units, float lodQuality, uint8_t mask)
{
    const float savedLodQuality = LodQuality;
    const bool savedSortingDisabled = DisableObjectSorting;
    LodQuality = lodQuality;
    if (units <= 0) SetSortingDisabled(true);
    UnitsInUse = units;
    BeginFrame();
    TQuadtreeScene* quadtree = RenderHost != nullptr ? RenderHost->GetQuadtree() : nullptr;
    if (quadtree != nullptr) quadtree->SelectObjects(frustum, AddSelectedObject, this);
    RenderAll(mask);
    LodQuality = savedLodQuality;
    UnitsInUse = static_cast<int32_t>(MaxTextureUnits);
    if (units <= 0) SetSortingDisabled(savedSortingDisabled);
}

void TGraphicRenderer::RenderWaterClipQueue()
{
    DrawnCount += WaterClipQueue.GetCount();
    for (int32_t i = 0; i < WaterClipQueue.GetCount(); ++i) {
        TGraphicSubObject& subObject = *WaterClipQueue.GetItem(i);
        TGraphicObject* object = subObject.GraphicObject;
        if (object != CurrentObject) SetObject(object);
        if (object->Mesh.Get() != CurrentMesh) SetMesh(object->Mesh.Get());
        subObject.SubMesh->Draw();
    }
    SetObject(nullptr);
    SetMesh(nullptr);
}
