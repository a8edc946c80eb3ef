// The demo boat heard through OpenAL Soft's wave backend: the test drives a
// boat built by the game scene (its sound scene's engine, the catalogue's
// horn) in a child process, in real time, and listens to the output: the
// engine's fundamental rises with the throttle, the melodic horn's tone
// sounds for as long as the horn is held.
#include "world/Boat.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "physics/PowerBoat.h"
#include "platform/Application.h"
#include "sound/SoundManager.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"

#include "../sound/SoundTestSupport.h"
#include "../sound/WaveBackendSupport.h"
#include "support/GLContext.h"

#include <gtest/gtest.h>

namespace {

using namespace WaveBackend;

constexpr int OutputRate = 44100;
constexpr float Step = 0.025f;
constexpr int HornPressFrame = 40, HornReleaseFrame = 120;  // held 2 s

// The Goertzel power at one frequency over rate / 4 samples from start.
double PowerAt(const std::vector<int16_t>& samples, size_t start, double frequency)
{
    const size_t count = std::min(samples.size() - std::min(samples.size(), start), size_t(OutputRate / 4));
    const double w = 2 * std::cos(2 * 3.14159265358979323846 * frequency / OutputRate);
    double s1 = 0, s2 = 0;
    for (size_t i = 0; i < count; ++i) {
        const double s = samples[start + i] + w * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    return s1 * s1 + s2 * s2 - w * s1 * s2;
}

// The first sounding sample of the output: the engine's start, frame 0.
size_t FirstSound(const std::vector<int16_t>& samples)
{
    size_t first = 0;
    while (first < samples.size() && std::abs(samples[first]) < 100) ++first;
    return first;
}

// Runs the child's drive ("engine" or "horn"); the output's samples.
std::vector<int16_t> Drive(const std::string& what)
{
    TTempFolder folder("boat-sound");
    const std::string output = folder.Path("out.wav");
    const int code = RunWith("/proc/self/exe",
                             {"--gtest_also_run_disabled_tests", "--gtest_filter=BoatSound.DISABLED_DrivesTheDemoBoat"},
                             {"ALSOFT_DRIVERS=wave", "ALSOFT_CONF=" + WaveConfig(folder, output),
                              "SDL_VIDEODRIVER=offscreen", "SEAWAY_BOAT_SOUND=" + what});
    EXPECT_EQ(0, code);
    return ReadOutput(folder.Read("out.wav"));
}

}  // namespace

// The child's half: the demo Tern on open water, the listener 8 m off its
// beam. "engine": throttle 0.15 for 2.5 s, then full for 3 s. "horn":
// throttle 0.15, the melodic horn held from frame 40 to 120.
TEST(BoatSound, DISABLED_DrivesTheDemoBoat)
{
    const char* what = std::getenv("SEAWAY_BOAT_SOUND");
    ASSERT_NE(nullptr, what);
    const bool horn = std::string(what) == "horn";
    const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
    TFileServices files(demo);
    files.SetDefaultPaths();
    TLanguage texts;
    texts.LoadLanguageFile("Language.en");
    TGameDataBase data;
    data.LoadDataSet("Catalogue.xml");
    TApplication application;
    auto window = MakeTestWindow("BoatSound", 64, 64);
    application.SetMainWindow(window.get());
    {
        TEngine engine(demo + "Engine.ini");
        engine.Initialize(window.get());
        engine.Quadtree->Initialize(*engine.EngineIni);
        engine.SoundManager->SetMasterGain(1);
        const auto scene = std::make_unique<TGameScene>();
        engine.RootNode = scene.get();
        engine.Environment->WaterLevel.SetLevel(2048, 2048, 20);
        scene->LoadGameSceneFile("generic");
        TBoatOrder order;
        order.Name = "Tern";
        order.Seats = 2;
        order.Horn = horn ? 1 : 0;  // the melodic one
        TBoat* boat = scene->CreateBoat(order, 0);
        ASSERT_NE(nullptr, boat->Horn);
        boat->SetLocalPosition(TVec3{300, 300, 20});
        boat->UpdateWorld(true);
        boat->GetPowerBoat()->Calm();
        boat->GetPowerBoat()->StartEngines();
        boat->GetPowerBoat()->SetThrottle(0.15f);
        TSceneNode ear("ear");
        engine.SoundManager->SetListenerNode(&ear);
        const int frames = horn ? 230 : 250;
        auto next = std::chrono::steady_clock::now();
        for (int frame = 0; frame < frames; ++frame) {
            if (!horn && frame == 100) boat->GetPowerBoat()->SetThrottle(1);
            if (horn && frame == HornPressFrame) boat->SetHornPlaying(true);
            if (horn && frame == HornReleaseFrame) boat->SetHornPlaying(false);
            TVec3 at = boat->GetWorldPosition();
            Vec3AddScaled(at, boat->GetWorldYAxis(), 8);
            at.z += 2;
            ear.SetLocalPosition(at);
            ear.UpdateWorld(true);
            engine.UpdateAccumulator += Step;
            engine.PhysicsAccumulator += Step;
            engine.StepUpdates();
            engine.StepPhysics();
            next += std::chrono::milliseconds(25);
            std::this_thread::sleep_until(next);
        }
        engine.SoundManager->SetListenerNode(nullptr);
        engine.RootNode = nullptr;
    }
    application.SetMainWindow(nullptr);
}

TEST(BoatSound, TheEnginesFundamentalRisesWithTheThrottle)
{
    const std::vector<int16_t> samples = Drive("engine");
    const size_t start = FirstSound(samples);
    ASSERT_GT(samples.size(), start + size_t(5.5 * OutputRate)) << "the engine sounds from its start";
    const auto peak = [&](double at) {
        return PeakFrequency(samples.data() + start + size_t(at * OutputRate), OutputRate / 2, OutputRate, 30, 300);
    };
    const double slow = peak(1.8), fast = peak(4.8);
    EXPECT_GT(slow, 35);
    EXPECT_GT(fast, slow * 1.3) << "slow " << slow << " Hz, fast " << fast << " Hz";
}

TEST(BoatSound, TheMelodicHornSoundsWhileHeld)
{
    const std::vector<int16_t> samples = Drive("horn");
    const size_t start = FirstSound(samples);
    ASSERT_GT(samples.size(), start + size_t(5 * OutputRate));
    const auto at = [&](int frame, double late) { return start + size_t((frame * Step + late) * OutputRate); };
    // Late in the hold, past the sample's own second: the loop keeps it.
    const double held = PowerAt(samples, at(HornPressFrame, 1.5), 233);
    const double before = PowerAt(samples, at(HornPressFrame, -0.5), 233);
    // Its two queued buffers of 32768 bytes (1.5 s) and the tail play on.
    const double after = PowerAt(samples, at(HornReleaseFrame, 1.75), 233);
    EXPECT_GT(held, 20 * before);
    EXPECT_GT(held, 20 * after) << "released, it plays its tail and ends";
    EXPECT_NEAR(233, PeakFrequency(samples.data() + at(HornPressFrame, 1.5), OutputRate / 4, OutputRate, 150, 400), 3);
}
