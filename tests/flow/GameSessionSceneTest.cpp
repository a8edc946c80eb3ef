// The real root on a copy of the demo world loads the island's race through
// the game manager with a test session: the loading screen's text and bar,
// then the island through the chase camera; stopping the session gives the
// textures and meshes back, and a second load runs as the first.
#include "app/Root.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/SessionFeatures.h"
#include "render/Camera.h"
#include "render/MeshManager.h"
#include "render/TextureManager.h"
#include "support/DemoWorldCopy.h"
#include "support/TempFolder.h"
#include "world/CameraManager.h"
#include "world/GameObject.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Follows the race's start buoy with the chase camera.
class TBuoySession final : public TGameSession {
public:
    explicit TBuoySession(const TSessionFeatures& features) : TGameSession(features)
    {
        IsRace = true;
        CameraManager->SetVehicle(dynamic_cast<TGameObject*>(GameScene->FindChild("StartSouthBuoy", false)));
    }
    void Start() override
    {
        TGameSession::Start();
        CameraManager->Update(0);
    }
};

struct TRgb {
    int R, G, B;
};

TRgb PixelAt(const TImageFileData& image, int x, int y)  // y from the bottom
{
    const uint8_t* p = &image.Pixels[(static_cast<size_t>(y) * image.Width + x) * 3];
    return {p[2], p[1], p[0]};
}

// Pixels of the loading bar's colour in the row through the bar.
int BarPixels(const TImageFileData& image)
{
    const int y = image.Height * (480 - 446) / 480;
    int count = 0;
    for (int x = 0; x < image.Width; ++x) {
        const TRgb c = PixelAt(image, x, y);
        if (c.R > 200 && c.G > 120 && c.G < 200 && c.B < 120) ++count;
    }
    return count;
}

// Near-white text pixels in the band of the step line.
int TextPixels(const TImageFileData& image)
{
    int count = 0;
    for (int y = image.Height * (480 - 430) / 480; y < image.Height * (480 - 412) / 480; ++y)
        for (int x = 0; x < image.Width / 2; ++x) {
            const TRgb c = PixelAt(image, x, y);
            if (c.R > 220 && c.G > 220 && c.B > 220) ++count;
        }
    return count;
}

std::unique_ptr<TSingleRaceFeatures> Race1()
{
    auto features = std::make_unique<TSingleRaceFeatures>();
    features->MapName = "Island";
    features->SetRace(0);
    features->BackToMenu = true;
    return features;
}

}  // namespace

TEST(TGameManagerScene, TheIslandsRaceLoadsWithItsProgressAndStopsClean)
{
    TDemoWorldCopy world("flow-scene");
    TRoot root(world.RootPath());
    root.Startup();
    GameManager->SessionMaker = [](TSessionFeatures& features) { return std::make_unique<TBuoySession>(features); };
    GameManager->ReturnToMenu();
    const int menuTextures = Engine->TextureManager->GetCount();
    const int menuMeshes = Engine->MeshManager->GetCount();

    std::vector<std::unique_ptr<TImageFileData>> loading;
    Engine->OnAfterFrame = [&](TEngine& engine, double) {
        if (GameManager->FlowState == TFlowState::Loading) loading.push_back(engine.GrabFrame());
    };
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        loading.clear();
        GameManager->StartSingleRace(Race1());
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(GameManager->Session(), nullptr);
        ASSERT_GE(loading.size(), 4u);
        // The first frame comes before any step; the text shows from the
        // first report, and the bar grows to its end.
        EXPECT_GT(TextPixels(*loading[1]), 50);
        EXPECT_LT(BarPixels(*loading[1]), BarPixels(*loading.back()));
        for (size_t i = 2; i < loading.size(); ++i) EXPECT_LE(BarPixels(*loading[i - 1]), BarPixels(*loading[i]));
        if (load == 0)
            for (size_t i = 0; i < loading.size(); ++i)
                if (const std::string picture = PictureFileName("Loading" + std::to_string(i) + ".tga");
                    !picture.empty())
                    loading[i]->SaveTGA(picture);

        // The island through the chase camera: sky above, sea below.
        Engine->FrameTime = 0.2;
        const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
        if (const std::string picture = PictureFileName("ChaseCamera.tga"); !picture.empty() && load == 0)
            frame->SaveTGA(picture);
        const TRgb top = PixelAt(*frame, frame->Width / 2, frame->Height - 10);
        // Beside the buoy's mirror image, which runs down the middle.
        const TRgb bottom = PixelAt(*frame, frame->Width / 4, 10);
        EXPECT_GT(top.B, top.R + 30);
        EXPECT_GT(bottom.B, bottom.R);

        GameManager->ReturnToMenu();
        EXPECT_EQ(GameManager->Session(), nullptr);
        EXPECT_EQ(GameScene, nullptr);
        EXPECT_EQ(Engine->RootNode, nullptr);
        EXPECT_EQ(Engine->TextureManager->GetCount(), menuTextures);
        EXPECT_EQ(Engine->MeshManager->GetCount(), menuMeshes);
    }
    Engine->OnAfterFrame = nullptr;
}

namespace {

// Notes whether the engine was still there when it was freed.
class TShutdownSession final : public TGameSession {
public:
    TShutdownSession(const TSessionFeatures& features, bool& engineAtEnd)
        : TGameSession(features), EngineAtEnd(engineAtEnd)
    {
    }
    ~TShutdownSession() override { EngineAtEnd = Engine != nullptr && Engine->Window != nullptr; }
    bool& EngineAtEnd;
};

}  // namespace

TEST(TGameManagerScene, ASessionRunningAtTheEndIsFreedBeforeTheEngine)
{
    for (const bool freeEngineFirst : {true, false}) {
        SCOPED_TRACE(freeEngineFirst);
        TDemoWorldCopy world("flow-shutdown");
        bool engineAtEnd = false;
        {
            TRoot root(world.RootPath());
            root.Startup();
            GameManager->SessionMaker = [&](TSessionFeatures& features) {
                return std::make_unique<TShutdownSession>(features, engineAtEnd);
            };
            GameManager->SceneLoader = [](TGameScene& scene, const std::string& map, const std::string& race) {
                scene.MapName = map;
                scene.RaceName = race;
            };
            GameManager->ReturnToMenu();
            GameManager->StartSingleRace(Race1());
            bool done = false;
            Engine->RunLoadEvent(done);
            ASSERT_NE(GameManager->Session(), nullptr);
            // The program's end frees the engine first; a test's root only
            // goes out of scope.
            if (freeEngineFirst) root.FreeEngine();
        }
        EXPECT_TRUE(engineAtEnd);
    }
}
