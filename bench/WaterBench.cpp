// The cost of the sea in the engine's frame: the demo island seen from low
// over the water near the map's west edge at 1280 x 720, a tall box on its
// shore and a box floating half under water, with both water passes
// (reflection and refraction, 512-pixel targets, the boxes in both), the
// offing on and the surface, against the
// same frame with the water off (no passes, no surface). Both run in the
// same window and context, a frame of one after a frame of the other, each
// ending with glFinish. The counter "water_vs_bare" is the ratio of their
// mean frame times (the bare frame is the dry one).
#include "../tests/engine/WaterSceneCubes.h"
#include "BenchSupport.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/Ground.h"
#include "platform/Application.h"
#include "platform/PlatformWindow.h"
#include "render/Camera.h"
#include "render/TextureManager.h"

#include <benchmark/benchmark.h>

#include <GL/gl.h>

#include <memory>
#include <utility>

namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

// A flat normal map: one texel pointing straight up.
class TFlatNormalMap : public ITexture {
public:
    TFlatNormalMap()
    {
        const uint8_t texel[4] = {128, 128, 255, 255};
        glGenTextures(1, &Name);
        glBindTexture(GL_TEXTURE_2D, Name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    ~TFlatNormalMap() override { glDeleteTextures(1, &Name); }
    int32_t AddRef() override { return ++Count; }
    int32_t Release() override { return --Count; }
    void Bind() override { glBindTexture(GL_TEXTURE_2D, Name); }
    void Unbind() override { glBindTexture(GL_TEXTURE_2D, 0); }
    int32_t GetWidth() const override { return 1; }
    int32_t GetHeight() const override { return 1; }

    GLuint Name = 0;
    int32_t Count = 1;
};

void BM_WaterFrame(benchmark::State& state)
{
    const std::string demo = BenchDemoFolder();
    TFileServices files(demo);
    files.AddPath(demo + "Data/", false);
    files.AddPath(demo + "generic/Models/", false);
    files.AddPath(demo + "Data/Textures/", false);
    files.AddPath(demo + "Island/Textures/", false);
    const TPlatformWindowSettings settings = OffscreenWindowSettings("WaterBench", Width, Height);
    TApplication application;
    TPlatformWindow window(settings);
    application.SetMainWindow(&window);
    TAlternatingSeconds seconds;
    {
        TEngine engine("");
        engine.EngineIni->WriteBool("GraphicRenderer", "WaitVerticalBlank", false);
        engine.EngineIni->WriteString("Ground", "DisablePVS", "1");
        engine.EngineIni->WriteString("Misc", "MaterialPath", "Data\\");
        engine.EngineIni->WriteString("Misc", "MaterialFile", "Materials\\Materials.xml");
        engine.EngineIni->WriteString("Water", "ObjectReflectionsDistance", "1500");
        engine.EngineIni->WriteString("Water", "Reflections", "1");
        engine.EngineIni->WriteString("Water", "ReflectionTextureSize", "512");
        engine.EngineIni->WriteString("Water", "RefractionTextureSize", "512");
        engine.Initialize(&window);
        engine.Resize();
        engine.HideGui = true;
        // The frame loop draws only with a scene.
        engine.EngineIni->WriteString("QuadtreeScene", "SceneWidth", "2048");
        engine.EngineIni->WriteString("QuadtreeScene", "SceneHeight", "2048");
        engine.EngineIni->WriteString("QuadtreeScene", "SegmentsWidth", "16");
        engine.Quadtree->Initialize(*engine.EngineIni);
        // Freed before the engine, which only borrows it.
        std::unique_ptr<TSceneNode> sceneRoot = std::make_unique<TScene>("scene");
        engine.RootNode = sceneRoot.get();
        window.SetSwapInterval(0);
        LabelWithRenderer(state);

        TCamera camera(nullptr, "camera");
        camera.SetFarClip(3000);
        camera.SetFovy(60);
        camera.SetLocalPosition(TVec3{60, 380, 30});
        auto* target = new TSceneNode(engine.RootNode, "target");
        target->SetLocalPosition(TVec3{214.5f, 855.5f, 20});
        camera.Target = target;
        camera.UpdateWorld(true);
        engine.SetCamera(&camera);

        TEnvironment& environment = *engine.Environment;
        TTextureManager& textures = *engine.TextureManager;
        environment.LoadGround(32, "Heightmap.tga", 100, 8, false, "");
        const float size = environment.Ground->WorldSize;
        environment.WaterLevel.SetLevel(size, size, 20);
        environment.UpdateTileWaterTable();
        environment.BaseGroundTexture = textures.FindOrLoadTexture("ColorMap.tga");
        environment.DetailTexture = textures.FindOrLoadTexture("Detail.tga");
        environment.DetailSize = 16;
        environment.Sky.Load("SkyDome.am");
        environment.Sky.KeepHorizont = true;
        environment.SetSunDirection(TVec3{-40000, -60000, 50000});
        environment.LensFlare.Disabled = true;
        TFlatNormalMap normal;
        TWaterLevel& water = environment.WaterLevel;
        water.SetOffing(true, environment.Ground->TileCount);
        water.SetupShaders("water.vs", "water.fs", 1, 16, &normal, 0, {150, 180, 210}, {size, 16});
        water.DepthConstant = 1000;
        // The frame test's boxes: the tall one just inland of the shore at
        // y = 900, the other floating.
        float shore = 0;
        while (environment.Ground->GetHeight(true, shore, 900) <= 20) shore += 1;
        PlaceWaterSceneBox(engine, "tall",
                           TVec3{shore + 12, 900, environment.Ground->GetHeight(true, shore + 12, 900) + 29},
                           TVec3{8, 8, 30});
        PlaceWaterSceneBox(engine, "half", TVec3{110, 466.6f, 20}, TVec3{6, 6, 6});
        engine.RootNode->UpdateWorld(true);

        // The water off: its targets and program set aside, so neither pass
        // nor the surface runs.
        std::unique_ptr<TTextureRenderTarget> reflection, refraction;
        std::unique_ptr<TShaderProgramObject> program;
        const auto swapWater = [&] {
            std::swap(reflection, water.ReflectionTarget);
            std::swap(refraction, water.RefractionTarget);
            std::swap(program, water.WaterProgram);
        };
        bool done = false;
        const auto waterFrame = [&] {
            engine.Idle(done);
            glFinish();
        };
        const auto dryFrame = [&] {
            swapWater();
            engine.Idle(done);
            glFinish();
            swapWater();
        };
        WarmUpAlternating(10, waterFrame, dryFrame);
        TimeAlternating(state, waterFrame, dryFrame, seconds);
        benchmark::DoNotOptimize(done);
        water.Clear();
    }
    application.SetMainWindow(nullptr);
    ReportAlternating(state, seconds, "water", "us", 1e6);
}

}  // namespace

// One iteration is one frame of each kind.
BENCHMARK(BM_WaterFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
