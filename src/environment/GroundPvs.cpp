#include "environment/GroundPvs.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

#include "core/EngineError.h"
#include "core/LocalTime.h"
#include "core/PathMapping.h"
#include "environment/Ground.h"
#include "environment/GroundFiles.h"

namespace {

constexpr size_t HeaderLength = 16;

}  // namespace

// ---------------------------------------------------------------------------
// The sets in the ground

void TGround::AllocatePvs(int32_t levels)
{
    PvsLevels = std::max(levels, 0);
    // Rounded up, so that grids under 4 x 4 still get a byte per set.
    PvsBytesPerSet = PvsLevels > 0 ? (TileCount * TileCount + 7) / 8 : 0;
    PvsData.assign(size_t(TileCount) * size_t(TileCount) * size_t(PvsLevels) * size_t(PvsBytesPerSet), 0);
}

const uint8_t* TGround::GetPvs(int32_t i, int32_t j, int32_t k) const
{
    return PvsData.data() + (size_t(i * TileCount + j) * size_t(PvsLevels) + size_t(k)) * size_t(PvsBytesPerSet);
}

uint8_t* TGround::GetPvs(int32_t i, int32_t j, int32_t k)
{
    return const_cast<uint8_t*>(static_cast<const TGround*>(this)->GetPvs(i, j, k));
}

bool TGround::PvsContains(const uint8_t* set, int32_t x, int32_t y) const
{
    const int32_t n = y * TileCount + x;
    return (set[n / 8] >> (n % 8)) & 1;
}

// ---------------------------------------------------------------------------
// Generation

void TGround::GeneratePvs(int32_t levels, int32_t samples, float maximumHeight, float rayStepFactor)
{
    ENGINE_ASSERT(levels >= 1 && samples >= 2 && rayStepFactor > 0, "TGround.GeneratePvs: bad parameters");
    AllocatePvs(levels);
    PvsSamples = samples;
    PvsRayStep = Spacing * rayStepFactor;
    PvsMaxHeight = maximumHeight;
    PvsLevelHeight = maximumHeight / float(levels);

    Report("StartGeneratingPVS @" + LocalTimeText("%H:%M:%S"));
    for (int32_t i = 0; i < TileCount; ++i)
        for (int32_t j = 0; j < TileCount; ++j) {
            Report(Format("GeneratingPVS: Tile[%d, %d]", i, j));
            const TGroundTile& source = *GetTile(i, j);
            for (int32_t k = 0; k < levels; ++k) {
                uint8_t* set = GetPvs(i, j, k);
                const float eyeHeight = float(k + 1) * PvsLevelHeight;
                int32_t bit = 0;
                for (int32_t y = 0; y < TileCount; ++y)
                    for (int32_t x = 0; x < TileCount; ++x, ++bit) {
                        const TGroundTile& target = *GetTile(x, y);
                        if (&target == &source || TileSeesTile(source, target, eyeHeight))
                            set[bit / 8] |= uint8_t(1u << (bit % 8));
                    }
            }
        }
    Report("EndGeneratingPVS @" + LocalTimeText("%H:%M:%S"));
}

bool TGround::TileSeesTile(const TGroundTile& source, const TGroundTile& target, float eyeHeight) const
{
    const int32_t s = PvsSamples;
    const float spread = TileWorldSize / float(s - 1);
    const auto sample = [&](int32_t index, int32_t n) {
        return std::min(std::max(float(index) * TileWorldSize + float(n) * spread, 0.01f), WorldSize - 0.01f);
    };
    for (int32_t a = 0; a < s; ++a)
        for (int32_t b = 0; b < s; ++b) {
            const TVec3 eye{sample(source.XIndex, a), sample(source.YIndex, b), eyeHeight};
            if (GetHeight(false, eye.x, eye.y) > eyeHeight) continue;
            for (int32_t c = 0; c < s; ++c)
                for (int32_t d = 0; d < s; ++d) {
                    const float x = sample(target.XIndex, c), y = sample(target.YIndex, d);
                    if (IsRayClear(eye, TVec3{x, y, GetHeight(false, x, y)})) return true;
                }
        }
    return false;
}

bool TGround::IsRayClear(const TVec3& eye, const TVec3& target) const
{
    ENGINE_ASSERT(PvsRayStep > 0, "TGround.IsRayClear: no ray step");
    TVec3 delta, dir;
    Vec3Subtract(target, eye, delta);
    Vec3Normalize(delta, dir);
    float m, count;
    if (std::fabs(dir.x) > std::fabs(dir.y)) {
        m = std::fabs(dir.x);
        count = std::fabs(std::ceil((std::fabs(eye.x) - std::fabs(target.x)) / PvsRayStep));
    } else {
        m = std::fabs(dir.y);
        count = std::fabs(std::ceil((std::fabs(eye.y) - std::fabs(target.y)) / PvsRayStep));
    }
    // A vertical ray (or none) never leaves the eye's column.
    if (!(m > 0) || !std::isfinite(count)) return true;
    TVec3 step;
    Vec3Scale(dir, PvsRayStep / m, step);
    const int32_t goalX = TileIndexOf(target.x), goalY = TileIndexOf(target.y);
    TVec3 pos = eye;
    for (int64_t n = int64_t(count); n > 0; --n) {
        const int32_t x = TileIndexOf(pos.x), y = TileIndexOf(pos.y);
        if (x == goalX && y == goalY) return true;
        if (const TGroundTile* tile = TileAtIndices(x, y))
            if (tile->Top > pos.z && GetHeight(false, pos.x, pos.y) > pos.z) return false;
        Vec3AddInPlace(pos, step);
    }
    return true;
}

// ---------------------------------------------------------------------------
// The file

std::string PvsFileName(const std::string& cacheFileName) { return ChangeFileExt(cacheFileName, ".pvs"); }

void SavePvsFile(const TGround& ground, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(HeaderLength + ground.PvsData.size());
    PutValue<int32_t>(bytes, ground.TileCount);
    PutValue<int32_t>(bytes, ground.PvsLevels);
    PutValue<float>(bytes, ground.PvsMaxHeight);
    PutValue<float>(bytes, ground.PvsLevelHeight);
    // The sets are kept in the file's order.
    bytes.insert(bytes.end(), ground.PvsData.begin(), ground.PvsData.end());
    WriteGroundFile(fileName, bytes, "SavePvsFile");
}

void LoadPvsFile(TGround& ground, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!ReadGroundFile(fileName, bytes)) throw EEngineError("LoadPvsFile: can't read " + fileName);
    if (bytes.size() < HeaderLength) throw EEngineError("LoadPvsFile: truncated pvs file " + fileName);
    if (GetValue<int32_t>(bytes, 0) != ground.TileCount)
        throw EEngineError("incompatible pvs file (different grid size): " + fileName);
    const int32_t levels = GetValue<int32_t>(bytes, 4);
    const float levelHeight = GetValue<float>(bytes, 12);
    if (levels <= 0 || !(levelHeight > 0) || !std::isfinite(levelHeight))
        throw EEngineError("LoadPvsFile: pvs file without camera levels " + fileName);
    const uint64_t tiles = uint64_t(ground.TileCount) * uint64_t(ground.TileCount);
    const uint64_t perLevel = tiles * ((tiles + 7) / 8);
    const uint64_t body = bytes.size() - HeaderLength;
    if (perLevel == 0 ? body != 0 : body % perLevel != 0 || body / perLevel != uint64_t(levels))
        throw EEngineError("LoadPvsFile: truncated pvs file " + fileName);

    ground.AllocatePvs(levels);
    ground.PvsMaxHeight = GetValue<float>(bytes, 8);
    ground.PvsLevelHeight = levelHeight;
    std::copy(bytes.begin() + HeaderLength, bytes.end(), ground.PvsData.begin());
}

void LoadOrGeneratePvs(TGround& ground, int32_t disablePvs, const std::string& fileName)
{
    ground.AllocatePvs(0);
    if (disablePvs != 0 && disablePvs != 2) return;
    if (FileExists(fileName)) {
        LoadPvsFile(ground, fileName);
        return;
    }
    if (disablePvs == 2) return;
    ground.GeneratePvs(4, 3, ground.HeightScale, 4.0f);
    try {
        SavePvsFile(ground, fileName);
    } catch (const std::exception& error) {
        if (ground.Log) ground.Log(error.what());
    }
}
