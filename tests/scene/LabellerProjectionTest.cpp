// The sticker labeller's arithmetic without a rendering context: which
// sub-meshes and triangles a sticker paints, the order of the node chain,
// the vertex layouts, and the models it refuses to read.
#include "scene/LabellerProjection.h"

#include "scene/LabellerTestSupport.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>

using LabellerTest::TModelBuilder;

namespace {

std::vector<TLabellerVertex> Project(const IVectorFileData& model, const TMat4& inverse = IdentityMat4,
                                     const std::string& filter = "")
{
    std::vector<TLabellerVertex> out;
    ProjectStickerTriangles(model, inverse, filter, out);
    return out;
}

// A small counter-clockwise triangle at the sticker's centre, its texture
// coordinates all u.
void SmallTriangle(TModelBuilder& model, const std::string& name, float u, const std::string& node = "")
{
    const uint32_t a = model.Vertex(u, 0, {0, 0, 0}), b = model.Vertex(u, 0, {0.1f, 0, 0}),
                   c = model.Vertex(u, 0, {0, 0.1f, 0});
    model.SubMesh(name, {a, b, c}, node);
}

}  // namespace

TEST(LabellerProjection, TheFilterMatchesTheEndOfSubMeshNamesWithLetterCase)
{
    const char* names[] = {"hullskin", "skin", "skinhull", "Skin"};
    TModelBuilder model;
    for (int i = 0; i < 4; ++i) SmallTriangle(model, names[i], float(i));
    const struct {
        const char* Filter;
        std::set<std::string> Painted;
    } cases[] = {
        {"skin", {"hullskin", "skin"}},
        {"", {"hullskin", "skin", "skinhull", "Skin"}},
        {"Skin", {"Skin"}},
        {"hull", {"skinhull"}},
    };
    for (const auto& c : cases) {
        std::set<std::string> painted;
        for (const TLabellerVertex& corner : Project(*model.Data, IdentityMat4, c.Filter))
            painted.insert(names[int(corner.U)]);
        EXPECT_EQ(painted, c.Painted) << "filter \"" << c.Filter << "\"";
    }
}

TEST(LabellerProjection, OnlyTrianglesFacingTheStickerThatReachItsUnitCircleArePainted)
{
    const struct {
        const char* What;
        TVec3 A, B, C;
        bool Painted;
    } cases[] = {
        {"counter-clockwise at the centre", {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, true},
        {"clockwise at the centre", {0, 0, 0}, {0, 0.5f, 0}, {0.5f, 0, 0}, false},
        {"degenerate", {0, 0, 0}, {0.2f, 0.2f, 0}, {0.4f, 0.4f, 0}, false},
        {"large, round a small sticker", {-5, -5, 0}, {5, -5, 0}, {0, 5, 0}, false},
        {"one corner inside the circle", {0.9f, 0, 0}, {5, 0, 0}, {5, 5, 0}, true},
        {"far along the sticker's axis", {0, 0, 40}, {0.5f, 0, -3}, {0, 0.5f, 9}, true},
    };
    for (const auto& c : cases) {
        TModelBuilder model;
        model.SubMesh("skin",
                      {model.Vertex(0.1f, 0.2f, c.A), model.Vertex(0.3f, 0.4f, c.B), model.Vertex(0.5f, 0.6f, c.C)});
        const std::vector<TLabellerVertex> corners = Project(*model.Data);
        ASSERT_EQ(corners.size(), c.Painted ? 3u : 0u) << c.What;
        if (!c.Painted) continue;
        // In order, each at its place in the sticker's plane and in the skin.
        EXPECT_FLOAT_EQ(corners[1].X, c.B.x) << c.What;
        EXPECT_FLOAT_EQ(corners[1].Y, c.B.y) << c.What;
        EXPECT_FLOAT_EQ(corners[2].U, 0.5f) << c.What;
        EXPECT_FLOAT_EQ(corners[2].V, 0.6f) << c.What;
    }
}

TEST(LabellerProjection, VerticesGoThroughTheInversePlacementFirstThenEachNodeUpTheChain)
{
    TModelBuilder model;
    model.Node("grand", "", {-0.1f, -0.1f, 0.5f});
    model.Node("parent", "grand", {0, 0.2f, 0}, {0, 0, 1}, 0.3f);
    model.Node("child", "parent", {0.3f, 0, 0}, {0, 0, 1}, 1.5707964f);
    SmallTriangle(model, "on the child", 0, "child");
    SmallTriangle(model, "on no node", 0, "nowhere");
    TMat4 inverse = IdentityMat4;
    inverse.m[0][0] = inverse.m[1][1] = 2;
    inverse.m[3][0] = -0.2f, inverse.m[3][1] = 0.1f;

    const auto node = [](const TVec3& axis, float angle, const TVec3& translation) {
        TMat4 m = IdentityMat4;
        if (angle != 0) Mat4Rotation(axis, m, angle);
        m.m[3][0] = translation.x, m.m[3][1] = translation.y, m.m[3][2] = translation.z;
        return m;
    };
    const TMat4 child = node({0, 0, 1}, 1.5707964f, {0.3f, 0, 0}), parent = node({0, 0, 1}, 0.3f, {0, 0.2f, 0}),
                grand = node({}, 0, {-0.1f, -0.1f, 0.5f});
    const auto through = [](TVec3 p, std::initializer_list<const TMat4*> chain) {
        TVec4 v{p.x, p.y, p.z, 1};
        for (const TMat4* m : chain) {
            TVec4 next;
            Vec4Transform(v, *m, next);
            v = next;
        }
        return v;
    };
    const std::vector<TLabellerVertex> corners = Project(*model.Data, inverse);
    ASSERT_EQ(corners.size(), 6u);
    const TVec4 expected = through({0.1f, 0, 0}, {&inverse, &child, &parent, &grand});
    EXPECT_NEAR(corners[1].X, expected.x, 1e-5);
    EXPECT_NEAR(corners[1].Y, expected.y, 1e-5);
    // The reverse order lands elsewhere, so the check above tells them apart.
    const TVec4 reversed = through({0.1f, 0, 0}, {&child, &parent, &grand, &inverse});
    EXPECT_GT(std::hypot(reversed.x - expected.x, reversed.y - expected.y), 0.1);
    // A node name that no node has: the inverse placement alone.
    const TVec4 alone = through({0.1f, 0, 0}, {&inverse});
    EXPECT_NEAR(corners[4].X, alone.x, 1e-6);
    EXPECT_NEAR(corners[4].Y, alone.y, 1e-6);
}

TEST(LabellerProjection, EachVertexFormatIsReadWithItsOwnStride)
{
    const struct {
        uint8_t Code;
        int Floats;
    } cases[] = {{0, 8}, {1, 10}, {2, 8}, {3, 3}, {4, 5}, {5, 7}, {0x84, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(LabellerVertexFloats(c.Code & 0x7F), c.Floats) << int(c.Code);
        TModelBuilder model(c.Code);
        // Two triangles: the second starts where the stride says.
        model.SubMesh("skin",
                      {model.Vertex(0.9f, 0.8f, {0, 0, 0}), model.Vertex(0.9f, 0.8f, {0.1f, 0, 0}),
                       model.Vertex(0.9f, 0.8f, {0, 0.1f, 0}), model.Vertex(0.25f, 0.75f, {0.2f, 0.3f, 0}),
                       model.Vertex(0.5f, 0.125f, {0.4f, 0.3f, 0}), model.Vertex(0.375f, 0.5f, {0.2f, 0.5f, 0})});
        const std::vector<TLabellerVertex> corners = Project(*model.Data);
        ASSERT_EQ(corners.size(), 6u) << int(c.Code);
        EXPECT_FLOAT_EQ(corners[4].X, 0.4f) << int(c.Code);
        EXPECT_FLOAT_EQ(corners[4].Y, 0.3f) << int(c.Code);
        // A V3 vertex's first two floats are its position's x and y.
        EXPECT_FLOAT_EQ(corners[4].U, c.Floats == 3 ? 0.4f : 0.5f) << int(c.Code);
        EXPECT_FLOAT_EQ(corners[4].V, c.Floats == 3 ? 0.3f : 0.125f) << int(c.Code);
    }
    EXPECT_EQ(LabellerVertexFloats(6), 0);
}

TEST(LabellerProjection, AnIndexRangeOfNoWholeTriangleLeavesOutItsTail)
{
    TModelBuilder model;
    SmallTriangle(model, "skin", 0);
    dynamic_cast<TVectorFileObject&>(*model.Data->Objects[0][0]).EndIndex = 2;
    ASSERT_EQ(ErrorOf([&] { CheckLabellerModel(*model.Data, "Boat.ent"); }), "(no error)");
    EXPECT_TRUE(Project(*model.Data).empty());
}

TEST(LabellerProjection, ModelDataThatWouldBeReadOutOfBoundsIsRefusedNamingTheModel)
{
    const struct {
        const char* What;
        std::function<void(TVectorFileData&)> Break;
        const char* Message;
    } cases[] = {
        {"a sound model", [](TVectorFileData&) {}, "(no error)"},
        {"format code 6", [](TVectorFileData& d) { d.VertexType = 6; }, "Boat.ent: unknown vertex format 6"},
        {"format code 0x87", [](TVectorFileData& d) { d.VertexType = 0x87; }, "Boat.ent: unknown vertex format 7"},
        {"an index past the vertices", [](TVectorFileData& d) { d.Indices[4] = 9; },
         "Boat.ent: sub-mesh deck index 9 at 4 not below the vertex count 6"},
        {"a range past the indices",
         [](TVectorFileData& d) { dynamic_cast<TVectorFileObject&>(*d.Objects[0][1]).EndIndex = 7; },
         "Boat.ent: sub-mesh deck range 3..7 outside 0..6"},
        {"a range that starts before the indices",
         [](TVectorFileData& d) { dynamic_cast<TVectorFileObject&>(*d.Objects[0][0]).FirstIndex = -3; },
         "Boat.ent: sub-mesh hullskin range -3..3 outside 0..6"},
        {"a parent cycle",
         [](TVectorFileData& d) {
             d.Nodes[0].ParentName = "b";
             d.Nodes[1].ParentName = "a";
         },
         "Boat.ent: node parents form a cycle through "},
        {"a node its own parent", [](TVectorFileData& d) { d.Nodes[1].ParentName = "b"; },
         "Boat.ent: node parents form a cycle through b"},
    };
    for (const auto& c : cases) {
        TModelBuilder model;
        model.Node("a", "", {});
        model.Node("b", "a", {});
        SmallTriangle(model, "hullskin", 0, "b");
        SmallTriangle(model, "deck", 0);
        c.Break(*model.Data);
        const std::string error = ErrorOf([&] { CheckLabellerModel(*model.Data, "Boat.ent"); });
        EXPECT_EQ(error.substr(0, std::string(c.Message).size()), c.Message) << c.What << ": " << error;
    }
}
