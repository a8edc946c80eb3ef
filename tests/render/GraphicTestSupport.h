// Shared by the graphic-object and renderer tests: models made in memory,
// textures and materials that record what is done with them.
#pragma once

#include "core/SceneNode.h"
#include "render/Material.h"
#include "render/MeshManager.h"
#include "render/ModelFile.h"
#include "render/Texture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace GraphicTest {

// Not counted for real: the test owns it.
class TFakeTexture : public ITexture {
public:
    explicit TFakeTexture(std::string name, std::vector<std::string>* log = nullptr) : Name(std::move(name)), Log(log)
    {
    }
    ~TFakeTexture() override = default;

    int32_t AddRef() override { return ++References; }
    int32_t Release() override { return --References; }
    void Bind() override
    {
        ++Binds;
        if (Log) Log->push_back("bind " + Name);
    }
    void Unbind() override
    {
        ++Unbinds;
        if (Log) Log->push_back("unbind " + Name);
    }
    int32_t GetWidth() const override { return 1; }
    int32_t GetHeight() const override { return 1; }

    std::string Name;
    std::vector<std::string>* Log;
    int References = 0, Binds = 0, Unbinds = 0;
};

// Logs "<name> begin <pass>" and "<name> end <pass>" (with " after <count>"
// when it is given a draw counter).
class TRecordingMaterial : public TMaterial {
public:
    TRecordingMaterial(std::string name, uint8_t passes, uint8_t flags, std::vector<std::string>* log)
        : Log(log), Passes(passes)
    {
        Name = std::move(name);
        Flags = flags;
    }
    uint8_t GetPassCount() const override { return Passes; }
    void BeginPass(uint8_t pass) override { Log->push_back(Name + " begin " + std::to_string(pass)); }
    void EndPass(uint8_t pass) override
    {
        Log->push_back(Name + " end " + std::to_string(pass) +
                       (DrawnCount ? " after " + std::to_string(*DrawnCount) : std::string()));
    }

    std::vector<std::string>* Log;
    const int32_t* DrawnCount = nullptr;  // when set, EndPass tells the count
    uint8_t Passes;
};

struct TSubMeshSpec {
    TSubMeshSpec(std::string name, std::string nodeName, std::string material, int lod = 0,
                 std::vector<std::string> textures = {})
        : Name(std::move(name)),
          NodeName(std::move(nodeName)),
          Material(std::move(material)),
          Lod(lod),
          Textures(std::move(textures))
    {
    }

    std::string Name;
    std::string NodeName;
    std::string Material;
    int Lod = 0;
    std::vector<std::string> Textures;
};

// A unit square (positions only) that every sub-mesh draws whole.
inline std::unique_ptr<TVectorFileData> SquareModel(const std::vector<TSubMeshSpec>& subMeshes, int lodCount = 1,
                                                    const std::vector<TMeshNodeInfo>& nodes = {})
{
    auto data = std::make_unique<TVectorFileData>();
    data->VertexType = vtV3;
    data->PrimitiveType = ptTriangleList;
    const float corners[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    data->Vertices.resize(sizeof corners);
    std::memcpy(data->Vertices.data(), corners, sizeof corners);
    data->VertexCount = 4;
    data->Indices = {0, 1, 2, 0, 2, 3};
    data->IndexCount = 6;
    const float mins[3] = {-0.5f, -0.5f, -0.1f}, maxs[3] = {0.5f, 0.5f, 0.1f};
    for (int k = 0; k < 3; ++k) {
        data->TopNode.Mins[k] = data->Bounds.Mins[k] = mins[k];
        data->TopNode.Maxs[k] = data->Bounds.Maxs[k] = maxs[k];
    }
    data->TopNode.SphereRadius = data->Bounds.SphereRadius = 0.75f;
    data->TopNode.LodFactor = 1;
    data->Nodes = nodes;
    data->NodeCount = static_cast<int32_t>(nodes.size());
    data->LodCount = lodCount;
    data->ObjectCounts.assign(static_cast<size_t>(lodCount), 0);
    data->Objects.resize(static_cast<size_t>(lodCount));
    for (const TSubMeshSpec& spec : subMeshes) {
        auto object = std::make_unique<TVectorFileObject>();
        object->Name = spec.Name;
        object->NodeName = spec.NodeName;
        object->MaterialName = spec.Material;
        object->TextureFilenames = spec.Textures;
        object->TextureCount = static_cast<int32_t>(spec.Textures.size());
        object->FirstIndex = 0;
        object->EndIndex = 6;
        data->Objects[static_cast<size_t>(spec.Lod)].push_back(std::move(object));
        ++data->ObjectCounts[static_cast<size_t>(spec.Lod)];
    }
    return data;
}

inline TMeshNodeInfo Node(const std::string& name, const std::string& parent, const TVec3& translation = {},
                          float extent = 0.5f)
{
    TMeshNodeInfo node;
    node.Name = name;
    node.ParentName = parent;
    node.Translation[0] = translation.x;
    node.Translation[1] = translation.y;
    node.Translation[2] = translation.z;
    node.LodFactor = 1;
    for (int k = 0; k < 3; ++k) {
        node.Mins[k] = -extent;
        node.Maxs[k] = extent;
    }
    node.SphereRadius = extent * 1.8f;
    return node;
}

}  // namespace GraphicTest
