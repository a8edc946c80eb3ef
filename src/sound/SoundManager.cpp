#include "sound/SoundManager.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "sound/Envelope.h"

#include <AL/alext.h>
#include <algorithm>
#include <chrono>
#include <cstring>

TSoundManager* SoundManager = nullptr;

namespace {

constexpr float SpeedOfSound = 340.0f;
constexpr int MusicRefillSize = 131072;

void Log(const std::string& source, const std::string& text)
{
    if (Console != nullptr) Console->Log(source, text);
}

}  // namespace

std::string ALErrorText(ALenum code)
{
    switch (code) {
    case AL_NO_ERROR: return "AL_NO_ERROR: No error.";
    case AL_INVALID_NAME: return "AL_INVALID_NAME: a bad name (ID) was passed to an OpenAL function";
    case AL_INVALID_ENUM: return "AL_INVALID_ENUM: an invalid enum value was passed to an OpenAL function";
    case AL_INVALID_VALUE: return "AL_INVALID_VALUE: an invalid value was passed to an OpenAL function";
    case AL_INVALID_OPERATION: return "AL_INVALID_OPERATION: the requested operation is not valid";
    case AL_OUT_OF_MEMORY: return "AL_OUT_OF_MEMORY: the requested operation resulted in OpenAL running out of memory";
    default: return Format("Unknown OpenAL error: %x", static_cast<unsigned>(code));
    }
}

std::string ALCErrorText(ALCenum code)
{
    switch (code) {
    case ALC_NO_ERROR: return "ALC_NO_ERROR";
    case ALC_INVALID_DEVICE: return "ALC_INVALID_DEVICE";
    case ALC_INVALID_CONTEXT: return "ALC_INVALID_CONTEXT";
    case ALC_INVALID_ENUM: return "ALC_INVALID_ENUM";
    case ALC_INVALID_VALUE: return "ALC_INVALID_VALUE";
    case ALC_OUT_OF_MEMORY: return "ALC_OUT_OF_MEMORY";
    default: return Format("Unknown OpenAL context error: %x", static_cast<unsigned>(code));
    }
}

bool IsALCError(ALCenum code) { return code >= 0xA001 && code <= 0xA005; }

std::vector<std::string> ListSoundDevices()
{
    std::vector<std::string> devices;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") != ALC_TRUE) return devices;
    const ALCchar* list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    if (list == nullptr) return devices;
    // NUL-separated, ending in an empty name; read at most 4096 characters.
    size_t at = 0;
    while (at < 4096 && list[at] != '\0') {
        const size_t length = strnlen(list + at, 4096 - at);
        devices.emplace_back(list + at, length);
        at += length + 1;
    }
    return devices;
}

// The music thread --------------------------------------------------------------

// Advances the music in whole steps of 0.025 s plus the remainder, then
// sleeps 30 ms; suspended, it waits on the manager's condition variable.
// Owned by the manager, which joins it.
class TMusicUpdateThread {
public:
    explicit TMusicUpdateThread(TSoundManager& manager) : Manager(manager), Thread([this] { Execute(); }) {}
    ~TMusicUpdateThread()
    {
        {
            std::lock_guard lock(Manager.MusicMutex);
            Terminated = true;
        }
        Wake.notify_all();
        Thread.join();
    }

    // Both under the manager's music lock.
    void Suspend() { Suspended = true; }
    void Resume()
    {
        if (!Suspended) return;
        Suspended = false;
        Wake.notify_all();
    }
    bool IsSuspended() const { return Suspended; }

private:
    void Execute()
    {
        using Clock = std::chrono::steady_clock;
        std::unique_lock lock(Manager.MusicMutex);
        bool first = true;
        Clock::time_point previous;
        double accumulator = 0;
        while (!Terminated) {
            if (Suspended) {
                Wake.wait(lock, [this] { return Terminated || !Suspended; });
                // The time spent suspended is no music time: a fade that
                // resumes the thread must not jump to its end.
                first = true;
                continue;
            }
            const Clock::time_point now = Clock::now();
            if (!first) accumulator += std::chrono::duration<double>(now - previous).count();
            first = false;
            previous = now;
            while (accumulator >= 0.025) {
                Manager.UpdateMusic(0.025f);
                accumulator -= 0.025;
            }
            if (accumulator > 0) Manager.UpdateMusic(static_cast<float>(accumulator));
            accumulator = 0;
            Wake.wait_for(lock, std::chrono::milliseconds(30), [this] { return Terminated; });
        }
    }

    TSoundManager& Manager;
    bool Terminated = false;  // guarded by the music lock
    bool Suspended = true;    // created suspended
    std::condition_variable_any Wake;
    std::thread Thread;  // last: starts when everything above is set
};

// The manager -----------------------------------------------------------------

TSoundManager::TSoundManager()
{
    if (SoundManager != nullptr)
        throw EEngineError("TSoundManager.Create: trying create multiple instances of TSoundManager singleton.");
    OwnNode = std::make_unique<TSceneNode>("SoundListener");
    ListenerNode = OwnNode.get();
    SoundManager = this;
}

TSoundManager::~TSoundManager()
{
    SetThreadedMusic(false);
    MusicThread.reset();
    MusicSource.reset();
    Audible.Clear(true);
    if (Device != nullptr) {
        for (TVoice& voice : Voices)
            if (voice.Name != 0) alDeleteSources(1, &voice.Name);
        Voices.clear();
        alcMakeContextCurrent(nullptr);
        if (Context != nullptr) alcDestroyContext(Context);
        alcCloseDevice(Device);
    }
    if (SoundManager == this) SoundManager = nullptr;
}

void TSoundManager::Initialize(const TIniFile& engineIni)
{
    const char* tag = "SoundManager";
    Disabled = engineIni.ReadBool("Sound", "Disabled", false);
    Log(tag, "=== Initializing Sound Engine ===");
    const std::string deviceName = engineIni.ReadString("Sound", "DeviceName", "");
    bool found = false;
    for (const std::string& device : ListSoundDevices()) {
        Log(tag, "Device: " + device);
        if (device == deviceName) found = true;
    }
    if (!deviceName.empty() && found) {
        Device = alcOpenDevice(deviceName.c_str());
        if (Device == nullptr)
            throw EEngineError(Format("TSoundManager.Initialize: can't open device %s. ", deviceName.c_str()));
    } else {
        Device = alcOpenDevice(nullptr);
        if (Device == nullptr) throw EEngineError("TSoundManager.Initialize: can't open preferred device. ");
    }
    const ALCchar* opened = alcGetString(Device, ALC_DEVICE_SPECIFIER);
    Log(tag, std::string("Opened Device: ") + (opened != nullptr ? opened : ""));
    const ALCint attributes[] = {ALC_MONO_SOURCES,
                                 engineIni.ReadInteger("Sound", "ALC_MONO_SOURCES", 65535),
                                 ALC_STEREO_SOURCES,
                                 engineIni.ReadInteger("Sound", "ALC_STEREO_SOURCES", 1),
                                 ALC_FREQUENCY,
                                 engineIni.ReadInteger("Sound", "ALC_FREQUENCY", 44100),
                                 0};
    Context = alcCreateContext(Device, attributes);
    if (Context == nullptr) throw EEngineError("TSoundManager.Initialize: can't create OpenAL context");
    if (alcMakeContextCurrent(Context) != ALC_TRUE) {
        const ALCenum code = alcGetError(Device);
        throw EEngineError("TSoundManager.Initialize: activating context error: " + ALCErrorText(code));
    }
    const ALCenum code = alcGetError(Device);
    if (IsALCError(code)) throw EEngineError("TSoundManager.Initialize: context error: " + ALCErrorText(code));
    LogDeviceInfo();
    SetupDefaults(engineIni);
    if (!Disabled) SetListenerGain(static_cast<float>(engineIni.ReadFloat("Sound", "Gain", 1.0)));
    Log(tag, "=== Sound Engine initialized ===");
}

void TSoundManager::LogDeviceInfo()
{
    const char* tag = "SoundManager";
    auto text = [](const ALchar* s) { return std::string(s != nullptr ? s : ""); };
    Log(tag, "AL_VENDOR = " + text(alGetString(AL_VENDOR)));
    Log(tag, "AL_VERSION = " + text(alGetString(AL_VERSION)));
    Log(tag, "AL_RENDERER = " + text(alGetString(AL_RENDERER)));
    Log(tag, "AL_EXTENSIONS = " + text(alGetString(AL_EXTENSIONS)));
    Log(tag, "ALC_EXTENSIONS = " + text(alcGetString(Device, ALC_EXTENSIONS)));
    ALCint size = 0;
    alcGetIntegerv(Device, ALC_ATTRIBUTES_SIZE, 1, &size);
    if (size <= 0 || size > 1024) return;
    std::vector<ALCint> list(static_cast<size_t>(size), 0);
    alcGetIntegerv(Device, ALC_ALL_ATTRIBUTES, size, list.data());
    for (size_t i = 0; i + 1 < list.size() && list[i] != 0; i += 2) {
        const ALCint key = list[i], value = list[i + 1];
        switch (key) {
        case ALC_FREQUENCY: Log(tag, Format("ALC_FREQUENCY = %d", value)); break;
        case ALC_REFRESH: Log(tag, Format("ALC_REFRESH = %d", value)); break;
        case ALC_SYNC: Log(tag, Format("ALC_SYNC = %d", value)); break;
        case ALC_MONO_SOURCES: Log(tag, Format("ALC_MONO_SOURCES = %d", value)); break;
        case ALC_STEREO_SOURCES: Log(tag, Format("ALC_STEREO_SOURCES = %d", value)); break;
        default: Log(tag, Format("AL attribute %d = %d", key, value));
        }
    }
}

void TSoundManager::SetupDefaults(const TIniFile& engineIni)
{
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(static_cast<float>(engineIni.ReadFloat("Sound", "DopplerFactor", 1.0)));
    MaxSources = engineIni.ReadInteger("Sound", "MaxSources", -1);
    ReadDefaultParams();
}

void TSoundManager::ReadDefaultParams()
{
    alGetError();
    ALuint probe = 0;
    alGenSources(1, &probe);
    if (alGetError() != AL_NO_ERROR || alIsSource(probe) != AL_TRUE) return;
    TSourceParams& p = DefaultParams;
    alGetSourcef(probe, AL_PITCH, &p.Pitch);
    alGetSourcef(probe, AL_GAIN, &p.Gain);
    alGetSourcef(probe, AL_MAX_DISTANCE, &p.MaxDistance);
    alGetSourcef(probe, AL_ROLLOFF_FACTOR, &p.RollOffFactor);
    alGetSourcef(probe, AL_REFERENCE_DISTANCE, &p.ReferenceDistance);
    alGetSource3f(probe, AL_VELOCITY, &p.Velocity.x, &p.Velocity.y, &p.Velocity.z);
    alGetSourcef(probe, AL_CONE_OUTER_GAIN, &p.ConeOuterGain);
    alGetSourcef(probe, AL_CONE_OUTER_ANGLE, &p.ConeOuterAngle);
    alGetSourcef(probe, AL_CONE_INNER_ANGLE, &p.ConeInnerAngle);
    alGetSourcei(probe, AL_LOOPING, &p.Looping);
    alGetSourcei(probe, AL_SOURCE_RELATIVE, &p.SourceRelative);
    alGetSource3f(probe, AL_POSITION, &p.Position.x, &p.Position.y, &p.Position.z);
    alGetSource3f(probe, AL_DIRECTION, &p.Direction.x, &p.Direction.y, &p.Direction.z);
    p.PlayPosition = 0;
    // Never a voice: it would only take one from the device's limit.
    alDeleteSources(1, &probe);
}

std::string TSoundManager::CheckALError(bool raise)
{
    const ALenum code = alGetError();
    if (code == AL_NO_ERROR) return "";
    const std::string text = ALErrorText(code);
    if (raise) throw EEngineError("OpenAL error: " + text);
    Log("OpenAL error", text);
    return text;
}

// Update ------------------------------------------------------------------------

void TSoundManager::Update(float dt)
{
    if (Suspended || Disabled) return;
    std::lock_guard lock(MusicMutex);
    RefillStreams();
    AllocateVoices(dt);
    if (!ThreadedMusic) UpdateMusic(dt);
}

void TSoundManager::RefillStreams()
{
    for (TStreamSoundSource* source : StreamSources)
        if (!(ThreadedMusic && source == MusicSource.get())) source->Refill();
}

void TSoundManager::AllocateVoices(float dt)
{
    const TVec3 listener = ListenerNode != nullptr ? ListenerNode->GetWorldPosition() : TVec3{};
    Audible.Clear(false);
    // Play() below may not add or remove sources, so the walk is by index.
    for (size_t i = 0; i < Sources.size(); ++i) {
        TBasicSoundSource* source = Sources[i];
        if (source->DelayPending) {
            // The front has travelled 340 m for every second since the start
            // call; the distance it must cover follows the listener.
            source->DelayElapsed += dt;
            const float travelled = source->DelayElapsed * SpeedOfSound;
            source->DelayLeft = (Vec3Distance(listener, source->Params.Position) - travelled) / SpeedOfSound;
            if (source->DelayLeft <= 0) {
                source->DelayPending = false;
                source->Play();
            }
        }
        if (source->IsPlaying()) {
            source->AudibleGain = AudibleGain(source, listener);
            if (source->AudibleGain > 0.05f) Audible.Add(source);
            AdvanceVirtualPosition(source, dt);
        }
    }
    const int n = std::min(Audible.GetCount(), static_cast<int>(Voices.size()));
    float threshold = n == 0 ? 1.0f : Audible.Items(n - 1)->AudibleGain;
    for (int i = 0; i < Audible.GetCount(); ++i) {
        TBasicSoundSource* entry = Audible.Items(i);
        if (entry->Voice != 0) continue;
        const int index = FindVoice(threshold);
        if (index < 0) break;
        AssignVoice(entry, index);
    }
}

int TSoundManager::FindVoice(float& threshold)
{
    int found = -1;
    for (size_t i = 0; i < Voices.size(); ++i) {
        TBasicSoundSource* holder = Voices[i].Source;
        if (holder == nullptr) return static_cast<int>(i);
        if (holder->AudibleGain < threshold) {
            threshold = holder->AudibleGain;
            found = static_cast<int>(i);
        }
    }
    return found;
}

int TSoundManager::FindVoiceForced()
{
    std::lock_guard lock(MusicMutex);  // the voice taken may be the music's
    float threshold = 999;
    const int index = FindVoice(threshold);
    if (index >= 0) return index;
    // A device that gives no voice (MaxSources 0, no OpenAL source left)
    // leaves interface sounds voiceless instead of ending the game.
    return CreateVoice();
}

void TSoundManager::AssignVoice(TBasicSoundSource* source, int index)
{
    std::lock_guard lock(MusicMutex);
    if (index < 0) {
        if (source != nullptr) source->AssignVoice(0);
        return;
    }
    TVoice& voice = Voices[static_cast<size_t>(index)];
    if (voice.Source != nullptr) voice.Source->AssignVoice(0);
    voice.Source = source;
    if (source != nullptr) source->AssignVoice(voice.Name);
}

float TSoundManager::AudibleGain(TBasicSoundSource* source, const TVec3& listenerPosition)
{
    if (!source->IsPlaying()) return -1;
    if (source->GetNode() == nullptr || !source->Is3D) return source->Params.Gain;
    if (source->Envelope != nullptr) source->PlaceOnEnvelope(false);
    const TSourceParams& p = source->Params;
    float d = Vec3Distance(listenerPosition, p.Position);
    d = std::min(std::max(d, p.ReferenceDistance), p.MaxDistance);
    const float gain =
        p.Gain * p.ReferenceDistance / (p.ReferenceDistance + p.RollOffFactor * (d - p.ReferenceDistance));
    if (!(gain > 0)) return 0;  // NaN of a zero reference distance too
    return std::min(gain, 1.0f);
}

void TSoundManager::AdvanceVirtualPosition(TBasicSoundSource* source, float dt)
{
    if (source->Voice == 0) {
        if (!source->MaintainOffset) return;
        float pitch = source->Params.Pitch;
        if (!source->IgnoreMasterPitch) pitch *= MasterPitch;
        float& position = source->Params.PlayPosition;
        position += dt * pitch;
        const float length = source->GetLength();
        if (length <= 0) return;
        if (source->GetLooping()) {
            position = std::fmod(position, length);
        } else if (position >= length) {
            position = length;
            source->Params.State = ssStopped;
        }
        return;
    }
    ALint state = 0;
    alGetSourcei(source->Voice, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED && !source->GetLooping()) source->Params.State = ssStopped;
}

int TSoundManager::CreateVoice()
{
    if (Disabled || Device == nullptr) return -1;
    if (MaxSources >= 0 && static_cast<int>(Voices.size()) >= MaxSources) return -1;
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    if (alGetError() != AL_NO_ERROR || alIsSource(name) != AL_TRUE) return -1;
    ENGINE_ASSERT(name != 0, "voice name");
    Voices.push_back({nullptr, name});
    return static_cast<int>(Voices.size()) - 1;
}

void TSoundManager::AddSource(TBasicSoundSource* source)
{
    std::lock_guard lock(MusicMutex);
    int index = -1;
    for (size_t i = 0; i < Voices.size(); ++i)
        if (Voices[i].Source == nullptr) {
            index = static_cast<int>(i);
            break;
        }
    if (index < 0) index = CreateVoice();
    AssignVoice(source, index);
    Sources.push_back(source);
}

void TSoundManager::RemoveSource(TBasicSoundSource* source)
{
    std::lock_guard lock(MusicMutex);
    for (size_t i = 0; i < Voices.size(); ++i)
        if (Voices[i].Source == source) AssignVoice(nullptr, static_cast<int>(i));
    std::erase(Sources, source);
    Audible.Clear(false);
    if (Sources.size() < Voices.size()) {
        for (TBasicSoundSource* remaining : Sources) {
            if (remaining->Voice != 0) continue;
            int index = -1;
            for (size_t i = 0; i < Voices.size(); ++i)
                if (Voices[i].Source == nullptr) {
                    index = static_cast<int>(i);
                    break;
                }
            ENGINE_ASSERT(index >= 0, "free voice");
            AssignVoice(remaining, index);
        }
        while (Voices.size() > Sources.size()) DeleteFreeVoice();
    }
}

void TSoundManager::DeleteFreeVoice()
{
    for (size_t i = 0; i < Voices.size(); ++i) {
        if (Voices[i].Source != nullptr) continue;
        ALuint name = Voices[i].Name;
        Voices[i] = Voices.back();
        Voices.pop_back();
        alGetError();
        alDeleteSources(1, &name);
        CheckALError(true);
        return;
    }
}

void TSoundManager::AddStreamSource(TStreamSoundSource* source)
{
    std::lock_guard lock(MusicMutex);
    StreamSources.push_back(source);
}

void TSoundManager::RemoveStreamSource(TStreamSoundSource* source)
{
    std::lock_guard lock(MusicMutex);
    std::erase(StreamSources, source);
}

void TSoundManager::DetachBuffer(ALuint buffer)
{
    if (buffer == 0) return;
    std::lock_guard lock(MusicMutex);
    for (TVoice& voice : Voices) {
        ALint attached = 0;
        alGetSourcei(voice.Name, AL_BUFFER, &attached);
        if (static_cast<ALuint>(attached) != buffer) continue;
        alSourceStop(voice.Name);
        alSourcei(voice.Name, AL_BUFFER, 0);
    }
}

// Listener ------------------------------------------------------------------------

void TSoundManager::SetListenerNode(TSceneNode* node) { ListenerNode = node != nullptr ? node : OwnNode.get(); }

void TSoundManager::UpdateListener(float dt)
{
    if (Suspended || Disabled || ListenerNode == nullptr) return;
    const TVec3 position = ListenerNode->GetWorldPosition();
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    const TVec3 at = ListenerNode->GetWorldYAxis(), up = ListenerNode->GetWorldZAxis();
    const ALfloat orientation[6] = {at.x, at.y, at.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    if (dt == 0) return;
    const float inv = 1.0f / dt;
    if (ResetMotion) {
        ResetMotion = false;
    } else {
        ListenerVelocity =
            TVec3{(position.x - LastListenerPosition.x) * inv, (position.y - LastListenerPosition.y) * inv,
                  (position.z - LastListenerPosition.z) * inv};
        alListener3f(AL_VELOCITY, ListenerVelocity.x, ListenerVelocity.y, ListenerVelocity.z);
    }
    LastListenerPosition = position;
    std::lock_guard lock(MusicMutex);
    for (const TVoice& voice : Voices)
        if (voice.Source != nullptr) voice.Source->UpdateAutoVelocity(inv);
    for (const TVoice& voice : Voices)
        if (voice.Source != nullptr && voice.Source->Envelope != nullptr) voice.Source->PlaceOnEnvelope(true);
}

// Gains, suspension, pause ----------------------------------------------------------

void TSoundManager::SetMasterGain(float gain)
{
    if (Disabled) return;
    std::lock_guard lock(MusicMutex);
    MasterGain = gain;
    for (const TVoice& voice : Voices)
        if (voice.Source != nullptr) voice.Source->SetGain(voice.Source->Params.Gain);
}

void TSoundManager::SetMasterPitch(float pitch)
{
    if (Disabled) return;
    std::lock_guard lock(MusicMutex);
    MasterPitch = pitch;
    for (const TVoice& voice : Voices)
        if (voice.Source != nullptr) voice.Source->SetPitch(voice.Source->Params.Pitch);
}

void TSoundManager::SetListenerGain(float gain)
{
    if (Disabled) return;
    alListenerf(AL_GAIN, gain);
}

void TSoundManager::SetSuspended(bool suspended)
{
    if (Disabled || suspended == Suspended) return;
    std::unique_lock lock(MusicMutex);
    if (suspended) {
        if (MusicSource != nullptr && MusicSource->IsPlaying()) SuspendMusicThread();
        Suspended = true;
        for (const TVoice& voice : Voices) alSourcePause(voice.Name);
        return;
    }
    Suspended = false;
    lock.unlock();
    UpdateListener(0);
    lock.lock();
    if (MusicSource != nullptr && MusicSource->IsPlaying()) ResumeMusicThread();
    for (const TVoice& voice : Voices)
        if (voice.Source != nullptr && voice.Source->IsPlaying()) alSourcePlay(voice.Name);
}

void TSoundManager::PauseSounds()
{
    if (Disabled) return;
    for (TBasicSoundSource* source : Sources) {
        auto* sample = dynamic_cast<TSampleSoundSource*>(source);
        if (sample == nullptr || !sample->IsPlaying()) continue;
        sample->Pause();
        sample->PausedByManager = true;
    }
}

void TSoundManager::ResumeSounds()
{
    if (Disabled) return;
    for (TBasicSoundSource* source : Sources) {
        auto* sample = dynamic_cast<TSampleSoundSource*>(source);
        if (sample == nullptr || !sample->PausedByManager) continue;
        sample->Play();
        sample->PausedByManager = false;
    }
}

// Music -----------------------------------------------------------------------------

TStreamSoundSource* TSoundManager::GetMusicSource()
{
    std::lock_guard lock(MusicMutex);
    if (MusicSource == nullptr) MusicSource = std::make_unique<TStreamSoundSource>(nullptr, MusicRefillSize);
    return MusicSource.get();
}

void TSoundManager::SuspendMusicThread()
{
    if (MusicThread != nullptr) MusicThread->Suspend();
}

void TSoundManager::ResumeMusicThread()
{
    if (MusicThread != nullptr) MusicThread->Resume();
}

bool TSoundManager::IsMusicThreadRunning() const
{
    std::lock_guard lock(MusicMutex);
    return MusicThread != nullptr && !MusicThread->IsSuspended();
}

void TSoundManager::PlayMusic(std::shared_ptr<ISoundStream> stream)
{
    if (Disabled) return;
    std::lock_guard lock(MusicMutex);
    TStreamSoundSource* music = GetMusicSource();
    if (stream != nullptr) {
        music->SetStream(std::move(stream));
        music->SetIgnoreMasterPitch(true);
        music->SetIgnoreMasterGain(true);
        music->SetLooping(false);
        music->Play();
        ResumeMusicThread();
    } else {
        music->Stop(true);
        SuspendMusicThread();
    }
}

void TSoundManager::SetThreadedMusic(bool on)
{
    if (Disabled) return;
    std::unique_ptr<TMusicUpdateThread> ending;
    {
        std::lock_guard lock(MusicMutex);
        ThreadedMusic = on;
        if (on) {
            if (MusicThread == nullptr) MusicThread = std::make_unique<TMusicUpdateThread>(*this);
            if (MusicSource != nullptr && MusicSource->IsPlaying()) MusicThread->Resume();
        } else {
            ending = std::move(MusicThread);
        }
    }
    // Joined outside the lock, which the thread needs to see the end.
    ending.reset();
}

void TSoundManager::FadeOutMusic(float seconds)
{
    if (Disabled) return;
    std::lock_guard lock(MusicMutex);
    ResumeMusicThread();
    if (MusicSource == nullptr) return;
    FadeOutLeft = seconds;
    FadeDuration = seconds;
    MusicBaseGain = MusicSource->GetGain();
}

void TSoundManager::UpdateMusic(float dt)
{
    std::lock_guard lock(MusicMutex);
    if (MusicSource == nullptr) return;
    if (FadeOutLeft > 0) {
        MusicSource->SetGain(FadeOutLeft / FadeDuration * MusicBaseGain);
        FadeOutLeft -= dt;
        if (FadeOutLeft <= 0) {
            MusicSource->Stop(true);
            MusicSource->SetGain(MusicBaseGain);
            SuspendMusicThread();
        }
    }
    if (ThreadedMusic) MusicSource->Refill();
}
