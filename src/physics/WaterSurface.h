// The physical water: a travelling sine wave along X, the trail waves behind
// fast boats and an optional flow map of currents.
//
// Owned by the physical environment, which it borrows back for the terrain's
// side length (the flow map is stretched over the terrain square). It owns
// its flow map (24-bit, bottom row first, bytes blue, green, red) and borrows
// every buoy that registers with it; a buoy must unregister before it is
// freed, and unregistering also drops it from the current wave makers, so
// GetWave never reads a freed buoy. With a time manager it is animated in the
// update steps (zone 1) from construction to destruction.
//
// GetWave and GetFlow run in the physics steps and allocate nothing; Animate
// rebuilds the wave makers within capacity reserved at registration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/ImageFileData.h"
#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"

class IWaveMaker;
class TPhysicalEnvironment;

class TWaterSurface : public TNonRefInterfacedObject, public IAnimable {
public:
    // Registers with the time manager when one is given (borrowed, must
    // outlive the surface).
    TWaterSurface(float waterLevel, const TPhysicalEnvironment* environment, TTimeManager* timeManager);
    ~TWaterSurface() override;
    TWaterSurface(const TWaterSurface&) = delete;
    TWaterSurface& operator=(const TWaterSurface&) = delete;

    // Empties the wave makers and frees the flow map; the level and the wave
    // settings stay.
    void Clear();
    void ClearWaveBuoys();
    void RegisterBuoy(IWaveMaker* buoy);
    // Leaves the candidates and the current wave makers; nothing when not
    // registered.
    void UnregisterBuoy(IWaveMaker* buoy);
    // Frees the old flow map first; an image that is not 24-bit raises
    // EEngineError "TWaterSurface.LoadFlowMap: %s must be RGB" and leaves no
    // flow map.
    void LoadFlowMap(const std::string& fileName);
    void SetTrailAngle(float degrees);

    // Advances the phase and picks the wave makers among the candidates.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    // The surface height at (x, y) and its normal, pointing down into the
    // water (averaged, not normalised). k is the caller's smoothing divisor;
    // the asker's own trail is left out.
    void GetWave(float x, float y, float k, const IWaveMaker* asker, float& height, TVec3& normal) const;
    // The flow velocity at a world point; zero without a flow map or outside
    // it.
    TVec3 GetFlow(const TVec3& p) const;

    const std::vector<IWaveMaker*>& GetWaveMakers() const { return WaveMakers; }
    const std::vector<IWaveMaker*>& GetCandidates() const { return Candidates; }
    const TImageFileData* GetFlowMap() const { return FlowMap.get(); }
    bool HasFlowMap() const { return FlowMap != nullptr; }

    float TrailThreshold = 0.877f;  // cos(TrailAngle / 2)
    float Phase = 0;                // radians
    float AnimSpeed = 0;            // radians per second
    float WaterLevel;               // height of the calm surface
    float WaveHalfHeight = 0;
    float TrailWaveHalfHeight = 0;
    float WaveLength = 0;      // metres along X per radian of phase
    float TrailWaveCount = 0;  // crests across a trail
    float TrailFalloffDistance = 70;
    float FlowSpeed = 0;  // m/s at full strength

private:
    TAnimableReserved* Reserved = nullptr;
    std::vector<IWaveMaker*> WaveMakers;  // borrowed, rebuilt every update step
    std::vector<IWaveMaker*> Candidates;  // borrowed, in registration order
    std::unique_ptr<TImageFileData> FlowMap;
    const TPhysicalEnvironment* Environment;  // borrowed, for the terrain's side length
    TTimeManager* TimeManager;                // borrowed, or nullptr
};
