// Model data for the shadow tests: positions-only triangle lists as
// IVectorFileData, a closed box, and a sink that keeps the extruded geometry.
#pragma once

#include "core/IniFile.h"
#include "render/ModelFile.h"
#include "render/ShadowVolume.h"
#include "render/StencilShadows.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace ShadowTest {

struct TObjectRange {
    std::string NodeName;  // "" the top node
    bool CastShadow = true;
    int32_t Lod = 0;
    int32_t First = 0, End = 0;  // index range
};

// Vertices of type V3; objects as given (default: one over all indices).
inline std::unique_ptr<TVectorFileData> MakeData(const std::vector<TVec3>& points, const std::vector<uint32_t>& indices,
                                                 std::vector<TObjectRange> objects = {}, int32_t lodCount = 1)
{
    auto data = std::make_unique<TVectorFileData>();
    data->VertexType = vtV3;
    data->VertexCount = static_cast<int32_t>(points.size());
    data->Vertices.resize(points.size() * 12);
    for (size_t i = 0; i < points.size(); ++i) {
        const float xyz[3] = {points[i].x, points[i].y, points[i].z};
        std::memcpy(&data->Vertices[i * 12], xyz, 12);
    }
    data->Indices = indices;
    data->IndexCount = static_cast<int32_t>(indices.size());
    if (objects.empty()) objects.push_back(TObjectRange{"", true, 0, 0, static_cast<int32_t>(indices.size())});
    data->LodCount = lodCount;
    data->ObjectCounts.assign(static_cast<size_t>(lodCount), 0);
    data->Objects.resize(static_cast<size_t>(lodCount));
    for (const TObjectRange& range : objects) {
        auto object = std::make_unique<TVectorFileObject>();
        object->Name = range.NodeName + "mesh";
        object->NodeName = range.NodeName;
        object->CastShadow = range.CastShadow;
        object->FirstIndex = range.First;
        object->EndIndex = range.End;
        data->Objects[static_cast<size_t>(range.Lod)].push_back(std::move(object));
        ++data->ObjectCounts[static_cast<size_t>(range.Lod)];
    }
    return data;
}

// The axis-aligned box [lo, hi], twelve outward-facing triangles.
inline void Box(const TVec3& lo, const TVec3& hi, std::vector<TVec3>& points, std::vector<uint32_t>& indices)
{
    const uint32_t base = static_cast<uint32_t>(points.size());
    points.insert(points.end(), {{lo.x, lo.y, lo.z},
                                 {hi.x, lo.y, lo.z},
                                 {hi.x, hi.y, lo.z},
                                 {lo.x, hi.y, lo.z},
                                 {lo.x, lo.y, hi.z},
                                 {hi.x, lo.y, hi.z},
                                 {hi.x, hi.y, hi.z},
                                 {lo.x, hi.y, hi.z}});
    const uint32_t faces[] = {0, 2, 1, 0, 3, 2,   // bottom
                              4, 5, 6, 4, 6, 7,   // top
                              0, 1, 5, 0, 5, 4,   // -y
                              2, 3, 7, 2, 7, 6,   // +y
                              0, 4, 7, 0, 7, 3,   // -x
                              1, 2, 6, 1, 6, 5};  // +x
    for (uint32_t index : faces) indices.push_back(base + index);
}

inline std::unique_ptr<TVectorFileData> BoxData(const TVec3& lo, const TVec3& hi)
{
    std::vector<TVec3> points;
    std::vector<uint32_t> indices;
    Box(lo, hi, points, indices);
    auto data = MakeData(points, indices);
    for (int a = 0; a < 3; ++a) {
        data->TopNode.Mins[a] = lo[a];
        data->TopNode.Maxs[a] = hi[a];
    }
    TVec3 half;
    Vec3Subtract(hi, lo, half);
    data->TopNode.SphereRadius = Vec3Length(half) * 0.5f;
    data->TopNode.LodFactor = 1;
    return data;
}

struct TPrimitive {
    bool Quads = false;
    std::vector<TVec3> Vertices;
};

class TCollectingSink : public IShadowGeometrySink {
public:
    void BeginQuads() override { Primitives.push_back(TPrimitive{true, {}}); }
    void BeginTriangles() override { Primitives.push_back(TPrimitive{false, {}}); }
    void Vertex(const TVec3& v) override { Primitives.back().Vertices.push_back(v); }
    void End() override {}

    size_t QuadCount() const { return Primitives.empty() ? 0 : Primitives[0].Vertices.size() / 4; }
    size_t CapTriangleCount() const { return Primitives.size() < 2 ? 0 : Primitives[1].Vertices.size() / 3; }

    std::vector<TPrimitive> Primitives;
};

// A stencil-shadows singleton with the given Engine.ini [Environment] keys.
inline std::unique_ptr<TStencilShadows> MakeShadows(const std::vector<std::pair<std::string, std::string>>& keys = {})
{
    auto shadows = std::make_unique<TStencilShadows>();
    TIniFile ini("");
    for (const auto& [key, value] : keys) ini.WriteString("Environment", key, value);
    shadows->Initialize(ini);
    return shadows;
}

}  // namespace ShadowTest
