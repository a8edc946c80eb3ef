#include "render/ShadowVolume.h"

#include "EffectsTestSupport.h"
#include "ShadowTestSupport.h"
#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ShadowTest::MakeData;
using ShadowTest::TCollectingSink;

class TShadowVolumeGL : public EffectsTest::TEffectsGLTest {
protected:
    void SetUp() override
    {
        EffectsTest::TEffectsGLTest::SetUp();
        Shadows = ShadowTest::MakeShadows();
    }
    void TearDown() override
    {
        Node.reset();
        Shadows.reset();
        EffectsTest::TEffectsGLTest::TearDown();
    }

    // A volume on the test's node from the data's first object.
    TShadowVolume& Build(const IVectorFileData& data)
    {
        Node = std::make_unique<TSceneNode>("caster");
        Node->UpdateWorld(true);
        auto* volume = new TShadowVolume(Node.get(), nullptr);  // the node frees it
        volume->CreateData(data, {TSubMeshRef{0, 0}});
        return *volume;
    }

    std::unique_ptr<TStencilShadows> Shadows;
    std::unique_ptr<TSceneNode> Node;
};

TEST_F(TShadowVolumeGL, NeighboursAcrossSharedEdges)
{
    struct TCase {
        const char* What;
        std::vector<TVec3> Points;
        std::vector<uint32_t> Indices;
        std::vector<int32_t> Neighbours;
    };
    const std::vector<TVec3> square = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const TCase cases[] = {
        {"edge shared in opposite directions", square, {0, 1, 2, 0, 2, 3}, {-1, 1, -1, -1, -1, 0}},
        {"edge shared in the same direction",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, -1, 1}},
         {0, 1, 2, 0, 1, 3},
         {-1, -1, -1, -1, -1, -1}},
        {"lone triangle", square, {0, 1, 2}, {-1, -1, -1}},
        // Separate vertices at the shared edge, welded first.
        {"welded edge",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0.0004f, -0.0004f, 0}, {1.0009f, 1, 0.0005f}, {0, 1, 0}},
         {0, 1, 2, 3, 4, 5},
         {-1, 1, -1, -1, -1, 0}},
        {"fan of three around one vertex",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}},
         {0, 1, 2, 0, 2, 3, 0, 3, 4},
         {-1, 1, -1, -1, 2, 0, -1, -1, 1}},
    };
    for (const TCase& c : cases) {
        const auto data = MakeData(c.Points, c.Indices);
        const TShadowVolume& volume = Build(*data);
        EXPECT_EQ(volume.Neighbours, c.Neighbours) << c.What;
    }
}

TEST_F(TShadowVolumeGL, WeldsVerticesCloserThanAThousandth)
{
    struct TCase {
        const char* What;
        TVec3 Offset;  // added to the second copy of vertex (1, 1, 0)
        int32_t Vertices;
    };
    const TCase cases[] = {
        {"identical", {0, 0, 0}, 4},
        {"0.0009 on every axis", {0.0009f, 0.0009f, 0.0009f}, 4},
        {"-0.0009 on every axis", {-0.0009f, -0.0009f, -0.0009f}, 4},
        {"0.0011 on x", {0.0011f, 0, 0}, 5},
        {"0.002 on z", {0, 0, 0.002f}, 5},
    };
    for (const TCase& c : cases) {
        // Two triangles of a square, each with its own three vertices.
        const std::vector<TVec3> points = {
            {0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {1 + c.Offset.x, 1 + c.Offset.y, c.Offset.z}, {0, 1, 0}};
        const auto data = MakeData(points, {0, 1, 2, 3, 4, 5});
        const TShadowVolume& volume = Build(*data);
        EXPECT_EQ(volume.VertexCount, c.Vertices) << c.What;
        EXPECT_EQ(volume.Vertices.size(), size_t(c.Vertices)) << c.What;
        EXPECT_EQ(volume.Corners[0], volume.Corners[3]) << c.What;
    }

    // Many vertices on a fine grid, each doubled a little apart: every pair
    // welds wherever the welding grid's cell borders fall.
    std::vector<TVec3> points;
    std::vector<uint32_t> indices;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j) {
            const float x = float(i) * 0.37f, y = float(j) * 0.29f;
            const uint32_t base = uint32_t(points.size());
            points.insert(points.end(), {{x, y, 0}, {x + 0.2f, y, 0.1f}, {x, y + 0.2f, 0.2f}});
            points.insert(points.end(),
                          {{x + 0.0007f, y - 0.0007f, 0.0007f}, {x + 0.2f, y, 0.1f}, {x, y + 0.2f, 0.2f}});
            indices.insert(indices.end(), {base, base + 1, base + 2, base + 3, base + 5, base + 4});
        }
    const auto data = MakeData(points, indices);
    const TShadowVolume& volume = Build(*data);
    EXPECT_EQ(volume.VertexCount, 20 * 20 * 3);
    EXPECT_GT(volume.Gx * volume.Gy, 1);
}

TEST_F(TShadowVolumeGL, DropsDegenerateTriangles)
{
    // 0-1-2 is sound; 0-0-1 repeats a corner; 0-1-3 has its corners on one
    // line; 0-4-1 repeats a corner only after welding; 1-2-5 is sound.
    const std::vector<TVec3> points = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {3, 0, 0}, {0.0005f, 0, 0}, {2, 1, 0}};
    const auto data = MakeData(points, {0, 1, 2, 0, 0, 1, 0, 1, 3, 0, 4, 1, 1, 5, 2});
    const TShadowVolume& volume = Build(*data);
    EXPECT_EQ(volume.TriangleCount, 2);
    EXPECT_EQ(volume.CornerCount, 6);
    // The last triangle took the place of the first dropped one.
    EXPECT_EQ(volume.Corners, (std::vector<int32_t>{0, 1, 2, 1, 4, 2}));
    ASSERT_EQ(volume.FaceNormals.size(), 2u);
    EXPECT_FLOAT_EQ(volume.FaceNormals[0].z, 1.0f);
    EXPECT_FLOAT_EQ(volume.FaceNormals[1].z, 1.0f);
}

// The quad's normal points away from the box centre.
bool FacesOutwards(const std::vector<TVec3>& v, size_t first, const TVec3& centre)
{
    TVec3 a, b, normal, middle;
    Vec3Subtract(v[first + 1], v[first], a);
    Vec3Subtract(v[first + 3], v[first], b);
    Vec3Cross(a, b, normal);
    Vec3Lerp(v[first], v[first + 2], middle, 0.5f);
    Vec3SubtractInPlace(middle, centre);
    return Vec3Dot(normal, middle) > 0;
}

TEST_F(TShadowVolumeGL, SilhouetteOfALitBox)
{
    struct TCase {
        const char* What;
        TVec3 Light;
        bool Caps;
        size_t Quads, CapTriangles;
    };
    const float d = std::sqrt(0.5f);
    const TCase cases[] = {
        {"from above", {0, 0, 1}, false, 4, 0},
        {"from above, with caps", {0, 0, 1}, true, 4, 4},
        // Top and +x faces lit: three edges of each stand against unlit faces.
        {"from above and +x", {d, 0, d}, false, 6, 0},
        {"from above and +x, with caps", {d, 0, d}, true, 6, 8},
    };
    const auto data = ShadowTest::BoxData({-1, -1, 2}, {1, 1, 4});
    for (const TCase& c : cases) {
        TShadowVolume& volume = Build(*data);
        ASSERT_EQ(volume.TriangleCount, 12);
        ASSERT_EQ(volume.VertexCount, 8);
        const TShadowLight light{c.Light, 0.5f};
        TCollectingSink sink;
        volume.EmitGeometry(c.Caps, light, -0.07f, sink);
        EXPECT_EQ(sink.QuadCount(), c.Quads) << c.What;
        EXPECT_EQ(sink.CapTriangleCount(), c.CapTriangles) << c.What;
        const std::vector<TVec3>& quads = sink.Primitives[0].Vertices;
        for (size_t q = 0; q + 3 < quads.size(); q += 4) {
            EXPECT_TRUE(FacesOutwards(quads, q, TVec3{0, 0, 3})) << c.What << " quad " << q / 4;
            // Two corners at the caster, moved away from the light by the
            // offset; two on the receiving plane.
            EXPECT_NEAR(quads[q + 2].z, 0.5f, 1e-5f) << c.What;
            EXPECT_NEAR(quads[q + 3].z, 0.5f, 1e-5f) << c.What;
            EXPECT_GT(quads[q].z, 1.9f) << c.What;
        }
        if (c.Caps) {
            const std::vector<TVec3>& caps = sink.Primitives[1].Vertices;
            // Front cap at the lit faces, back cap reversed on the plane.
            EXPECT_NEAR(caps[0].z, 4 - 0.07f * c.Light.z, 1e-5f) << c.What;
            EXPECT_NEAR(caps[5].z, 0.5f, 1e-5f) << c.What;
        }
    }
}

TEST_F(TShadowVolumeGL, GeometryIsInTheNodesSpaceAndReachesTheWorldPlane)
{
    const auto data = ShadowTest::BoxData({-1, -1, -1}, {1, 1, 1});
    TShadowVolume& volume = Build(*data);
    Node->RotateLocalZ(0.7f);
    Node->RotateLocalX(0.3f);
    Node->SetLocalPosition(TVec3{10, 5, 6});
    Node->UpdateWorld(true);
    EXPECT_TRUE(volume.Dirty);
    const TShadowLight light{{0, 0, 1}, 2.0f};
    TCollectingSink sink;
    volume.EmitGeometry(true, light, 0, sink);
    ASSERT_GT(sink.QuadCount(), 0u);
    for (const ShadowTest::TPrimitive& primitive : sink.Primitives)
        for (size_t i = 0; i < primitive.Vertices.size(); ++i) {
            const TVec3 world = Node->LocalToWorldPoint(primitive.Vertices[i]);
            const bool onPlane = primitive.Quads ? i % 4 >= 2 : i % 6 >= 3;
            if (onPlane)
                EXPECT_NEAR(world.z, 2.0f, 1e-4f);
            else
                EXPECT_GT(world.z, 4.0f);
        }

    // The world box holds the caster and its extrusion down to the plane.
    volume.UpdateWorldBox(light);
    EXPECT_NEAR(volume.WorldMin.z, 2.0f, 1e-4f);
    EXPECT_GT(volume.WorldMax.z, 6.9f);
    EXPECT_TRUE(volume.ContainsPoint(TVec3{10, 5, 3}));
    EXPECT_FALSE(volume.ContainsPoint(TVec3{10, 5, 1.9f}));
}

TEST_F(TShadowVolumeGL, RefusesTriangleStripsAndBuildsNothingWhileShadowsAreOff)
{
    auto data = ShadowTest::BoxData({0, 0, 0}, {1, 1, 1});
    data->PrimitiveType = ptTriangleStrip;
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Build(*data); }),
              "TShadowVolume.CreateData: PrimitiveType must be ptTriangle");

    Shadows.reset();
    Shadows = ShadowTest::MakeShadows({{"EnableShadows", "False"}});
    data->PrimitiveType = ptTriangleList;
    const TShadowVolume& volume = Build(*data);
    EXPECT_EQ(volume.CornerCount, 0);
    EXPECT_TRUE(volume.Vertices.empty());
}

}  // namespace
