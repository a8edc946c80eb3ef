#include "render/OmvoModel.h"

#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "render/ModelFileReader.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

std::unique_ptr<TXmlDocument> XMLModels::LoadOmvoModel(const std::string& path)
{
    std::unique_ptr<TXmlDocument> document = LoadModelDescription(path);
    document->Root("OmvoModel");
    return document;
}

TOmvoModelFile::TOmvoModelFile(const std::string& path) { Load(path); }

const TMeshNodeInfo* TOmvoModelFile::GetSubSceneNode(int32_t) const
{
    throw std::runtime_error("TOmvoModelFile.GetSubSceneNode, unspported");
}

int32_t TOmvoModelFile::GetObjectCount(int32_t) const { return static_cast<int32_t>(Objects.size()); }

const IVectorFileObject* TOmvoModelFile::GetObject(int32_t, int32_t j) const
{
    ENGINE_ASSERT(j >= 0 && j < static_cast<int32_t>(Objects.size()), "TOmvoModelFile.GetObject: index out of range");
    return Objects[static_cast<size_t>(j)].get();
}

void TOmvoModelFile::GetBounds(TBoundsRecord& bounds) const
{
    std::memcpy(bounds.Mins, TopNode.Mins, sizeof bounds.Mins);
    std::memcpy(bounds.Maxs, TopNode.Maxs, sizeof bounds.Maxs);
    bounds.SphereRadius = TopNode.SphereRadius;
}

void TOmvoModelFile::Load(const std::string& path)
{
    const std::string bufferPath = ChangeFileExt(path, ".obo");
    if (!FileExists(bufferPath)) throw EEngineError(path + ": Buffer object (*.obo) file not found. ");
    // A parse error ends this load with its message; showing it is the
    // business of whoever catches it.
    Description = XMLModels::LoadOmvoModel(path);
    ReadOboFile(bufferPath);
    CalcBoundingObjects();
    ReadObjects();
}

void TOmvoModelFile::ReadOboFile(const std::string& bufferPath)
{
    TBufferFileReader reader(bufferPath, "OBO file");
    if (!reader.ReadMagic("OmvoBufferObject")) reader.FailAsWritten("OBO file: unknown file header");
    const int32_t version = reader.ReadInt32("version");
    if (version != 100) reader.FailAsWritten("OBO file: bad file version: " + std::to_string(version));

    reader.ReadVertexArray(VertexType, VertexCount, Vertices);
    reader.ReadTrianglesPrimitive();
    PrimitiveType = ptTriangleList;

    const int32_t triangleCount = reader.ReadInt32("triangle count");
    if (triangleCount < 0 || triangleCount > INT32_MAX / 3)
        reader.Fail("bad triangle count " + std::to_string(triangleCount));
    IndexCount = triangleCount * 3;
    reader.ReadIndexArray(IndexCount, VertexCount, Indices);
}

void TOmvoModelFile::CalcBoundingObjects()
{
    const size_t vertexSize = static_cast<size_t>(VertexSize(VertexType));
    const size_t positionOffset = static_cast<size_t>(PositionOffset(VertexType));
    auto position = [&](int32_t i, float out[3]) {
        std::memcpy(out, Vertices.data() + static_cast<size_t>(i) * vertexSize + positionOffset, 3 * sizeof(float));
    };

    float mins[3] = {0, 0, 0};
    float maxs[3] = {0, 0, 0};
    for (int32_t i = 0; i < VertexCount; ++i) {
        float p[3];
        position(i, p);
        for (int k = 0; k < 3; ++k) {
            if (i == 0 || p[k] < mins[k]) mins[k] = p[k];
            if (i == 0 || p[k] > maxs[k]) maxs[k] = p[k];
        }
    }
    float centre[3];
    for (int k = 0; k < 3; ++k) centre[k] = mins[k] + (maxs[k] - mins[k]) / 2;

    std::memcpy(TopNode.Mins, mins, sizeof mins);
    std::memcpy(TopNode.Maxs, maxs, sizeof maxs);
    TopNode.LodFactor = 0;
    TopNode.SphereRadius = 0;
    for (int32_t i = 0; i < VertexCount; ++i) {
        float p[3];
        position(i, p);
        const float dx = p[0] - centre[0], dy = p[1] - centre[1], dz = p[2] - centre[2];
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance > TopNode.SphereRadius) TopNode.SphereRadius = distance;
    }
}

void TOmvoModelFile::ReadObjects()
{
    const auto root = Description->RootAs<XMLModels::TXMLOmvoModelType>("OmvoModel");
    for (const XMLModels::TXMLSubMeshType& subMesh : root.SubMeshes()) {
        auto object = std::make_unique<TOmvoModelObject>();
        object->MaterialName = subMesh.MaterialName();
        object->TextureFilename = subMesh.TextureFilename();
        object->Name = subMesh.Name();
        const XMLModels::TXMLIntervalType interval = subMesh.FaceBufferInterval();
        // Triangles Start to Stop inclusive; checked so that no range reaches
        // past the index array of the buffer file.
        const int64_t first = int64_t(interval.Start()) * 3;
        const int64_t end = (int64_t(interval.Stop()) + 1) * 3;
        if (first < 0 || end < first || end > IndexCount)
            interval.Fail(Format("triangles %d to %d of SubMesh \"%s\" are outside the %d triangles of the buffer file",
                                 interval.Start(), interval.Stop(), object->Name.c_str(), IndexCount / 3));
        object->FirstIndex = static_cast<int32_t>(first);
        object->EndIndex = static_cast<int32_t>(end);
        Objects.push_back(std::move(object));
    }
}
