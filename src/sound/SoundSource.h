// Sound sources: scene objects that play one sample or one stream at their
// node's position.
//
// A source keeps every OpenAL parameter in memory, so it lives without an
// OpenAL source; the sound manager lends it a voice while it is among the
// loudest and the source re-applies its parameters whenever it gets one.
// Every source registers with the sound manager (which must exist) in its
// constructor and leaves it in its destructor (and the start queue); its
// creator owns it. The node and a box envelope are borrowed and must outlive
// the source; a shared envelope (sphere, axis-aligned box) is held. Main thread
// only, except the music source, which the manager guards with its music
// lock.
#pragma once

#include "core/SceneObject.h"
#include "core/VectorMath.h"
#include "sound/SoundBuffer.h"

#include <AL/al.h>
#include <cstdint>
#include <memory>
#include <vector>

class IEnvelope;
class TSoundManager;

enum TSourceState : uint8_t { ssInitial = 0, ssPlaying = 2, ssPaused = 3, ssStopped = 4 };

struct TSourceParams {
    float Pitch = 1;
    float Gain = 1;
    float MaxDistance = 3.4e38f;
    float RollOffFactor = 1;
    float ReferenceDistance = 1;
    TVec3 Position{};
    TVec3 Direction{};
    TVec3 Velocity{};
    float PlayPosition = 0;  // seconds
    float ConeOuterGain = 0;
    float ConeOuterAngle = 360;
    float ConeInnerAngle = 360;
    int32_t SourceRelative = 0;
    int32_t Looping = 0;
    uint8_t State = ssInitial;
};

class TBasicSoundSource : public TSceneObject {
public:
    explicit TBasicSoundSource(TSceneNode* node);
    ~TBasicSoundSource() override;

    void TransformChanged() override;
    // 0 takes the voice away; a real name receives every parameter.
    virtual void AssignVoice(ALuint voice);
    virtual bool GetLooping() const { return Params.Looping != 0; }
    virtual void SetLooping(bool looping) = 0;
    virtual float GetLength() const { return Length; }
    virtual float GetPosition() const = 0;
    virtual void SetPosition(float seconds) = 0;
    virtual void Play();
    virtual void Stop(bool rewind);
    virtual void Pause();

    // Starts once the sound has travelled from the source to the listener
    // at 340 m/s; at once without a listener node.
    void PlayDelayed();
    // Takes any free voice, else the quietest: for interface sounds. Stays
    // voiceless when the device gives none.
    void EnsureVoice();

    void SetPitch(float pitch);
    void SetGain(float gain);
    void SetMaxDistance(float distance);
    void SetRollOffFactor(float factor);
    void SetReferenceDistance(float distance);
    void SetVelocity(const TVec3& velocity);
    void SetConeOuterGain(float gain);
    void SetConeOuterAngle(float angle);
    void SetConeInnerAngle(float angle);
    void SetIgnoreMasterPitch(bool ignore);
    void SetIgnoreMasterGain(bool ignore);
    void SetIs3D(bool is3D);
    void SetDirectional(bool directional);
    // Borrowed: a box envelope, which its node owns.
    void SetEnvelope(IEnvelope* envelope);
    // Held by the source: a sphere or axis-aligned envelope.
    void SetEnvelope(std::shared_ptr<IEnvelope> envelope);
    float GetPitch() const { return Params.Pitch; }
    float GetGain() const { return Params.Gain; }
    float GetMaxDistance() const { return Params.MaxDistance; }
    float GetRollOffFactor() const { return Params.RollOffFactor; }
    float GetReferenceDistance() const { return Params.ReferenceDistance; }
    bool GetIs3D() const { return Is3D; }
    IEnvelope* GetEnvelope() const { return Envelope; }

    // The voice's OpenAL state: 0 without a voice, 1 initial, 2 playing,
    // 3 paused, 4 stopped.
    int GetState() const;
    // The source's own state, kept with or without a voice.
    TSourceState GetPlayState() const { return static_cast<TSourceState>(Params.State); }
    bool IsPlaying() const { return Params.State == ssPlaying; }
    bool IsDelayPending() const { return DelayPending; }
    ALuint GetVoice() const { return Voice; }
    float GetAudibleGain() const { return AudibleGain; }
    const TSourceParams& GetParams() const { return Params; }

    bool MaintainOffset = false;  // advance the play position while voiceless
    bool AutoVelocity = false;    // velocity from the node's motion

protected:
    friend class TSoundManager;

    // The position moves to the envelope point nearest the listener.
    void PlaceOnEnvelope(bool send);
    void UpdateAutoVelocity(float inv);
    float EffectivePitch() const;
    float EffectiveGain() const;

    bool IgnoreMasterGain = false, IgnoreMasterPitch = false;
    bool DelayPending = false;
    float Delay = 0, DelayLeft = 0;
    float DelayElapsed = 0;  // since PlayDelayed: how far the sound has travelled
    float AudibleGain = 0;
    bool PausedByManager = false;
    bool Is3D = true;
    bool Directional = false;
    ALuint Voice = 0;
    IEnvelope* Envelope = nullptr;
    std::shared_ptr<IEnvelope> HeldEnvelope;  // Envelope when the source holds it
    float Length = -1;
    TVec3 LastPosition{};
    TSourceParams Params;
};

// Plays one sample buffer.
class TSampleSoundSource : public TBasicSoundSource {
public:
    explicit TSampleSoundSource(TSceneNode* node) : TBasicSoundSource(node) {}
    ~TSampleSoundSource() override;

    void AssignVoice(ALuint voice) override;
    void SetLooping(bool looping) override;
    float GetPosition() const override;
    void SetPosition(float seconds) override;
    void Play() override;
    void Stop(bool rewind) override;
    void Pause() override;

    void SetBuffer(ISoundBuffer* buffer);
    ISoundBuffer* GetBuffer() const { return Buffer.Get(); }

private:
    TSoundBufferRef Buffer;
};

// Plays a stream through two queued OpenAL buffers refilled as they play.
class TStreamSoundSource : public TBasicSoundSource {
public:
    TStreamSoundSource(TSceneNode* node, int refillSize);
    ~TStreamSoundSource() override;

    void AssignVoice(ALuint voice) override;
    void SetLooping(bool looping) override;
    float GetLength() const override;
    float GetPosition() const override;
    void SetPosition(float seconds) override;
    void Play() override;
    void Stop(bool rewind) override;
    void Pause() override;

    // nullptr releases the stream held.
    void SetStream(std::shared_ptr<ISoundStream> stream);
    ISoundStream* GetStream() const { return Stream.get(); }
    // Refills processed buffers of a playing, voiced source.
    void Refill();

private:
    void ReleaseStream();
    void FillBuffer(ALuint buffer);

    ALuint Buffers[2] = {0, 0};
    std::shared_ptr<ISoundStream> Stream;
    int RefillSize;
    std::vector<uint8_t> Scratch;  // kept between fills
};

// The manager's audible sources, loudest first; keeps its storage.
class TSortedSourceList {
public:
    // Only the count is reset unless the storage is released.
    void Clear(bool releaseStorage);
    // Before the entries of equal audible gain.
    void Add(TBasicSoundSource* source);
    TBasicSoundSource* Items(int index) const { return Entries[static_cast<size_t>(index)]; }
    int GetCount() const { return Count; }

private:
    std::vector<TBasicSoundSource*> Entries;
    int Count = 0;
};
