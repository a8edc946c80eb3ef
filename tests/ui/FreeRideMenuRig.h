// Shared by the tests of the free ride's shop and home menus: the real root
// on a copy of the demo world with a new profile's career free ride on the
// Island, the home menu that opens at its start (left with the garage's
// boat unless asked not to), keys sent to the window manager, the game
// state's cash and garage set straight, and the windows' texts read back.
#pragma once

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "app/Root.h"
#include "core/Console.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "flow/SingleFreeRide.h"
#include "gui/TextSprite.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "ui/WindowManager.h"
#include "world/GameScene.h"
#include "world/Location.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace FreeRideMenus {

constexpr int32_t CodeLeft = 3, CodeRight = 4;

class TFreeRideMenuScene : public testing::Test {
protected:
    void Edit(const std::string& relative, const std::string& from, const std::string& to) const
    {
        std::ifstream in(World.RootPath() + relative, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const size_t at = content.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        content.replace(at, from.size(), to);
        World.Write(relative, content);
    }
    // ride: the home menu's boat is taken at once.
    void Start(bool ride = true)
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
        Console->ExecuteLine("arrival");
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(SingleFreeRide, nullptr);
        if (ride) {
            RideFromHomeMenu();
            ASSERT_NE(SingleFreeRide->HumanBoat(), nullptr);
        } else {
            Step();
        }
    }
    void TearDown() override { RootObject.reset(); }

    static void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) GameManager->UpdateGame(*Engine, 0.025);
    }
    static void Press(int32_t code)
    {
        TInputReader key;
        key.Index = code;
        WindowManager->OnInputEvent(key, InputEventDown);
    }
    static TLocation* Place(const std::string& name)
    {
        TLocation* location = GameScene->FindLocationByName(name);
        EXPECT_NE(location, nullptr) << name;
        return location;
    }
    // The window of the kind as the free ride opens it at the location.
    template <class T>
    static T* Open(int kind, TLocation* location)
    {
        SingleFreeRide->Windows->OpenLocationMenu(static_cast<uint8_t>(kind), location);
        return Top<T>();
    }
    template <class T>
    static T* Top()
    {
        auto* window = dynamic_cast<T*>(WindowManager->GetTopWindow());
        EXPECT_NE(window, nullptr);
        return window;
    }
    static std::vector<std::string> Lines(const TGeneralWindow& window, const std::string& name)
    {
        return dynamic_cast<TTextSprite*>(window.FindSprite(name))->GetLines();
    }
    static std::string Line(const TGeneralWindow& window, const std::string& name)
    {
        const std::vector<std::string> lines = Lines(window, name);
        return lines.empty() ? std::string() : lines.front();
    }
    static std::vector<std::string> LanguageLines(int position)
    {
        std::vector<std::string> lines;
        Language->GetLinesByIndex(position, lines);
        return lines;
    }
    static void SetCash(int cash)
    {
        GameState->Pay(GameState->Cash());
        GameState->AddIncome(cash);
    }
    static std::vector<int> GarageAssemblies()
    {
        std::vector<int> assemblies;
        for (const TBoatFeatures& boat : GameState->Garage()) assemblies.push_back(boat.Assembly);
        return assemblies;
    }

    TDemoWorldCopy World{"free-ride-menus"};
    std::unique_ptr<TRoot> RootObject;
};

}  // namespace FreeRideMenus
