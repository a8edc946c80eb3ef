#include "scene/LabellerProjection.h"

#include "core/EngineError.h"

#include <cstring>

namespace {

constexpr int VertexFloats[] = {8, 10, 8, 3, 5, 7};

int FormatCode(const IVectorFileData& model) { return model.GetVertexType() & 0x7F; }

// The first node of that name, or nullptr.
const TMeshNodeInfo* FindNode(const IVectorFileData& model, const std::string& name)
{
    for (int32_t i = 0; i < model.GetSubSceneNodeCount(); ++i) {
        const TMeshNodeInfo* node = model.GetSubSceneNode(i);
        if (node != nullptr && node->Name == name) return node;
    }
    return nullptr;
}

bool EndsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Vertex number j of the range: through the index array when there is one.
uint32_t VertexAt(const uint32_t* indices, int32_t j) { return indices != nullptr ? indices[j] : uint32_t(j); }

}  // namespace

int LabellerVertexFloats(int formatCode)
{
    return formatCode >= 0 && formatCode < int(std::size(VertexFloats)) ? VertexFloats[formatCode] : 0;
}

void CheckLabellerModel(const IVectorFileData& model, const std::string& modelName)
{
    const auto fail = [&](const std::string& fault) { throw EEngineError(modelName + ": " + fault); };
    const int code = FormatCode(model);
    if (LabellerVertexFloats(code) == 0) fail("unknown vertex format " + std::to_string(code));
    const int32_t vertexCount = model.GetVertexCount();
    if (vertexCount < 0 || (vertexCount > 0 && model.GetVertices() == nullptr)) fail("no vertex array");
    const uint32_t* indices = model.GetIndices();
    const int32_t rangeLimit = indices != nullptr ? model.GetIndexCount() : vertexCount;
    if (model.GetLodCount() > 0)
        for (int32_t k = 0; k < model.GetObjectCount(0); ++k) {
            const IVectorFileObject* object = model.GetObject(0, k);
            if (object == nullptr) fail("sub-mesh " + std::to_string(k) + " missing");
            const int32_t first = object->GetFirstIndex(), end = object->GetEndIndex();
            if (first < 0 || end < first || end > rangeLimit)
                fail("sub-mesh " + object->GetName() + " range " + std::to_string(first) + ".." + std::to_string(end) +
                     " outside 0.." + std::to_string(rangeLimit));
            for (int32_t j = first; j < end; ++j)
                if (VertexAt(indices, j) >= uint32_t(vertexCount))
                    fail("sub-mesh " + object->GetName() + " index " + std::to_string(VertexAt(indices, j)) + " at " +
                         std::to_string(j) + " not below the vertex count " + std::to_string(vertexCount));
        }
    // A chain longer than the node count has met a node twice.
    const int32_t nodeCount = model.GetSubSceneNodeCount();
    for (int32_t i = 0; i < nodeCount; ++i) {
        const TMeshNodeInfo* node = model.GetSubSceneNode(i);
        for (int32_t steps = 0; node != nullptr && !node->ParentName.empty();
             ++steps, node = FindNode(model, node->ParentName))
            if (steps > nodeCount) fail("node parents form a cycle through " + node->Name);
    }
}

TMat4 LabellerNodeMatrix(const IVectorFileData& model, const std::string& nodeName)
{
    TMat4 result = IdentityMat4;
    for (const TMeshNodeInfo* node = FindNode(model, nodeName); node != nullptr;
         node = node->ParentName.empty() ? nullptr : FindNode(model, node->ParentName)) {
        TMat4 local = IdentityMat4;
        const TVec3 axis{node->RotationAxis[0], node->RotationAxis[1], node->RotationAxis[2]};
        if (axis.x != 0 || axis.y != 0 || axis.z != 0) Mat4Rotation(axis, local, node->RotationAngle);
        for (int k = 0; k < 3; ++k) local.m[3][k] = node->Translation[k];
        TMat4 product;
        Mat4Multiply(result, local, product);
        result = product;
    }
    return result;
}

void ProjectStickerTriangles(const IVectorFileData& model, const TMat4& inverse, const std::string& filter,
                             std::vector<TLabellerVertex>& out)
{
    const size_t stride = size_t(LabellerVertexFloats(FormatCode(model)));
    const auto* vertices = static_cast<const unsigned char*>(model.GetVertices());
    const uint32_t* indices = model.GetIndices();
    // The arrays carry no alignment promise: floats are copied out.
    const auto floatAt = [&](uint32_t vertex, size_t k) {
        float value;
        std::memcpy(&value, vertices + (size_t(vertex) * stride + k) * sizeof(float), sizeof(float));
        return value;
    };
    if (model.GetLodCount() <= 0) return;
    for (int32_t k = 0; k < model.GetObjectCount(0); ++k) {
        const IVectorFileObject& object = *model.GetObject(0, k);
        if (!filter.empty() && !EndsWith(object.GetName(), filter)) continue;
        TMat4 m = inverse;
        const std::string nodeName = object.GetNodeName();
        if (!nodeName.empty()) Mat4Multiply(inverse, LabellerNodeMatrix(model, nodeName), m);
        for (int32_t j = object.GetFirstIndex(); j + 2 < object.GetEndIndex(); j += 3) {
            TVec3 corner[3];
            uint32_t vertex[3];
            for (int c = 0; c < 3; ++c) {
                vertex[c] = VertexAt(indices, j + c);
                const TVec4 p{floatAt(vertex[c], stride - 3), floatAt(vertex[c], stride - 2),
                              floatAt(vertex[c], stride - 1), 1};
                TVec4 q;
                Vec4Transform(p, m, q);
                corner[c] = TVec3{q.x, q.y, q.z};
            }
            const TVec3 &a = corner[0], &b = corner[1], &c = corner[2];
            // z of (C - A) x (B - A): 0 or more is clockwise or degenerate.
            const float facing = (c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x);
            if (facing >= 0) continue;
            const auto outside = [](const TVec3& p) { return p.x * p.x + p.y * p.y > 1; };
            if (outside(a) && outside(b) && outside(c)) continue;
            for (int n = 0; n < 3; ++n)
                out.push_back(TLabellerVertex{corner[n].x, corner[n].y, floatAt(vertex[n], 0), floatAt(vertex[n], 1)});
        }
    }
}
