// Small model files for the render tests, written with the model writers
// into a throw-away folder.
#pragma once

#include "platform/GLExtensions.h"
#include "render/ModelFile.h"
#include "render/ModelWriters.h"
#include "render/RenderableMesh.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace ModelTest {

// The shared temporary folder under the names these tests use: Path(name)
// and WriteText, and Root without the trailing "/".
class TModelFolder {
public:
    std::string Path(const std::string& name) const { return Folder.Root + name; }
    void WriteText(const std::string& name, const std::string& text) const { Folder.Write(name, text); }

private:
    ::TTempFolder Folder{"models"};

public:
    std::string Root = Folder.Root.substr(0, Folder.Root.size() - 1);
};

// Client arrays for as long as it lives: meshes are made without any GL call.
class TClientArrayMode {
public:
    TClientArrayMode() : DisplayLists(UseDisplayLists), BufferObjects(GLExt.ARB_vertex_buffer_object)
    {
        UseDisplayLists = false;
        GLExt.ARB_vertex_buffer_object = false;
    }
    ~TClientArrayMode()
    {
        UseDisplayLists = DisplayLists;
        GLExt.ARB_vertex_buffer_object = BufferObjects;
    }
    TClientArrayMode(const TClientArrayMode&) = delete;
    TClientArrayMode& operator=(const TClientArrayMode&) = delete;

private:
    bool DisplayLists, BufferObjects;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream stream(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A unit square in the XY plane at height z: 4 vertices, 2 triangles, each
// vertex "T2C3V3" with its own colour so that byte comparisons see mix-ups.
inline TModelGeometry SquareGeometry(float z = 0)
{
    TModelGeometry geometry;
    geometry.VertexType = vtT2C3V3;
    const float corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        geometry.Vertices.insert(geometry.Vertices.end(), {corners[i][0], corners[i][1], 0.25f * float(i), 0.5f, 1.0f,
                                                           corners[i][0], corners[i][1], z});
    geometry.Indices = {0, 1, 2, 0, 2, 3};
    return geometry;
}

// Positions only: a strip of n triangles over n + 2 vertices along X, as a
// triangle list.
inline TModelGeometry StripGeometry(int triangles, uint8_t vertexType = vtV3)
{
    TModelGeometry geometry;
    geometry.VertexType = vertexType;
    const int floats = VertexSize(vertexType) / 4;
    for (int i = 0; i < triangles + 2; ++i) {
        for (int k = 0; k < floats - 3; ++k) geometry.Vertices.push_back(0.125f * float(k + 1) + float(i));
        geometry.Vertices.insert(geometry.Vertices.end(), {float(i / 2), float(i % 2), 0});
    }
    for (int t = 0; t < triangles; ++t)
        geometry.Indices.insert(geometry.Indices.end(), {uint32_t(t), uint32_t(t + 1), uint32_t(t + 2)});
    return geometry;
}

// Every index below the vertex count and every range inside its array.
inline void ExpectSafeToDraw(const IVectorFileData& data)
{
    ASSERT_GE(data.GetVertexCount(), 0);
    ASSERT_GE(data.GetIndexCount(), 0);
    for (int32_t i = 0; i < data.GetIndexCount(); ++i)
        ASSERT_LT(data.GetIndices()[i], static_cast<uint32_t>(data.GetVertexCount()));
    const int32_t limit = data.GetIndexCount() > 0 ? data.GetIndexCount() : data.GetVertexCount();
    for (int32_t lod = 0; lod < data.GetLodCount(); ++lod)
        for (int32_t j = 0; j < data.GetObjectCount(lod); ++j) {
            const IVectorFileObject* object = data.GetObject(lod, j);
            ASSERT_GE(object->GetFirstIndex(), 0);
            ASSERT_LE(object->GetFirstIndex(), object->GetEndIndex());
            ASSERT_LE(object->GetEndIndex(), limit);
        }
}

}  // namespace ModelTest
