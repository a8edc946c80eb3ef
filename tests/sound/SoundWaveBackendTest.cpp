// What reaches the speakers, read back through OpenAL Soft's wave backend:
// OpenAL reads its configuration once per process, so each playback runs in
// a child process of this test program with ALSOFT_DRIVERS=wave and an
// ALSOFT_CONF that names the output file.
#include "SoundTestSupport.h"
#include "WaveBackendSupport.h"

#include "sound/SoundSource.h"
#include "support/DemoWorldCopy.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

namespace {

using namespace WaveBackend;

// Plays the tone in a child process at the master gain; the output's tone.
TTone PlayInChild(float masterGain)
{
    TTempFolder folder("sound-wave");
    TWavDescription wav;
    wav.Rate = 44100;
    wav.Samples = Sine(440, 1.0, wav.Rate, 1, 0.5f);
    const std::string sample = WriteFile(folder, "tone.wav", WriteWav(wav));
    const std::string output = folder.Path("out.wav");
    const int code = RunWith("/proc/self/exe",
                             {"--gtest_also_run_disabled_tests", "--gtest_filter=TWaveBackend.DISABLED_PlaysTheSample"},
                             {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + WaveConfig(folder, output),
                              "SEAWAY_WAVE_SAMPLE=" + sample, "SEAWAY_WAVE_GAIN=" + std::to_string(masterGain)});
    EXPECT_EQ(code, 0);
    return Analyse(ReadOutput(folder.Read("out.wav")), 44100);
}

}  // namespace

// The child's half: plays the sample for 0.6 s at the master gain given.
TEST(TWaveBackend, DISABLED_PlaysTheSample)
{
    const char* sample = std::getenv("SEAWAY_WAVE_SAMPLE");
    const char* gain = std::getenv("SEAWAY_WAVE_GAIN");
    ASSERT_TRUE(sample != nullptr && gain != nullptr);
    TTempFolder folder("sound-child");
    auto manager = MakeSoundManager(folder);
    TSoundSampleManager samples;
    TSoundBufferRef buffer = samples.LoadSample(sample);
    {
        TSampleSoundSource source(nullptr);
        source.SetBuffer(buffer.Get());
        source.SetLooping(true);
        manager->SetMasterGain(std::strtof(gain, nullptr));
        source.Play();
        for (int i = 0; i < 24; ++i) {
            manager->Update(0.025f);
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
    }
    buffer.Reset();
}

TEST(TWaveBackend, ASampleSoundsAtItsPitchAndFollowsTheMasterGain)
{
    const TTone full = PlayInChild(1.0f), half = PlayInChild(0.5f), silent = PlayInChild(0.0f);
    EXPECT_NEAR(full.Frequency, 440, 8);
    EXPECT_NEAR(full.Rms, 0.5 * 32767 / std::sqrt(2.0), 1500);
    EXPECT_NEAR(half.Frequency, 440, 8);
    EXPECT_NEAR(half.Rms / full.Rms, 0.5, 0.05);
    EXPECT_EQ(silent.Rms, 0);
}

TEST(TWaveBackend, RunWithoutADeviceToOpenEndsSayingSo)
{
    for (const char* disabled : {"0", "1"}) {
        SCOPED_TRACE(disabled);
        TDemoWorldCopy game("sound-run", /*withProgram*/ true);
        std::string ini = game.Read("Engine.ini");
        const size_t at = ini.find("Disabled=0");
        ASSERT_NE(at, std::string::npos);
        game.Write("Engine.ini", ini.replace(at, 10, std::string("Disabled=") + disabled));
        // The wave backend cannot create its file in a folder that is not there.
        const std::string config = WaveConfig(game, game.Path("missing/out.wav"));
        const int code = RunWith(
            game.Path("Run"), {},
            {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + config, "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
            game.Root);
        EXPECT_EQ(code, 1);
        EXPECT_NE(game.Log().find("TSoundManager.Initialize: can't open preferred device. "), std::string::npos)
            << game.Log();
    }
}

TEST(TWaveBackend, TheGameStartsItsMenuMusic)
{
    TDemoWorldCopy game("sound-run", /*withProgram*/ true);
    const std::string output = game.Path("out.wav");
    const pid_t pid = Spawn(game.Path("Run"), {},
                            {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + WaveConfig(game, output),
                             "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"},
                            game.Root);
    ASSERT_GT(pid, 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (game.Log().find("MainMenu: Shown") == std::string::npos && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ::kill(pid, SIGTERM);
    EXPECT_EQ(WaitForExit(pid), 0);
    const std::vector<int16_t> samples = ReadOutput(game.Read("out.wav"));
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 200) ++first;
    ASSERT_GT(samples.size(), first + 44100 / 2) << game.Log();
    EXPECT_EQ(PeakFrequency(samples.data() + first + 4410, 44100 / 4, 44100), 220);
}
