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
    for (const TXMLNoLightType& element : root.NoLights()) Add(std::make_unique<TNoLight>(element).release());
    for (const TXMLStdMatType& element : root.StdMats()) Add(std::make_unique<TStdMat>(element).release());
    for (const TXMLDummyType& element : root.Dummies()) Add(std::make_unique<TMaterial>(element).release());
    for (const TXMLShaderMatType& element : root.ShaderMats()) {
        if (GLExt.ARB_shader_objects)
            Add(std::make_unique<TShaderMat>(element, *this, materialPath).release());
        else
            // The alternative stands in under the shader material's name.
            Add(GetMaterial(element.Alternative()), element.Name());
    }
}

void TMaterialLibrary::Clear()
{
    std::vector<TMaterial*> materials;
    materials.swap(Materials);
    std::sort(materials.begin(), materials.end());
    materials.erase(std::unique(materials.begin(), materials.end()), materials.end());
    for (TMaterial* material : materials) {
        material->Index = -1;  // already out of the list
        delete material;
    }
}

void TMaterialLibrary::Add(TMaterial* material, const std::string& name)
{
    ENGINE_ASSERT(material != nullptr, "TMaterialLibrary.Add: no material");
    Materials.push_back(material);
    material->Index = static_cast<int32_t>(Materials.size()) - 1;
    if (!name.empty()) material->Name = name;
}

void TMaterialLibrary::Remove(TMaterial* material) noexcept
{
    Materials.erase(std::remove(Materials.begin(), Materials.end(), material), Materials.end());
    material->Index = -1;
    // A material at two positions keeps the later one as its Index.
    for (size_t i = 0; i < Materials.size(); ++i) Materials[i]->Index = static_cast<int32_t>(i);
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
