// What the physics knows of the world around the bodies: the friction and
// reflection of the terrain and where bushes stand.
//
// One per process, reached through the global PhysicalEnvironment; the engine
// creates and owns it. It owns its two maps (24-bit images, bottom row
// first, bytes blue, green, red, stretched over the terrain square) and
// borrows the terrain. Loading the maps and the water surface are still to
// come; until then a map is installed by assigning the field.
#pragma once

#include <memory>

#include "core/ImageFileData.h"
#include "core/VectorMath.h"
#include "physics/PhysicalGround.h"

class TPhysicalEnvironment {
public:
    TPhysicalEnvironment();
    ~TPhysicalEnvironment();
    TPhysicalEnvironment(const TPhysicalEnvironment&) = delete;
    TPhysicalEnvironment& operator=(const TPhysicalEnvironment&) = delete;

    // Frees both maps.
    void Clear();

    // From the ground map's pixel under (x, y): friction from red, reflection
    // from green; without a map or outside it the two maxima.
    void GetGroundFrictionReflection(float x, float y, float& reflection, float& friction) const;
    // The bush density at p when p lies below the bush top there, else -1
    // (also without a bush map or terrain, or outside the map).
    float GetBushDensity(const TVec3& p) const;
    bool HasBushMap() const { return BushMap != nullptr; }

    std::unique_ptr<TImageFileData> BushMap;    // green: height above the terrain, red: density
    std::unique_ptr<TImageFileData> GroundMap;  // red: friction, green: reflection
    float PhysicalBushMapDensityMult = 1.0f;
    float MaxFrictionFactor = 1.0f;
    float MaxReflectionFactor = 0.01f;
    IPhysicalGround* Ground = nullptr;  // the terrain, borrowed; none: no terrain
};

extern TPhysicalEnvironment* PhysicalEnvironment;
