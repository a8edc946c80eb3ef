// The game scene loading the demo map "Island" with its free ride on a copy
// of the demo world: the loading steps in order, what the two scene files
// make, and the boat and buoys afloat for a minute of simulated time.
#include "world/GameScene.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "physics/RigidBody.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "scene/CameraLifter.h"
#include "world/GameCamera.h"
#include "world/GameObject.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/GLContext.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float WaterHeight = 20;

class TGameSceneTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(World.RootPath());
        Files->SetDefaultPaths();
        Window = MakeTestWindow("game scene", 64, 64);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>(World.Path("Engine.ini"));
        EngineObject->Initialize(Window.get());
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        // The map's locations join their spots with the world's data.
        DataBase.LoadDataSet("GameWorld.xml");
        // The map's boats (the shop's, the port's) come from the catalogue,
        // whose titles are translated.
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        SetEnvironmentProgressHook([this](const std::string& step) { Steps.push_back(step); });
        SceneObject = std::make_unique<TGameScene>();
        Scene = SceneObject.get();
        EngineObject->RootNode = Scene;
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

    TGameObject* GameObject(const std::string& name) const
    {
        return dynamic_cast<TGameObject*>(Scene->FindChild(name, false));
    }

    // Update and physics steps as the engine's frame runs them.
    void Simulate(double seconds)
    {
        for (double t = 0; t < seconds; t += TEngine::PhysicsStep) {
            EngineObject->UpdateAccumulator += TEngine::PhysicsStep;
            EngineObject->PhysicsAccumulator += TEngine::PhysicsStep;
            EngineObject->StepUpdates();
            EngineObject->StepPhysics();
        }
    }

    TDemoWorldCopy World{"game-scene"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    TLanguage Texts;
    TGameDataBase DataBase;
    std::unique_ptr<TGameScene> SceneObject;  // the engine's scene slot only borrows it
    TGameScene* Scene = nullptr;
    std::vector<std::string> Steps;
};

}  // namespace

TEST_F(TGameSceneTest, LoadsTheIslandAndItsFreeRide)
{
    Scene->Load("Island", "free");

    const std::vector<std::string> steps = {
        "Ground", "Water", "Lens effect",
        // The map: its nodes in file order, each node's objects in order.
        "Lighthouse.am", "Billboard.am", "Jetty.am", "Physics\\Jetty.coll", "Rock.am", "Rock.am", "Rock.am",
        "Particles\\SmokePlume.particles", "HarbourMouth.fun",
        // The map's own sounds (surf, a bell buoy).
        "Sound",
        // The free ride: game objects first.
        "Boat.ent", "Physics\\Boat.phys", "Physics\\Boat.coll", "Buoy.am", "Physics\\Buoy.phys", "Physics\\Buoy.coll",
        "Buoy.am", "Physics\\Buoy.phys", "Physics\\Buoy.coll",
        // The aid spots' plates.
        "LocationPillar.am", "LocationPillar.am", "LocationPillar.am", "LocationPillar.am",
        // The locations' boats: the port's two, then the shop's.
        "Boat Skua", "Boat Tern", "Boat Tern", "Boat Skua", "Boat Eider",
        // Then the ground lightmaps and the game scene's own sounds.
        "Ground LightMaps", "Sounds"};
    EXPECT_EQ(steps, Steps);
    EXPECT_EQ("Island.free", Scene->GetName());
    EXPECT_EQ("Island", EnvironmentMapName());

    // The boat, the two buoys, the two airfields' planes, the shop's three
    // and the port's two boats.
    ASSERT_EQ(10, Scene->GetGameObjectCount());
    EXPECT_NE(nullptr, GameObject("Seaplane"));
    TGameObject* boat = GameObject("DemoBoat");
    ASSERT_NE(nullptr, boat);
    EXPECT_NE(nullptr, boat->GetGraphic());
    EXPECT_NE(nullptr, boat->GetPhysic());
    EXPECT_NE(nullptr, boat->CollisionApprox);
    auto* camera = dynamic_cast<TGameCamera*>(Scene->FindChild("FreeRideCamera", false));
    ASSERT_NE(nullptr, camera);
    EXPECT_EQ(boat, camera->Target);
    ASSERT_EQ(1u, Scene->Funkies.size());
    EXPECT_EQ(Scene->FindChild("HarbourMouth", false), Scene->Funkies[0]->Node);
    ASSERT_EQ(1u, CameraLifters().size());
    EXPECT_EQ("HillLifter", CameraLifters()[0]->GetName());

    // Fitted: the lighthouse stands on the ground, the jetty 1.2 m above the
    // water.
    const TEnvironment& environment = *EngineObject->Environment;
    ASSERT_NE(nullptr, environment.Ground);
    EXPECT_FLOAT_EQ(environment.Ground->GetHeight(true, 1060, 680),
                    Scene->FindChild("Lighthouse", false)->GetWorldPosition().z);
    EXPECT_FLOAT_EQ(WaterHeight + 1.2f, Scene->FindChild("Jetty", false)->GetWorldPosition().z);
}

TEST_F(TGameSceneTest, TheBoatAndBuoysStayAfloatByTheJetty)
{
    Scene->Load("Island", "free");
    struct TFloat {
        const char* Name;
        float RestHeight;  // of the body's origin on still water
        TVec3 Start;
    };
    std::vector<TFloat> floats = {
        {"DemoBoat", WaterHeight, {}}, {"WestBuoy", WaterHeight - 0.191f, {}}, {"EastBuoy", WaterHeight - 0.191f, {}}};
    for (TFloat& f : floats) {
        ASSERT_NE(nullptr, GameObject(f.Name)) << f.Name;
        f.Start = GameObject(f.Name)->GetWorldPosition();
    }

    float lowest = 1e9f, highest = -1e9f;
    for (int second = 0; second < 60; ++second) {
        Simulate(1);
        const float z = GameObject("DemoBoat")->GetWorldPosition().z;
        lowest = std::min(lowest, z);
        highest = std::max(highest, z);
    }
    // The waves rock the boat a little about its waterline.
    EXPECT_GT(lowest, WaterHeight - 0.3f);
    EXPECT_LT(highest, WaterHeight + 0.3f);
    for (const TFloat& f : floats) {
        SCOPED_TRACE(f.Name);
        const TGameObject& object = *GameObject(f.Name);
        const TVec3 p = object.GetWorldPosition();
        EXPECT_NEAR(f.RestHeight, p.z, 0.3f);
        EXPECT_LT(Vec3DistanceXY(p, f.Start), 3.0f);  // where it was put
        EXPECT_GT(object.GetWorldZAxis().z, 0.97f);   // upright
    }
}
