// A game scene over a copy of the demo world, with the engine, the world's
// data set and a console whose lines the test reads. Tests write their own
// layer files into the copy's Data\Maps\ folder (Layer) and read them with
// LoadGameSceneFile, or load the whole map.
#pragma once

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "world/GameScene.h"
#include "world/SceneSession.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/GLContext.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// A session whose answers the test sets.
class TTestSession final : public ISceneSession {
public:
    double GetSessionTime() const override { return Time; }
    TGameObject* GetHumanBoat() const override { return Boat; }
    int GetHumanFreeSeatCount() const override { return FreeSeats; }
    bool PlayerOwnsResidence() const override { return OwnsResidence; }
    double GetPlayerCash() const override { return Cash; }
    TChallengeKind GetRunningChallengeKind() const override { return Challenge; }
    std::vector<TGarageBoat> GetGarage() const override { return Garage; }
    int GetUsedGarageBoat() const override { return UsedBoat; }

    double Time = 0;
    TGameObject* Boat = nullptr;
    int FreeSeats = 1;
    bool OwnsResidence = false;
    double Cash = 0;
    TChallengeKind Challenge = ckNone;
    std::vector<TGarageBoat> Garage;
    int UsedBoat = -1;
};

class TGameSceneRig : public testing::Test, public IConsoleOutListener {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(World.RootPath());
        Files->SetDefaultPaths();
        ConsoleObject = std::make_unique<TConsole>(false);
        ConsoleObject->SetOutputListener(this);
        Window = MakeTestWindow("game scene", 64, 64);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>(World.Path("Engine.ini"));
        EngineObject->Initialize(Window.get());
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        DataBase.LoadDataSet("GameWorld.xml");
        SceneObject = std::make_unique<TGameScene>();
        Scene = SceneObject.get();
        Scene->Session = &Session;
        EngineObject->RootNode = Scene;
    }

    void TearDown() override
    {
        SceneObject.reset();
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        ConsoleObject->SetOutputListener(nullptr);
        ConsoleObject.reset();
        Files.reset();
    }

    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Logged(const std::string& text) const { return std::find(Lines.begin(), Lines.end(), text) != Lines.end(); }

    // "<name>.gs" with the given body and an empty "<name>.cams".
    void Layer(const std::string& name, const std::string& body) const
    {
        World.Write("Data/Maps/" + name + ".gs", "<GameScene>" + body + "</GameScene>");
        World.Write("Data/Maps/" + name + ".cams", "<Cameras/>");
    }

    TDemoWorldCopy World{"game-scene"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> ConsoleObject;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    TGameDataBase DataBase;
    TTestSession Session;
    std::unique_ptr<TGameScene> SceneObject;  // the engine's scene slot only borrows it
    TGameScene* Scene = nullptr;
    std::vector<std::string> Lines;
};
