// The game cameras' rig: an engine on a hidden window over a copy of the
// demo world, a game scene, the game data base (the test loads its camera
// data) and the demo's second boat (its model has the "Cam" and "character"
// nodes) floating at rest on the water at the origin.
#pragma once

#include "app/GameDataBase.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "platform/Application.h"
#include "render/GraphicObject.h"
#include "world/Boat.h"
#include "world/GameCamera.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/GLContext.h"

#include <memory>
#include <string>

class TCameraRig : public testing::Test {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(World.RootPath());
        Files->SetDefaultPaths();
        Window = MakeTestWindow("camera", 64, 64);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>(World.Path("Engine.ini"));
        EngineObject->Initialize(Window.get());
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        SceneObject = std::make_unique<TGameScene>();
        Scene = SceneObject.get();
        EngineObject->RootNode = Scene;
    }

    void TearDown() override
    {
        SceneObject.reset();
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        Files.reset();
    }

    // The second demo boat, settled on the water and at rest, heading +X.
    TBoat* MakeBoat()
    {
        auto* boat = new TBoat(Scene, TBoatSetup{"Skua", 2, 0, 2}, false);
        boat->SetGraphic(new TGraphicObjectAbstract(boat, true, "Boat2.ent"));
        boat->SetPhysic(CreatePhysicalObject(boat, FileServices->FindFile("Physics\\Boat.phys")));
        boat->UpdateWorld(true);
        for (int i = 0; i < 80; ++i) PhysicsSolver->Step(TEngine::PhysicsStep);
        TPowerBoat& body = Body(boat);
        body.SetVelocity(TVec3{0, 0, 0});
        body.AngularVelocity = TVec3{0, 0, 0};
        return boat;
    }

    static TPowerBoat& Body(TBoat* boat) { return *boat->GetPowerBoat(); }

    // The data set "Cameras.xml" of the test, loaded into a data base made
    // for it (a boat made before finds none and goes without its horn).
    void LoadCameras(const std::string& cameras, const std::string& managerKeys = "")
    {
        DataBase.reset();
        DataBase = std::make_unique<TGameDataBase>();
        World.Write("Data/Cameras.xml", R"(<?xml version="1.0" encoding="utf-8"?>
<DataSet ReadOnly="True"><Entity Instance="CameraManager" ClassName="TCameraManager">)" +
                                            managerKeys + R"(<List Attrib="Cameras">)" + cameras +
                                            "</List></Entity></DataSet>");
        DataBase->LoadDataSet("Cameras.xml");
    }

    TDemoWorldCopy World{"camera"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    std::unique_ptr<TGameDataBase> DataBase;
    std::unique_ptr<TGameScene> SceneObject;  // the engine's scene slot only borrows it
    TGameScene* Scene = nullptr;
};

inline void ExpectNear(const TVec3& expected, const TVec3& actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
