#include "render/ShadowVolume.h"

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "render/Camera.h"
#include "render/ModelFile.h"
#include "render/StencilShadows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Vertices closer than this on every axis become one.
constexpr float WeldDistance = 0.001f;
// Triangles whose two edges from the first corner are this parallel are
// dropped.
constexpr float CollinearCosine = 0.99999f;
// Faces turned towards the light by more than this (cosine) cast.
constexpr float FacingThreshold = 0.017f;
// The welding grid is never made larger than this many cells (or twice the
// corner count, when that is more): degenerate spreads of tiny triangles
// would otherwise ask for a huge grid.
constexpr int64_t MinGridCellLimit = 4096;

bool ShadowsOn() { return StencilShadows != nullptr && !StencilShadows->ShadowsDisabled; }

// The grid cells along one axis for an extent and a mean step.
int32_t CellsFor(float extent, float step)
{
    const float cells = std::nearbyint(extent / step);  // half to even
    if (!(cells >= 2.0f)) return 1;                     // also NaN (no step on this axis)
    return cells > 1.0e6f ? 1000000 : static_cast<int32_t>(cells);
}

// The plane and light direction in the node's space: both multiplied with
// the transpose of the world matrix.
void ToNodeSpace(const TSceneNode* node, const TShadowLight& light, TVec3& direction, TVec4& plane)
{
    direction = light.Direction;
    plane = TVec4{0, 0, 1, -light.PlaneHeight};
    if (node == nullptr) return;
    const TMat4& m = node->WorldMatrix();
    const TVec4 worldPlane = plane;
    for (int j = 0; j < 3; ++j) {
        direction[j] = m.m[j][0] * light.Direction.x + m.m[j][1] * light.Direction.y + m.m[j][2] * light.Direction.z;
        plane[j] =
            m.m[j][0] * worldPlane.x + m.m[j][1] * worldPlane.y + m.m[j][2] * worldPlane.z + m.m[j][3] * worldPlane.w;
    }
    plane.w = m.m[3][0] * worldPlane.x + m.m[3][1] * worldPlane.y + m.m[3][2] * worldPlane.z + m.m[3][3] * worldPlane.w;
}

float PlaneDistance(const TVec4& plane, const TVec3& p)
{
    return plane.x * p.x + plane.y * p.y + plane.z * p.z + plane.w;
}

class TGLSink : public IShadowGeometrySink {
public:
    void BeginQuads() override { glBegin(GL_QUADS); }
    void BeginTriangles() override { glBegin(GL_TRIANGLES); }
    void Vertex(const TVec3& v) override { glVertex3f(v.x, v.y, v.z); }
    void End() override { glEnd(); }
};

}  // namespace

// TShadowVolume -------------------------------------------------------------------------

TShadowVolume::TShadowVolume(TSceneNode* node, TNodeShadowVolumes* owner) : TSceneObject(node), Owner(owner) {}

TShadowVolume::~TShadowVolume()
{
    if (DisplayList != 0) glDeleteLists(DisplayList, 1);
    // Freed by its node: the owner lets go of it without freeing it again.
    if (Owner != nullptr) static_cast<void>(Owner->RemoveVolume(this).release());
    if (StencilShadows != nullptr) StencilShadows->Forget(this);
}

TVec3 TShadowVolume::Position(const IVectorFileData& data, int32_t vertex) const
{
    const float* base = static_cast<const float*>(data.GetVertices());
    float xyz[3];
    std::memcpy(xyz, base + static_cast<size_t>(vertex) * static_cast<size_t>(VertexStride) + (VertexStride - 3),
                sizeof xyz);
    return TVec3{xyz[0], xyz[1], xyz[2]};
}

void TShadowVolume::CreateData(const IVectorFileData& data, const std::vector<TSubMeshRef>& references)
{
    if (!ShadowsOn()) return;
    if (data.GetPrimitiveType() != ptTriangleList)
        throw EEngineError("TShadowVolume.CreateData: PrimitiveType must be ptTriangle");
    VertexStride = VertexSize(data.GetVertexType()) / 4;
    ENGINE_ASSERT(VertexStride >= 3, "TShadowVolume.CreateData: unknown vertex type");

    const uint32_t* indices = data.GetIndices();
    const int32_t vertexCount = data.GetVertexCount();
    Corners.clear();
    for (const TSubMeshRef& reference : references) {
        const IVectorFileObject* object = data.GetObject(reference.Lod, reference.Index);
        for (int32_t k = object->GetFirstIndex(); k < object->GetEndIndex(); ++k) {
            const int32_t vertex = indices != nullptr ? static_cast<int32_t>(indices[k]) : k;
            ENGINE_ASSERT(vertex >= 0 && vertex < vertexCount, "TShadowVolume.CreateData: vertex index out of range");
            Corners.push_back(vertex);
        }
    }
    CornerCount = static_cast<int32_t>(Corners.size());

    WeldVertices(data);
    RemoveDegenerateTriangles();
    TriangleCount = CornerCount / 3;
    BuildAdjacency();
    ComputeFaceNormals();
    Facing.assign(static_cast<size_t>(TriangleCount), 0);
    FrontList.assign(static_cast<size_t>(TriangleCount), 0);
    FrontCount = 0;
    TransformChanged();
}

void TShadowVolume::BuildGrid(const IVectorFileData& data)
{
    Gx = Gy = Gz = 1;
    GridScale = TVec3{};
    if (CornerCount == 0) {
        LocalMin = LocalMax = LocalCentre = TVec3{};
        Radius = 0;
        Grid.assign(1, {});
        return;
    }
    LocalMin = LocalMax = Position(data, Corners[0]);
    TVec3 steps;
    TVec3 previous = LocalMin;
    for (int32_t k = 0; k < CornerCount; ++k) {
        const TVec3 p = Position(data, Corners[static_cast<size_t>(k)]);
        for (int a = 0; a < 3; ++a) {
            LocalMin[a] = std::min(LocalMin[a], p[a]);
            LocalMax[a] = std::max(LocalMax[a], p[a]);
            if (k > 0) steps[a] += std::fabs(p[a] - previous[a]);
        }
        previous = p;
    }
    TVec3 extent;
    Vec3Subtract(LocalMax, LocalMin, extent);
    Vec3Lerp(LocalMin, LocalMax, LocalCentre, 0.5f);
    Radius = Vec3Distance(LocalCentre, LocalMax);

    if (!Vec3IsZero(steps)) {
        Vec3ScaleInPlace(steps, 1.0f / static_cast<float>(CornerCount - 1) * 3.0f);
        Gx = CellsFor(extent.x, steps.x);
        Gy = CellsFor(extent.y, steps.y);
        Gz = CellsFor(extent.z, steps.z);
    }
    const int64_t limit = std::max<int64_t>(MinGridCellLimit, 2 * static_cast<int64_t>(CornerCount));
    while (static_cast<int64_t>(Gx) * Gy * Gz > limit) {
        int32_t& largest = Gx >= Gy && Gx >= Gz ? Gx : (Gy >= Gz ? Gy : Gz);
        largest = std::max(1, largest / 2);
    }
    const int32_t cells[3] = {Gx, Gy, Gz};
    for (int a = 0; a < 3; ++a)
        GridScale[a] = extent[a] > WeldDistance ? static_cast<float>(cells[a] - 1) / extent[a] : 0.0f;
    Grid.assign(static_cast<size_t>(Gx) * static_cast<size_t>(Gy) * static_cast<size_t>(Gz), {});
}

int32_t TShadowVolume::CellIndex(int axis, float value) const
{
    static constexpr const char* Names[3][2] = {{"i = ", "  gx="}, {"j = ", "  gy="}, {"k = ", "  gz="}};
    const int32_t cells = axis == 0 ? Gx : (axis == 1 ? Gy : Gz);
    const float t = std::trunc((value - LocalMin[axis]) * GridScale[axis]) - 1.0f;
    // Tested as a float: a NaN or huge value must not reach the conversion.
    ENGINE_ASSERT(t < static_cast<float>(cells), std::string(Names[axis][0]) +
                                                     (t == t ? std::to_string(static_cast<int64_t>(t)) : "NaN") +
                                                     Names[axis][1] + std::to_string(cells));
    return t > 0.0f ? static_cast<int32_t>(t) : 0;
}

int32_t TShadowVolume::CellOf(const TVec3& p) const
{
    return (CellIndex(0, p.x) * Gy + CellIndex(1, p.y)) * Gz + CellIndex(2, p.z);
}

void TShadowVolume::WeldVertices(const IVectorFileData& data)
{
    struct TGridRelease {
        std::vector<std::vector<int32_t>>& Grid;
        ~TGridRelease() { std::vector<std::vector<int32_t>>().swap(Grid); }
    } release{Grid};

    BuildGrid(data);
    VertexCount = 0;
    Vertices.assign(static_cast<size_t>(data.GetVertexCount()), TVec3{});
    for (int32_t& corner : Corners) {
        const TVec3 p = Position(data, corner);
        // A vertex within the weld distance may lie across a cell border, so
        // every cell the distance reaches is searched; the lowest match wins.
        int32_t low[3], high[3];
        for (int a = 0; a < 3; ++a) {
            low[a] = CellIndex(a, p[a] - WeldDistance);
            high[a] = CellIndex(a, std::min(p[a] + WeldDistance, LocalMax[a]));
        }
        int32_t welded = -1;
        for (int32_t i = low[0]; i <= high[0]; ++i)
            for (int32_t j = low[1]; j <= high[1]; ++j)
                for (int32_t k = low[2]; k <= high[2]; ++k)
                    for (int32_t candidate : Grid[static_cast<size_t>((i * Gy + j) * Gz + k)]) {
                        const TVec3& q = Vertices[static_cast<size_t>(candidate)];
                        if ((welded < 0 || candidate < welded) && std::fabs(q.x - p.x) <= WeldDistance &&
                            std::fabs(q.y - p.y) <= WeldDistance && std::fabs(q.z - p.z) <= WeldDistance)
                            welded = candidate;
                    }
        if (welded < 0) {
            welded = VertexCount++;
            Vertices[static_cast<size_t>(welded)] = p;
            std::vector<int32_t>& cell = Grid[static_cast<size_t>(CellOf(p))];
            if (cell.size() == cell.capacity()) cell.reserve(cell.size() + 8);
            cell.push_back(welded);
        }
        corner = welded;
    }
    Vertices.resize(static_cast<size_t>(VertexCount));
}

void TShadowVolume::RemoveDegenerateTriangles()
{
    int32_t t = 0;
    while (t < CornerCount / 3) {
        int32_t* c = &Corners[static_cast<size_t>(3 * t)];
        bool degenerate = c[0] == c[1] || c[1] == c[2] || c[0] == c[2];
        if (!degenerate) {
            const TVec3& a = Vertices[static_cast<size_t>(c[0])];
            TVec3 ab, ac;
            Vec3Subtract(Vertices[static_cast<size_t>(c[1])], a, ab);
            Vec3Subtract(Vertices[static_cast<size_t>(c[2])], a, ac);
            Vec3NormalizeInPlace(ab);
            Vec3NormalizeInPlace(ac);
            degenerate = std::fabs(Vec3Dot(ac, ab)) > CollinearCosine;
        }
        if (!degenerate) {
            ++t;
            continue;
        }
        // The last triangle takes its place and is examined next.
        const size_t lastTriangle = static_cast<size_t>(CornerCount / 3 - 1) * 3;
        for (int s = 0; s < 3; ++s) c[s] = Corners[lastTriangle + static_cast<size_t>(s)];
        // Corners after the last whole triangle (a count not divisible by 3)
        // move down with it.
        Corners.erase(Corners.begin() + static_cast<ptrdiff_t>(lastTriangle),
                      Corners.begin() + static_cast<ptrdiff_t>(lastTriangle + 3));
        CornerCount -= 3;
    }
    Corners.resize(static_cast<size_t>(CornerCount));
}

void TShadowVolume::BuildAdjacency()
{
    Neighbours.assign(static_cast<size_t>(3 * TriangleCount), -1);
    // Per welded vertex, the (corner, first corner) entries of the triangles
    // seen so far, laid out one block per vertex.
    std::vector<int32_t> start(static_cast<size_t>(VertexCount) + 1, 0);
    for (int32_t k = 0; k < 3 * TriangleCount; ++k) ++start[static_cast<size_t>(Corners[static_cast<size_t>(k)]) + 1];
    for (size_t v = 0; v < static_cast<size_t>(VertexCount); ++v) start[v + 1] += start[v];
    std::vector<int32_t> filled(static_cast<size_t>(VertexCount), 0);
    std::vector<int32_t> entryCorner(static_cast<size_t>(3 * TriangleCount));
    std::vector<int32_t> entryFirst(static_cast<size_t>(3 * TriangleCount));

    const auto corner = [this](int32_t first, int32_t i) { return Corners[static_cast<size_t>(first + i % 3)]; };
    for (int32_t t = 0; t < TriangleCount; ++t) {
        const int32_t c = 3 * t;
        for (int32_t i = 0; i < 3; ++i) {
            const size_t v = static_cast<size_t>(corner(c, i));
            const int32_t begin = start[v];
            const int32_t end = begin + filled[v];
            for (int32_t e = begin; e < end; ++e) {
                const int32_t k = entryCorner[static_cast<size_t>(e)];
                const int32_t u = entryFirst[static_cast<size_t>(e)];
                if (corner(c, i + 1) == corner(u, k + 2)) {
                    Neighbours[static_cast<size_t>(c + (i + 2) % 3)] = u / 3;
                    Neighbours[static_cast<size_t>(u + (k + 1) % 3)] = t;
                } else if (corner(c, i + 2) == corner(u, k + 1)) {
                    Neighbours[static_cast<size_t>(c + (i + 1) % 3)] = u / 3;
                    Neighbours[static_cast<size_t>(u + (k + 2) % 3)] = t;
                }
            }
            entryCorner[static_cast<size_t>(end)] = i;
            entryFirst[static_cast<size_t>(end)] = c;
            ++filled[v];
        }
    }
}

void TShadowVolume::ComputeFaceNormals()
{
    FaceNormals.resize(static_cast<size_t>(TriangleCount));
    for (int32_t t = 0; t < TriangleCount; ++t) {
        const TVec3& a = Vertices[static_cast<size_t>(Corners[static_cast<size_t>(3 * t)])];
        TVec3 ab, ac;
        Vec3Subtract(Vertices[static_cast<size_t>(Corners[static_cast<size_t>(3 * t + 1)])], a, ab);
        Vec3Subtract(Vertices[static_cast<size_t>(Corners[static_cast<size_t>(3 * t + 2)])], a, ac);
        TVec3 normal;
        Vec3Cross(ab, ac, normal);
        Vec3Normalize(normal, FaceNormals[static_cast<size_t>(t)]);
    }
}

void TShadowVolume::TransformChanged()
{
    TSceneObject::TransformChanged();
    Dirty = true;
    WorldCentre = GetNode() != nullptr ? GetNode()->LocalToWorldPoint(LocalCentre) : LocalCentre;
}

void TShadowVolume::UpdateWorldBox(const TShadowLight& light)
{
    const TSceneNode* node = GetNode();
    ENGINE_ASSERT(node != nullptr, "TShadowVolume: volume without a node");
    const TVec3& l = light.Direction;
    const float s = 1.0f / l.z;  // the plane's normal is +Z
    TVec3 h;
    Vec3Subtract(LocalMax, LocalMin, h);
    Vec3ScaleInPlace(h, 0.5f);
    const TVec3 w = node->LocalToWorldPoint(LocalCentre);
    const TVec3 z = node->GetWorldZAxis();
    const TMat4& m = node->WorldMatrix();

    bool first = true;
    const auto gather = [&](const TVec3& p) {
        if (first) {
            WorldMin = WorldMax = p;
            first = false;
        }
        for (int a = 0; a < 3; ++a) {
            WorldMin[a] = std::min(WorldMin[a], p[a]);
            WorldMax[a] = std::max(WorldMax[a], p[a]);
        }
    };
    const auto project = [&](const TVec3& q) {
        TVec3 p = q;
        Vec3AddScaled(p, l, -(q.z - light.PlaneHeight) * s);
        return p;
    };
    for (int sx = -1; sx <= 1; sx += 2)
        for (int sy = -1; sy <= 1; sy += 2) {
            TVec3 offset;
            Vec3TransformByMat4(TVec3{sx * h.x, sy * h.y, h.z}, m, offset);
            TVec3 bottom;
            Vec3Subtract(w, offset, bottom);
            TVec3 top = bottom;
            Vec3AddScaled(top, z, 2.0f * h.z);
            gather(bottom);
            gather(top);
            gather(project(bottom));
            gather(project(top));
        }
    Vec3Subtract(WorldMax, WorldMin, WorldHalfExtent);
    Vec3ScaleInPlace(WorldHalfExtent, 0.5f);
    Vec3Lerp(WorldMin, WorldMax, WorldBoxCentre, 0.5f);
}

bool TShadowVolume::IsCulled(const TShadowFrame& frame)
{
    if (!ShadowsOn()) return true;
    ENGINE_ASSERT(GetNode() != nullptr, "TShadowVolume: volume without a node");
    if (Dirty) UpdateWorldBox(frame.Light);
    if (Vec3Distance(frame.CameraPosition, WorldBoxCentre) - Vec3Length(WorldHalfExtent) > frame.ShadowsDistance)
        return true;
    return frame.Frustum != nullptr &&
           !frame.Frustum->IsBoxVisibleXYZ(WorldBoxCentre, WorldHalfExtent.x, WorldHalfExtent.y, WorldHalfExtent.z);
}

bool TShadowVolume::ContainsPoint(const TVec3& p) const
{
    return WorldMin.x <= p.x && p.x <= WorldMax.x && WorldMin.y <= p.y && p.y <= WorldMax.y && WorldMin.z <= p.z &&
           p.z <= WorldMax.z;
}

void TShadowVolume::EmitGeometry(bool withCaps, const TShadowLight& light, float offset, IShadowGeometrySink& sink)
{
    TVec3 l;
    TVec4 plane;
    ToNodeSpace(GetNode(), light, l, plane);
    const float s = 1.0f / (plane.x * l.x + plane.y * l.y + plane.z * l.z);
    TVec3 o;
    Vec3Scale(l, offset, o);
    const auto lifted = [&](int32_t vertex) {
        TVec3 p;
        Vec3Add(Vertices[static_cast<size_t>(vertex)], o, p);
        return p;
    };
    const auto extruded = [&](int32_t vertex) {
        TVec3 p = Vertices[static_cast<size_t>(vertex)];
        Vec3AddScaled(p, l, -std::max(0.0f, PlaneDistance(plane, p)) * s);
        return p;
    };

    FrontCount = 0;
    for (int32_t t = 0; t < TriangleCount; ++t) {
        const bool facing = Vec3Dot(l, FaceNormals[static_cast<size_t>(t)]) > FacingThreshold;
        Facing[static_cast<size_t>(t)] = facing ? 1 : 0;
        if (facing) FrontList[static_cast<size_t>(FrontCount++)] = 3 * t;
    }

    sink.BeginQuads();
    for (int32_t f = 0; f < FrontCount; ++f) {
        const int32_t c = FrontList[static_cast<size_t>(f)];
        const int32_t a = Corners[static_cast<size_t>(c)];
        const int32_t b = Corners[static_cast<size_t>(c + 1)];
        const int32_t cc = Corners[static_cast<size_t>(c + 2)];
        // Slot s: the edge opposite corner s, walked against the triangle's
        // order so that the side faces outwards.
        const int32_t edges[3][2] = {{cc, b}, {a, cc}, {b, a}};
        for (int slot = 0; slot < 3; ++slot) {
            const int32_t neighbour = Neighbours[static_cast<size_t>(c + slot)];
            if (neighbour >= 0 && Facing[static_cast<size_t>(neighbour)] != 0) continue;
            sink.Vertex(lifted(edges[slot][0]));
            sink.Vertex(lifted(edges[slot][1]));
            sink.Vertex(extruded(edges[slot][1]));
            sink.Vertex(extruded(edges[slot][0]));
        }
    }
    sink.End();

    if (withCaps) {
        sink.BeginTriangles();
        for (int32_t f = 0; f < FrontCount; ++f) {
            const int32_t c = FrontList[static_cast<size_t>(f)];
            const int32_t a = Corners[static_cast<size_t>(c)];
            const int32_t b = Corners[static_cast<size_t>(c + 1)];
            const int32_t cc = Corners[static_cast<size_t>(c + 2)];
            sink.Vertex(lifted(a));
            sink.Vertex(lifted(b));
            sink.Vertex(lifted(cc));
            sink.Vertex(extruded(cc));
            sink.Vertex(extruded(b));
            sink.Vertex(extruded(a));
        }
        sink.End();
    }
}

void TShadowVolume::BuildGeometry(bool withCaps, const TShadowLight& light, float offset)
{
    if (DisplayList != 0) glDeleteLists(DisplayList, 1);
    DisplayList = glGenLists(1);
    glNewList(DisplayList, GL_COMPILE_AND_EXECUTE);
    TGLSink sink;
    EmitGeometry(withCaps, light, offset, sink);
    glEndList();
    Dirty = false;
    HasCaps = withCaps;
}

void TShadowVolume::DrawVolume(const TShadowFrame& frame)
{
    if (CornerCount == 0) return;
    glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_POLYGON_BIT);
    glEnable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 255);
    glPushMatrix();
    if (GetNode() != nullptr) glMultMatrixf(&GetNode()->WorldMatrix().m[0][0]);

    const bool depthFail = ContainsPoint(frame.CameraPosition);
    const bool rebuild = Dirty || DisplayList == 0 || HasCaps != depthFail;
    // Depth-fail counts the back faces behind the scene up and the front
    // faces behind it down, which also holds with the camera inside.
    glFrontFace(depthFail ? GL_CW : GL_CCW);
    glStencilOp(GL_KEEP, depthFail ? GL_INCR : GL_KEEP, depthFail ? GL_KEEP : GL_INCR);
    if (rebuild)
        BuildGeometry(depthFail, frame.Light, frame.ShadowVolumeOffset);
    else
        glCallList(DisplayList);
    glFrontFace(depthFail ? GL_CCW : GL_CW);
    glStencilOp(GL_KEEP, depthFail ? GL_DECR : GL_KEEP, depthFail ? GL_KEEP : GL_DECR);
    glCallList(DisplayList);
    HasCaps = depthFail;

    glPopMatrix();
    glPopAttrib();
}

// TNodeShadowVolumes ----------------------------------------------------------------------

TNodeShadowVolumes::TNodeShadowVolumes(TSceneNode* node, int32_t lodCount)
    : Node(node), LodCount(lodCount), Lists(static_cast<size_t>(std::max(0, lodCount)))
{
}

TNodeShadowVolumes::~TNodeShadowVolumes()
{
    // The lists are not touched by the volumes on their way out.
    for (const std::unique_ptr<TShadowVolume>& volume : Volumes) volume->Owner = nullptr;
    Volumes.clear();
}

int32_t TNodeShadowVolumes::LevelAt(float distance, const TShadowFrame& frame) const
{
    const float k = (distance - Radius) * frame.CameraLodFactor;
    if (!(k > 0)) return 0;
    const float t = std::clamp(Radius * LodFactor * frame.LodQuality / k, 0.0f, 1.0f);
    const float level = std::nearbyint(std::sqrt(1.0f - t) * static_cast<float>(LodCount - 1));
    return std::clamp(static_cast<int32_t>(level), 0, LodCount - 1);
}

void TNodeShadowVolumes::SelectVolumes(std::vector<TShadowVolume*>& target, const TShadowFrame& frame)
{
    if (LodCount <= 0) return;
    // Node is touched only while one of its volumes is still attached: a node
    // that goes first frees or detaches its volumes.
    bool attached = false;
    for (const std::vector<TShadowVolume*>& list : Lists)
        for (const TShadowVolume* volume : list) attached = attached || volume->GetNode() != nullptr;
    if (!attached) return;
    const TVec3 centre = Node != nullptr ? Node->LocalToWorldPoint(LocalCentre) : LocalCentre;
    const float d = Vec3Distance(frame.CameraPosition, centre);
    if (d > frame.ShadowsDistance) return;
    for (TShadowVolume* volume : Lists[static_cast<size_t>(LevelAt(d, frame))])
        if (!volume->IsCulled(frame)) target.push_back(volume);
}

TShadowVolume* TNodeShadowVolumes::AddVolume(int32_t level, std::unique_ptr<TShadowVolume> volume)
{
    ENGINE_ASSERT(level >= 0 && level < LodCount, "TNodeShadowVolumes.AddVolume: level out of range");
    TShadowVolume* added = volume.get();
    Lists[static_cast<size_t>(level)].push_back(added);
    added->Owner = this;
    Volumes.push_back(std::move(volume));
    return added;
}

std::unique_ptr<TShadowVolume> TNodeShadowVolumes::RemoveVolume(TShadowVolume* volume)
{
    for (std::vector<TShadowVolume*>& list : Lists) std::erase(list, volume);
    if (volume->Owner == this) volume->Owner = nullptr;
    const auto held = std::find_if(Volumes.begin(), Volumes.end(),
                                   [volume](const std::unique_ptr<TShadowVolume>& v) { return v.get() == volume; });
    if (held == Volumes.end()) return nullptr;
    std::unique_ptr<TShadowVolume> handedBack = std::move(*held);
    Volumes.erase(held);
    return handedBack;
}

// TObjectShadowVolumes ---------------------------------------------------------------------

TObjectShadowVolumes::TObjectShadowVolumes(TSceneNode* node, const IVectorFileData& data) : TSceneObject(node)
{
    if (StencilShadows != nullptr) StencilShadows->Register(this);
    if (!ShadowsOn()) return;
    try {
        for (int32_t i = 0; i < data.GetSubSceneNodeCount(); ++i) {
            const TMeshNodeInfo* record = data.GetSubSceneNode(i);
            TSceneNode* child = node != nullptr ? node->FindChild(record->Name, true) : nullptr;
            if (child == nullptr) continue;
            AddNodeVolumes(child, record->Name, record->Mins, record->Maxs, record->SphereRadius, record->LodFactor,
                           data);
        }
        const TMeshTopNodeInfo* top = data.GetTopNode();
        AddNodeVolumes(node, "", top->Mins, top->Maxs, top->SphereRadius, top->LodFactor, data);
    } catch (...) {
        if (StencilShadows != nullptr) StencilShadows->Unregister(this);
        throw;
    }
}

TObjectShadowVolumes::~TObjectShadowVolumes()
{
    if (StencilShadows != nullptr) StencilShadows->Unregister(this);
    Nodes.clear();
}

void TObjectShadowVolumes::AddNodeVolumes(TSceneNode* node, const std::string& name, const float (&mins)[3],
                                          const float (&maxs)[3], float sphereRadius, float lodFactor,
                                          const IVectorFileData& data)
{
    TNodeShadowVolumes* owner = nullptr;
    std::vector<TSubMeshRef> references;
    for (int32_t i = 0; i < data.GetLodCount(); ++i) {
        references.clear();
        for (int32_t j = 0; j < data.GetObjectCount(i); ++j) {
            const IVectorFileObject* object = data.GetObject(i, j);
            if (object->GetCastShadow() && object->GetNodeName() == name) references.push_back(TSubMeshRef{i, j});
        }
        if (references.empty()) continue;
        if (owner == nullptr) {
            Nodes.push_back(std::make_unique<TNodeShadowVolumes>(node, data.GetLodCount()));
            owner = Nodes.back().get();
            owner->LodFactor = lodFactor;
            owner->Radius = sphereRadius;
            owner->LocalCentre =
                TVec3{(mins[0] + maxs[0]) * 0.5f, (mins[1] + maxs[1]) * 0.5f, (mins[2] + maxs[2]) * 0.5f};
        }
        auto volume = std::make_unique<TShadowVolume>(node, owner);
        volume->CreateData(data, references);
        owner->AddVolume(i, std::move(volume));
    }
}
