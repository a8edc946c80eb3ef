// Boxes for the sea's frame pictures and benchmark: a lit, checkered box
// model of the demo material "Cube" (Reflective and Underwater by default) with its true
// bounds, so that culling, the quadtree and the refraction's corner test see
// its whole size. The engine's mesh manager keeps the mesh; the node owns
// the graphic object.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "render/GraphicObject.h"
#include "render/MeshManager.h"
#include "render/ModelFile.h"

inline std::unique_ptr<TVectorFileData> WaterSceneBoxModel(const TVec3& half, const std::string& material)
{
    auto data = std::make_unique<TVectorFileData>();
    data->VertexType = vtT2N3V3;
    data->PrimitiveType = ptTriangleList;
    std::vector<float> floats;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (const float side : {1.0f, -1.0f}) {
            // u x v = the face normal, so each face is counter-clockwise
            // seen from outside.
            int u = (axis + 1) % 3, v = (axis + 2) % 3;
            if (side < 0) std::swap(u, v);
            const auto base = static_cast<uint32_t>(data->VertexCount);
            for (int k = 0; k < 4; ++k) {
                TVec3 p{}, n{};
                n[axis] = side;
                p[axis] = side * half[axis];
                p[u] = signs[k][0] * half[u];
                p[v] = signs[k][1] * half[v];
                floats.insert(floats.end(), {uv[k][0], uv[k][1], n.x, n.y, n.z, p.x, p.y, p.z});
                ++data->VertexCount;
            }
            data->Indices.insert(data->Indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    data->Vertices.resize(floats.size() * sizeof(float));
    std::memcpy(data->Vertices.data(), floats.data(), data->Vertices.size());
    data->IndexCount = static_cast<int32_t>(data->Indices.size());
    for (int k = 0; k < 3; ++k) {
        data->TopNode.Mins[k] = data->Bounds.Mins[k] = -half[k];
        data->TopNode.Maxs[k] = data->Bounds.Maxs[k] = half[k];
    }
    data->TopNode.SphereRadius = data->Bounds.SphereRadius = Vec3Length(half);
    data->TopNode.LodFactor = 1;
    data->LodCount = 1;
    data->ObjectCounts = {1};
    data->Objects.resize(1);
    auto object = std::make_unique<TVectorFileObject>();
    object->Name = "box";
    object->MaterialName = material;
    object->TextureCount = 1;
    object->TextureFilenames = {"Checker.tga"};
    object->EndIndex = data->IndexCount;
    data->Objects[0].push_back(std::move(object));
    return data;
}

// A box of the given half sizes centred at position, on a new node under the
// engine's root node.
inline TGraphicObjectAbstract* PlaceWaterSceneBox(TEngine& engine, const std::string& name, const TVec3& position,
                                                  const TVec3& half)
{
    auto* node = new TSceneNode(engine.RootNode, name);
    node->SetLocalPosition(position);
    node->UpdateWorld(true);
    const TRenderableMeshRef mesh = engine.MeshManager->CreateMesh(*WaterSceneBoxModel(half, "Cube"));
    return TGraphicObjectAbstract::CreateFromMesh(node, true, mesh.Get());
}
