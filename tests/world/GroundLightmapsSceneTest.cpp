// The game scene's lightmap step on a copy of the demo world: the first load
// of the island's free ride bakes the lightmaps into the cache, the second
// reads them back, and the lighthouse's shadow darkens the hillside below
// it. With SEAWAY_SAVE_IMAGES set the frames are kept there as
// "LighthouseShadow.tga" and "LighthouseUnshadowed.tga".
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/Console.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "support/DemoWorldCopy.h"
#include "support/GLContext.h"

namespace {

class TSceneLog : public IConsoleOutListener {
public:
    TSceneLog() : Own(Console == nullptr ? std::make_unique<TConsole>(false) : nullptr)
    {
        Console->SetOutputListener(this);
    }
    ~TSceneLog() { Console->SetOutputListener(nullptr); }
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    int Count(const std::string& part) const
    {
        int count = 0;
        for (const std::string& line : Lines) count += line.find(part) != std::string::npos ? 1 : 0;
        return count;
    }
    std::string Last(const std::string& part) const
    {
        for (auto line = Lines.rbegin(); line != Lines.rend(); ++line)
            if (line->find(part) != std::string::npos) return *line;
        return "";
    }

    std::vector<std::string> Lines;

private:
    std::unique_ptr<TConsole> Own;
};

TEST(TGameSceneLightmapTest, TheCacheIsNamedAfterTheMapAndRaceWithoutExtensions)
{
    EXPECT_EQ(LightmapCacheFileName("/home/p/", "Island", "free"), "/home/p/Precomputed\\Island_free.lightmaps");
    EXPECT_EQ(LightmapCacheFileName("u\\", "Island.xml", "race1"), "u\\Precomputed\\Island_race1.lightmaps");
}

class TGameSceneLightmapSceneTest : public testing::Test {
protected:
    static constexpr int Width = 320, Height = 240;

    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(World.RootPath());
        Files->SetDefaultPaths();
        Window = MakeTestWindow("lightmap scene", Width, Height);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>(World.Path("Engine.ini"));
        EngineObject->Initialize(Window.get());
        EngineObject->Resize();
        EngineObject->HideGui = true;
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        // The map's locations join their spots with the world's data.
        DataBase.LoadDataSet("GameWorld.xml");
        // The map's boats (the shop's, the port's) come from the catalogue,
        // whose titles are translated.
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        SetEnvironmentProgressHook([this](const std::string& step) { Steps.push_back(step); });
    }
    void TearDown() override
    {
        SetEnvironmentProgressHook(nullptr);
        SceneObject.reset();
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        Files.reset();
    }

    TGameScene& LoadFreeRide()
    {
        EngineObject->SetCamera(nullptr);
        SceneObject.reset();
        EngineObject->ClearScene();
        SceneObject = std::make_unique<TGameScene>();
        EngineObject->RootNode = SceneObject.get();
        SceneObject->Load("Island", "free");
        return *SceneObject;
    }

    std::unique_ptr<TImageFileData> Frame()
    {
        bool done = false;
        EngineObject->Idle(done);
        return EngineObject->GrabFrame();
    }

    TDemoWorldCopy World{"lightmap-scene"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    TLanguage Texts;
    TGameDataBase DataBase;
    std::unique_ptr<TGameScene> SceneObject;  // the engine's scene slot only borrows it
    std::vector<std::string> Steps;
    TCamera Camera{nullptr, "camera"};
    TSceneNode Target{"target"};
};

TEST_F(TGameSceneLightmapSceneTest, TheFirstLoadBakesTheSecondReadsTheCacheAndTheLighthouseShadesTheHill)
{
    TSceneLog log;
    LoadFreeRide();
    // The lightmaps are the last step of the map's load, the game scene's own
    // sounds follow.
    ASSERT_GE(Steps.size(), 2u);
    EXPECT_EQ(Steps[Steps.size() - 2], "Ground LightMaps");
    EXPECT_EQ(Steps.back(), "Sounds");
    EXPECT_EQ(log.Count("GroundLightmapper: === Ground Lightmapping begins "), 1);
    EXPECT_EQ(log.Count("GroundLightmapper: === Ground Lightmapping ends "), 1);
    EXPECT_GE(log.Count("TGroundLightmapper: StoreLightMap"), 1);
    EXPECT_TRUE(World.Exists("Precomputed/Island_free.lightmaps"));
    const std::string vram = log.Last("Ground lightmaps VRAM size: ");
    EXPECT_NE(vram, "GroundLightmapper: Ground lightmaps VRAM size: 0");
    const TGround& ground = *EngineObject->Environment->Ground;
    const TGroundTile* hill = ground.GetTileAt(1050, 650);
    ASSERT_NE(hill, nullptr);
    EXPECT_TRUE(hill->Lightmap);

    log.Lines.clear();
    LoadFreeRide();
    EXPECT_EQ(log.Count("Lightmapping begins"), 0);
    EXPECT_EQ(log.Count("RenderGroundTile"), 0);
    EXPECT_EQ(log.Last("Ground lightmaps VRAM size: "), vram);

    // From over the bay, up the slope to the lighthouse; the low sun in the
    // north-north-east throws its shadow down the hill towards the camera.
    Camera.SetFovy(45);
    Camera.SetFarClip(3000);
    Camera.SetLocalPosition(TVec3{1030, 590, 48});
    Camera.UpdateWorld(true);
    Target.SetLocalPosition(TVec3{1056, 665, 36});
    Target.UpdateWorld(true);
    Camera.Target = &Target;
    EngineObject->SetCamera(&Camera);
    EngineObject->Environment->LensFlare.Disabled = true;
    const std::unique_ptr<TImageFileData> shadowed = Frame();
    TGround& lit = *EngineObject->Environment->Ground;
    for (const auto& tile : lit.Tiles) tile->Lightmap.Reset();
    const std::unique_ptr<TImageFileData> unshadowed = Frame();
    if (const std::string picture = PictureFileName("LighthouseShadow.tga"); !picture.empty())
        shadowed->SaveTGA(picture);
    if (const std::string picture = PictureFileName("LighthouseUnshadowed.tga"); !picture.empty())
        unshadowed->SaveTGA(picture);

    // Only the hillside counts: the sea below it moves between the frames.
    ASSERT_EQ(shadowed->Pixels.size(), unshadowed->Pixels.size());
    int darker = 0, brighter = 0;
    for (int y = Height / 2; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            const size_t k = 3 * (size_t(y) * Width + size_t(x)) + 1;  // green, bottom-up rows
            const int difference = int(unshadowed->Pixels[k]) - int(shadowed->Pixels[k]);
            darker += difference > 25 ? 1 : 0;
            brighter += difference < -5 ? 1 : 0;
        }
    EXPECT_GT(darker, 100);
    EXPECT_EQ(brighter, 0);
    Camera.Target = nullptr;
    EngineObject->SetCamera(nullptr);
}

}  // namespace
