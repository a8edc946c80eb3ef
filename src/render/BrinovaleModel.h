// The Brinovale model format: an XML description (".ent") with a tree of
// named nodes, model parameters and several levels of detail of sub-meshes
// bound to nodes, and a binary buffer file (".bob") beside it holding the
// bounds, the vertex array and the index array.
//
// TBrinovaleModelFile reads such a pair at construction and keeps the
// description and both arrays for its life; it is handed out as
// IVectorFileData. Reading errors are EEngineError; a damaged buffer file or
// ranges outside it are refused with a message naming the file.
#pragma once

#include "core/XmlBinding.h"
#include "render/ModelFile.h"

#include <memory>
#include <string>
#include <vector>

// The binding of the ".ent" description.
namespace XMLModels2 {

class TXMLIntervalType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int Start() const { return AttrInt("Start"); }
    int Stop() const { return AttrInt("Stop"); }
};

class TXMLVectorType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float X() const { return AttrFloat("X"); }
    float Y() const { return AttrFloat("Y"); }
    float Z() const { return AttrFloat("Z"); }
};

class TXMLParameterType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
    std::string Value() const { return AttrString("Value"); }
};

class TXMLObjectType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Filename() const { return AttrString("Filename"); }
    std::string Param1() const { return AttrString("Param1", ""); }
    std::string Param2() const { return AttrString("Param2", ""); }
};

class TXMLBoundingObjectsType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float SphereRadius() const { return AttrFloat("SphereRadius"); }
    TXMLVectorType Mins() const { return ChildAs<TXMLVectorType>("Mins"); }
    TXMLVectorType Maxs() const { return ChildAs<TXMLVectorType>("Maxs"); }
};

class TXMLRotationType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float AxisX() const { return AttrFloat("AxisX"); }
    float AxisY() const { return AttrFloat("AxisY"); }
    float AxisZ() const { return AttrFloat("AxisZ"); }
    float Angle() const { return AttrFloat("Angle"); }  // degrees
};

class TXMLNodeType;

// What TopNode and Node share.
class TXMLTopNodeType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    float LodFactor() const { return AttrFloat("LodFactor"); }
    std::vector<TXMLObjectType> Objects() const { return Children<TXMLObjectType>("Object"); }
    TXMLBoundingObjectsType BoundingObjects() const { return ChildAs<TXMLBoundingObjectsType>("BoundingObjects"); }
    std::vector<TXMLNodeType> Nodes() const;
};

class TXMLNodeType : public TXMLTopNodeType {
public:
    using TXMLTopNodeType::TXMLTopNodeType;
    std::string Name() const { return AttrString("Name"); }
    TXMLVectorType Translation() const { return ChildAs<TXMLVectorType>("Translation"); }
    TXMLRotationType Rotation() const { return ChildAs<TXMLRotationType>("Rotation"); }
};

inline std::vector<TXMLNodeType> TXMLTopNodeType::Nodes() const { return Children<TXMLNodeType>("Node"); }

class TXMLTextureFilenameType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    bool HasUsedByShader() const { return HasAttribute("UsedByShader"); }
    bool UsedByShader() const { return AttrBool("UsedByShader"); }
};

class TXMLSubMeshType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::string Name() const { return AttrString("Name"); }
    std::string NodeName() const { return AttrString("NodeName"); }
    bool HasCastShadow() const { return HasAttribute("CastShadow"); }
    bool CastShadow() const { return AttrBool("CastShadow"); }
    TXMLIntervalType FaceBufferInterval() const { return ChildAs<TXMLIntervalType>("FaceBufferInterval"); }
    TXMLIntervalType IndexBufferInterval() const { return ChildAs<TXMLIntervalType>("IndexBufferInterval"); }
    std::string MaterialName() const { return ChildString("MaterialName"); }
    std::vector<TXMLTextureFilenameType> TextureFilenames() const
    {
        return Children<TXMLTextureFilenameType>("TextureFilename");
    }
};

class TXMLLodType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLSubMeshType> SubMeshes() const { return Children<TXMLSubMeshType>("SubMesh"); }
};

class TXMLDetailsType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    std::vector<TXMLLodType> Lods() const { return Children<TXMLLodType>("Lod"); }
};

class TXMLBrinovaleModelType : public TXmlElement {
public:
    using TXmlElement::TXmlElement;
    int Version() const { return AttrInt("Version"); }
    std::vector<TXMLParameterType> Parameters() const { return Children<TXMLParameterType>("Parameter"); }
    TXMLTopNodeType TopNode() const { return ChildAs<TXMLTopNodeType>("TopNode"); }
    TXMLDetailsType Details() const { return ChildAs<TXMLDetailsType>("Details"); }
};

// Parses the file; the root must be "BrinovaleModel".
std::unique_ptr<TXmlDocument> LoadBrinovaleModel(const std::string& path);

}  // namespace XMLModels2

// A sub-mesh of the Brinovale format is the common model-file object.
using TBrinovaleModelObject = TVectorFileObject;

class TBrinovaleModelFile : public TVectorFileArrays {
public:
    // path: the ".ent" file, opened as is.
    explicit TBrinovaleModelFile(const std::string& path);

    int32_t GetSubSceneNodeCount() const override { return NodeCount; }
    const TMeshNodeInfo* GetSubSceneNode(int32_t i) const override;
    const TMeshTopNodeInfo* GetTopNode() const override { return &TopNode; }
    int32_t GetLodCount() const override { return static_cast<int32_t>(Lods.size()); }
    int32_t GetObjectCount(int32_t lod) const override;
    const IVectorFileObject* GetObject(int32_t lod, int32_t j) const override;
    // The bounds of the buffer file's header.
    void GetBounds(TBoundsRecord& bounds) const override { bounds = Bounds; }

    int32_t GetVersion() const { return Version; }

private:
    void ReadBobFile(const std::string& bufferPath);
    void ReadDescription();
    void ReadTopNode(const XMLModels2::TXMLBrinovaleModelType& root);
    void ReadNode(const XMLModels2::TXMLNodeType& element, const std::string& parentName);
    void ReadTextures(TBrinovaleModelObject& object, const XMLModels2::TXMLSubMeshType& subMesh) const;
    void AddNode(const TMeshNodeInfo& node);

    int32_t Version = 0;
    TBoundsRecord Bounds;
    TMeshTopNodeInfo TopNode;
    int32_t NodeCount = 0;
    std::vector<TMeshNodeInfo> Nodes;  // pre-order
    std::vector<std::vector<std::unique_ptr<TBrinovaleModelObject>>> Lods;
    std::unique_ptr<TXmlDocument> Description;
};
