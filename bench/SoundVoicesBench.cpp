// One sound update of 256 playing positional sources competing for 32 voices
// on OpenAL Soft's null backend, against a bare loop that computes the same
// audible gains and takes the 32 loudest with std::partial_sort. The
// listener circles, so the loudest set changes and voices move between
// sources. Reports both mean times and their ratio ("update_vs_bare").
#include "BenchSupport.h"

#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "sound/SoundManager.h"

#include <AL/al.h>
#include <unistd.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int SourceCount = 256;
constexpr int VoiceCount = 32;

// A looping one-second tone in one OpenAL buffer, alive for the benchmark.
class TBenchBuffer final : public ISoundBuffer {
public:
    TBenchBuffer()
    {
        std::vector<int16_t> pcm(22050);
        for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(0.1 * double(i)));
        alGenBuffers(1, &Buffer);
        alBufferData(Buffer, AL_FORMAT_MONO16, pcm.data(), ALsizei(pcm.size() * 2), 22050);
    }
    ~TBenchBuffer() override { alDeleteBuffers(1, &Buffer); }
    int32_t AddRef() override { return ++Count; }
    int32_t Release() override { return --Count; }
    ALuint GetBufferName() const override { return Buffer; }

private:
    ALuint Buffer = 0;
    int32_t Count = 0;
};

// The manager's gain rule, for the bare loop.
float Gain(const TVec3& listener, const TVec3& position, float reference, float rollOff, float maxDistance)
{
    float d = Vec3Distance(listener, position);
    d = std::min(std::max(d, reference), maxDistance);
    return std::clamp(reference / (reference + rollOff * (d - reference)), 0.0f, 1.0f);
}

void BM_SoundVoices(benchmark::State& state)
{
    setenv("ALSOFT_DRIVERS", "null", 0);
    char folder[] = "/tmp/seaway-bench-sound-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string iniName = std::string(folder) + "/Engine.ini";
    if (std::FILE* ini = std::fopen(iniName.c_str(), "w")) {
        std::fprintf(ini, "[Sound]\nMaxSources=%d\n", VoiceCount);
        std::fclose(ini);
    }
    auto manager = std::make_unique<TSoundManager>();
    manager->Initialize(TIniFile(iniName));
    std::remove(iniName.c_str());
    rmdir(folder);

    auto buffer = std::make_unique<TBenchBuffer>();
    TSceneNode root("root");
    TSceneNode* listener = new TSceneNode(&root, "listener");
    manager->SetListenerNode(listener);
    std::vector<std::unique_ptr<TSampleSoundSource>> sources;
    std::vector<TVec3> positions;
    for (int i = 0; i < SourceCount; ++i) {
        auto* node = new TSceneNode(&root, "source");
        node->OwnsAttached = false;
        const float angle = 0.7f * float(i), radius = 5.0f + float(i % 40);
        positions.push_back(TVec3{radius * std::cos(angle), radius * std::sin(angle), 0});
        node->SetLocalPosition(positions.back());
        node->UpdateWorld(true);
        auto source = std::make_unique<TSampleSoundSource>(node);
        source->SetBuffer(buffer.get());
        source->SetLooping(true);
        source->SetReferenceDistance(4);
        source->Play();
        sources.push_back(std::move(source));
    }

    float phase = 0;
    auto moveListener = [&] {
        phase += 0.05f;
        listener->SetLocalPosition({20 * std::cos(phase), 20 * std::sin(phase), 0});
        listener->UpdateWorld(true);
    };
    std::vector<std::pair<float, int>> gains(SourceCount);
    int bareSink = 0;
    auto ours = [&] {
        moveListener();
        manager->Update(0.025f);
    };
    auto bare = [&] {
        moveListener();
        const TVec3 at = listener->GetWorldPosition();
        for (int i = 0; i < SourceCount; ++i) gains[size_t(i)] = {Gain(at, positions[size_t(i)], 4, 1, 3.4e38f), i};
        std::partial_sort(gains.begin(), gains.begin() + VoiceCount, gains.end(),
                          [](const auto& a, const auto& b) { return a.first > b.first; });
        bareSink += gains[0].second;
    };
    WarmUpAlternating(50, ours, bare);
    TAlternatingSeconds seconds;
    TimeAlternating(state, ours, bare, seconds);
    benchmark::DoNotOptimize(bareSink);
    ReportAlternating(state, seconds, "update", "us", 1e6);
    int voiced = 0;
    for (const auto& s : sources) voiced += s->GetVoice() != 0 ? 1 : 0;
    state.counters["voiced_sources"] = voiced;
    sources.clear();
    buffer.reset();  // while the context is current
    manager.reset();
}
BENCHMARK(BM_SoundVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
