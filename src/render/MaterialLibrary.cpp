#include "render/MaterialLibrary.h"

#include "core/EngineError.h"
#include "platform/GLExtensions.h"
#include "render/Material.h"
#include "render/MaterialLibraryFormat.h"

#include <algorithm>
#include <memory>

TMaterialLibrary* MaterialLibrary = nullptr;

TMaterialLibrary::TMaterialLibrary()
{
    ENGINE_ASSERT(MaterialLibrary == nullptr, "TMaterialLibrary: a material library exists already");
    MaterialLibrary = this;
}

TMaterialLibrary::~TMaterialLibrary()
{
    Clear();
    if (MaterialLibrary == this) MaterialLibrary = nullptr;
}

void TMaterialLibrary::Load(const std::string& fileName, const std::string& materialPath)
{
    Clear();
    const std::unique_ptr<TXmlDocument> document = LoadMaterialLibrary(fileName);
    const TXMLMaterialLibraryType root = GetMaterialLibrary(*document);
    for (const TXMLNoLightType& element : root.NoLights()) Add(std::make_unique<TNoLight>(element));
    for (const TXMLStdMatType& element : root.StdMats()) Add(std::make_unique<TStdMat>(element));
    for (const TXMLDummyType& element : root.Dummies()) Add(std::make_unique<TMaterial>(element));
    for (const TXMLShaderMatType& element : root.ShaderMats()) {
        if (GLExt.ARB_shader_objects)
            Add(std::make_unique<TShaderMat>(element, *this, materialPath));
        else
            // The alternative stands in under the shader material's name.
            AddPosition(GetMaterial(element.Alternative()), element.Name());
    }
}

void TMaterialLibrary::Clear()
{
    Materials.clear();
    std::vector<std::unique_ptr<TMaterial>> materials;
    materials.swap(Owned);
    // Already out of the list: their destructors must not look for them.
    for (const std::unique_ptr<TMaterial>& material : materials) material->Index = -1;
}

void TMaterialLibrary::AddOwned(std::unique_ptr<TMaterial> material, const std::string& name)
{
    ENGINE_ASSERT(material != nullptr, "TMaterialLibrary.Add: no material");
    TMaterial* added = material.get();
    ENGINE_ASSERT(std::find(Materials.begin(), Materials.end(), added) == Materials.end(),
                  "TMaterialLibrary.Add: material held already");
    Owned.push_back(std::move(material));
    AddPosition(added, name);
}

void TMaterialLibrary::AddPosition(TMaterial* held, const std::string& name)
{
    ENGINE_ASSERT(std::any_of(Owned.begin(), Owned.end(),
                              [held](const std::unique_ptr<TMaterial>& owned) { return owned.get() == held; }),
                  "TMaterialLibrary.AddPosition: material not in the library");
    Materials.push_back(held);
    held->Index = static_cast<int32_t>(Materials.size()) - 1;
    if (!name.empty()) held->Name = name;
}

std::unique_ptr<TMaterial> TMaterialLibrary::Remove(TMaterial* material) noexcept
{
    Materials.erase(std::remove(Materials.begin(), Materials.end(), material), Materials.end());
    material->Index = -1;
    // A material at two positions keeps the later one as its Index.
    for (size_t i = 0; i < Materials.size(); ++i) Materials[i]->Index = static_cast<int32_t>(i);
    const auto owned = std::find_if(Owned.begin(), Owned.end(),
                                    [material](const std::unique_ptr<TMaterial>& m) { return m.get() == material; });
    if (owned == Owned.end()) return nullptr;
    std::unique_ptr<TMaterial> handedBack = std::move(*owned);
    Owned.erase(owned);
    return handedBack;
}

TMaterial* TMaterialLibrary::FindMaterial(const std::string& name) const
{
    for (TMaterial* material : Materials)
        if (material->Name == name) return material;
    return nullptr;
}

bool TMaterialLibrary::Exists(const std::string& name) const { return FindMaterial(name) != nullptr; }

TMaterial* TMaterialLibrary::GetMaterial(const std::string& name) const
{
    TMaterial* material = FindMaterial(name);
    if (material == nullptr)
        throw EEngineError(Format("TMaterialLibrary.GetMaterial: material %s not found", name.c_str()));
    return material;
}
