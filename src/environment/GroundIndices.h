// The index tables that every tile of a ground shares: for each level L and
// each finer neighbour level k one table of triangle strips that covers a
// tile at level L, each edge in a plain form and in a form stitched to a
// neighbour at level k, so neighbouring tiles meet without cracks.
//
// A table holds nine pieces, appended in this order: 0 edge x = 0 stitched,
// 1 edge x = T plain, 2 the inner block, 3 edge x = 0 plain, 4 edge x = T
// stitched, 5 edge y = 0 stitched, 6 edge y = T plain, 7 edge y = 0 plain,
// 8 edge y = T stitched. Pieces 1, 2, 3 lie next to each other, and so do 6
// and 7, so each run draws as one strip. Every piece starts and ends with a
// repeated index that joins it to its neighbours in the array.
//
// TChooseTilePieces turns a tile's level and the levels of its finer visible
// neighbours into the strips to draw; the GL drawing and the tests both go
// through it, so what is tested is what is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

using TGroundInteger = uint16_t;

struct TTileIndices {
    struct TPiece {
        int32_t First = 0;  // position of the piece's first index
        int32_t Last = 0;   // edge piece: of its last index; inner piece: after it
    };

    int32_t Count = 0;         // indices in the table
    int32_t BufferOffset = 0;  // bytes from the start of the shared element buffer
    std::array<TPiece, 9> Pieces{};
    std::vector<TGroundInteger> Indices;
};

// The tables of a ground: [L][k], L = 0 .. Lmax, k = 0 .. L - 1 (one table,
// [0][0], for level 0).
using TGroundIndexTables = std::vector<std::vector<TTileIndices>>;

// Builds one table for the level step s and the neighbour step a (0: no
// stitching) of a tile of T quads; raises EAssertionFailed on steps that are
// not powers of two in range.
void BuildTileIndices(TTileIndices& table, int32_t tileSize, int32_t s, int32_t a);
// All tables for T (Lmax = log2 T - 1).
TGroundIndexTables BuildIndexTables(int32_t tileSize);

// One triangle strip of a tile draw: Count indices from position First of
// table [Level][Neighbour].
struct TTileStrip {
    int32_t Level = 0;
    int32_t Neighbour = 0;
    int32_t First = 0;
    int32_t Count = 0;
};

// The strips that draw a tile at level, given for each side the level of a
// finer visible neighbour or -1 (the plain edge). At most five strips.
struct TTilePieces {
    std::array<TTileStrip, 5> Strips{};
    int32_t StripCount = 0;
};

enum TTileSide : int { SideLeft = 0, SideRight = 1, SideUp = 2, SideDown = 3 };  // x-1, x+1, y+1, y-1

TTilePieces ChooseTilePieces(const TGroundIndexTables& tables, int32_t level, int32_t maxLevel,
                             const std::array<int32_t, 4>& finerLevels);
