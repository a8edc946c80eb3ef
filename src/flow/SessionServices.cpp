#include "flow/SessionServices.h"

#include "core/EngineError.h"
#include "sound/SoundBuffer.h"
#include "sound/SoundManager.h"
#include "sound/SoundSource.h"

#include <filesystem>

TSessionWindowsMaker SessionWindowsMaker;

namespace {

class TStandInMusic final : public ISessionMusic {
public:
    bool IsEnabled() const override { return SoundManager != nullptr && !SoundManager->Disabled; }
    bool IsPlaying() const override { return Playing; }
    void SetGain(float gain) override { Gain = gain; }
    void SetLooping(bool looping) override { Looping = looping; }
    void Play(const std::string& fileName) override
    {
        if (!std::filesystem::is_regular_file(fileName)) throw EEngineError("Cannot open music file " + fileName);
        Playing = true;
    }
    void Stop() override { Playing = false; }
    void FadeOut(float /*seconds*/) override { Playing = false; }
    void TakeFromThread() override {}

private:
    bool Playing = false;
    bool Looping = false;
    float Gain = 1;
};

// The sound manager's music source, each call under the music lock.
class TManagerMusic final : public ISessionMusic {
public:
    explicit TManagerMusic(TSoundManager& manager) : Manager(manager) {}
    bool IsEnabled() const override { return !Manager.Disabled; }
    bool IsPlaying() const override
    {
        auto lock = Manager.LockMusic();
        return Manager.GetMusicSource()->IsPlaying();
    }
    void SetGain(float gain) override
    {
        auto lock = Manager.LockMusic();
        Manager.GetMusicSource()->SetGain(gain);
    }
    void SetLooping(bool looping) override
    {
        auto lock = Manager.LockMusic();
        Looping = looping;
        Manager.GetMusicSource()->SetLooping(looping);
    }
    void Play(const std::string& fileName) override
    {
        auto stream = std::make_shared<TOggSoundStream>(fileName);
        auto lock = Manager.LockMusic();
        Manager.PlayMusic(std::move(stream));
        // Playing a stream as music turns its looping off.
        Manager.GetMusicSource()->SetLooping(Looping);
    }
    void Stop() override
    {
        auto lock = Manager.LockMusic();
        Manager.GetMusicSource()->Stop(true);
    }
    void FadeOut(float seconds) override { Manager.FadeOutMusic(seconds); }
    void TakeFromThread() override { Manager.SetThreadedMusic(false); }

private:
    TSoundManager& Manager;
    bool Looping = false;
};

}  // namespace

std::unique_ptr<ISessionMusic> MakeStandInMusic() { return std::make_unique<TStandInMusic>(); }

std::unique_ptr<ISessionMusic> MakeSessionMusic()
{
    if (SoundManager != nullptr) return std::make_unique<TManagerMusic>(*SoundManager);
    return MakeStandInMusic();
}
