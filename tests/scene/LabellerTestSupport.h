// Small models for the sticker labeller's tests, built vertex by vertex: a
// vertex carries its texture coordinate (first two floats) and its position
// (last three), with filler floats between them for the wider formats.
#pragma once

#include "core/VectorMath.h"
#include "render/ModelFile.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace LabellerTest {

class TModelBuilder {
public:
    explicit TModelBuilder(uint8_t vertexType = vtT2N3V3) : Data(std::make_shared<TVectorFileData>())
    {
        Data->VertexType = vertexType;
        Data->PrimitiveType = ptTriangleList;
        Data->LodCount = 1;
        Data->ObjectCounts = {0};
        Data->Objects.resize(1);
    }

    int FloatsPerVertex() const
    {
        static constexpr int floats[] = {8, 10, 8, 3, 5, 7};
        return floats[Data->VertexType & 0x7F];
    }

    uint32_t Vertex(float u, float v, const TVec3& position)
    {
        std::vector<float> vertex(size_t(FloatsPerVertex()), -99.0f);
        const size_t n = vertex.size();
        // A V3 vertex has no texture coordinate: its first floats are its
        // position, which the labeller then takes as one.
        if (n > 3) {
            vertex[0] = u;
            vertex[1] = v;
        }
        vertex[n - 3] = position.x;
        vertex[n - 2] = position.y;
        vertex[n - 1] = position.z;
        const size_t at = Data->Vertices.size();
        Data->Vertices.resize(at + n * sizeof(float));
        std::memcpy(Data->Vertices.data() + at, vertex.data(), n * sizeof(float));
        return uint32_t(Data->VertexCount++);
    }

    // The triangles (vertex numbers, three each) as one level-0 sub-mesh.
    void SubMesh(const std::string& name, const std::vector<uint32_t>& indices, const std::string& nodeName = "")
    {
        auto object = std::make_unique<TVectorFileObject>();
        object->Name = name;
        object->NodeName = nodeName;
        object->FirstIndex = Data->IndexCount;
        Data->Indices.insert(Data->Indices.end(), indices.begin(), indices.end());
        Data->IndexCount = int32_t(Data->Indices.size());
        object->EndIndex = Data->IndexCount;
        Data->Objects[0].push_back(std::move(object));
        Data->ObjectCounts[0] = int32_t(Data->Objects[0].size());
    }

    void Node(const std::string& name, const std::string& parent, const TVec3& translation, const TVec3& axis = {},
              float angle = 0)
    {
        TMeshNodeInfo node;
        node.Name = name;
        node.ParentName = parent;
        node.Translation[0] = translation.x, node.Translation[1] = translation.y, node.Translation[2] = translation.z;
        node.RotationAxis[0] = axis.x, node.RotationAxis[1] = axis.y, node.RotationAxis[2] = axis.z;
        node.RotationAngle = angle;
        Data->Nodes.push_back(node);
        Data->NodeCount = int32_t(Data->Nodes.size());
    }

    // A flat sheet in the plane z = 0 from (-1, -1) to (1, 1), facing +z,
    // cells x cells quads, its texture coordinates (x + 1) / 2 and
    // (y + 1) / 2: the whole skin, seen through the sticker's plane.
    void Sheet(const std::string& name, int cells)
    {
        std::vector<uint32_t> indices;
        const auto at = [&](int i, int j) {
            const float x = -1 + 2 * float(i) / float(cells), y = -1 + 2 * float(j) / float(cells);
            return Vertex((x + 1) / 2, (y + 1) / 2, TVec3{x, y, 0});
        };
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                const uint32_t a = at(i, j), b = at(i + 1, j), c = at(i + 1, j + 1), d = at(i, j + 1);
                indices.insert(indices.end(), {a, b, c, a, c, d});
            }
        SubMesh(name, indices);
    }

    std::shared_ptr<TVectorFileData> Data;
};

// The sticker placement of a file's values: rotation of the axis by the
// angle in degrees (none for a zero axis), rows 0 and 1 scaled, the
// position in row 3.
inline TMat4 Placement(const TVec3& position, const TVec3& axis, float degrees, float scaleX, float scaleY)
{
    TMat4 m = IdentityMat4;
    if (axis.x != 0 || axis.y != 0 || axis.z != 0) Mat4Rotation(axis, m, degrees * 3.14159265f / 180);
    for (int k = 0; k < 4; ++k) {
        m.m[0][k] *= scaleX;
        m.m[1][k] *= scaleY;
    }
    m.m[3][0] = position.x, m.m[3][1] = position.y, m.m[3][2] = position.z;
    return m;
}

}  // namespace LabellerTest
