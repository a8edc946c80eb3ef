#include "sound/MotorSound.h"

#include "core/VectorMath.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"

#include <algorithm>
#include <random>

namespace {

bool SoundOff() { return SoundManager == nullptr || SoundManager->Disabled; }

// A random integer 0..999 over 999: where a newly picked loop starts.
float RandomFraction()
{
    static std::minstd_rand random(4711u);
    return float(std::uniform_int_distribution<int>(0, 999)(random)) / 999.0f;
}

bool InRange(const TMotorSoundSample& sample, float x)
{
    return (sample.Start <= x && x <= sample.Stop) || (sample.Stop <= x && x <= sample.Start);
}

// a / b, 0 where the ranges only touch or a range is empty: no NaN reaches
// OpenAL.
float Ratio(float a, float b) { return b != 0 ? a / b : 0.0f; }

}  // namespace

TMotorSound::TMotorSound(TSceneNode* node, IMotorized* owner) : TSceneObject(node), Owner(owner)
{
    for (TSampleSoundSource*& loop : LoopSources) {
        loop = new TSampleSoundSource(node);
        loop->SetLooping(true);
        loop->SetReferenceDistance(10);
        loop->SetRollOffFactor(0.999f);
        loop->SetGain(0);
    }
    StartStopSource = new TSampleSoundSource(node);
    StartStopSource->SetLooping(false);
    StartStopSource->SetReferenceDistance(10);
    StartStopSource->SetRollOffFactor(0.999f);
    if (Owner != nullptr) Owner->RegisterMotorSound(this);
}

TMotorSound::~TMotorSound()
{
    if (Owner != nullptr) Owner->UnregisterMotorSound(this);
    delete LoopSources[0];
    delete LoopSources[1];
    delete StartStopSource;
}

#define MOTOR_SOUND_SETTER(Name, Type)                                                                             \
    void TMotorSound::Name(Type value)                                                                             \
    {                                                                                                              \
        for (TSampleSoundSource * source : {LoopSources[0], LoopSources[1], StartStopSource}) source->Name(value); \
    }
MOTOR_SOUND_SETTER(SetMaxDistance, float)
MOTOR_SOUND_SETTER(SetRollOffFactor, float)
MOTOR_SOUND_SETTER(SetReferenceDistance, float)
MOTOR_SOUND_SETTER(SetConeOuterGain, float)
MOTOR_SOUND_SETTER(SetConeOuterAngle, float)
MOTOR_SOUND_SETTER(SetConeInnerAngle, float)
MOTOR_SOUND_SETTER(SetDirectional, bool)
MOTOR_SOUND_SETTER(SetEnvelope, IEnvelope*)
MOTOR_SOUND_SETTER(SetEnvelope, std::shared_ptr<IEnvelope>)
MOTOR_SOUND_SETTER(SetVelocity, const TVec3&)
#undef MOTOR_SOUND_SETTER

void TMotorSound::SetMaintainOffset(bool maintain)
{
    for (TSampleSoundSource* source : {LoopSources[0], LoopSources[1], StartStopSource})
        source->MaintainOffset = maintain;
}

void TMotorSound::SetStartSample(ISoundBuffer* buffer)
{
    if (StartSample && StartStopSource->GetBuffer() == StartSample.Get()) {
        StartStopSource->Stop(true);
        StartStopSource->SetBuffer(buffer);
    }
    StartSample = buffer;
}

void TMotorSound::AddMotorSample(ISoundBuffer* buffer, float start, float stop, float startPitch, float endPitch)
{
    Samples.push_back(TMotorSoundSample{start, stop, startPitch, endPitch, TSoundBufferRef(buffer), nullptr});
}

void TMotorSound::ReleaseLoop(TMotorSoundSample& sample, bool rewind)
{
    if (sample.Loop == nullptr) return;
    sample.Loop->Stop(rewind);
    sample.Loop->SetBuffer(nullptr);
    sample.Loop = nullptr;
}

void TMotorSound::Start()
{
    Running = true;
    if (StartSample) {
        StartStopSource->SetBuffer(StartSample.Get());
        StartStopSource->Play();
    }
    for (TMotorSoundSample& sample : Samples) sample.Loop = nullptr;
    for (TSampleSoundSource* loop : LoopSources) {
        loop->Stop(true);
        loop->SetLooping(true);
        loop->SetBuffer(nullptr);
    }
}

void TMotorSound::Stop()
{
    Running = false;
    if (StopSample) {
        StartStopSource->SetBuffer(StopSample.Get());
        StartStopSource->Play();
        return;  // the loops fade out in TransformChanged
    }
    for (TSampleSoundSource* loop : LoopSources) loop->Stop(true);
    for (TMotorSoundSample& sample : Samples) sample.Loop = nullptr;
}

void TMotorSound::UpdateMix(float load)
{
    if (SoundOff()) return;
    if (!StartSample) FadeFactor = 1;
    if (Load == 0 && load > Load && !Running) Start();
    load = std::clamp(load, 0.0f, 1.0f);
    if (load == Load || Samples.empty()) return;
    Load = load;
    if (Load == 0 && Running) Stop();
    if (!Running) return;

    const TMotorSoundSample& first = Samples.front();
    const float x = first.Start + (Load - first.Start) * FadeFactor;
    int picks[2] = {-1, -1};
    int pickCount = 0;
    for (int i = 0; i < int(Samples.size()) && pickCount < 2; ++i)
        if (InRange(Samples[size_t(i)], x)) picks[pickCount++] = i;
    for (int i = 0; i < int(Samples.size()); ++i)
        if (i != picks[0] && i != picks[1]) ReleaseLoop(Samples[size_t(i)], false);
    for (int p = 0; p < pickCount; ++p) {
        TMotorSoundSample& sample = Samples[size_t(picks[p])];
        if (sample.Loop != nullptr) continue;
        for (TSampleSoundSource* loop : LoopSources)
            if (loop->GetBuffer() == nullptr) {
                sample.Loop = loop;
                loop->SetBuffer(sample.Sample.Get());
                loop->SetPosition(RandomFraction() * loop->GetLength());
                loop->Play();
                break;
            }
    }
    if (pickCount == 2) {
        const TMotorSoundSample& a = Samples[size_t(picks[0])];
        const TMotorSoundSample& b = Samples[size_t(picks[1])];
        const float h = Ratio(x - b.Start, a.Stop - b.Start);
        if (a.Loop != nullptr) a.Loop->SetGain((1 - h) * FadeFactor);
        if (b.Loop != nullptr) b.Loop->SetGain(h * FadeFactor);
    } else if (pickCount == 1 && Samples[size_t(picks[0])].Loop != nullptr) {
        Samples[size_t(picks[0])].Loop->SetGain(FadeFactor);
    }
    for (int p = 0; p < pickCount; ++p) {
        const TMotorSoundSample& sample = Samples[size_t(picks[p])];
        if (sample.Loop == nullptr) continue;
        sample.Loop->SetPitch(sample.StartPitch + (sample.EndPitch - sample.StartPitch) *
                                                      Ratio(x - sample.Start, sample.Stop - sample.Start));
    }
}

void TMotorSound::TransformChanged()
{
    TSceneObject::TransformChanged();
    if (StartStopSource == nullptr || StartStopSource->GetState() != ssPlaying) return;
    const float length = StartStopSource->GetLength();
    if (length == 0) return;
    const float position = StartStopSource->GetPosition();
    if (StartSample && StartStopSource->GetBuffer() == StartSample.Get()) {
        FadeFactor = std::max(0.0f, position - length * 0.5f) / length;
        for (TSampleSoundSource* loop : LoopSources) loop->SetGain(FadeFactor);
        StartStopSource->SetGain(1 - FadeFactor);
    } else if (StopSample && StartStopSource->GetBuffer() == StopSample.Get()) {
        const float fade = 1 - position / length;
        for (TSampleSoundSource* loop : LoopSources) {
            loop->SetGain(fade);
            if (fade < 0.02f) loop->SetLooping(false);
        }
        StartStopSource->SetGain(1 - fade);
    }
}
