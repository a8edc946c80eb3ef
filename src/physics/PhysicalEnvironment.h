// What the physics knows of the world around the bodies: the friction and
// reflection of the terrain, where bushes stand, and the water surface.
//
// One per process, reached through the global PhysicalEnvironment; the engine
// creates and owns it. It owns its two maps (24-bit images, bottom row
// first, bytes blue, green, red, stretched over the terrain square) and the
// water surface, and borrows the terrain. The maps belong to one level:
// loaded by the environment builder, freed by Clear.
#pragma once

#include <memory>
#include <string>

#include "core/ImageFileData.h"
#include "core/VectorMath.h"
#include "physics/PhysicalGround.h"
#include "physics/WaterSurface.h"

class TTimeManager;

class TPhysicalEnvironment {
public:
    // The water surface is animated by this time manager (borrowed, may be
    // nullptr; it must outlive the environment).
    explicit TPhysicalEnvironment(TTimeManager* timeManager = nullptr);
    ~TPhysicalEnvironment();
    TPhysicalEnvironment(const TPhysicalEnvironment&) = delete;
    TPhysicalEnvironment& operator=(const TPhysicalEnvironment&) = delete;

    // Frees both maps and clears the water surface (its level and wave
    // settings stay).
    void Clear();

    // Each frees the old map, then loads the new one; an image that is not
    // 24-bit raises EEngineError "TPhysicalEnvironment.<operation>: %s must
    // be RGB" and leaves no map.
    void LoadGroundFirctionReflectionMap(const std::string& fileName);
    void LoadBushMap(const std::string& fileName);

    // From the ground map's pixel under (x, y): friction from red, reflection
    // from green; without a map or outside it the two maxima.
    void GetGroundFrictionReflection(float x, float y, float& reflection, float& friction) const;
    // The bush density at p when p lies below the bush top there, else -1
    // (also without a bush map or terrain, or outside the map).
    float GetBushDensity(const TVec3& p) const;
    bool HasBushMap() const { return BushMap != nullptr; }
    // The terrain's side length E, 0 without a terrain.
    float GetSideLength() const { return Ground ? Ground->GetSideLength() : 0; }

    float ScaleValue = 1.0f;                    // positive; splash speeds are divided by it
    std::unique_ptr<TImageFileData> BushMap;    // green: height above the terrain, red: density
    std::unique_ptr<TImageFileData> GroundMap;  // red: friction, green: reflection
    float PhysicalBushMapDensityMult = 1.0f;
    float MaxFrictionFactor = 1.0f;
    float MaxReflectionFactor = 0.01f;
    std::unique_ptr<TWaterSurface> WaterSurface;
    IPhysicalGround* Ground = nullptr;  // the terrain, borrowed; none: no terrain
};

extern TPhysicalEnvironment* PhysicalEnvironment;

// LoadImageFile, refusing anything but 24-bit images with EEngineError
// "<operation>: <file> must be RGB".
std::unique_ptr<TImageFileData> LoadRgbMap(const std::string& fileName, const char* operation);
