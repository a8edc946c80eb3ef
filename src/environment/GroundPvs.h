// The ground's visibility sets on disk (".pvs" beside the ground cache) and
// the choice, at ground load, between reading, generating or having none.
// The generation itself is TGround::GeneratePvs.
//
// File, little-endian, no padding: int32 N, int32 levels, single maximum
// height, single level height, then every set of ceil(N^2 / 8) bytes, for
// x index i outer, y index j, camera level k inner. Names are data names.
#pragma once

#include <cstdint>
#include <string>

class TGround;

// The cache file name with its extension replaced by ".pvs".
std::string PvsFileName(const std::string& cacheFileName);

// Creates or replaces the file; failing that raises EEngineError naming it.
void SavePvsFile(const TGround& ground, const std::string& fileName);
// Reads the sets into the ground. A file that cannot be read, is for another
// grid size ("incompatible pvs file (different grid size)"), has no camera
// levels or does not hold exactly its sets raises EEngineError naming the
// file and leaves the ground's sets as they were.
void LoadPvsFile(TGround& ground, const std::string& fileName);

// The ground load's use of Engine.ini [Ground] DisablePVS: 0 reads the file
// or, without one, generates the sets (4 levels, 3 samples, up to the height
// scale, ray step 4 x spacing) and saves them, reporting through the
// ground's Log a file that cannot be written; 2 reads the file when there is
// one; anything else leaves the ground without sets. A bad file's error
// ends the load.
void LoadOrGeneratePvs(TGround& ground, int32_t disablePvs, const std::string& fileName);
