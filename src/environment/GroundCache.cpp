#include "environment/GroundCache.h"

#include <vector>

#include "core/EngineError.h"
#include "environment/Ground.h"
#include "environment/GroundFiles.h"

namespace {

constexpr int64_t HeaderLength = 12;

int64_t RecordLength(const TGround& ground) { return 4 * (int64_t(ground.MaxLevel) + 1) + 20; }

}  // namespace

int64_t GroundCacheLength(const TGround& ground)
{
    return HeaderLength + int64_t(ground.TileCount) * ground.TileCount * RecordLength(ground);
}

bool CacheHeaderMatches(const TGround& ground, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!ReadGroundFile(fileName, bytes) || int64_t(bytes.size()) < HeaderLength) return false;
    return GetValue<int32_t>(bytes, 0) == ground.TileSize && GetValue<float>(bytes, 4) == ground.Spacing &&
           GetValue<float>(bytes, 8) == ground.HeightScale && int64_t(bytes.size()) == GroundCacheLength(ground);
}

void ReadGroundCache(TGround& ground, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    if (!ReadGroundFile(fileName, bytes) || int64_t(bytes.size()) != GroundCacheLength(ground))
        throw EEngineError("ReadGroundCache: can't read " + fileName);
    size_t at = size_t(HeaderLength);
    const auto next = [&] {
        const float value = GetValue<float>(bytes, at);
        at += 4;
        return value;
    };
    for (int32_t x = 0; x < ground.TileCount; ++x)
        for (int32_t y = 0; y < ground.TileCount; ++y) {
            TGroundTile& tile = *ground.GetTile(x, y);
            tile.LevelErrors.resize(size_t(ground.MaxLevel + 1));
            for (float& error : tile.LevelErrors) error = next();
            tile.Centre.x = next();
            tile.Centre.y = next();
            tile.Centre.z = next();
            tile.Size = next();
            tile.HeightRange = next();
        }
}

void WriteGroundCache(const TGround& ground, const std::string& fileName)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(GroundCacheLength(ground)));
    PutValue<int32_t>(bytes, ground.TileSize);
    PutValue<float>(bytes, ground.Spacing);
    PutValue<float>(bytes, ground.HeightScale);
    for (int32_t x = 0; x < ground.TileCount; ++x)
        for (int32_t y = 0; y < ground.TileCount; ++y) {
            const TGroundTile& tile = *ground.GetTile(x, y);
            for (int32_t level = 0; level <= ground.MaxLevel; ++level)
                PutValue<float>(bytes,
                                size_t(level) < tile.LevelErrors.size() ? tile.LevelErrors[size_t(level)] : 0.0f);
            PutValue<float>(bytes, tile.Centre.x);
            PutValue<float>(bytes, tile.Centre.y);
            PutValue<float>(bytes, tile.Centre.z);
            PutValue<float>(bytes, tile.Size);
            PutValue<float>(bytes, tile.HeightRange);
        }
    WriteGroundFile(fileName, bytes, "WriteGroundCache");
}
