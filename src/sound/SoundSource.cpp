#include "sound/SoundSource.h"

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "sound/Envelope.h"
#include "sound/SoundManager.h"
#include "sound/SoundSceneBuilder.h"

#include <algorithm>

// TBasicSoundSource -----------------------------------------------------------------

TBasicSoundSource::TBasicSoundSource(TSceneNode* node) : TSceneObject(node)
{
    ENGINE_ASSERT(SoundManager != nullptr, "sound manager");
    Params = SoundManager->GetDefaultParams();
    SoundManager->AddSource(this);
    TransformChanged();
}

TBasicSoundSource::~TBasicSoundSource()
{
    if (SoundManager != nullptr) SoundManager->RemoveSource(this);
    ForgetQueuedSound(this);
}

float TBasicSoundSource::EffectivePitch() const
{
    return IgnoreMasterPitch || SoundManager == nullptr ? Params.Pitch : Params.Pitch * SoundManager->GetMasterPitch();
}

float TBasicSoundSource::EffectiveGain() const
{
    return IgnoreMasterGain || SoundManager == nullptr ? Params.Gain : Params.Gain * SoundManager->GetMasterGain();
}

void TBasicSoundSource::TransformChanged()
{
    TSceneObject::TransformChanged();
    TSceneNode* node = GetNode();
    if (node != nullptr && Is3D) {
        Params.SourceRelative = 0;
        if (Envelope != nullptr)
            PlaceOnEnvelope(false);
        else
            Params.Position = node->GetWorldPosition();
        Params.Direction = Directional ? node->GetWorldXAxis() : TVec3{};
    } else {
        Params.Position = TVec3{};
        Params.Direction = TVec3{};
        Params.SourceRelative = 1;
    }
    if (Voice == 0) return;
    alSourcei(Voice, AL_SOURCE_RELATIVE, Params.SourceRelative);
    alSource3f(Voice, AL_POSITION, Params.Position.x, Params.Position.y, Params.Position.z);
    alSource3f(Voice, AL_DIRECTION, Params.Direction.x, Params.Direction.y, Params.Direction.z);
}

void TBasicSoundSource::PlaceOnEnvelope(bool send)
{
    ENGINE_ASSERT(Is3D, "envelope of a source that is not positional");
    Params.Position = SoundManager->GetLastListenerPosition();
    Envelope->ClampPoint(Params.Position);
    if (send && Voice != 0) alSource3f(Voice, AL_POSITION, Params.Position.x, Params.Position.y, Params.Position.z);
}

void TBasicSoundSource::AssignVoice(ALuint voice)
{
    if (Voice != 0) {
        alSourceStop(Voice);
        alSourcei(Voice, AL_BUFFER, 0);
    }
    Voice = voice;
    if (Voice == 0) return;
    alSourcef(Voice, AL_PITCH, EffectivePitch());
    alSourcef(Voice, AL_GAIN, EffectiveGain());
    alSourcef(Voice, AL_MAX_DISTANCE, Params.MaxDistance);
    alSourcef(Voice, AL_ROLLOFF_FACTOR, Params.RollOffFactor);
    alSourcef(Voice, AL_REFERENCE_DISTANCE, Params.ReferenceDistance);
    if (AutoVelocity && GetNode() != nullptr) {
        LastPosition = GetNode()->GetWorldPosition();
        Params.Velocity = TVec3{};
    }
    alSource3f(Voice, AL_VELOCITY, Params.Velocity.x, Params.Velocity.y, Params.Velocity.z);
    alSourcef(Voice, AL_CONE_OUTER_GAIN, Params.ConeOuterGain);
    alSourcef(Voice, AL_CONE_OUTER_ANGLE, Params.ConeOuterAngle);
    alSourcef(Voice, AL_CONE_INNER_ANGLE, Params.ConeInnerAngle);
    alSourcei(Voice, AL_SOURCE_RELATIVE, Params.SourceRelative);
    if (Envelope != nullptr && Is3D)
        PlaceOnEnvelope(true);
    else
        alSource3f(Voice, AL_POSITION, Params.Position.x, Params.Position.y, Params.Position.z);
    alSource3f(Voice, AL_DIRECTION, Params.Direction.x, Params.Direction.y, Params.Direction.z);
}

void TBasicSoundSource::Play() { Params.State = ssPlaying; }

void TBasicSoundSource::Stop(bool /*rewind*/)
{
    Params.State = ssStopped;
    PausedByManager = false;
    DelayPending = false;
}

void TBasicSoundSource::Pause()
{
    Params.State = ssPaused;
    PausedByManager = false;
}

void TBasicSoundSource::PlayDelayed()
{
    TSceneNode* listener = SoundManager->GetListenerNode();
    if (listener == nullptr) {
        Play();
        return;
    }
    Delay = DelayLeft = Vec3Distance(Params.Position, listener->GetWorldPosition()) / 340.0f;
    DelayElapsed = 0;
    DelayPending = true;
}

void TBasicSoundSource::EnsureVoice()
{
    if (Voice != 0) return;
    SoundManager->AssignVoice(this, SoundManager->FindVoiceForced());
}

int TBasicSoundSource::GetState() const
{
    if (Voice == 0) return 0;
    ALint state = 0;
    alGetSourcei(Voice, AL_SOURCE_STATE, &state);
    switch (state) {
    case AL_INITIAL: return 1;
    case AL_PLAYING: return 2;
    case AL_PAUSED: return 3;
    case AL_STOPPED: return 4;
    default: return 0;
    }
}

void TBasicSoundSource::UpdateAutoVelocity(float inv)
{
    if (!AutoVelocity || GetNode() == nullptr) return;
    const TMat4 world = GetNode()->ComputeWorldMatrix();
    const TVec3 p{world.m[3][0], world.m[3][1], world.m[3][2]};
    SetVelocity(TVec3{(p.x - LastPosition.x) * inv, (p.y - LastPosition.y) * inv, (p.z - LastPosition.z) * inv});
    LastPosition = p;
}

void TBasicSoundSource::SetPitch(float pitch)
{
    Params.Pitch = pitch;
    if (Voice != 0) alSourcef(Voice, AL_PITCH, EffectivePitch());
}

void TBasicSoundSource::SetGain(float gain)
{
    Params.Gain = gain;
    if (Voice != 0) alSourcef(Voice, AL_GAIN, EffectiveGain());
}

void TBasicSoundSource::SetMaxDistance(float distance)
{
    Params.MaxDistance = distance;
    if (Voice != 0) alSourcef(Voice, AL_MAX_DISTANCE, distance);
}

void TBasicSoundSource::SetRollOffFactor(float factor)
{
    Params.RollOffFactor = factor;
    if (Voice != 0) alSourcef(Voice, AL_ROLLOFF_FACTOR, factor);
}

void TBasicSoundSource::SetReferenceDistance(float distance)
{
    Params.ReferenceDistance = distance;
    if (Voice != 0) alSourcef(Voice, AL_REFERENCE_DISTANCE, distance);
}

void TBasicSoundSource::SetVelocity(const TVec3& velocity)
{
    Params.Velocity = velocity;
    if (Voice != 0) alSource3f(Voice, AL_VELOCITY, velocity.x, velocity.y, velocity.z);
}

void TBasicSoundSource::SetConeOuterGain(float gain)
{
    Params.ConeOuterGain = gain;
    if (Voice != 0) alSourcef(Voice, AL_CONE_OUTER_GAIN, gain);
}

void TBasicSoundSource::SetConeOuterAngle(float angle)
{
    Params.ConeOuterAngle = angle;
    if (Voice != 0) alSourcef(Voice, AL_CONE_OUTER_ANGLE, angle);
}

void TBasicSoundSource::SetConeInnerAngle(float angle)
{
    Params.ConeInnerAngle = angle;
    if (Voice != 0) alSourcef(Voice, AL_CONE_INNER_ANGLE, angle);
}

void TBasicSoundSource::SetIgnoreMasterPitch(bool ignore)
{
    IgnoreMasterPitch = ignore;
    SetPitch(Params.Pitch);
}

void TBasicSoundSource::SetIgnoreMasterGain(bool ignore)
{
    IgnoreMasterGain = ignore;
    SetGain(Params.Gain);
}

void TBasicSoundSource::SetIs3D(bool is3D)
{
    Is3D = is3D;
    TransformChanged();
}

void TBasicSoundSource::SetDirectional(bool directional)
{
    Directional = directional;
    TransformChanged();
}

void TBasicSoundSource::SetEnvelope(IEnvelope* envelope)
{
    HeldEnvelope.reset();
    Envelope = envelope;
    if (Envelope != nullptr && Is3D) PlaceOnEnvelope(true);
}

void TBasicSoundSource::SetEnvelope(std::shared_ptr<IEnvelope> envelope)
{
    IEnvelope* borrowed = envelope.get();
    SetEnvelope(borrowed);
    HeldEnvelope = std::move(envelope);
}

// TSampleSoundSource -----------------------------------------------------------------

TSampleSoundSource::~TSampleSoundSource()
{
    // The voice lets go of the buffer before the reference does.
    if (Voice != 0) {
        alSourceStop(Voice);
        alSourcei(Voice, AL_BUFFER, 0);
    }
}

void TSampleSoundSource::AssignVoice(ALuint voice)
{
    if (Voice != 0) alGetSourcef(Voice, AL_SEC_OFFSET, &Params.PlayPosition);
    TBasicSoundSource::AssignVoice(voice);
    SetBuffer(Buffer.Get());
    if (Voice == 0) return;
    alSourcei(Voice, AL_LOOPING, Params.Looping);
    if (IsPlaying()) {
        alSourcef(Voice, AL_SEC_OFFSET, Params.PlayPosition);
        Play();
    }
}

void TSampleSoundSource::SetBuffer(ISoundBuffer* buffer)
{
    TSoundBufferRef keep(buffer);  // the same buffer may come again
    if (Buffer && Voice != 0) alSourcei(Voice, AL_BUFFER, 0);
    Buffer = keep;
    if (Buffer && Voice != 0) alSourcei(Voice, AL_BUFFER, static_cast<ALint>(Buffer->GetBufferName()));
    Length = -1;
    if (!Buffer) return;
    ALint size = 0, frequency = 0, bits = 0, channels = 0;
    const ALuint name = Buffer->GetBufferName();
    alGetBufferi(name, AL_SIZE, &size);
    alGetBufferi(name, AL_FREQUENCY, &frequency);
    alGetBufferi(name, AL_BITS, &bits);
    alGetBufferi(name, AL_CHANNELS, &channels);
    ENGINE_ASSERT(frequency != 0, "freq");
    ENGINE_ASSERT(bits != 0, "bits");
    Length = static_cast<float>(size / (bits / 8) / std::max(channels, 1)) / static_cast<float>(frequency);
}

void TSampleSoundSource::SetLooping(bool looping)
{
    Params.Looping = looping ? 1 : 0;
    if (Voice != 0) alSourcei(Voice, AL_LOOPING, Params.Looping);
}

float TSampleSoundSource::GetPosition() const
{
    if (!Buffer) return -1;
    if (Voice == 0) return Params.PlayPosition;
    float offset = 0;
    alGetSourcef(Voice, AL_SEC_OFFSET, &offset);
    return offset;
}

void TSampleSoundSource::SetPosition(float seconds)
{
    if (!Buffer) return;
    if (Voice != 0) {
        alGetError();
        alSourcef(Voice, AL_SEC_OFFSET, seconds);
        if (alGetError() != AL_NO_ERROR) return;
    }
    Params.PlayPosition = seconds;
}

void TSampleSoundSource::Play()
{
    TBasicSoundSource::Play();
    if (Voice != 0 && !SoundManager->IsSuspended()) alSourcePlay(Voice);
}

void TSampleSoundSource::Stop(bool rewind)
{
    TBasicSoundSource::Stop(rewind);
    if (Voice != 0) {
        alSourceStop(Voice);
        if (rewind) alSourceRewind(Voice);
    }
    if (rewind) Params.PlayPosition = 0;
}

void TSampleSoundSource::Pause()
{
    TBasicSoundSource::Pause();
    if (Voice != 0) alSourcePause(Voice);
}

// TStreamSoundSource -----------------------------------------------------------------

TStreamSoundSource::TStreamSoundSource(TSceneNode* node, int refillSize)
    : TBasicSoundSource(node), RefillSize(refillSize)
{
    SoundManager->AddStreamSource(this);
}

TStreamSoundSource::~TStreamSoundSource()
{
    if (Stream != nullptr) ReleaseStream();
    if (SoundManager != nullptr) {
        SoundManager->RemoveStreamSource(this);
        for (ALuint buffer : Buffers) SoundManager->DetachBuffer(buffer);
    }
    if (Voice != 0) {
        alSourceStop(Voice);
        alSourcei(Voice, AL_BUFFER, 0);
    }
    for (ALuint& buffer : Buffers)
        if (buffer != 0) alDeleteBuffers(1, &buffer);
}

void TStreamSoundSource::AssignVoice(ALuint voice)
{
    TBasicSoundSource::AssignVoice(voice);
    if (Voice == 0) {
        if (Stream != nullptr) Params.PlayPosition = Stream->GetPosition();
        return;
    }
    alSourcei(Voice, AL_LOOPING, 0);
    if (IsPlaying() && Stream != nullptr) {
        Stream->Seek(Params.PlayPosition);
        Play();
    }
}

void TStreamSoundSource::SetLooping(bool looping)
{
    Params.Looping = looping ? 1 : 0;
    if (Voice != 0) alSourcei(Voice, AL_LOOPING, 0);  // streams loop by rewinding
}

float TStreamSoundSource::GetLength() const { return Stream != nullptr ? Stream->GetLength() : -1; }

float TStreamSoundSource::GetPosition() const { return Stream != nullptr ? Stream->GetPosition() : -1; }

void TStreamSoundSource::SetPosition(float seconds)
{
    if (Stream == nullptr || !(seconds >= 0 && seconds <= Stream->GetLength())) return;
    Stream->Seek(seconds);
    if (IsPlaying()) {
        Stop(false);
        Play();
    }
    Params.PlayPosition = seconds;
}

void TStreamSoundSource::Play()
{
    TBasicSoundSource::Play();
    if (Voice == 0 || Stream == nullptr || SoundManager->IsSuspended()) return;
    ALint queued = 0;
    alGetSourcei(Voice, AL_BUFFERS_QUEUED, &queued);
    if (queued == 0) {
        FillBuffer(Buffers[0]);
        FillBuffer(Buffers[1]);
    }
    alSourcePlay(Voice);
}

void TStreamSoundSource::Stop(bool rewind)
{
    TBasicSoundSource::Stop(rewind);
    if (Voice != 0) {
        alSourceStop(Voice);
        alSourcei(Voice, AL_BUFFER, 0);
    }
    if (rewind) {
        if (Stream != nullptr) Stream->Rewind();
        Params.PlayPosition = 0;
    }
}

void TStreamSoundSource::Pause()
{
    TBasicSoundSource::Pause();
    if (Voice != 0) alSourcePause(Voice);
}

void TStreamSoundSource::ReleaseStream()
{
    ENGINE_ASSERT(Stream != nullptr, "no stream to release");
    Stop(true);
    for (ALuint& buffer : Buffers) {
        if (SoundManager != nullptr) SoundManager->DetachBuffer(buffer);
        if (buffer != 0) alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    Stream.reset();
}

void TStreamSoundSource::SetStream(std::shared_ptr<ISoundStream> stream)
{
    if (Stream != nullptr) ReleaseStream();
    Stream = std::move(stream);
    if (Stream == nullptr) return;
    Stream->Rewind();
    Length = Stream->GetLength();
    Params.PlayPosition = Stream->GetPosition();
    alGenBuffers(2, Buffers);
}

void TStreamSoundSource::FillBuffer(ALuint buffer)
{
    if (Stream == nullptr || buffer == 0) return;
    if (Scratch.size() < static_cast<size_t>(std::max(RefillSize, 0))) Scratch.resize(static_cast<size_t>(RefillSize));
    int size = RefillSize;
    Stream->Read(Scratch.data(), size);
    ENGINE_ASSERT(size <= RefillSize, "stream read past its request");
    if (size > 0) {
        alBufferData(buffer, Stream->GetFormat(), Scratch.data(), size, Stream->GetFrequency());
        alSourceQueueBuffers(Voice, 1, &buffer);
    } else if (Params.Looping != 0) {
        // One retry from the start: an empty stream cannot recurse further.
        Stream->Rewind();
        Params.Looping = 0;
        FillBuffer(buffer);
        Params.Looping = 1;
    }
}

void TStreamSoundSource::Refill()
{
    if (Voice == 0 || !IsPlaying() || Stream == nullptr) return;
    ALint processed = 0;
    alGetSourcei(Voice, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(Voice, 1, &buffer);
        FillBuffer(buffer);
    }
    ALint queued = 0;
    alGetSourcei(Voice, AL_BUFFERS_QUEUED, &queued);
    if (queued <= 0) {
        Params.State = ssStopped;
        return;
    }
    ALint state = 0;
    alGetSourcei(Voice, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) alSourcePlay(Voice);
}

// TSortedSourceList ------------------------------------------------------------------

void TSortedSourceList::Clear(bool releaseStorage)
{
    Count = 0;
    if (releaseStorage) {
        Entries.clear();
        Entries.shrink_to_fit();
    }
}

void TSortedSourceList::Add(TBasicSoundSource* source)
{
    if (static_cast<size_t>(Count) >= Entries.size()) Entries.resize(Entries.size() + 32);
    const float gain = source->GetAudibleGain();
    // First entry not louder than the new one: it goes before equal gains.
    int low = 0, high = Count;
    while (low < high) {
        const int middle = (low + high) / 2;
        if (Entries[static_cast<size_t>(middle)]->GetAudibleGain() > gain)
            low = middle + 1;
        else
            high = middle;
    }
    std::copy_backward(Entries.begin() + low, Entries.begin() + Count, Entries.begin() + Count + 1);
    Entries[static_cast<size_t>(low)] = source;
    ++Count;
}
