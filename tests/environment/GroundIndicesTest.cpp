#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "core/EngineError.h"
#include "environment/GroundIndices.h"

namespace {

int32_t PieceLength(const TTileIndices& table, int piece)
{
    const auto& range = table.Pieces[size_t(piece)];
    return piece == 2 ? range.Last - range.First : range.Last - range.First + 1;
}

TEST(GroundIndices, PieceCountsForTileSize64)
{
    const TGroundIndexTables tables = BuildIndexTables(64);
    ASSERT_EQ(tables.size(), 6u);  // Lmax = 5
    struct Case {
        int level, k, piece, count;
    };
    const Case cases[] = {
        {0, 0, 3, 132},                  // plain edge at level 0: 2 x 64 + 4
        {0, 0, 2, 7938},                 // inner block at level 0: 2 x 62 x 64 + 2
        {4, 0, 2, 18},                   // s = 16, m = 5
        {5, 0, 2, 14},                   // the coarsest 2 x 2 strip
        {0, 0, 0, 0},                    // level 0 has no stitched pieces
        {3, 0, 0, 132},                  // stitched to step 1: 2 x 64 / 1 + 4, whatever the level
        {5, 0, 4, 132},  {5, 2, 5, 36},  // stitched to step 4
        {3, 2, 8, 36},   {5, 4, 0, 12},  // stitched to step 16
        {5, 0, 1, 8},                    // plain edge at s = 32
    };
    for (const Case& c : cases)
        EXPECT_EQ(PieceLength(tables[size_t(c.level)][size_t(c.k)], c.piece), c.count)
            << "table [" << c.level << "][" << c.k << "] piece " << c.piece;
}

TEST(GroundIndices, TablesAreContiguousAndJoinablePiecesStartAndEndRepeated)
{
    for (int32_t t : {2, 8, 64}) {
        const TGroundIndexTables tables = BuildIndexTables(t);
        for (const auto& entry : tables)
            for (const TTileIndices& table : entry) {
                ASSERT_EQ(int32_t(table.Indices.size()), table.Count);
                int32_t expectedFirst = 0;
                for (int piece = 0; piece < 9; ++piece) {
                    const auto& range = table.Pieces[size_t(piece)];
                    EXPECT_EQ(range.First, expectedFirst) << "T " << t << " piece " << piece;
                    const int32_t length = PieceLength(table, piece);
                    expectedFirst += length;
                    // The coarsest block is always drawn alone and joins nothing.
                    const bool coarsestInner = piece == 2 && length == 14;
                    if (length == 0 || coarsestInner) continue;
                    const auto& idx = table.Indices;
                    EXPECT_EQ(idx[size_t(range.First)], idx[size_t(range.First + 1)])
                        << "T " << t << " piece " << piece;
                    EXPECT_EQ(idx[size_t(range.First + length - 1)], idx[size_t(range.First + length - 2)])
                        << "T " << t << " piece " << piece;
                    for (int32_t p = range.First; p < range.First + length; ++p)
                        EXPECT_LT(idx[size_t(p)], (t + 1) * (t + 1));
                }
                EXPECT_EQ(expectedFirst, table.Count);
            }
    }
}

TEST(GroundIndices, TileSizeTwoDrawsOneFourteenIndexStrip)
{
    const TGroundIndexTables tables = BuildIndexTables(2);
    ASSERT_EQ(tables.size(), 1u);
    ASSERT_EQ(tables[0].size(), 1u);
    const TTilePieces pieces = ChooseTilePieces(tables, 0, 0, {-1, -1, -1, -1});
    ASSERT_EQ(pieces.StripCount, 1);
    EXPECT_EQ(pieces.Strips[0].Count, 14);
    EXPECT_EQ(pieces.Strips[0].First, tables[0][0].Pieces[2].First);
}

TEST(GroundIndices, BadStepsRaiseTheirAssertions)
{
    TTileIndices table;
    struct Case {
        int32_t s, a;
        const char* message;
    };
    const Case cases[] = {
        {3, 0, "Lod # must be power of 2"}, {0, 0, "Lod # must be power of 2"}, {16, 0, "Lod # must be power of 2"},
        {4, 4, "AdaptLod # must be 2^n"},   {4, 3, "AdaptLod # must be 2^n"},
    };
    for (const Case& c : cases) {
        try {
            BuildTileIndices(table, 8, c.s, c.a);
            ADD_FAILURE() << "s " << c.s << " a " << c.a << " passed";
        } catch (const EAssertionFailed& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("GroundIndices.cpp"), std::string::npos);
        }
    }
}

// --- Coverage: the triangles a tile draws tile its square exactly once.

struct TPoint {
    int32_t x, y;
};

int64_t Cross(TPoint a, TPoint b, TPoint c)
{
    return int64_t(b.x - a.x) * (c.y - a.y) - int64_t(b.y - a.y) * (c.x - a.x);
}

struct TTriangle {
    TPoint a, b, c;
    int64_t TwiceArea() const { return std::llabs(Cross(a, b, c)); }
    // Sample points are chosen off every edge, so strict tests suffice.
    bool Contains(double x, double y) const
    {
        auto side = [](TPoint p, TPoint q, double x, double y) {
            return (q.x - p.x) * (y - p.y) - (q.y - p.y) * (x - p.x);
        };
        const double d1 = side(a, b, x, y), d2 = side(b, c, x, y), d3 = side(c, a, x, y);
        return (d1 > 0 && d2 > 0 && d3 > 0) || (d1 < 0 && d2 < 0 && d3 < 0);
    }
};

std::vector<TTriangle> TrianglesOf(const TGroundIndexTables& tables, const TTilePieces& pieces, int32_t t)
{
    std::vector<TTriangle> triangles;
    for (int32_t s = 0; s < pieces.StripCount; ++s) {
        const TTileStrip& strip = pieces.Strips[size_t(s)];
        const auto& idx = tables[size_t(strip.Level)][size_t(strip.Neighbour)].Indices;
        for (int32_t p = strip.First; p + 2 < strip.First + strip.Count; ++p) {
            auto at = [&](int32_t q) {
                const int32_t v = idx[size_t(q)];
                return TPoint{v % (t + 1), v / (t + 1)};
            };
            TTriangle triangle{at(p), at(p + 1), at(p + 2)};
            if (triangle.TwiceArea() != 0) triangles.push_back(triangle);
        }
    }
    return triangles;
}

// The vertices on one border line that the triangles use.
std::set<int32_t> BorderVertices(const std::vector<TTriangle>& triangles, int side, int32_t t)
{
    std::set<int32_t> along;
    for (const TTriangle& tri : triangles)
        for (const TPoint& p : {tri.a, tri.b, tri.c}) {
            if (side == SideLeft && p.x == 0) along.insert(p.y);
            if (side == SideRight && p.x == t) along.insert(p.y);
            if (side == SideDown && p.y == 0) along.insert(p.x);
            if (side == SideUp && p.y == t) along.insert(p.x);
        }
    return along;
}

TEST(GroundIndices, ChosenPiecesCoverTheTileOnceAndStitchToTheNeighbourStep)
{
    for (int32_t t : {8, 32}) {
        const TGroundIndexTables tables = BuildIndexTables(t);
        const int32_t maxLevel = int32_t(tables.size()) - 1;
        // Sample points off every line of every strip (slopes are ratios of
        // powers of two, so these odd fractions never land on one).
        const int samplesPerQuad = 3;
        for (int32_t level = 0; level <= maxLevel; ++level) {
            // Each side: -1 (no finer neighbour) or a level 0 .. level - 1.
            const int choices = level + 1;
            for (int combo = 0; combo < choices * choices * choices * choices; ++combo) {
                std::array<int32_t, 4> finer{};
                for (int side = 0, c = combo; side < 4; ++side, c /= choices) finer[size_t(side)] = c % choices - 1;
                const TTilePieces pieces = ChooseTilePieces(tables, level, maxLevel, finer);
                const std::vector<TTriangle> triangles = TrianglesOf(tables, pieces, t);
                const std::string where = "T " + std::to_string(t) + " level " + std::to_string(level) + " finer " +
                                          std::to_string(finer[0]) + "," + std::to_string(finer[1]) + "," +
                                          std::to_string(finer[2]) + "," + std::to_string(finer[3]);

                int64_t area = 0;
                for (const TTriangle& tri : triangles) area += tri.TwiceArea();
                EXPECT_EQ(area, 2 * int64_t(t) * t) << where;

                // Each triangle counts the samples inside its bounding box.
                const int grid = t * samplesPerQuad;
                std::vector<int> covered(size_t(grid) * size_t(grid), 0);
                for (const TTriangle& tri : triangles) {
                    const int x0 = std::min({tri.a.x, tri.b.x, tri.c.x}) * samplesPerQuad;
                    const int x1 = std::max({tri.a.x, tri.b.x, tri.c.x}) * samplesPerQuad;
                    const int y0 = std::min({tri.a.y, tri.b.y, tri.c.y}) * samplesPerQuad;
                    const int y1 = std::max({tri.a.y, tri.b.y, tri.c.y}) * samplesPerQuad;
                    for (int sy = y0; sy < y1; ++sy)
                        for (int sx = x0; sx < x1; ++sx)
                            if (tri.Contains((sx + 0.31830988) / samplesPerQuad, (sy + 0.57721566) / samplesPerQuad))
                                ++covered[size_t(sy) * size_t(grid) + size_t(sx)];
                }
                int badSamples = 0;
                for (int c : covered) badSamples += c != 1 ? 1 : 0;
                EXPECT_EQ(badSamples, 0) << where;

                const int32_t s = int32_t(1) << level;
                for (int side = 0; side < 4; ++side) {
                    const int32_t k = finer[size_t(side)];
                    const int32_t step = k >= 0 ? int32_t(1) << k : s;
                    std::set<int32_t> expected;
                    for (int32_t v = 0; v <= t; v += step) expected.insert(v);
                    EXPECT_EQ(BorderVertices(triangles, side, t), expected) << where << " side " << side;
                }
                EXPECT_LE(pieces.StripCount, 5) << where;
            }
        }
    }
}

}  // namespace
