// The Omvo model format: an XML description (".am") with a flat list of
// sub-meshes, and a binary buffer file (".obo") beside it holding the vertex
// and index arrays. One level of detail, no node tree.
//
// TOmvoModelFile reads such a pair at construction and keeps the description
// and both arrays for its life; it is handed out as IVectorFileData. Reading
// errors are EEngineError; a damaged buffer file or ranges outside it are
// refused with a message naming the file.
#pragma once

#include "core/XmlBinding.h"
#include "render/ModelFile.h"

#include <memory>
#include <string>
#include <vector>

// The binding of the ".am" description.
namespace XMLModels {

class TXMLIntervalType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int Start() const { return AttrInt("Start"); }
    int Stop() const { return AttrInt("Stop"); }
};

class TXMLSubMeshType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
    std::string ParentName() const { return AttrString("ParentName", ""); }
    TXMLIntervalType FaceBufferInterval() const { return ChildAs<TXMLIntervalType>("FaceBufferInterval"); }
    std::string MaterialName() const { return ChildString("MaterialName", ""); }
    std::string TextureFilename() const { return ChildString("TextureFilename", ""); }
};

class TXMLOmvoModelType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLSubMeshType> SubMeshes() const { return Children<TXMLSubMeshType>("SubMesh"); }
};

// Parses the file; the root must be "OmvoModel".
std::unique_ptr<TXmlDocument> LoadOmvoModel(const std::string& path);

}  // namespace XMLModels

class TOmvoModelObject : public IVectorFileObject {
public:
    std::string GetMaterialName() const override { return MaterialName; }
    int32_t GetTextureCount() const override { return TextureFilename.empty() ? 0 : 1; }
    std::string GetTextureFilename(int32_t) const override { return TextureFilename; }
    std::string GetName() const override { return Name; }
    std::string GetNodeName() const override { return std::string(); }
    int32_t GetFirstIndex() const override { return FirstIndex; }
    bool GetCastShadow() const override { return false; }
    int32_t GetEndIndex() const override { return EndIndex; }

    std::string MaterialName;
    std::string TextureFilename;
    std::string Name;
    int32_t FirstIndex = 0;
    int32_t EndIndex = 0;
};

class TOmvoModelFile : public TVectorFileArrays {
public:
    // path: the ".am" file, opened as is.
    explicit TOmvoModelFile(const std::string& path);

    int32_t GetSubSceneNodeCount() const override { return 0; }
    // Raises std::runtime_error: the format has no nodes.
    const TMeshNodeInfo* GetSubSceneNode(int32_t i) const override;
    const TMeshTopNodeInfo* GetTopNode() const override { return &TopNode; }
    int32_t GetLodCount() const override { return 1; }
    // Whatever the LOD.
    int32_t GetObjectCount(int32_t lod) const override;
    const IVectorFileObject* GetObject(int32_t lod, int32_t j) const override;
    void GetBounds(TBoundsRecord& bounds) const override;

private:
    void Load(const std::string& path);
    void ReadOboFile(const std::string& bufferPath);
    void CalcBoundingObjects();
    void ReadObjects();

    TMeshTopNodeInfo TopNode;
    std::unique_ptr<TXmlDocument> Description;
    std::vector<std::unique_ptr<TOmvoModelObject>> Objects;
};
