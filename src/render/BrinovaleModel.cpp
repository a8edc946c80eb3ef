#include "render/BrinovaleModel.h"

#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "platform/GLExtensions.h"
#include "render/ModelFileReader.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Deeper trees are refused rather than risking the stack on a damaged file.
constexpr int MaxNodeDepth = 256;

void ReadVector(const XMLModels2::TXMLVectorType& element, float out[3])
{
    out[0] = element.X();
    out[1] = element.Y();
    out[2] = element.Z();
}

// ObjectFiles holds four names; further Object elements are ignored.
void ReadObjectFiles(const XMLModels2::TXMLTopNodeType& element, std::array<std::string, 4>& files)
{
    const std::vector<XMLModels2::TXMLObjectType> objects = element.Objects();
    for (size_t i = 0; i < objects.size() && i < files.size(); ++i) files[i] = objects[i].Filename();
}

void ReadBounds(const XMLModels2::TXMLTopNodeType& element, float mins[3], float maxs[3], float& sphereRadius)
{
    const XMLModels2::TXMLBoundingObjectsType bounds = element.BoundingObjects();
    ReadVector(bounds.Mins(), mins);
    ReadVector(bounds.Maxs(), maxs);
    sphereRadius = bounds.SphereRadius();
}

int NodeDepth(const TXmlElement& element)
{
    int depth = 0;
    for (pugi::xml_node node = element.Raw(); node; node = node.parent()) ++depth;
    return depth;
}

}  // namespace

std::unique_ptr<TXmlDocument> XMLModels2::LoadBrinovaleModel(const std::string& path)
{
    std::unique_ptr<TXmlDocument> document = LoadModelDescription(path);
    document->Root("BrinovaleModel");
    return document;
}

TBrinovaleModelFile::TBrinovaleModelFile(const std::string& path)
{
    const std::string bufferPath = ChangeFileExt(path, ".bob");
    if (!FileExists(bufferPath)) throw EEngineError(path + ": Buffer object (*.bob) file not found. ");
    // A parse error ends this load with its message; showing it is the
    // business of whoever catches it.
    Description = XMLModels2::LoadBrinovaleModel(path);
    const int version = Description->RootAs<XMLModels2::TXMLBrinovaleModelType>("BrinovaleModel").Version();
    if (version != 1 && version != 101 && version != 102)
        throw EEngineError(path + ": Bad version " + std::to_string(version));
    ReadBobFile(bufferPath);
    ReadDescription();
}

const TMeshNodeInfo* TBrinovaleModelFile::GetSubSceneNode(int32_t i) const
{
    ENGINE_ASSERT(i >= 0 && i < NodeCount, "TBrinovaleModelFile.GetSubSceneNode: index out of range");
    return &Nodes[static_cast<size_t>(i)];
}

int32_t TBrinovaleModelFile::GetObjectCount(int32_t lod) const
{
    ENGINE_ASSERT(lod >= 0 && lod < GetLodCount(), "TBrinovaleModelFile.GetObjectCount: LOD out of range");
    return static_cast<int32_t>(Lods[static_cast<size_t>(lod)].size());
}

const IVectorFileObject* TBrinovaleModelFile::GetObject(int32_t lod, int32_t j) const
{
    ENGINE_ASSERT(lod >= 0 && lod < GetLodCount() && j >= 0 && j < GetObjectCount(lod),
                  "TBrinovaleModelFile.GetObject: index out of range");
    return Lods[static_cast<size_t>(lod)][static_cast<size_t>(j)].get();
}

void TBrinovaleModelFile::ReadBobFile(const std::string& bufferPath)
{
    TBufferFileReader reader(bufferPath, "BOB file");
    if (!reader.ReadMagic("BOBY_QUARMLING")) reader.FailAsWritten("BOB file: unknown file header");
    const int32_t bufferVersion = reader.ReadInt32("version");
    if (bufferVersion > 101) reader.FailAsWritten("BOB file: bad file version: " + std::to_string(bufferVersion));

    for (float& v : Bounds.Mins) v = reader.ReadFiniteFloat("bounding box");
    for (float& v : Bounds.Maxs) v = reader.ReadFiniteFloat("bounding box");
    Bounds.SphereRadius = reader.ReadFiniteFloat("bounding sphere");

    reader.ReadVertexArray(VertexType, VertexCount, Vertices);
    reader.ReadTrianglesPrimitive();
    PrimitiveType = ptTriangleList;

    // Up to version 100 the count is of triangles, from 101 on of indices.
    const int32_t count = reader.ReadInt32("index count");
    const int64_t indexCount = bufferVersion <= 100 ? int64_t(count) * 3 : int64_t(count);
    if (count < 0 || indexCount > INT32_MAX) reader.Fail("bad index count " + std::to_string(count));
    IndexCount = static_cast<int32_t>(indexCount);
    reader.ReadIndexArray(IndexCount, VertexCount, Indices);
}

void TBrinovaleModelFile::ReadDescription()
{
    const auto root = Description->RootAs<XMLModels2::TXMLBrinovaleModelType>("BrinovaleModel");
    Version = root.Version();
    ReadTopNode(root);

    // Ranges address the index array, or the vertices when there is none.
    const int64_t limit = IndexCount > 0 ? IndexCount : VertexCount;
    for (const XMLModels2::TXMLLodType& lod : root.Details().Lods()) {
        std::vector<std::unique_ptr<TBrinovaleModelObject>>& objects = Lods.emplace_back();
        for (const XMLModels2::TXMLSubMeshType& subMesh : lod.SubMeshes()) {
            auto object = std::make_unique<TBrinovaleModelObject>();
            object->MaterialName = subMesh.MaterialName();
            ReadTextures(*object, subMesh);
            object->Name = subMesh.Name();
            object->NodeName = subMesh.NodeName();
            int64_t first = 0, end = 0;
            XMLModels2::TXMLIntervalType interval;
            if (Version > 101) {
                interval = subMesh.IndexBufferInterval();
                first = interval.Start();
                end = interval.Stop();
                if (subMesh.HasCastShadow()) object->CastShadow = subMesh.CastShadow();
            } else {
                interval = subMesh.FaceBufferInterval();
                first = int64_t(interval.Start()) * 3;
                end = (int64_t(interval.Stop()) + 1) * 3;
            }
            if (first < 0 || end < first || end > limit)
                interval.Fail(
                    Format("SubMesh \"%s\" addresses the positions %lld to %lld, outside the %lld of the "
                           "buffer file",
                           object->Name.c_str(), static_cast<long long>(first), static_cast<long long>(end),
                           static_cast<long long>(limit)));
            object->FirstIndex = static_cast<int32_t>(first);
            object->EndIndex = static_cast<int32_t>(end);
            objects.push_back(std::move(object));
        }
    }
}

void TBrinovaleModelFile::ReadTopNode(const XMLModels2::TXMLBrinovaleModelType& root)
{
    for (const XMLModels2::TXMLParameterType& parameter : root.Parameters())
        TopNode.Parameters.emplace_back(parameter.Name(), parameter.Value());
    const XMLModels2::TXMLTopNodeType top = root.TopNode();
    ReadBounds(top, TopNode.Mins, TopNode.Maxs, TopNode.SphereRadius);
    ReadObjectFiles(top, TopNode.ObjectFiles);
    TopNode.LodFactor = Version > 1 ? top.LodFactor() : 1.0f;
    for (const XMLModels2::TXMLNodeType& node : top.Nodes()) ReadNode(node, std::string());
}

void TBrinovaleModelFile::ReadNode(const XMLModels2::TXMLNodeType& element, const std::string& parentName)
{
    if (NodeDepth(element) > MaxNodeDepth) element.Fail("the node tree is nested too deeply");
    TMeshNodeInfo node;
    node.Name = element.Name();
    node.ParentName = parentName;
    ReadVector(element.Translation(), node.Translation);
    const XMLModels2::TXMLRotationType rotation = element.Rotation();
    node.RotationAxis[0] = rotation.AxisX();
    node.RotationAxis[1] = rotation.AxisY();
    node.RotationAxis[2] = rotation.AxisZ();
    node.RotationAngle = static_cast<float>(rotation.Angle() * std::numbers::pi / 180.0);
    node.LodFactor = Version > 1 ? element.LodFactor() : 1.0f;
    ReadBounds(element, node.Mins, node.Maxs, node.SphereRadius);
    ReadObjectFiles(element, node.ObjectFiles);
    AddNode(node);
    for (const XMLModels2::TXMLNodeType& child : element.Nodes()) ReadNode(child, node.Name);
}

void TBrinovaleModelFile::ReadTextures(TBrinovaleModelObject& object, const XMLModels2::TXMLSubMeshType& subMesh) const
{
    for (const XMLModels2::TXMLTextureFilenameType& texture : subMesh.TextureFilenames()) {
        // A shader's texture is of no use without shaders.
        if (texture.HasUsedByShader() && texture.UsedByShader() && !GLExt.ARB_shader_objects) continue;
        ++object.TextureCount;
        object.TextureFilenames.push_back(texture.Text());
    }
}

void TBrinovaleModelFile::AddNode(const TMeshNodeInfo& node)
{
    Nodes.push_back(node);
    ++NodeCount;
}
