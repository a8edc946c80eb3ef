#include "render/ModelFile.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "render/BrinovaleModel.h"
#include "render/OmvoModel.h"

std::string TVectorFileObject::GetTextureFilename(int32_t i) const
{
    ENGINE_ASSERT(i >= 0 && i < static_cast<int32_t>(TextureFilenames.size()),
                  "TVectorFileObject.GetTextureFilename: index out of range");
    return TextureFilenames[static_cast<size_t>(i)];
}

const TMeshNodeInfo* TVectorFileData::GetSubSceneNode(int32_t i) const
{
    ENGINE_ASSERT(i >= 0 && i < static_cast<int32_t>(Nodes.size()),
                  "TVectorFileData.GetSubSceneNode: index out of range");
    return &Nodes[static_cast<size_t>(i)];
}

int32_t TVectorFileData::GetObjectCount(int32_t lod) const
{
    ENGINE_ASSERT(lod >= 0 && lod < static_cast<int32_t>(ObjectCounts.size()),
                  "TVectorFileData.GetObjectCount: LOD out of range");
    return ObjectCounts[static_cast<size_t>(lod)];
}

const IVectorFileObject* TVectorFileData::GetObject(int32_t lod, int32_t j) const
{
    ENGINE_ASSERT(lod >= 0 && lod < static_cast<int32_t>(Objects.size()),
                  "TVectorFileData.GetObject: LOD out of range");
    const auto& objects = Objects[static_cast<size_t>(lod)];
    ENGINE_ASSERT(j >= 0 && j < static_cast<int32_t>(objects.size()), "TVectorFileData.GetObject: index out of range");
    return objects[static_cast<size_t>(j)].get();
}

TVectorFileDataRef LoadModelFile(const std::string& path)
{
    const std::string extension = LowerCase(ExtractFileExt(path));
    TVectorFileDataRef data;
    if (extension == ".ent")
        data = std::make_shared<TBrinovaleModelFile>(path);
    else if (extension == ".am")
        data = std::make_shared<TOmvoModelFile>(path);
    else
        throw EEngineError(Format("Unknown file format %s (%s)", extension.c_str(), path.c_str()));
    // Placing an object picks one of its levels of detail: a model without
    // any is no model to place.
    if (data->GetLodCount() < 1) throw EEngineError("the model has no level of detail (" + path + ")");
    return data;
}

void CheckVectorFileData(const IVectorFileData& data, const std::string& what)
{
    auto fail = [&what](const std::string& fault) { throw EEngineError(what + ": " + fault); };

    const int vertexType = data.GetVertexType() & 0x7F;
    if (!IsVertexType(vertexType)) fail(Format("unknown vertex type %d", vertexType));
    const int primitiveType = data.GetPrimitiveType();
    if (primitiveType != ptTriangleList && primitiveType != ptTriangleStrip)
        fail(Format("unknown primitive type %d", primitiveType));

    const int32_t vertexCount = data.GetVertexCount();
    const int32_t indexCount = data.GetIndexCount();
    if (vertexCount < 0) fail(Format("bad vertex count %d", vertexCount));
    if (indexCount < 0) fail(Format("bad index count %d", indexCount));
    if (vertexCount > 0 && data.GetVertices() == nullptr) fail("vertex array missing");
    if (indexCount > 0 && data.GetIndices() == nullptr) fail("index array missing");

    const uint32_t* indices = data.GetIndices();
    for (int32_t i = 0; i < indexCount; ++i)
        if (indices[i] >= static_cast<uint32_t>(vertexCount))
            fail(Format("index %u at position %d is beyond the vertex count %d", indices[i], i, vertexCount));

    const int32_t limit = indexCount > 0 ? indexCount : vertexCount;
    const int32_t lodCount = data.GetLodCount();
    if (lodCount < 0) fail(Format("bad LOD count %d", lodCount));
    for (int32_t lod = 0; lod < lodCount; ++lod) {
        const int32_t objectCount = data.GetObjectCount(lod);
        for (int32_t j = 0; j < objectCount; ++j) {
            const IVectorFileObject* object = data.GetObject(lod, j);
            const int32_t first = object->GetFirstIndex();
            const int32_t end = object->GetEndIndex();
            if (first < 0 || end < first || end > limit)
                fail(Format("sub-mesh \"%s\" of LOD %d addresses %d to %d, outside 0 to %d", object->GetName().c_str(),
                            lod, first, end, limit));
        }
    }
}
