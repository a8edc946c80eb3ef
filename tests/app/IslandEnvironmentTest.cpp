// End to end: the real root starts on a copy of the demo world (SDL's
// offscreen driver), the game's side installs the environment builder's
// hooks, the island's environment file is built and a camera looks over the
// bay towards the sun. With SEAWAY_SAVE_IMAGES set, the frame is kept there as
// "IslandEnvironmentOverTheBay.tga".
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Root.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "engine/EnvironmentBuilderHost.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "physics/BuoyObject.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "render/Camera.h"
#include "render/PostProductionEffect.h"
#include "support/DemoWorldCopy.h"

namespace fs = std::filesystem;

namespace {

struct TPixel {
    int B, G, R;
};

TPixel PixelAt(const TImageFileData& image, int x, int y)
{
    const uint8_t* p = &image.Pixels[3 * (size_t(y) * size_t(image.Width) + size_t(x))];
    return TPixel{p[0], p[1], p[2]};
}

int Changed(const TImageFileData& a, const TImageFileData& b, int x0, int x1, int y0, int y1)
{
    int changed = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const TPixel p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            if (std::abs(p.R - q.R) + std::abs(p.G - q.G) + std::abs(p.B - q.B) > 24) ++changed;
        }
    return changed;
}

// Pixels of the rows [y0, y1) (counted from the bottom) whose green stands
// out: grass.
int Green(const TImageFileData& image, int y0, int y1)
{
    int green = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < image.Width; ++x) {
            const TPixel p = PixelAt(image, x, y);
            if (p.G > p.R + 10 && p.G > p.B + 10) ++green;
        }
    return green;
}

class TIslandEnvironment : public testing::Test {
protected:
    void SetUp() override
    {
        Root = std::make_unique<TRoot>(World.RootPath());
        Root->Startup();
        Engine->GuiOnly = false;
        Engine->HideGui = true;
        // What the game scene does for the map before its scene files run.
        FileServices->AddPath("generic\\Models\\", true);
        FileServices->AddScenePaths("Island");
        SetEnvironmentMapNameHook([] { return std::string("Island"); });
        SetEnvironmentProgressHook([this](const std::string& step) { Steps.push_back(step); });
        SceneRoot = std::make_unique<TScene>("scene");
        Engine->RootNode = SceneRoot.get();
        Camera.SetFarClip(3000);
        Camera.SetLocalPosition(TVec3{1024, 150, 30});
        Camera.UpdateWorld(true);
        Engine->SetCamera(&Camera);
    }
    void TearDown() override
    {
        SetEnvironmentMapNameHook(nullptr);
        SetEnvironmentProgressHook(nullptr);
        if (Engine != nullptr) Engine->SetCamera(nullptr);
        SceneRoot.reset();
        Root.reset();
    }

    void Build()
    {
        TEnvironmentBuildHost host = EngineEnvironmentBuildHost();
        host.DeveloperSettings = Root->DevIni.get();
        host.FatalError = [this](const std::string& text) { Root->FatalError(text); };
        TEnvironmentBuilder builder(host);
        builder.BuildEnvironment(FileServices->FindFile("Maps\\IslandEnvironment.xml"), Engine->Environment.get());
    }

    TDemoWorldCopy World{"island-environment"};
    std::unique_ptr<TRoot> Root;
    std::unique_ptr<TSceneNode> SceneRoot;  // the engine's scene slot only borrows it
    std::vector<std::string> Steps;
    TCamera Camera{nullptr, "camera"};
};

}  // namespace

TEST_F(TIslandEnvironment, TheBuiltIslandShowsSkySeaAndFlareAndTheBoatFloats)
{
    Build();
    EXPECT_EQ(Steps, (std::vector<std::string>{"Ground", "Water", "Lens effect"}));
    TEnvironment& environment = *Engine->Environment;
    ASSERT_NE(environment.Ground, nullptr);
    // The demo's Engine.ini asks for the effect with bloom: only "bloom" is on.
    ASSERT_NE(Engine->PostEffect, nullptr);
    for (int32_t i = 0; i < Engine->PostEffect->GetPassCount(); ++i) {
        const TPostProductionEffectPass& pass = *Engine->PostEffect->GetPass(i);
        EXPECT_EQ(pass.Disabled, pass.Name != "bloom") << pass.Name;
    }
    EXPECT_NE(World.Log().find("EnvironmentBuilder: === BuildEnvironment ends ==="), std::string::npos);

    // The demo boat settles at the water height.
    auto* boatNode = new TSceneNode(Engine->RootNode, "boat");
    boatNode->SetLocalPosition(TVec3{1000, 320, 23});
    std::unique_ptr<TBuoyObject> boat(CreatePhysicalObject(boatNode, FileServices->FindFile("Physics\\Boat.phys")));
    ASSERT_NE(boat, nullptr);
    for (int step = 0; step < 20 * 80; ++step) {
        Engine->PhysicsAccumulator = TEngine::PhysicsStep;
        Engine->StepPhysics();
    }
    EXPECT_NEAR(boatNode->GetLocalPosition().z, 20, 0.3f);
    EXPECT_GT(boatNode->GetLocalZAxis().z, 0.95f);
    boat.reset();

    Engine->FrameTime = 0.2;  // one frame brings the flare in fully
    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    const std::string picture = PictureFileName("IslandEnvironmentOverTheBay.tga");
    if (!picture.empty()) frame->SaveTGA(picture);
    const int width = frame->Width, height = frame->Height;
    ASSERT_GT(width, 0);

    // Sky at the top: bluish.
    const TPixel sky = PixelAt(*frame, 20, height - 10);
    EXPECT_GT(sky.B, sky.R);
    // Without the flare the sun's side of the sky is darker.
    environment.LensFlare.Disabled = true;
    const std::unique_ptr<TImageFileData> noFlare = Engine->GrabFrame();
    EXPECT_GT(Changed(*frame, *noFlare, 0, width, height / 2, height), 200);
    environment.LensFlare.Disabled = false;
    // The sea mirrors the island: the grass shows green in the band of sea
    // just below its shore, and nothing there is green without the island.
    const int shore0 = height * 40 / 100, shore1 = height * 45 / 100;
    EXPECT_GT(Green(*frame, shore0, shore1), 2000);
    std::unique_ptr<TGround> ground = std::move(environment.Ground);
    Engine->PhysicalEnvironment->Ground = nullptr;
    const std::unique_ptr<TImageFileData> noIsland = Engine->GrabFrame();
    environment.Ground = std::move(ground);
    Engine->PhysicalEnvironment->Ground = environment.Ground.get();
    EXPECT_EQ(Green(*noIsland, shore0, shore1), 0);
}

TEST_F(TIslandEnvironment, ASecondBuildReadsThePrecomputedGroundFiles)
{
    Build();
    const fs::path dat = World.Path("Precomputed/Island.dat");
    const fs::path pvs = World.Path("Precomputed/Island.pvs");
    ASSERT_TRUE(fs::exists(dat));
    ASSERT_TRUE(fs::exists(pvs));
    const std::vector<uint8_t> visibility = Engine->Environment->Ground->PvsData;
    ASSERT_FALSE(visibility.empty());
    // Stamped long ago: a file written again would carry the present time.
    const fs::file_time_type old = fs::last_write_time(dat) - std::chrono::hours(24 * 365);
    fs::last_write_time(dat, old);
    fs::last_write_time(pvs, old);
    Build();
    EXPECT_EQ(fs::last_write_time(dat), old);
    EXPECT_EQ(fs::last_write_time(pvs), old);
    EXPECT_EQ(Engine->Environment->Ground->PvsData, visibility);
}
