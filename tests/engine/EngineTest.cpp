#include "engine/Engine.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/Scene.h"
#include "core/TimeManager.h"
#include "environment/Environment.h"
#include "gui/GuiFramework.h"
#include "physics/ModelObjectLoaders.h"
#include "physics/PhysicsSolver.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/GraphicObjectLoaders.h"
#include "render/GraphicRenderer.h"
#include "render/PostProductionEffect.h"
#include "render/RenderHost.h"
#include "render/RenderableMesh.h"
#include "sound/SoundManager.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A performance counter the test moves by hand, in nanoseconds.
struct TFakeCounter {
    int64_t Ticks = 0;
    int64_t Frequency = 1000000000;
    bool Available = true;

    TPerformanceCounter Counter()
    {
        TPerformanceCounter counter;
        counter.QueryCounter = [this](int64_t& value) {
            value = Ticks;
            return Available;
        };
        counter.QueryFrequency = [this](int64_t& value) {
            value = Available ? Frequency : 0;
            return Available;
        };
        return counter;
    }
};

// Records the dt of every zone step it gets.
class TStepRecorder : public IAnimable {
public:
    std::vector<float> Steps;

    void Animate(int timerId, float dt) override
    {
        if (timerId == -1) Steps.push_back(dt);
    }
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

private:
    TAnimableReserved* Reserved = nullptr;
};

class TLineCollector : public IConsoleOutListener {
public:
    std::vector<std::string> Lines;
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
};

// An engine initialised on a hidden window, with the application object, a
// hand-moved clock and recorders of the update, zone 1 and zone 2 steps.
struct TEngineRig {
    explicit TEngineRig(int width = 64, int height = 48,
                        const std::vector<std::pair<std::string, std::string>>& settings = {})
    {
        Window = MakeTestWindow("EngineTest", width, height);
        App.SetMainWindow(Window.get());
        Instance = std::make_unique<TEngine>("", Clock.Counter());
        for (const auto& [key, value] : settings) {
            const size_t dot = key.find('.');
            Instance->EngineIni->WriteString(key.substr(0, dot), key.substr(dot + 1), value);
        }
        Instance->Initialize(Window.get());
        Instance->Resize();
        Instance->OnUpdate = [this](TEngine&, double dt) { Updates.push_back(dt); };
        Instance->TimeManager->RegisterAnim(&Zone1, 1);
        Instance->TimeManager->RegisterAnim(&Zone2, 2);
    }

    ~TEngineRig()
    {
        Instance.reset();
        App.SetMainWindow(nullptr);
    }

    TEngine& E() { return *Instance; }

    // A scene to render, so that the physics steps run.
    void AddScene()
    {
        SceneRoot = std::make_unique<TScene>("scene");
        E().RootNode = SceneRoot.get();
        E().SetCamera(&CameraNode);
    }

    // Runs frames that last the given times. The clock starts where the first
    // time comes out exactly as the engine computes it, after a first frame
    // that measures nothing.
    bool RunFrames(const std::vector<double>& frameTimes)
    {
        const double f = static_cast<double>(Clock.Frequency);
        const int64_t first = std::llround(frameTimes.front() * f);
        int64_t start = 1;
        while (static_cast<double>(start + first) / f - static_cast<double>(start) / f != frameTimes.front()) ++start;
        E().ResetTiming();
        Clear();
        Clock.Ticks = start;
        bool done = false;
        E().Idle(done);
        for (double t : frameTimes) {
            Clock.Ticks += std::llround(t * f);
            E().Idle(done);
        }
        return done;
    }

    // As the application calls it: through a copy, since the handler may
    // replace itself.
    bool AppIdle()
    {
        bool done = true;
        TApplication::TIdleHandler handler = App.GetOnIdle();
        handler(done);
        return done;
    }

    void Clear()
    {
        Updates.clear();
        Zone1.Steps.clear();
        Zone2.Steps.clear();
    }

    TFakeCounter Clock;
    TApplication App;
    std::unique_ptr<TPlatformWindow> Window;
    std::unique_ptr<TEngine> Instance;
    std::unique_ptr<TSceneNode> SceneRoot;  // the engine's scene slot only borrows it
    TCamera CameraNode{nullptr, "camera"};
    std::vector<double> Updates;
    TStepRecorder Zone1;
    TStepRecorder Zone2;
};

void ExpectSteps(const std::vector<double>& actual, const std::vector<double>& expected, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-7) << what << " step " << i;
}

std::vector<double> Widen(const std::vector<float>& steps) { return std::vector<double>(steps.begin(), steps.end()); }

}  // namespace

TEST(TEngine, SampleCountIsTheLargestSupportedNotAboveTheWantedOne)
{
    struct TCase {
        int Wanted;
        std::vector<int> Supported;
        int Expected;
    } cases[] = {
        {6, {0, 2, 4, 8}, 4}, {1, {0, 2, 4, 8}, 0}, {8, {0, 2, 4, 8}, 8}, {16, {0, 2, 4, 8}, 8},
        {1, {2, 4}, 2},  // all above: the smallest
        {4, {}, 0},
    };
    for (const TCase& c : cases) EXPECT_EQ(ChooseSampleCount(c.Wanted, c.Supported), c.Expected) << c.Wanted;
}

TEST(TEngine, ConstructionFailuresLeaveNoEngineBehind)
{
    TFakeCounter noCounter;
    noCounter.Available = false;
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TEngine engine("", noCounter.Counter()); }),
              "high-resolution performance counters not supported by hardware");
    EXPECT_EQ(Engine, nullptr);

    {
        TEngine first("");
        EXPECT_EQ(Engine, &first);
        EXPECT_EQ(ErrorOf<EEngineError>([&] { TEngine second(""); }), "can't create engine object");
        EXPECT_EQ(Engine, &first);
    }
    EXPECT_EQ(Engine, nullptr);

    // A manager that refuses: the managers made before it are freed again,
    // so a later engine can be made.
    {
        TSoundManager foreign;
        EXPECT_THROW(TEngine(""), EEngineError);
        EXPECT_EQ(Engine, nullptr);
        EXPECT_EQ(RenderHost, nullptr);
    }
    TEngine later("");
    EXPECT_EQ(Engine, &later);
}

TEST(TEngine, WhileItLivesItHostsRenderingAndBringsThePhysicsModelLoaders)
{
    ASSERT_EQ(FindGraphicObjectLoader(".coll"), nullptr);
    {
        TEngine engine("");
        EXPECT_EQ(RenderHost, &engine);
        EXPECT_EQ(RenderHost->GetTextureManager(), engine.TextureManager.get());
        EXPECT_EQ(RenderHost->GetRenderEnvironment(), engine.Environment.get());
        EXPECT_EQ(RenderHost->GetRenderer(), engine.Renderer.get());
        EXPECT_EQ(RenderHost->GetCamera(), nullptr);
        EXPECT_EQ(FindGraphicObjectLoader(".coll"), LoadCollisionShapeObject);
        EXPECT_EQ(FindGraphicObjectLoader(".phys"), LoadPhysicsBodyObject);
    }
    EXPECT_EQ(RenderHost, nullptr);
    EXPECT_EQ(FindGraphicObjectLoader(".coll"), nullptr);
    EXPECT_EQ(FindGraphicObjectLoader(".phys"), nullptr);
}

TEST(TEngine, ManagersMadeByTheConstructorReadItsEngineIni)
{
    const TTempFolder folder("engine-ini");
    folder.Write("Engine.ini",
                 "[GraphicRenderer]\nSortBlendedByDistance=0\nDisableObjectSorting=1\n"
                 "[ObjectRenderer]\nUseDisplayLists=0\n");
    const bool savedDisplayLists = UseDisplayLists;
    UseDisplayLists = true;
    {
        TEngine engine(folder.Root + "Engine.ini");
        EXPECT_FALSE(engine.Renderer->GetSortBlendedByDistance());
        EXPECT_TRUE(engine.Renderer->GetDisableObjectSorting());
        EXPECT_FALSE(UseDisplayLists);
    }
    UseDisplayLists = savedDisplayLists;
}

TEST(TEngine, InitializationErrorTextNamesTheExceptionClass)
{
    EXPECT_EQ(InitializationErrorText(EEngineError("can't create engine object")),
              "Initialization error occurred!\r\nExceptionClass: \"EEngineError\"\r\n"
              "ExceptionMessage: \"can't create engine object\"\r\n\r\nApplication will be terminated. ");
}

TEST(TEngine, UpdateAndPhysicsStepsForFrameTimes)
{
    TEngineRig rig;
    rig.AddScene();
    struct TCase {
        std::vector<double> Frames;
        std::vector<double> Updates;
        std::vector<double> Physics;
        double UpdateLeft;
    } cases[] = {
        {{0.06}, {0.025, 0.025, 0.01}, {0.0125, 0.0125, 0.0125, 0.0125, 0.01}, 0},
        // The loop needs more than 0.0250025: exactly that is one step.
        {{0.0250025}, {0.0250025}, {0.0125, 0.0125, 2.5e-6}, 0},
        {{0.025 + 1e-9}, {0.025 + 1e-9}, {0.0125, 0.0125, 1e-9}, 0},
        // Physics: a full step at exactly 0.0125, no remainder.
        {{0.0125}, {0.0125}, {0.0125}, 0},
        // 2e-6 stays for the next frame, which steps it with its own time.
        {{2e-6}, {}, {2e-6}, 2e-6},
        {{2e-6, 1e-6}, {3e-6}, {2e-6, 1e-6}, 0},
    };
    for (const TCase& c : cases) {
        EXPECT_FALSE(rig.RunFrames(c.Frames));
        ExpectSteps(rig.Updates, c.Updates, "updates");
        // Each update step also advances zone 1 (and the sound) by its dt.
        ExpectSteps(Widen(rig.Zone1.Steps), c.Updates, "zone 1");
        ExpectSteps(Widen(rig.Zone2.Steps), c.Physics, "zone 2");
        EXPECT_NEAR(rig.E().UpdateAccumulator, c.UpdateLeft, 1e-12);
        EXPECT_EQ(rig.E().PhysicsAccumulator, 0);
    }
    // The exact threshold case hands over the frame time itself.
    rig.RunFrames({0.0250025});
    ASSERT_EQ(rig.Updates.size(), 1u);
    EXPECT_EQ(rig.Updates[0], 0.0250025);
}

TEST(TEngine, SpeedFactorScalesOnlyThePhysicsStepLength)
{
    TEngineRig rig;
    rig.AddScene();
    rig.E().SpeedFactor = 0.5f;
    rig.RunFrames({0.06});
    ExpectSteps(Widen(rig.Zone2.Steps), {0.00625, 0.00625, 0.00625, 0.00625, 0.005}, "zone 2");
    ExpectSteps(rig.Updates, {0.025, 0.025, 0.01}, "updates");
}

TEST(TEngine, WithoutASceneOrWithPausedPhysicsNoPhysicsStepRuns)
{
    TEngineRig rig;
    rig.RunFrames({0.06});
    EXPECT_TRUE(rig.Zone2.Steps.empty());
    ExpectSteps(rig.Updates, {0.025, 0.025, 0.01}, "updates");

    rig.AddScene();
    rig.E().SetPhysicsPaused(true);
    rig.RunFrames({0.06});
    EXPECT_TRUE(rig.Zone2.Steps.empty());
    EXPECT_EQ(rig.Updates.size(), 3u);
}

TEST(TEngine, TimingMeasuresFramesAndAveragesOverAboutOneSecond)
{
    TEngineRig rig;
    EXPECT_EQ(rig.E().InstantFps, 25.0);
    rig.RunFrames({0.02});
    EXPECT_NEAR(rig.E().FrameTime, 0.02, 1e-12);
    EXPECT_NEAR(rig.E().InstantFps, 50.0, 1e-9);
    // The first frame after a reset measures nothing.
    rig.E().ResetTiming();
    rig.Clear();
    bool done = false;
    rig.Clock.Ticks += INT64_C(1000000000000);  // a clock that has run for a while
    rig.E().Idle(done);
    EXPECT_EQ(rig.E().FrameTime, 0);
    EXPECT_TRUE(rig.Updates.empty());
    // Frames of 0.02 s: the window closes after a second.
    for (int i = 0; i < 60; ++i) {
        rig.Clock.Ticks += 20000000;
        rig.E().Idle(done);
    }
    EXPECT_NEAR(rig.E().AverageFps, 50.0, 1.5);
}

TEST(TEngine, APendingLoaderGetsNaNFramesAndTimingRestartsAfterIt)
{
    TEngineRig rig;
    rig.AddScene();
    rig.RunFrames({0.03});
    rig.Clear();
    const double frameTimeBefore = rig.E().FrameTime;

    int loads = 0;
    bool noIdleHandlerInside = false;
    rig.E().StartLoading([&] {
        ++loads;
        noIdleHandlerInside = !rig.App.HasOnIdle();
        // Time spent loading must not reach the steps afterwards.
        for (int i = 0; i < 2; ++i) {
            rig.Clock.Ticks += 5000000000;
            rig.E().StepFrame();
        }
    });
    // Called outside a frame: the switch happens at once.
    ASSERT_TRUE(rig.App.HasOnIdle());
    rig.E().StartLoading([&] { loads += 100; });  // ignored: one is pending

    // A frame drawn while the loader is pending.
    rig.Clock.Ticks += 1000000000;
    rig.E().StepFrame();
    EXPECT_EQ(rig.E().FrameTime, frameTimeBefore);

    bool done = true;
    TApplication::TIdleHandler handler = rig.App.GetOnIdle();
    handler(done);
    EXPECT_FALSE(done);
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(noIdleHandlerInside);
    EXPECT_FALSE(rig.E().OnLoadEvent);

    // One NaN per frame, with the bits of the quiet NaN, and nothing else.
    ASSERT_EQ(rig.Updates.size(), 3u);
    for (double dt : rig.Updates) EXPECT_EQ(std::bit_cast<uint64_t>(dt), UINT64_C(0xFFF8000000000000));
    EXPECT_TRUE(rig.Zone1.Steps.empty());
    EXPECT_TRUE(rig.Zone2.Steps.empty());
    EXPECT_EQ(rig.E().FrameTime, 0);
    EXPECT_EQ(rig.E().UpdateAccumulator, 0);

    // The idle handler is the frame again: its first frame measures nothing,
    // the next one only its own time.
    rig.Clear();
    rig.Clock.Ticks += 3000000000;
    EXPECT_FALSE(rig.AppIdle());
    EXPECT_EQ(rig.E().FrameTime, 0);
    rig.Clock.Ticks += 30000000;
    rig.AppIdle();
    ExpectSteps(rig.Updates, {0.025, 0.005}, "updates after loading");
    EXPECT_EQ(loads, 1);
}

TEST(TEngine, LoadingStartedInsideAFrameSwitchesAtItsEnd)
{
    TEngineRig rig;
    rig.App.SetOnIdle([&](bool& done) { rig.E().Idle(done); });
    bool loaded = false;
    rig.E().OnAfterFrame = [&](TEngine& engine, double) { engine.StartLoading([&] { loaded = true; }); };
    EXPECT_FALSE(rig.AppIdle());  // the frame asks for loading
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(rig.E().LoadSwitchPending);
    rig.E().OnAfterFrame = nullptr;
    EXPECT_FALSE(rig.AppIdle());  // the loader's turn
    EXPECT_TRUE(loaded);
    EXPECT_FALSE(rig.E().OnLoadEvent);
}

TEST(TEngine, AnEmptyLoaderFailsAnAssertion)
{
    TEngineRig rig;
    const std::string message = ErrorOf<EAssertionFailed>([&] { rig.E().StartLoading(nullptr); });
    EXPECT_EQ(message.rfind("TEngine.StartLoading: OnLoadEvent must be assigned.", 0), 0u) << message;
    EXPECT_FALSE(rig.App.HasOnIdle());
}

TEST(TEngine, AFailingLoaderStillGivesTheFrameLoopBack)
{
    TEngineRig rig;
    rig.E().StartLoading([] { throw EEngineError("broken level"); });
    bool done = true;
    TApplication::TIdleHandler handler = rig.App.GetOnIdle();
    EXPECT_THROW(handler(done), EEngineError);
    EXPECT_FALSE(rig.E().OnLoadEvent);
    ASSERT_TRUE(rig.App.HasOnIdle());
    EXPECT_FALSE(rig.AppIdle());  // a frame, not the loader again
}

TEST(TEngine, PausedFramesOnlyReachTheUpdateEventAndWait)
{
    TEngineRig rig;
    rig.AddScene();
    int hooks = 0;
    rig.E().OnBeforeFrame = [&](TEngine&, double) { ++hooks; };
    rig.E().OnAfterFrame = [&](TEngine&, double) { ++hooks; };
    rig.E().SetPaused(true);
    EXPECT_TRUE(rig.E().PhysicsPaused);
    EXPECT_TRUE(rig.E().TimeManager->IsPaused());
    EXPECT_TRUE(SoundManager->IsSuspended());
    // The engine itself must not step the zones: let the time manager run.
    rig.E().TimeManager->SetPaused(false);

    EXPECT_TRUE(rig.RunFrames({0.06}));
    ExpectSteps(rig.Updates, {0.025, 0.025, 0.01}, "updates");
    EXPECT_TRUE(rig.Zone1.Steps.empty());
    EXPECT_TRUE(rig.Zone2.Steps.empty());
    EXPECT_EQ(hooks, 0);
    EXPECT_EQ(rig.E().UpdateAccumulator, 0);
    // A remainder below the threshold is dropped while paused.
    rig.RunFrames({2e-6});
    EXPECT_TRUE(rig.Updates.empty());
    EXPECT_EQ(rig.E().UpdateAccumulator, 0);

    rig.E().SetPaused(false);
    EXPECT_FALSE(rig.E().PhysicsPaused);
    EXPECT_FALSE(SoundManager->IsSuspended());
    EXPECT_EQ(rig.E().FrameTime, 0);
    EXPECT_FALSE(rig.RunFrames({0.03}));
    EXPECT_EQ(rig.Zone1.Steps.size(), 2u);
    EXPECT_EQ(hooks, 4);
}

TEST(TEngine, ScreenshotOfAClearedFrameHasTheClearColour)
{
    // 61 pixels of 3 bytes: rows that are no multiple of 4 bytes.
    TEngineRig rig(61, 37, {{"Screenshots.JpegQuality", "100"}});
    const TTempFolder dir("engine");
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);  // bytes 51, 102, 153
    struct TCase {
        const char* Name;
        int Tolerance;
    } cases[] = {{"shot.bmp", 0}, {"shot.TGA", 0}, {"shot.jpg", 4}, {"shot.jpeg", 4}};
    for (const TCase& c : cases) {
        const std::string file = dir.Root + c.Name;
        rig.E().TakeScreenshot(file);
        const std::unique_ptr<TImageFileData> image = LoadImageFile(file);
        ASSERT_EQ(image->Width, 61) << c.Name;
        ASSERT_EQ(image->Height, 37) << c.Name;
        ASSERT_EQ(image->Format, ImageFormatBGR) << c.Name;
        int worst = 0;
        for (size_t i = 0; i + 2 < image->Pixels.size(); i += 3) {
            worst = std::max({worst, std::abs(image->Pixels[i] - 153), std::abs(image->Pixels[i + 1] - 102),
                              std::abs(image->Pixels[i + 2] - 51)});
        }
        EXPECT_LE(worst, c.Tolerance) << c.Name;
    }
}

TEST(TEngine, ScreenshotFormatsOtherThanJpegBmpTgaAreRefusedBeforeGrabbing)
{
    TEngineRig rig;
    const TTempFolder dir("engine");
    for (const char* name : {"shot.png", "shot"}) {
        const std::string file = dir.Root + name;
        const std::string message = ErrorOf<EEngineError>([&] { rig.E().TakeScreenshot(file); });
        EXPECT_EQ(message, std::string("TEngine.TakeScreenshot: unsupported image file format ") +
                               std::filesystem::path(name).extension().string());
        EXPECT_FALSE(std::filesystem::exists(file));
    }
}

TEST(TEngine, GuiOnlyFramesWithoutAFrameworkClearAndSwap)
{
    TEngineRig rig(32, 16);
    rig.E().SetGuiFramework(nullptr);
    EXPECT_EQ(GetGuiFramework(), nullptr);
    rig.E().GuiOnly = true;
    glClearColor(0, 1, 0, 1);
    EXPECT_FALSE(rig.RunFrames({0.03}));
    EXPECT_EQ(rig.Updates.size(), 2u);
    const std::unique_ptr<TImageFileData> still = rig.E().GrabFrame();
    ASSERT_EQ(still->Pixels.size(), 32u * 16u * 3u);
    EXPECT_EQ(still->Pixels[0], 0);
    EXPECT_EQ(still->Pixels[1], 255);
    EXPECT_EQ(still->Pixels[2], 0);
    EXPECT_FALSE(still->Mipmap);
    EXPECT_TRUE(still->CompressionDisabled);
    EXPECT_TRUE(still->ResizingSuppressed);
}

TEST(TEngine, CameraAndViewportFollowTheWindow)
{
    TEngineRig rig(64, 48);
    EXPECT_EQ(rig.E().ViewportWidth, 64);
    EXPECT_EQ(rig.E().ViewportHeight, 48);
    TCamera camera(nullptr, "camera");
    rig.E().SetCamera(&camera);
    EXPECT_FLOAT_EQ(camera.Aspect, 64.0f / 48.0f);
    EXPECT_EQ(SoundManager->GetListenerNode(), &camera);
    EXPECT_EQ(rig.E().PhysicsSolver->Camera, &camera);
    rig.E().SetViewport(0, 0, 100, 0);
    EXPECT_EQ(camera.Aspect, 0.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
    rig.E().SetCamera(nullptr);
    EXPECT_NE(SoundManager->GetListenerNode(), &camera);
    EXPECT_NE(SoundManager->GetListenerNode(), nullptr);
    EXPECT_EQ(rig.E().PhysicsSolver->Camera, nullptr);
}

TEST(TEngine, ClearSceneEmptiesTheSceneAndRestartsTiming)
{
    TEngineRig rig;
    rig.AddScene();
    rig.E().PostEffect = std::make_unique<TPostProductionEffect>();
    rig.RunFrames({0.03});
    ASSERT_NE(rig.E().FrameTime, 0);
    TGuiFramework* framework = rig.E().GuiFramework;
    ASSERT_NE(framework, nullptr);
    rig.E().ClearScene();
    EXPECT_EQ(rig.E().RootNode, nullptr);
    EXPECT_EQ(rig.E().PostEffect, nullptr);
    EXPECT_EQ(framework->ActiveFrameIndex, -1);
    EXPECT_EQ(rig.Zone1.GetReserved(), nullptr);
    EXPECT_EQ(rig.E().FrameTime, 0);
    EXPECT_EQ(rig.E().UpdateAccumulator, 0);
}

TEST(TEngine, ShutdownFreesOnlyTheFrameworkItMade)
{
    auto menu = std::make_unique<TGuiFramework>(640.0f, 480.0f);
    {
        TEngineRig rig;
        ASSERT_NE(rig.E().GuiFramework, nullptr);
        ASSERT_NE(rig.E().GuiFramework, menu.get());
        rig.E().SetGuiFramework(menu.get());
        EXPECT_EQ(GetGuiFramework(), menu.get());
    }
    // The menu's framework survived the engine and is still current.
    EXPECT_EQ(GetGuiFramework(), menu.get());
    menu->Clear();
    menu.reset();
    EXPECT_EQ(GetGuiFramework(), nullptr);
}

TEST(TEngine, InitializeAndRunLog)
{
    TConsole console(false);
    TLineCollector lines;
    console.SetOutputListener(&lines);
    {
        TEngineRig rig(64, 48, {{"GraphicRenderer.AntiAliasing", "4"}});
        std::vector<std::string> expected = {"Engine: Starting, GraphicVersion=0.9 18.4.2007",
                                             "Engine: Starting, PhysicsVersion=0.9 18.4.2007",
                                             "Engine: Starting, SoundVersion=0.7 10.4.2007"};
        ASSERT_GE(lines.Lines.size(), 5u);
        EXPECT_EQ(std::vector<std::string>(lines.Lines.begin(), lines.Lines.begin() + 3), expected);
        // The supported counts as the probe found them, and the choice.
        const std::string& supported = lines.Lines[3];
        const std::string prefix = "Engine: Supported AA samples count: [";
        ASSERT_EQ(supported.rfind(prefix, 0), 0u) << supported;
        ASSERT_EQ(supported.back(), ']');
        std::vector<int> counts;
        size_t pos = prefix.size();
        while (pos < supported.size() - 1) {
            ASSERT_EQ(supported[pos], ' ');
            size_t end = supported.find_first_of(" ]", pos + 1);
            counts.push_back(std::stoi(supported.substr(pos + 1, end - pos - 1)));
            pos = end;
        }
        ASSERT_FALSE(counts.empty());
        EXPECT_EQ(counts.front(), 0);
        const int chosen = ChooseSampleCount(4, counts);
        EXPECT_EQ(lines.Lines[4], "Engine: Selected AA mode: " + std::to_string(chosen));
        EXPECT_EQ(rig.E().Multisample, chosen != 0 && rig.Window->SampleCount() > 0);

        // Run keeps the idle handler it was given and returns when the loop
        // ends.
        lines.Lines.clear();
        int idles = 0;
        rig.App.SetOnIdle([&](bool&) {
            ++idles;
            rig.App.Terminate();
        });
        rig.E().Run(true);
        EXPECT_EQ(idles, 1);
        ASSERT_EQ(lines.Lines.size(), 1u);
        EXPECT_EQ(lines.Lines[0].rfind("Engine: Run ", 0), 0u) << lines.Lines[0];
    }
    console.SetOutputListener(nullptr);
}

TEST(TEngine, RunInstallsTheFrameAsIdleHandler)
{
    TEngineRig rig;
    int frames = 0;
    rig.E().OnAfterFrame = [&](TEngine&, double) {
        if (++frames == 3) rig.App.Terminate();
    };
    rig.E().Run(false);
    EXPECT_EQ(frames, 3);
    EXPECT_TRUE(rig.App.HasOnIdle());
}

TEST(TEngine, WithoutAntiAliasingTheContextHasNoMultisampling)
{
    TEngineRig rig(64, 48, {{"GraphicRenderer.AntiAliasing", "0"}});
    EXPECT_FALSE(rig.E().Multisample);
    EXPECT_EQ(rig.Window->SampleCount(), 0);
    EXPECT_EQ(rig.E().ClearMask, 0x4500u);
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LEQUAL);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}
