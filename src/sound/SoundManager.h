// The sound manager: owns the OpenAL device and context, lends voices (OpenAL
// sources) to the loudest playing sound sources each update, keeps the
// listener on a scene node and plays one music stream, optionally refilled
// by its own thread.
//
// One instance, owned by the engine and reached through SoundManager. It owns
// its own listener node, the music source and the music thread; every other
// sound source is owned by its creator and only registered here. A node
// handed to SetListenerNode is borrowed. Main thread only, except the music:
// the music source and the fade fields are guarded by one mutex (LockMusic),
// which the music thread takes for each of its steps.
#pragma once

#include "core/VectorMath.h"
#include "sound/SoundSource.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class TIniFile;
class TSceneNode;
class TMusicUpdateThread;

// The OpenAL and OpenAL context error texts.
std::string ALErrorText(ALenum code);
std::string ALCErrorText(ALCenum code);
bool IsALCError(ALCenum code);

// The playback devices ALC_ENUMERATION_EXT lists (empty without it).
std::vector<std::string> ListSoundDevices();

class TSoundManager {
public:
    // A second instance raises EEngineError.
    TSoundManager();
    ~TSoundManager();
    TSoundManager(const TSoundManager&) = delete;
    TSoundManager& operator=(const TSoundManager&) = delete;

    bool Disabled = false;  // [Sound] Disabled: the engine skips the sound step

    // Reads [Sound], opens the device and creates the context (also when
    // Disabled is set); failures raise EEngineError.
    void Initialize(const TIniFile& engineIni);
    // One sound step: refills the streams, hands out voices, the music.
    void Update(float dt);
    void UpdateListener(float dt);
    void ResetListenerMotion() { ResetMotion = true; }
    // The listener follows the node; nullptr selects the manager's own node.
    void SetListenerNode(TSceneNode* node);
    TSceneNode* GetListenerNode() const { return ListenerNode; }
    TSceneNode* GetOwnNode() const { return OwnNode.get(); }
    const TVec3& GetListenerVelocity() const { return ListenerVelocity; }

    void SetMasterGain(float gain);
    void SetMasterPitch(float pitch);
    float GetMasterGain() const { return MasterGain; }
    float GetMasterPitch() const { return MasterPitch; }
    void SetListenerGain(float gain);

    void SetSuspended(bool suspended);
    bool IsSuspended() const { return Suspended; }
    // The session pause: samples only, the music plays on.
    void PauseSounds();
    void ResumeSounds();

    // Music. Every call takes the music lock; a caller that touches the music
    // source itself holds LockMusic while it does.
    std::unique_lock<std::recursive_mutex> LockMusic() { return std::unique_lock(MusicMutex); }
    TStreamSoundSource* GetMusicSource();
    // nullptr stops the music.
    void PlayMusic(std::shared_ptr<ISoundStream> stream);
    // Off joins the thread: never while holding LockMusic.
    void SetThreadedMusic(bool on);
    bool IsThreadedMusic() const { return ThreadedMusic; }
    void FadeOutMusic(float seconds);
    void UpdateMusic(float dt);
    bool IsMusicThreadRunning() const;

    // Stops every voice playing the buffer and detaches it (before it goes).
    void DetachBuffer(ALuint buffer);

    // Voice bookkeeping for the sources.
    void AddSource(TBasicSoundSource* source);
    void RemoveSource(TBasicSoundSource* source);
    void AddStreamSource(TStreamSoundSource* source);
    void RemoveStreamSource(TStreamSoundSource* source);
    int FindVoiceForced();
    void AssignVoice(TBasicSoundSource* source, int index);
    // -1 unless playing; the source's own gain over its distance.
    float AudibleGain(TBasicSoundSource* source, const TVec3& listenerPosition);

    // Raises or logs the pending OpenAL error; "" when none.
    std::string CheckALError(bool raise);

    const TSourceParams& GetDefaultParams() const { return DefaultParams; }
    const TVec3& GetLastListenerPosition() const { return LastListenerPosition; }
    int GetVoiceCount() const { return static_cast<int>(Voices.size()); }
    TBasicSoundSource* GetVoiceSource(int index) const { return Voices[static_cast<size_t>(index)].Source; }
    int GetSourceCount() const { return static_cast<int>(Sources.size()); }
    int MaxSources = -1;  // -1: as many voices as OpenAL gives

private:
    friend class TMusicUpdateThread;
    struct TVoice {
        TBasicSoundSource* Source = nullptr;
        ALuint Name = 0;
    };

    void LogDeviceInfo();
    void SetupDefaults(const TIniFile& engineIni);
    void ReadDefaultParams();
    void RefillStreams();
    void AllocateVoices(float dt);
    int FindVoice(float& threshold);
    int CreateVoice();
    void DeleteFreeVoice();
    void AdvanceVirtualPosition(TBasicSoundSource* source, float dt);
    void SuspendMusicThread();
    void ResumeMusicThread();

    std::unique_ptr<TSceneNode> OwnNode;
    TSceneNode* ListenerNode;
    ALCdevice* Device = nullptr;
    ALCcontext* Context = nullptr;
    bool ResetMotion = false;
    bool Suspended = false;
    TVec3 ListenerVelocity{};
    TVec3 LastListenerPosition{};
    float MasterGain = 0;  // nothing that obeys it sounds until a caller sets it
    float MasterPitch = 1;
    TSortedSourceList Audible;
    std::vector<TBasicSoundSource*> Sources;         // creation order, not owned
    std::vector<TStreamSoundSource*> StreamSources;  // not owned
    TSourceParams DefaultParams;
    std::vector<TVoice> Voices;

    // Guarded by MusicMutex.
    mutable std::recursive_mutex MusicMutex;
    std::unique_ptr<TStreamSoundSource> MusicSource;
    float MusicBaseGain = 1, FadeOutLeft = 0, FadeDuration = 0;
    bool ThreadedMusic = false;
    std::unique_ptr<TMusicUpdateThread> MusicThread;
};

extern TSoundManager* SoundManager;
