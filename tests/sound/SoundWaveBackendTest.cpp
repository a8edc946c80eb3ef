// What reaches the speakers, read back through OpenAL Soft's wave backend:
// OpenAL reads its configuration once per process, so each playback runs in
// a child process of this test program with ALSOFT_DRIVERS=wave and an
// ALSOFT_CONF that names the output file.
#include "SoundTestSupport.h"
#include "WaveBackendSupport.h"

#include "sound/SoundSource.h"
#include "support/DemoWorldCopy.h"
#include "support/RunOnXvfb.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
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

namespace {

// The Goertzel power at the frequency over count samples from start.
double PowerAt(const std::vector<int16_t>& samples, size_t start, size_t count, double frequency)
{
    const double w = 2 * std::cos(2 * 3.14159265358979323846 * frequency / 44100);
    double s1 = 0, s2 = 0;
    for (size_t i = start; i < std::min(samples.size(), start + count); ++i) {
        const double s = samples[i] + w * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - w * s1 * s2;
}

}  // namespace

// The real game on an X server of its own, played with keys to a quick race
// from a new profile; the menu's music (220 Hz) fades while the race loads
// and starts, and a track of the session (196 or 262 Hz) follows; the
// countdown beeps four times a second apart; the throttle
// held raises the engine's note; the log lists the sound scenes built.
TEST(TWaveBackend, AQuickRaceFadesTheMenuMusicIntoASessionTrack)
{
    const TTestDisplay screen("800x600x24");
    if (!screen.Missing().empty()) GTEST_SKIP() << screen.Missing();
    TDemoWorldCopy game("sound-race", /*withProgram*/ true);
    TRunOnXvfb run(game, screen.Display,
                   {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + WaveConfig(game, game.Path("out.wav"))});
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.WaitForLog("Engine: Run")) << game.Log();
    const auto screenShown = [&](int number) { return run.WaitForScreen(number, 1, std::chrono::seconds(120)); };
    // Past the intro to the profiles, a new profile, the centre screen,
    // "Single", its quick race.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    run.Keys("space");
    ASSERT_TRUE(screenShown(1)) << game.Log();
    run.Keys("Return");
    ASSERT_TRUE(screenShown(2)) << game.Log();
    run.Keys("Right Down Down Return");
    ASSERT_TRUE(screenShown(3)) << game.Log();
    run.Keys("Return");
    ASSERT_TRUE(screenShown(4)) << game.Log();
    run.Keys("Down Return");
    // Long under the sanitizers, whose island load takes minutes.
    const bool started = run.WaitForLog("GameSession: Starting...", 1, std::chrono::seconds(240));
    // Past the 5 s countdown, full throttle for 8 s.
    std::this_thread::sleep_for(std::chrono::seconds(6));
    // The output grows in step with the mixer, so its length at a key is
    // where the key falls in it, however late the game opened its device.
    const auto written = [&] {
        std::error_code error;
        const auto size = std::filesystem::file_size(game.Path("out.wav"), error);
        return error ? size_t(0) : size_t(size);
    };
    run.Focus();
    const size_t throttleAt = written();
    // Pressed again every second: without a window manager the window can
    // lose the focus, which lets go of every key.
    for (int second = 0; second < 8; ++second) {
        run.KeyDown("Up");
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const size_t releaseAt = written();
    run.KeyUp("Up");
    run.Signal(SIGTERM);
    EXPECT_EQ(0, run.WaitForExit());
    ASSERT_TRUE(started) << game.Log();
    // The sound scenes of the map, the game scene, the interface and the boats.
    const std::string log = game.Log();
    for (const char* scene : {") Island.sound, ", ") generic.sound, ", "interface.sound, "})
        EXPECT_NE(std::string::npos, log.find(scene)) << scene;
    // The boats that race with their engines' (which kinds race is the
    // draw's).
    int kinds = 0;
    for (const char* boat : {"(Node=Tern) Boat1.sound, ", "(Node=Skua) Boat2.sound, ", "(Node=Eider) Boat2.sound, "})
        if (log.find(boat) != std::string::npos) ++kinds;
    EXPECT_GE(kinds, 1) << log;

    const std::string output = game.Read("out.wav");
    const std::vector<int16_t> samples = ReadOutput(output);
    const size_t quarter = 44100 / 4;
    std::vector<double> menu, track;
    for (size_t at = 0; at + quarter <= samples.size(); at += quarter) {
        menu.push_back(PowerAt(samples, at, quarter, 220));
        track.push_back(std::max(PowerAt(samples, at, quarter, 196), PowerAt(samples, at, quarter, 262)));
    }
    ASSERT_GT(menu.size(), 40u);
    // The track: the first quarter where its tone is loud and the menu's
    // is not; the menu's music before it.
    size_t first = 0;
    while (first < track.size() && !(track[first] > 1e13 && track[first] > 10 * menu[first])) ++first;
    ASSERT_LT(first, track.size()) << "no session track follows";
    const double full = *std::max_element(menu.begin(), menu.begin() + std::ptrdiff_t(first));
    ASSERT_GT(full, 1e13) << "the menu's music plays first";
    // The menu's music fades rather than stops: the menu's own 2 s fade as
    // it hides, or the session's 5 s one when the load was quicker. Its
    // tone still sounds 2 s before the track and falls well below that.
    ASSERT_GE(first, 12u);
    const auto mean = [&](size_t from, size_t to) {
        double sum = 0;
        for (size_t i = from; i < to; ++i) sum += menu[i];
        return sum / double(to - from);
    };
    const size_t loud = size_t(std::max_element(menu.begin(), menu.begin() + std::ptrdiff_t(first)) - menu.begin());
    size_t last = loud;  // the last quarter where the menu's tone sounds
    while (last + 1 < first && menu[last + 1] > full * 1e-4) ++last;
    ASSERT_GT(last, loud + 4) << "the menu's music stops at once";
    EXPECT_GT(mean(loud, loud + 2), 10 * mean(last - 1, last + 1));

    // The countdown: three short beeps (880 Hz) and the start's long one
    // (1760 Hz), a second apart. A beep starts in the twentieth of a second
    // where the tone rises a hundredfold over its usual level after a fifth
    // of a second without it.
    const size_t twentieth = 44100 / 20;
    const auto onsets = [&](double frequency) {
        std::vector<double> power;
        for (size_t at = 0; at + twentieth <= samples.size(); at += twentieth)
            power.push_back(PowerAt(samples, at, twentieth, frequency));
        std::vector<double> sorted = power;
        std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(sorted.size() / 2), sorted.end());
        const double loud = std::max(100 * sorted[sorted.size() / 2], 1e12);
        std::vector<double> seconds;
        int quiet = 4;  // twentieths without the tone
        for (size_t i = 0; i < power.size(); ++i) {
            if (!(power[i] > loud)) {
                ++quiet;
                continue;
            }
            if (quiet >= 4) seconds.push_back(double(i) / 20);
            quiet = 0;
        }
        return seconds;
    };
    // The short beep's overtone sounds at 1760 Hz too: only a 1760 Hz onset
    // without an 880 Hz one is the start's.
    const std::vector<double> shortBeeps = onsets(880);
    std::vector<double> startBeep;
    for (const double at : onsets(1760))
        if (std::none_of(shortBeeps.begin(), shortBeeps.end(), [&](double beep) { return std::abs(beep - at) < 0.15; }))
            startBeep.push_back(at);
    ASSERT_EQ(shortBeeps.size(), 3u) << ::testing::PrintToString(shortBeeps);
    ASSERT_EQ(startBeep.size(), 1u) << ::testing::PrintToString(startBeep);
    // The beeps fall on the frames that run the session's steps: a slow
    // frame (software rendering, a busy machine) shifts one by its length.
    EXPECT_NEAR(shortBeeps[1] - shortBeeps[0], 1.0, 0.3);
    EXPECT_NEAR(shortBeeps[2] - shortBeeps[1], 1.0, 0.3);
    EXPECT_NEAR(startBeep[0] - shortBeeps[2], 1.0, 0.3);
    EXPECT_NEAR(startBeep[0] - shortBeeps[0], 3.0, 0.3);

    // The engine's loudest note in its band, before the throttle and late
    // in the full throttle (the output starts with the game's device).
    const size_t data = output.find("data", output.find("fmt "));
    ASSERT_NE(std::string::npos, data);
    const auto sampleAt = [&](size_t bytes) { return bytes > data + 8 ? (bytes - data - 8) / 2 : size_t(0); };
    ASSERT_GT(sampleAt(releaseAt), sampleAt(throttleAt) + 44100 * 4) << "the mixer fell behind the keys";
    const auto engineNote = [&](size_t at, double high) {
        if (at + 44100 / 2 > samples.size()) return 0.0;
        return PeakFrequency(samples.data() + at, 44100 / 2, 44100, 40, high);
    };
    // The idling field's note below its own octave, which several engines
    // at one idle can make the louder.
    const double idle = engineNote(sampleAt(throttleAt) - std::min(sampleAt(throttleAt), size_t(44100)), 110),
                 full_ = engineNote(sampleAt(releaseAt) - 44100, 180);
    EXPECT_GT(full_, idle * 1.2) << "idle " << idle << " Hz, full throttle " << full_ << " Hz";
}
