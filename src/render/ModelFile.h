// A model file as the rest of the engine sees it, whatever its format.
//
// IVectorFileData is the whole file: one vertex array of one vertex type, one
// index array (empty: not indexed), the node tree, the levels of detail and
// their sub-mesh objects (IVectorFileObject: a range of the index array, or of
// the vertex array when not indexed, with material and texture names). File
// data is shared through std::shared_ptr; the objects and records it hands out
// by pointer live as long as the data. TVectorFileData and TVectorFileObject
// are the plain implementations a mesh fills when it is turned back into data;
// TVectorFileData and the two readers keep their arrays in TVectorFileArrays.
//
// LoadModelFile picks the reader by extension. Every reader checks what it
// read (CheckVectorFileData), so data that comes out of one never addresses
// memory outside its own arrays.
#pragma once

#include "core/PathMapping.h"

#include "render/VertexTypes.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One node of a model's node tree.
struct TMeshNodeInfo {
    std::string Name;
    std::string ParentName;  // empty for a child of the top node
    float LodFactor = 0;
    float Translation[3] = {0, 0, 0};
    float RotationAxis[3] = {0, 0, 0};
    float RotationAngle = 0;  // radians
    float Mins[3] = {0, 0, 0};
    float Maxs[3] = {0, 0, 0};
    float SphereRadius = 0;
    std::array<std::string, 4> ObjectFiles;  // .am, .ent, .coll or .phys; empty when unused
};

// The model as a whole.
struct TMeshTopNodeInfo {
    float LodFactor = 0;
    float Mins[3] = {0, 0, 0};
    float Maxs[3] = {0, 0, 0};
    float SphereRadius = 0;
    std::array<std::string, 4> ObjectFiles;
    std::vector<std::pair<std::string, std::string>> Parameters;  // (name, value), in file order
};

struct TBoundsRecord {
    float Mins[3] = {0, 0, 0};
    float Maxs[3] = {0, 0, 0};
    float SphereRadius = 0;
};

class IVectorFileObject {
public:
    virtual ~IVectorFileObject() = default;
    virtual std::string GetMaterialName() const = 0;
    virtual int32_t GetTextureCount() const = 0;
    // For texture unit i; i below the count.
    virtual std::string GetTextureFilename(int32_t i) const = 0;
    virtual std::string GetName() const = 0;
    // Empty: the top node.
    virtual std::string GetNodeName() const = 0;
    virtual int32_t GetFirstIndex() const = 0;
    virtual bool GetCastShadow() const = 0;
    // Exclusive.
    virtual int32_t GetEndIndex() const = 0;
};

class IVectorFileData {
public:
    virtual ~IVectorFileData() = default;
    virtual int32_t GetSubSceneNodeCount() const = 0;
    virtual const TMeshNodeInfo* GetSubSceneNode(int32_t i) const = 0;
    virtual const TMeshTopNodeInfo* GetTopNode() const = 0;
    virtual uint8_t GetPrimitiveType() const = 0;
    virtual uint8_t GetVertexType() const = 0;
    virtual int32_t GetLodCount() const = 0;
    virtual int32_t GetObjectCount(int32_t lod) const = 0;
    // Borrowed from the data.
    virtual const IVectorFileObject* GetObject(int32_t lod, int32_t j) const = 0;
    // nullptr when not indexed.
    virtual const uint32_t* GetIndices() const = 0;
    virtual const void* GetVertices() const = 0;
    virtual int32_t GetVertexCount() const = 0;
    virtual void GetBounds(TBoundsRecord& bounds) const = 0;
    virtual int32_t GetIndexCount() const = 0;
};

using TVectorFileDataRef = std::shared_ptr<IVectorFileData>;

class TVectorFileObject : public IVectorFileObject {
public:
    std::string GetMaterialName() const override { return MaterialName; }
    int32_t GetTextureCount() const override { return TextureCount; }
    std::string GetTextureFilename(int32_t i) const override;
    std::string GetName() const override { return Name; }
    std::string GetNodeName() const override { return NodeName; }
    int32_t GetFirstIndex() const override { return FirstIndex; }
    bool GetCastShadow() const override { return CastShadow; }
    int32_t GetEndIndex() const override { return EndIndex; }

    std::string MaterialName;
    int32_t TextureCount = 0;
    std::vector<std::string> TextureFilenames;
    std::string Name;
    std::string NodeName;
    int32_t FirstIndex = 0;
    bool CastShadow = false;
    int32_t EndIndex = 0;
};

// The arrays every model-file data keeps alike, with their getters.
class TVectorFileArrays : public IVectorFileData {
public:
    uint8_t GetPrimitiveType() const override { return PrimitiveType; }
    uint8_t GetVertexType() const override { return VertexType; }
    const uint32_t* GetIndices() const override { return Indices.empty() ? nullptr : Indices.data(); }
    const void* GetVertices() const override { return Vertices.empty() ? nullptr : Vertices.data(); }
    int32_t GetVertexCount() const override { return VertexCount; }
    int32_t GetIndexCount() const override { return IndexCount; }

protected:
    uint8_t PrimitiveType = ptTriangleList;
    uint8_t VertexType = vtV3;
    std::vector<uint32_t> Indices;
    std::vector<uint8_t> Vertices;
    int32_t VertexCount = 0;
    int32_t IndexCount = 0;
};

class TVectorFileData : public TVectorFileArrays {
public:
    int32_t GetSubSceneNodeCount() const override { return NodeCount; }
    const TMeshNodeInfo* GetSubSceneNode(int32_t i) const override;
    const TMeshTopNodeInfo* GetTopNode() const override { return &TopNode; }
    int32_t GetLodCount() const override { return LodCount; }
    int32_t GetObjectCount(int32_t lod) const override;
    const IVectorFileObject* GetObject(int32_t lod, int32_t j) const override;
    void GetBounds(TBoundsRecord& bounds) const override { bounds = Bounds; }

    int32_t NodeCount = 0;
    std::vector<TMeshNodeInfo> Nodes;
    TMeshTopNodeInfo TopNode;
    using TVectorFileArrays::PrimitiveType;
    using TVectorFileArrays::VertexType;
    int32_t LodCount = 0;
    std::vector<int32_t> ObjectCounts;                                     // per LOD
    std::vector<std::vector<std::unique_ptr<TVectorFileObject>>> Objects;  // per LOD
    using TVectorFileArrays::IndexCount;
    using TVectorFileArrays::Indices;
    using TVectorFileArrays::VertexCount;
    using TVectorFileArrays::Vertices;
    TBoundsRecord Bounds;
};

// Reads the model file at path (opened as is, no search-path lookup) with the
// reader that its extension, lower-cased, selects: ".am" the Omvo reader,
// ".ent" the Brinovale reader; another extension raises EEngineError
// "Unknown file format %s" with the lower-cased extension.
TVectorFileDataRef LoadModelFile(const std::string& path);

// Raises EEngineError "<what>: <fault>" unless the data is safe to draw: a
// known vertex and primitive type, counts that match the arrays, every index
// below the vertex count and every object's range inside the index array (or
// the vertex array when not indexed).
void CheckVectorFileData(const IVectorFileData& data, const std::string& what);
