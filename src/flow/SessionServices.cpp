#include "flow/SessionServices.h"

#include "core/EngineError.h"
#include "sound/SoundManager.h"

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

}  // namespace

std::unique_ptr<ISessionMusic> MakeStandInMusic() { return std::make_unique<TStandInMusic>(); }
