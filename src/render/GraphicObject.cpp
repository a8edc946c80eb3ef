#include "render/GraphicObject.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/QuadtreeScene.h"
#include "core/SceneNode.h"
#include "render/Camera.h"
#include "render/GraphicObjectLoaders.h"
#include "render/Material.h"
#include "render/MaterialLibrary.h"
#include "render/MeshManager.h"
#include "render/RenderHost.h"
#include "render/TextureManager.h"

#include <algorithm>
#include <filesystem>

float LodQuality = 1.0f;

namespace {

// The meshes whose Build is running, outermost first: a model that is
// already being built may not be referenced again below itself.
std::vector<const IRenderableMesh*> ModelsInProgress;

// Takes back what one reference added to the list; after a dependency loop
// the list is already empty.
class TModelInProgress {
public:
    explicit TModelInProgress(const IRenderableMesh* mesh) : Size(ModelsInProgress.size())
    {
        ModelsInProgress.push_back(mesh);
    }
    ~TModelInProgress()
    {
        if (ModelsInProgress.size() > Size) ModelsInProgress.resize(Size);
    }
    TModelInProgress(const TModelInProgress&) = delete;
    TModelInProgress& operator=(const TModelInProgress&) = delete;

private:
    size_t Size;
};

bool IsZero(const float (&v)[3]) { return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f; }

TVec3 ToVec3(const float (&v)[3]) { return TVec3{v[0], v[1], v[2]}; }

TVec3 Midpoint(const float (&mins)[3], const float (&maxs)[3])
{
    return TVec3{(mins[0] + maxs[0]) * 0.5f, (mins[1] + maxs[1]) * 0.5f, (mins[2] + maxs[2]) * 0.5f};
}

TTextureManager& Textures()
{
    TTextureManager* textures = RenderHost != nullptr ? RenderHost->GetTextureManager() : nullptr;
    ENGINE_ASSERT(textures != nullptr, "GraphicObjects: no texture manager");
    return *textures;
}

TQuadtreeScene* EngineQuadtree() { return RenderHost != nullptr ? RenderHost->GetQuadtree() : nullptr; }

const char* const ShadowVolumeMaterial = "shadowvolume";

}  // namespace

// TGraphicSubObject -------------------------------------------------------------------

TGraphicSubObject::TGraphicSubObject(TGraphicObject* owner) : Flags(TMaterial::Reflective), GraphicObject(owner) {}

ITexture* TGraphicSubObject::GetTexture(int32_t unit) const
{
    if (unit < 0 || unit >= TextureCount) return nullptr;
    return Textures[static_cast<size_t>(unit)].Get();
}

void TGraphicSubObject::SetTexture(int32_t unit, ITexture* texture)
{
    ENGINE_ASSERT(unit >= 0, "TGraphicSubObject.SetTexture: negative unit");
    if (unit >= TextureCount) {
        TextureCount = unit + 1;
        Textures.resize(static_cast<size_t>(TextureCount));
    }
    Textures[static_cast<size_t>(unit)] = TTextureRef(texture);
    while (TextureCount > 0 && !Textures[static_cast<size_t>(TextureCount) - 1]) --TextureCount;
    Textures.resize(static_cast<size_t>(TextureCount));
}

void TGraphicSubObject::SetMaterial(TMaterial* material)
{
    Material = material;
    Flags = material != nullptr ? material->Flags : TMaterial::Reflective;
}

// TGraphicObject ----------------------------------------------------------------------

TGraphicObject::TGraphicObject(TSceneNode* node, bool loadTextures, const std::string& nodeName, IRenderableMesh* mesh)
    : TSceneObject(node), Mesh(mesh)
{
    Visible = true;
    ENGINE_ASSERT(Mesh, "TGraphicObject.Create: no mesh");
    const TModelInfo& model = *Mesh->GetModelInfo();
    LodCount = model.LodCount;
    ENGINE_ASSERT(LodCount >= 1, "TGraphicObject.Create: a model needs at least one level of detail");
    LodSubObjects.resize(static_cast<size_t>(LodCount));

    if (nodeName.empty()) {
        LocalCentre = Midpoint(model.TopNode.Mins, model.TopNode.Maxs);
        Radius = model.TopNode.SphereRadius;
        LodFactor = model.TopNode.LodFactor;
    } else {
        for (const TMeshNodeInfo& info : model.Nodes) {
            if (info.Name != nodeName) continue;
            LocalCentre = Midpoint(info.Mins, info.Maxs);
            Radius = info.SphereRadius;
            LodFactor = info.LodFactor;
        }
    }

    for (int32_t i = 0; i < Mesh->GetSubMeshCount(); ++i) {
        TRenderableSubMesh* subMesh = Mesh->GetSubMesh(i);
        const TSubModelInfo& info = *subMesh->GetSubModelInfo();
        if (info.NodeName != nodeName) continue;
        auto subObject = std::make_unique<TGraphicSubObject>(this);
        subObject->SubMesh = subMesh;
        TGraphicSubObject& added = *subObject;
        AddSubObject(std::move(subObject));
        if (!loadTextures) continue;
        for (int32_t j = 0; j < info.TextureCount; ++j) {
            const std::string& file = info.GetTextureFilename(j);
            if (!file.empty()) added.SetTexture(j, Textures().FindOrLoadTexture(file).Get());
        }
    }
}

TGraphicObject::~TGraphicObject()
{
    if (GetQuadtreeCell() != nullptr)
        if (TQuadtreeScene* quadtree = EngineQuadtree()) quadtree->RemoveObject(this);
    SubObjects.clear();
}

void TGraphicObject::AddSubObject(std::unique_ptr<TGraphicSubObject> subObject)
{
    const TSubModelInfo& info = *subObject->SubMesh->GetSubModelInfo();
    ENGINE_ASSERT(info.Lod >= 0 && info.Lod < LodCount,
                  "TGraphicObject.AddSubObject: level of detail " + IntToStr(info.Lod) + " beyond the model's");
    if (info.MaterialName == ShadowVolumeMaterial) {
        subObject->Visible = false;
    } else if (!info.MaterialName.empty()) {
        ENGINE_ASSERT(MaterialLibrary != nullptr, "TGraphicObject.AddSubObject: no material library");
        subObject->SetMaterial(MaterialLibrary->GetMaterial(info.MaterialName));
    }
    LodSubObjects[static_cast<size_t>(info.Lod)].push_back(subObject.get());
    SubObjects.push_back(std::move(subObject));
}

int32_t TGraphicObject::ChooseLod(float distance, float radius, float lodFactor, float cameraLodFactor,
                                  float lodQuality, int32_t lodCount)
{
    if (lodQuality == 0.0f) return 0;
    const float k = (distance - radius) * cameraLodFactor;
    if (!(k > 0.0f)) return 0;
    const float t = ClampSingle(radius * lodFactor * lodQuality / k, 0.0f, 1.0f);
    return RoundToInt(static_cast<float>(lodCount - 1) * (1.0f - t));
}

void TGraphicObject::SelectLod() { SelectLod(RenderHost != nullptr ? RenderHost->GetCamera() : nullptr); }

void TGraphicObject::SelectLod(const TCamera* camera)
{
    if (camera == nullptr) {
        CurrentLod = 0;
        return;
    }
    const float distance = Vec3Distance(camera->GetWorldPosition(), WorldCentre);
    CurrentLod = ChooseLod(distance, Radius, LodFactor, camera->LodFactor, LodQuality, LodCount);
}

int32_t TGraphicObject::GetLodSubObjectCount() const
{
    return static_cast<int32_t>(LodSubObjects[static_cast<size_t>(CurrentLod)].size());
}

TGraphicSubObject* TGraphicObject::GetLodSubObject(int32_t i) const
{
    return LodSubObjects[static_cast<size_t>(CurrentLod)][static_cast<size_t>(i)];
}

bool TGraphicObject::IsVisibleInFrustum(const TFrustum& frustum) const
{
    return Visible && frustum.IsSphereVisible(WorldCentre, Radius);
}

const TMat4* TGraphicObject::GetNodeMatrix() const
{
    return GetNode() != nullptr ? &GetNode()->WorldMatrix() : nullptr;
}

void TGraphicObject::TransformChanged()
{
    TSceneObject::TransformChanged();
    if (!Mesh || GetNode() == nullptr) return;
    const TMat4& world = GetNode()->WorldMatrix();
    TVec3 rotated;
    Vec3TransformByMat4(LocalCentre, world, rotated);
    Vec3Add(rotated, GetNode()->GetWorldPosition(), WorldCentre);
    if (TQuadtreeScene* quadtree = EngineQuadtree()) quadtree->PlaceObject(this);
}

// TGraphicObjectAbstract --------------------------------------------------------------

TGraphicObjectAbstract::TGraphicObjectAbstract(TSceneNode* node, bool loadTextures, const std::string& fileName)
    : TSceneObject(node)
{
    ENGINE_ASSERT(MeshManager != nullptr, "TGraphicObjectAbstract.Create: no mesh manager");
    Mesh = MeshManager->GetMesh(fileName, false);
    try {
        Build(node, loadTextures);
    } catch (...) {
        FreeParts();
        throw;
    }
}

TGraphicObjectAbstract::TGraphicObjectAbstract(TSceneNode* node, bool loadTextures, TRenderableMeshRef mesh)
    : TSceneObject(node), Mesh(std::move(mesh))
{
    try {
        Build(node, loadTextures);
    } catch (...) {
        FreeParts();
        throw;
    }
}

TGraphicObjectAbstract::~TGraphicObjectAbstract() { FreeParts(); }

TGraphicObjectAbstract* TGraphicObjectAbstract::CreateFromMesh(TSceneNode* node, bool loadTextures,
                                                               IRenderableMesh* mesh)
{
    return new TGraphicObjectAbstract(node, loadTextures, TRenderableMeshRef(mesh));
}

TGraphicObjectAbstract* TGraphicObjectAbstract::CreateCopy(TSceneNode* node, bool loadTextures,
                                                           const TGraphicObjectAbstract& source)
{
    return CreateFromMesh(node, loadTextures, source.Mesh.Get());
}

void TGraphicObjectAbstract::FreeParts() noexcept
{
    // The child nodes own what is attached to them, so the graphic objects
    // on them go first; detaching every child first keeps one child from
    // freeing another that was parented to it.
    GraphicObjects.clear();
    for (const std::unique_ptr<TSceneNode>& child : ChildNodes) child->SetParent(nullptr);
    ChildNodes.clear();
    Mesh.Reset();
}

void TGraphicObjectAbstract::Build(TSceneNode* node, bool loadTextures)
{
    ENGINE_ASSERT(node != nullptr, "TGraphicObjectAbstract.Build: no node");
    ENGINE_ASSERT(Mesh, "TGraphicObjectAbstract.Build: no mesh");
    const TModelInfo& model = *Mesh->GetModelInfo();

    for (const auto& [name, value] : model.TopNode.Parameters) node->SetParameter(TVariant(name), TVariant(value));

    TObjectLoadState state;
    for (const std::string& file : model.TopNode.ObjectFiles) LoadObject(node, file, loadTextures, state);

    if (!IsZero(model.TopNode.Mins) && !IsZero(model.TopNode.Maxs))
        GraphicObjects.push_back(std::make_unique<TGraphicObject>(node, loadTextures, std::string(), Mesh.Get()));

    ChildNodes.reserve(model.Nodes.size());
    for (const TMeshNodeInfo& info : model.Nodes) {
        ChildNodes.push_back(std::make_unique<TSceneNode>(node, info.Name));
        for (const std::string& file : info.ObjectFiles) LoadObject(ChildNodes.back().get(), file, loadTextures, state);
    }

    for (size_t i = 0; i < model.Nodes.size(); ++i) {
        const TMeshNodeInfo& info = model.Nodes[i];
        TSceneNode* child = ChildNodes[i].get();
        if (!info.ParentName.empty()) child->SetParent(FindChildNode(info.ParentName));
        child->Translate(ToVec3(info.Translation));
        if (!IsZero(info.RotationAxis)) child->RotateAboutAxis(ToVec3(info.RotationAxis), info.RotationAngle);
        if (!IsZero(info.Mins) && !IsZero(info.Maxs))
            GraphicObjects.push_back(std::make_unique<TGraphicObject>(child, loadTextures, info.Name, Mesh.Get()));
    }
}

void TGraphicObjectAbstract::LoadObject(TSceneNode* node, const std::string& fileName, bool loadTextures,
                                        TObjectLoadState& state)
{
    if (fileName.empty()) return;
    const std::string extension = LowerCase(std::filesystem::path(LowerCase(fileName)).extension().string());
    if (extension == ".am" || extension == ".ent") {
        if (std::find(ModelsInProgress.begin(), ModelsInProgress.end(), Mesh.Get()) != ModelsInProgress.end()) {
            ModelsInProgress.clear();
            throw EEngineError("TGraphicObjectAbstract.Build: dependency loop Filename=" + fileName);
        }
        const TModelInProgress inProgress(Mesh.Get());
        new TGraphicObjectAbstract(node, loadTextures, fileName);  // the node owns it
        return;
    }
    if (TGraphicObjectLoader loader = FindGraphicObjectLoader(extension)) {
        loader(node, fileName, state);
        return;
    }
    throw EEngineError(Format("TGraphicObjectAbstract.Build LoadObject: Unsupported object type \"%s\" (%s)",
                              extension.c_str(), fileName.c_str()));
}

TSceneNode* TGraphicObjectAbstract::FindChildNode(const std::string& name) const
{
    for (const std::unique_ptr<TSceneNode>& child : ChildNodes)
        if (child->GetName() == name) return child.get();
    return nullptr;
}

bool TGraphicObjectAbstract::NextSubObject(TGraphicSubObject*& subObject)
{
    return NextSubObjectFiltered(subObject, 0, 0);
}

bool TGraphicObjectAbstract::NextSubObjectFiltered(TGraphicSubObject*& subObject, uint8_t required, uint8_t excluded)
{
    if (subObject == nullptr) {
        IteratorObject = 0;
        IteratorSubObject = 0;
    }
    for (;;) {
        while (IteratorObject < GetGraphicObjectCount() &&
               IteratorSubObject >=
                   static_cast<int32_t>(GraphicObjects[static_cast<size_t>(IteratorObject)]->SubObjects.size())) {
            ++IteratorObject;
            IteratorSubObject = 0;
        }
        if (IteratorObject >= GetGraphicObjectCount()) {
            IteratorObject = 0;
            IteratorSubObject = 0;
            subObject = nullptr;
            return false;
        }
        subObject = GraphicObjects[static_cast<size_t>(IteratorObject)]
                        ->SubObjects[static_cast<size_t>(IteratorSubObject)]
                        .get();
        ++IteratorSubObject;
        if ((subObject->Flags & required) == required && (subObject->Flags & excluded) == 0) return true;
    }
}

void TGraphicObjectAbstract::SetSubMeshTexture(const std::string& name, ITexture* texture, int32_t unit)
{
    TGraphicSubObject* subObject = nullptr;
    while (NextSubObjectFiltered(subObject, 0, TMaterial::WaterClip)) {
        const std::string& subMeshName = subObject->SubMesh->GetName();
        const size_t position = subMeshName.find(name);
        if (position != std::string::npos && position + name.size() == subMeshName.size())
            subObject->SetTexture(unit, texture);
    }
}

void TGraphicObjectAbstract::SetSubMeshTextureFile(const std::string& name, const std::string& fileName, int32_t unit)
{
    const TTextureRef texture = Textures().FindOrLoadTexture(fileName);
    SetSubMeshTexture(name, texture.Get(), unit);
}

void TGraphicObjectAbstract::SetVisible(bool visible)
{
    for (const std::unique_ptr<TGraphicObject>& object : GraphicObjects) object->Visible = visible;
}
