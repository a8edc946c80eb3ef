// The ground cache file ".dat": the per-tile bounds and level errors of
// TGround::PrepareGround, kept between runs in the Precomputed folder.
//
// Little-endian, no padding: int32 tile size, single spacing, single height
// scale, then one record per tile (x index outer, y index inner): Lmax + 1
// singles of level errors, the centre (3 singles), the tile size and the
// height range (singles). Names are data names (ResolvePath applies).
#pragma once

#include <cstdint>
#include <string>

class TGround;

// 12 + N^2 x (4 x (Lmax + 1) + 20).
int64_t GroundCacheLength(const TGround& ground);
// The file exists, its header equals the ground's tile size, spacing and
// height scale exactly, and it holds exactly the ground's N^2 records: a
// short or overlong file is stale and gets recomputed.
bool CacheHeaderMatches(const TGround& ground, const std::string& fileName);
// Every tile's level errors, centre, size and height range from the file;
// a file that cannot be read raises EEngineError naming it.
void ReadGroundCache(TGround& ground, const std::string& fileName);
// Creates or replaces the file; failing that raises EEngineError naming it.
void WriteGroundCache(const TGround& ground, const std::string& fileName);
