#include "render/ModelWriters.h"

#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "core/XmlBinding.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace {

class TBinaryWriter {
public:
    explicit TBinaryWriter(const std::string& path) : Path(path) {}

    void CString(const std::string& text)
    {
        Bytes.insert(Bytes.end(), text.begin(), text.end());
        Bytes.push_back(0);
    }
    void Int32(int32_t value) { Raw(&value, sizeof value); }
    void Float(float value) { Raw(&value, sizeof value); }
    void Raw(const void* data, size_t size)
    {
        const char* bytes = static_cast<const char*>(data);
        Bytes.insert(Bytes.end(), bytes, bytes + size);
    }
    void Save() const
    {
        std::ofstream stream(ResolvePath(Path), std::ios::binary | std::ios::trunc);
        stream.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
        if (!stream) throw EEngineError(Path + ": cannot write the file");
    }

private:
    std::string Path;
    std::vector<char> Bytes;
};

void WriteVertices(TBinaryWriter& writer, const TModelGeometry& geometry)
{
    writer.CString(VertexTypeNames[geometry.VertexType]);
    writer.Int32(geometry.VertexCount());
    writer.Raw(geometry.Vertices.data(), geometry.Vertices.size() * sizeof(float));
    writer.CString("TRIANGLES");
}

void CheckGeometry(const std::string& path, const TModelGeometry& geometry)
{
    if (!IsVertexType(geometry.VertexType) ||
        geometry.Vertices.size() % static_cast<size_t>(VertexSize(geometry.VertexType) / 4) != 0)
        throw EEngineError(path + ": the vertex array does not fit its vertex type");
}

void SetVector(const TXmlElement& element, const float v[3])
{
    element.SetAttr("X", double(v[0]));
    element.SetAttr("Y", double(v[1]));
    element.SetAttr("Z", double(v[2]));
}

void WriteNode(const TXmlElement& element, const TBrinovaleNodeDescription& node, int version, bool top)
{
    if (!top) element.SetAttr("Name", std::string_view(node.Name));
    if (version > 1) element.SetAttr("LodFactor", double(node.LodFactor));
    for (const std::string& file : node.ObjectFiles)
        element.AddChild("Object").SetAttr("Filename", std::string_view(file));
    const TXmlElement bounds = element.AddChild("BoundingObjects");
    bounds.SetAttr("SphereRadius", double(node.SphereRadius));
    SetVector(bounds.AddChild("Mins"), node.Mins);
    SetVector(bounds.AddChild("Maxs"), node.Maxs);
    if (!top) {
        SetVector(element.AddChild("Translation"), node.Translation);
        const TXmlElement rotation = element.AddChild("Rotation");
        rotation.SetAttr("AxisX", double(node.RotationAxis[0]));
        rotation.SetAttr("AxisY", double(node.RotationAxis[1]));
        rotation.SetAttr("AxisZ", double(node.RotationAxis[2]));
        rotation.SetAttr("Angle", double(node.RotationAngle));
    }
    for (const TBrinovaleNodeDescription& child : node.Nodes)
        WriteNode(element.AddChild("Node"), child, version, false);
}

}  // namespace

int32_t TModelGeometry::VertexCount() const
{
    const int floats = VertexSize(VertexType) / 4;
    return floats > 0 ? static_cast<int32_t>(Vertices.size() / static_cast<size_t>(floats)) : 0;
}

TBoundsRecord TModelGeometry::CalcBounds() const
{
    TBoundsRecord bounds;
    const size_t stride = static_cast<size_t>(VertexSize(VertexType) / 4);
    const size_t offset = static_cast<size_t>(PositionOffset(VertexType) / 4);
    const int32_t count = VertexCount();
    for (int32_t i = 0; i < count; ++i) {
        const float* p = Vertices.data() + static_cast<size_t>(i) * stride + offset;
        for (int k = 0; k < 3; ++k) {
            if (i == 0 || p[k] < bounds.Mins[k]) bounds.Mins[k] = p[k];
            if (i == 0 || p[k] > bounds.Maxs[k]) bounds.Maxs[k] = p[k];
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        const float* p = Vertices.data() + static_cast<size_t>(i) * stride + offset;
        float sum = 0;
        for (int k = 0; k < 3; ++k) {
            const float d = p[k] - (bounds.Mins[k] + bounds.Maxs[k]) * 0.5f;
            sum += d * d;
        }
        bounds.SphereRadius = std::max(bounds.SphereRadius, std::sqrt(sum));
    }
    return bounds;
}

void WriteOboFile(const std::string& path, const TModelGeometry& geometry)
{
    CheckGeometry(path, geometry);
    if (geometry.Indices.size() % 3 != 0) throw EEngineError(path + ": the index count is not a multiple of 3");
    TBinaryWriter writer(path);
    writer.CString("OmvoBufferObject");
    writer.Int32(100);
    WriteVertices(writer, geometry);
    writer.Int32(static_cast<int32_t>(geometry.Indices.size() / 3));
    writer.Raw(geometry.Indices.data(), geometry.Indices.size() * sizeof(uint32_t));
    writer.Save();
}

void WriteBobFile(const std::string& path, const TModelGeometry& geometry, const TBoundsRecord& bounds,
                  int32_t bufferVersion)
{
    CheckGeometry(path, geometry);
    if (bufferVersion <= 100 && geometry.Indices.size() % 3 != 0)
        throw EEngineError(path + ": the index count is not a multiple of 3");
    TBinaryWriter writer(path);
    writer.CString("BOBY_QUARMLING");
    writer.Int32(bufferVersion);
    for (float v : bounds.Mins) writer.Float(v);
    for (float v : bounds.Maxs) writer.Float(v);
    writer.Float(bounds.SphereRadius);
    WriteVertices(writer, geometry);
    const size_t count = bufferVersion <= 100 ? geometry.Indices.size() / 3 : geometry.Indices.size();
    writer.Int32(static_cast<int32_t>(count));
    writer.Raw(geometry.Indices.data(), geometry.Indices.size() * sizeof(uint32_t));
    writer.Save();
}

void WriteOmvoDescription(const std::string& path, const std::vector<TOmvoSubMeshDescription>& subMeshes)
{
    const auto document = TXmlDocument::Create("OmvoModel", path);
    const TXmlElement root = document->DocumentElement();
    for (const TOmvoSubMeshDescription& subMesh : subMeshes) {
        const TXmlElement element = root.AddChild("SubMesh");
        element.SetAttr("Name", std::string_view(subMesh.Name));
        element.SetAttr("ParentName", "");
        const TXmlElement interval = element.AddChild("FaceBufferInterval");
        interval.SetAttr("Start", subMesh.Start);
        interval.SetAttr("Stop", subMesh.Stop);
        element.AddChild("MaterialName").SetText(subMesh.MaterialName);
        if (!subMesh.TextureFilename.empty()) element.AddChild("TextureFilename").SetText(subMesh.TextureFilename);
    }
    document->SaveFile(path);
}

void WriteBrinovaleDescription(const std::string& path, const TBrinovaleModelDescription& model)
{
    const auto document = TXmlDocument::Create("BrinovaleModel", path);
    const TXmlElement root = document->DocumentElement();
    root.SetAttr("Version", model.Version);
    for (const auto& [name, value] : model.Parameters) {
        const TXmlElement parameter = root.AddChild("Parameter");
        parameter.SetAttr("Name", std::string_view(name));
        parameter.SetAttr("Value", std::string_view(value));
    }
    WriteNode(root.AddChild("TopNode"), model.TopNode, model.Version, true);
    const TXmlElement details = root.AddChild("Details");
    for (const auto& lod : model.Lods) {
        const TXmlElement lodElement = details.AddChild("Lod");
        for (const TBrinovaleSubMeshDescription& subMesh : lod) {
            const TXmlElement element = lodElement.AddChild("SubMesh");
            element.SetAttr("Name", std::string_view(subMesh.Name));
            element.SetAttr("NodeName", std::string_view(subMesh.NodeName));
            if (model.Version == 102 && subMesh.CastShadow) element.SetAttr("CastShadow", *subMesh.CastShadow);
            const TXmlElement interval =
                element.AddChild(model.Version == 102 ? "IndexBufferInterval" : "FaceBufferInterval");
            interval.SetAttr("Start", subMesh.Start);
            interval.SetAttr("Stop", subMesh.Stop);
            element.AddChild("MaterialName").SetText(subMesh.MaterialName);
            for (const TBrinovaleTextureDescription& texture : subMesh.Textures) {
                const TXmlElement textureElement = element.AddChild("TextureFilename");
                if (texture.UsedByShader) textureElement.SetAttr("UsedByShader", *texture.UsedByShader);
                textureElement.SetText(texture.Filename);
            }
        }
    }
    document->SaveFile(path);
}
