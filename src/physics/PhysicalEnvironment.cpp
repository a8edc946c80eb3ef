#include "physics/PhysicalEnvironment.h"

#include "core/EngineError.h"

TPhysicalEnvironment* PhysicalEnvironment = nullptr;

namespace {

// The pixel of a 24-bit map under (x, y) of the terrain square [0, E]^2, or
// none outside it.
const uint8_t* MapPixel(const TImageFileData& map, float sideLength, float x, float y)
{
    const int column = CeilToInt(x / sideLength * static_cast<float>(map.Width)) - 1;
    const int row = CeilToInt(y / sideLength * static_cast<float>(map.Height)) - 1;
    if (column < 0 || column >= map.Width || row < 0 || row >= map.Height) return nullptr;
    return &map.Pixels[(static_cast<size_t>(row) * static_cast<size_t>(map.Width) + static_cast<size_t>(column)) * 3];
}

}  // namespace

std::unique_ptr<TImageFileData> LoadRgbMap(const std::string& fileName, const char* operation)
{
    std::unique_ptr<TImageFileData> image = LoadImageFile(fileName);
    if (image->BytesPerPixel() != 3) throw EEngineError(Format("%s: %s must be RGB", operation, fileName.c_str()));
    return image;
}

TPhysicalEnvironment::TPhysicalEnvironment(TTimeManager* timeManager)
{
    if (PhysicalEnvironment)
        throw EEngineError(
            "TPhysicalEnvironment.Create: trying create multiple instances of TPhysicalEnvironment singleton.");
    WaterSurface = std::make_unique<TWaterSurface>(0.0f, this, timeManager);
    PhysicalEnvironment = this;
}

TPhysicalEnvironment::~TPhysicalEnvironment()
{
    Clear();
    WaterSurface.reset();
    if (PhysicalEnvironment == this) PhysicalEnvironment = nullptr;
}

void TPhysicalEnvironment::Clear()
{
    BushMap.reset();
    GroundMap.reset();
    WaterSurface->Clear();
}

void TPhysicalEnvironment::LoadGroundFirctionReflectionMap(const std::string& fileName)
{
    // A rejected image is dropped, never kept to be read as 24-bit later.
    GroundMap.reset();
    GroundMap = LoadRgbMap(fileName, "TPhysicalEnvironment.LoadGroundFirctionReflectionMap");
}

void TPhysicalEnvironment::LoadBushMap(const std::string& fileName)
{
    BushMap.reset();
    BushMap = LoadRgbMap(fileName, "TPhysicalEnvironment.LoadBushMap");
}

void TPhysicalEnvironment::GetGroundFrictionReflection(float x, float y, float& reflection, float& friction) const
{
    const uint8_t* pixel = GroundMap && Ground ? MapPixel(*GroundMap, Ground->GetSideLength(), x, y) : nullptr;
    if (!pixel) {
        friction = MaxFrictionFactor;
        reflection = MaxReflectionFactor;
        return;
    }
    friction = static_cast<float>(pixel[2]) / 255.0f * MaxFrictionFactor;
    reflection = static_cast<float>(pixel[1]) / 255.0f * MaxReflectionFactor;
}

float TPhysicalEnvironment::GetBushDensity(const TVec3& p) const
{
    if (!BushMap || !Ground) return -1;
    const uint8_t* pixel = MapPixel(*BushMap, Ground->GetSideLength(), p.x, p.y);
    if (!pixel) return -1;
    const float top = Ground->GetHeight(false, p.x, p.y) + static_cast<float>(pixel[1]);
    if (top > p.z) return static_cast<float>(pixel[2]) / 255.0f * PhysicalBushMapDensityMult;
    return -1;
}
