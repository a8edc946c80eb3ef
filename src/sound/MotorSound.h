// The engine sound of a vehicle: looping motor samples blended by the engine
// load, with optional start and stop samples.
//
// A scene object, owned by its node like any attached object; it owns its
// three sources (all on its node) and holds its samples. The vehicle that
// drives it (IMotorized) is borrowed: the sound registers with it when made
// and leaves it when freed, so the vehicle must outlive its motor sounds or
// free them first (a boat's motor sounds hang on the boat's own nodes).
#pragma once

#include "core/SceneObject.h"
#include "sound/SoundBuffer.h"

#include <memory>
#include <vector>

class IEnvelope;
class TMotorSound;
class TSampleSoundSource;
struct TVec3;

// A vehicle that drives motor sounds: it keeps them and feeds each its load
// (UpdateMix) and velocity (SetVelocity) as it moves.
class IMotorized {
public:
    virtual void RegisterMotorSound(TMotorSound* sound) = 0;
    virtual void UnregisterMotorSound(TMotorSound* sound) = 0;

protected:
    ~IMotorized() = default;
};

struct TMotorSoundSample {
    float Start = 0, Stop = 0;           // the engine load range
    float StartPitch = 1, EndPitch = 1;  // pitch at Start and at Stop
    TSoundBufferRef Sample;
    TSampleSoundSource* Loop = nullptr;  // the loop source it plays on, or none
};

class TMotorSound : public TSceneObject {
public:
    // owner may be nullptr.
    TMotorSound(TSceneNode* node, IMotorized* owner);
    ~TMotorSound() override;

    // Applied to all three sources.
    void SetMaxDistance(float distance);
    void SetRollOffFactor(float factor);
    void SetReferenceDistance(float distance);
    void SetConeOuterGain(float gain);
    void SetConeOuterAngle(float angle);
    void SetConeInnerAngle(float angle);
    void SetDirectional(bool directional);
    void SetMaintainOffset(bool maintain);
    // Borrowed (a box envelope, which its node owns).
    void SetEnvelope(IEnvelope* envelope);
    // Held by the sources.
    void SetEnvelope(std::shared_ptr<IEnvelope> envelope);
    void SetVelocity(const TVec3& velocity);

    void SetStartSample(ISoundBuffer* buffer);
    ISoundBuffer* GetStartSample() const { return StartSample.Get(); }
    void SetStopSample(ISoundBuffer* buffer) { StopSample = buffer; }
    ISoundBuffer* GetStopSample() const { return StopSample.Get(); }
    void AddMotorSample(ISoundBuffer* buffer, float start, float stop, float startPitch, float endPitch);

    // The vehicle's engine load, 0..1; nothing while sound is disabled.
    // Allocates nothing.
    void UpdateMix(float load);
    // The fades of the start and stop samples.
    void TransformChanged() override;

    bool IsRunning() const { return Running; }
    float GetFadeFactor() const { return FadeFactor; }
    float GetLoad() const { return Load; }
    TSampleSoundSource* GetLoopSource(int index) const { return LoopSources[index]; }
    TSampleSoundSource* GetStartStopSource() const { return StartStopSource; }
    const std::vector<TMotorSoundSample>& GetSamples() const { return Samples; }

private:
    void Start();
    void Stop();
    void ReleaseLoop(TMotorSoundSample& sample, bool rewind);

    bool Running = false;
    float FadeFactor = 0;
    float Load = 0;
    TSampleSoundSource* LoopSources[2] = {nullptr, nullptr};  // owned
    TSampleSoundSource* StartStopSource = nullptr;            // owned
    std::vector<TMotorSoundSample> Samples;
    TSoundBufferRef StartSample, StopSample;
    IMotorized* Owner;
};
