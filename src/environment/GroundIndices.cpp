#include "environment/GroundIndices.h"

#include "core/EngineError.h"

namespace {

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

class TTableWriter {
public:
    TTableWriter(TTileIndices& table, int32_t tileSize) : Table(table), T(tileSize) {}

    TGroundInteger Vertex(int32_t i, int32_t j) const { return TGroundInteger(j * (T + 1) + i); }

    // Edge pieces: the edge vertex walks the border with step u, the inner
    // vertex the first inner row or column with step s.
    void AddEdgePiece(int32_t piece, int32_t s, int32_t a, bool stitched)
    {
        const int32_t u = stitched ? a : s;
        TTileIndices::TPiece& range = Table.Pieces[size_t(piece)];
        range.First = Table.Count;
        const int32_t n = stitched && a == 0 ? 0 : 2 * T / u + 4;
        Table.Count += n;
        range.Last = Table.Count - 1;
        if (n == 0) return;
        Table.Indices.resize(size_t(Table.Count));

        const bool ascending = piece == 0 || piece == 3 || piece == 6 || piece == 8;
        const int32_t d = ascending ? 1 : -1;
        int32_t e = ascending ? 0 : T;
        int32_t i = ascending ? s : T - s;
        auto edgeVertex = [&] {
            switch (piece) {
            case 0:
            case 3: return Vertex(0, e);
            case 1:
            case 4: return Vertex(T, e);
            case 6:
            case 8: return Vertex(e, T);
            default: return Vertex(e, 0);
            }
        };
        auto innerVertex = [&] {
            switch (piece) {
            case 0:
            case 3: return Vertex(s, i);
            case 1:
            case 4: return Vertex(T - s, i);
            case 6:
            case 8: return Vertex(i, T - s);
            default: return Vertex(i, s);
            }
        };
        TGroundInteger* index = Table.Indices.data();
        for (int32_t p = range.First + 1; p <= range.First + n - 2; ++p) {
            if ((p - range.First) % 2 == 1) {
                index[p] = innerVertex();
                if ((d == 1 && i - u < e && i + s < T) || (d == -1 && i + u > e && i > s)) i += d * s;
            } else {
                index[p] = edgeVertex();
                e += d * u;
            }
        }
        index[range.First] = index[range.First + 1];
        index[range.Last] = index[range.Last - 1];
    }

    // The whole 2 x 2 tile of the coarsest level in one strip.
    void AddCoarsestInnerPiece(int32_t s)
    {
        static constexpr int32_t Units[14][2] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}, {2, 1}, {2, 0}, {2, 0},
                                                 {2, 1}, {2, 1}, {2, 2}, {1, 1}, {1, 2}, {0, 1}, {0, 2}};
        TTileIndices::TPiece& range = Table.Pieces[2];
        range.First = Table.Count;
        Table.Count += 14;
        range.Last = Table.Count;
        Table.Indices.resize(size_t(Table.Count));
        for (int32_t n = 0; n < 14; ++n)
            Table.Indices[size_t(range.First + n)] = Vertex(Units[n][0] * s, Units[n][1] * s);
    }

    // The rows of quads y = s .. T - 2s, snaking, joined by repeated indices.
    void AddInnerPiece(int32_t s)
    {
        const int32_t m = T / s + 1;
        TTileIndices::TPiece& range = Table.Pieces[2];
        range.First = Table.Count;
        const int32_t n = 2 * (m - 3) * (m - 1) + 2;
        Table.Count += n;
        range.Last = Table.Count;
        Table.Indices.resize(size_t(Table.Count));
        auto put = [&](int32_t p, TGroundInteger v) {
            ENGINE_ASSERT(p >= range.First && p < range.Last, "inner strip overruns its piece");
            Table.Indices[size_t(p)] = v;
        };
        int32_t x = s, y = s, p = range.First;
        bool backward = false, starting = true;
        while (p < range.Last - 1) {
            const TGroundInteger top = Vertex(x, y), bottom = Vertex(x, y + s);
            if (!backward) {
                put(p, bottom);
                if (starting) {
                    put(p + 1, bottom);
                    put(p + 2, bottom);
                    put(p + 3, top);
                    p += 2;
                    starting = false;
                } else {
                    put(p + 1, top);
                }
                x += s;
            } else {
                put(p, top);
                put(p + 1, bottom);
                x -= s;
            }
            p += 2;
            if (x > T - 1) {
                x -= s;
                y += s;
                put(p, bottom);
                put(p + 1, bottom);
                p += 2;
                backward = !backward;
            }
            if (x < 1) {
                x += s;
                y += s;
                put(p, bottom);
                put(p + 1, bottom);
                p += 2;
                backward = !backward;
            }
        }
    }

private:
    TTileIndices& Table;
    int32_t T;
};

}  // namespace

void BuildTileIndices(TTileIndices& table, int32_t tileSize, int32_t s, int32_t a)
{
    ENGINE_ASSERT(IsPowerOfTwo(s) && s <= tileSize,
                  "Lod # must be power of 2, greater than 0 and less than tile size! ");
    ENGINE_ASSERT((a == 0 || IsPowerOfTwo(a)) && a < s && a <= tileSize,
                  "AdaptLod # must be 2^n, < Lod#, < tile size! ");
    table = TTileIndices{};
    TTableWriter writer(table, tileSize);
    writer.AddEdgePiece(0, s, a, true);
    writer.AddEdgePiece(1, s, a, false);
    if (2 * s == tileSize)
        writer.AddCoarsestInnerPiece(s);
    else
        writer.AddInnerPiece(s);
    writer.AddEdgePiece(3, s, a, false);
    writer.AddEdgePiece(4, s, a, true);
    writer.AddEdgePiece(5, s, a, true);
    writer.AddEdgePiece(6, s, a, false);
    writer.AddEdgePiece(7, s, a, false);
    writer.AddEdgePiece(8, s, a, true);
}

TGroundIndexTables BuildIndexTables(int32_t tileSize)
{
    int32_t maxLevel = -1;
    while ((int32_t(2) << (maxLevel + 1)) <= tileSize) ++maxLevel;
    TGroundIndexTables tables(size_t(maxLevel < 0 ? 0 : maxLevel + 1));
    for (int32_t level = maxLevel; level >= 1; --level) {
        tables[size_t(level)].resize(size_t(level));
        for (int32_t k = level - 1; k >= 0; --k)
            BuildTileIndices(tables[size_t(level)][size_t(k)], tileSize, int32_t(1) << level, int32_t(1) << k);
    }
    if (!tables.empty()) {
        tables[0].resize(1);
        BuildTileIndices(tables[0][0], tileSize, 1, 0);
    }
    return tables;
}

TTilePieces ChooseTilePieces(const TGroundIndexTables& tables, int32_t level, int32_t maxLevel,
                             const std::array<int32_t, 4>& finerLevels)
{
    TTilePieces result;
    auto piece = [&](int32_t k, int32_t p) {
        const TTileIndices::TPiece& range = tables[size_t(level)][size_t(k)].Pieces[size_t(p)];
        result.Strips[size_t(result.StripCount++)] = TTileStrip{level, k, range.First, range.Last - range.First};
    };
    auto pieces = [&](int32_t p, int32_t q) {
        const TTileIndices& table = tables[size_t(level)][0];
        const int32_t first = table.Pieces[size_t(p)].First;
        result.Strips[size_t(result.StripCount++)] = TTileStrip{level, 0, first, table.Pieces[size_t(q)].Last - first};
    };
    auto edge = [&](int32_t side, int32_t stitched, int32_t plain) {
        const int32_t k = finerLevels[size_t(side)];
        if (k >= 0 && k < level)
            piece(k, stitched);
        else
            piece(0, plain);
    };
    auto finer = [&](int32_t side) { return finerLevels[size_t(side)] >= 0 && finerLevels[size_t(side)] < level; };
    const bool fx = finer(SideLeft) || finer(SideRight);
    const bool fy = finer(SideDown) || finer(SideUp);
    auto drawXEdges = [&] {
        if (level < maxLevel) piece(0, 2);
        edge(SideLeft, 0, 3);
        edge(SideRight, 4, 1);
    };
    auto drawYEdges = [&] {
        edge(SideDown, 5, 7);
        edge(SideUp, 8, 6);
    };
    if (!fx && !fy) {
        if (level == maxLevel) {
            piece(0, 2);
        } else {
            pieces(6, 7);
            pieces(1, 3);
        }
    } else if (fx && fy) {
        drawYEdges();
        drawXEdges();
    } else if (fx) {
        pieces(6, 7);
        drawXEdges();
    } else {
        if (level == maxLevel) {
            piece(0, 3);
            piece(0, 1);
        } else {
            pieces(1, 3);
        }
        drawYEdges();
    }
    return result;
}
