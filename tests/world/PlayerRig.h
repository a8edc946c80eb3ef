// The players' rig: an engine over a copy of the demo world, a game scene,
// and boats on the demo powerboat body without a model, driven by players
// of a session whose answers the test sets and whose calls it records.
#pragma once

#include "app/GameDataBase.h"
#include "core/Console.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PowerBoat.h"
#include "platform/Application.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"
#include "world/MachinePlayer.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/GLContext.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class TRecordingPlayerSession final : public IPlayerSession {
public:
    float GetSessionClock() const override { return Clock; }
    bool IsRaceSession() const override { return Race; }
    bool IsSingleRaceSession() const override { return SingleRace; }
    bool IsPaused() const override { return Paused; }
    int GetRacePosition(const TPlayer* player) const override
    {
        const auto found = Places.find(player);
        return found != Places.end() ? found->second : 0;
    }
    bool IsCatchUpOn() const override { return CatchUp; }
    const TCheckPointMark* AdvanceCheckPoint(TPlayer* player) override
    {
        Calls.push_back("advance");
        if (Marks.empty()) return nullptr;
        const int next = player->TargetCheckPoint != nullptr ? player->TargetCheckPoint->Number + 1 : 1;
        return &Marks[static_cast<size_t>((next - 1) % static_cast<int>(Marks.size()))];
    }
    int ChooseItem(TPlayer* /*player*/) override { return NextItems.empty() ? 0 : Take(NextItems); }
    int CountPickUp(int itemType) override { return ++PickUps[static_cast<size_t>(itemType)]; }
    bool IsVideoDirectorIdle() const override { return DirectorIdle; }
    void StopVideoDirector() override { Calls.push_back("stop director"); }
    void StartNitroEffect() override { Calls.push_back("nitro effect on"); }
    void StopNitroEffect() override { Calls.push_back("nitro effect off"); }
    void ResetCamera() override { Calls.push_back("camera reset"); }
    void SettleCamera() override { Calls.push_back("camera settle"); }
    void PlaceCameraAtIdeal() override { Calls.push_back("camera ideal"); }
    void PlayInterfaceSound(const std::string& name) override { Calls.push_back("sound " + name); }

    float Clock = 0;
    bool Race = false;
    bool SingleRace = false;
    bool Paused = false;
    bool DirectorIdle = true;
    bool CatchUp = false;
    std::map<const TPlayer*, int> Places;  // race positions; 0 for the others
    std::vector<TCheckPointMark> Marks;
    std::vector<int> NextItems;  // handed out front first
    int PickUps[10] = {};
    std::vector<std::string> Calls;

private:
    static int Take(std::vector<int>& items)
    {
        const int item = items.front();
        items.erase(items.begin());
        return item;
    }
};

class TPlayerRig : public testing::Test {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(World.RootPath());
        Files->SetDefaultPaths();
        ConsoleObject = std::make_unique<TConsole>(false);
        Window = MakeTestWindow("player", 64, 64);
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
        Players.clear();
        SceneObject.reset();
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        ConsoleObject.reset();
        Files.reset();
    }

    // A boat on the demo body at (x, y) on the water, facing +X, with two
    // nitro slots.
    TBoat* MakeBoat(float x = 0, float y = 0)
    {
        auto* boat = new TBoat(Scene, TBoatSetup{"Tern", 1, -1, 2}, false);
        boat->NitroSlots = 2;
        boat->SetPhysic(CreatePhysicalObject(boat, FileServices->FindFile("Physics\\Boat.phys")));
        boat->SetLocalPosition(TVec3{x, y, 0});
        boat->UpdateWorld(true);
        boat->ResetMotion();
        return boat;
    }

    template <class TKind>
    TKind* Add(std::unique_ptr<TKind> player, float x = 0, float y = 0)
    {
        player->Boat = MakeBoat(x, y);
        player->Session = &Session;
        TKind* result = player.get();
        Players.push_back(std::move(player));
        return result;
    }
    THumanPlayer* AddHuman(float x = 0, float y = 0) { return Add(std::make_unique<THumanPlayer>(0), x, y); }
    TMachinePlayer* AddMachine(int slot = 1, float x = 0, float y = 0)
    {
        return Add(std::make_unique<TMachinePlayer>(slot), x, y);
    }

    // The body moving at the velocity (world space) as a step would leave it.
    static void Move(TPlayer& player, const TVec3& velocity)
    {
        TPowerBoat* body = player.GetPowerBoat();
        body->LinearVelocity = velocity;
        body->Speed = Vec3Length(velocity);
    }

    TDemoWorldCopy World{"player"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> ConsoleObject;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    std::unique_ptr<TGameScene> SceneObject;
    TGameScene* Scene = nullptr;
    TRecordingPlayerSession Session;
    std::vector<std::unique_ptr<TPlayer>> Players;
};
