// The root on a copy of the demo world in a temporary folder; start-up runs
// on SDL's offscreen driver as the test environment sets it.
#include "app/Root.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "app/MainWindow.h"
#include "core/Console.h"
#include "core/FileServices.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "gui/GuiFramework.h"
#include "platform/Application.h"
#include "ui/MainMenu.h"

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/ErrorOf.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The demo world's data (without the program) in a fresh folder.
class TWorldCopy : public TDemoWorldCopy {
public:
    TWorldCopy() : TDemoWorldCopy("root") {}
};

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

constexpr const char* RootDefinitions = "def Root shutdown\ndef Root nomenu\ndef Root setvar f\n";

}  // namespace

TEST(TRoot, StartupBringsUpTheWindowEngineAndData)
{
    TWorldCopy world;
    TRoot root(world.RootPath());
    EXPECT_EQ(Root, &root);
    EXPECT_TRUE(root.ShowMenu);
    EXPECT_EQ(root.RegionId, "en");
    EXPECT_FALSE(root.IsVista);
    root.Startup();

    ASSERT_NE(MainWindow, nullptr);
    EXPECT_EQ(MainWindow->Caption, "Seaway");
    EXPECT_EQ(Engine->Window, MainWindow);
    EXPECT_EQ(Engine->ViewportWidth, 1280);
    EXPECT_EQ(Engine->ViewportHeight, 720);
    EXPECT_EQ(GameDataBase->GetBoats().GetCount(), 6);
    for (const char* entity : {"General", "Catalogue", "Sponsoring", "World", "Opponents", "Music", "CameraManager"})
        EXPECT_NO_THROW(GameDataBase->GetEntity(entity)) << entity;
    EXPECT_EQ(GameDataBase->GetBoat(0).GetAttrib("Title").AsString(), "Tern");
    EXPECT_NE(MainMenu->GetGuiFramework(), nullptr);
    EXPECT_TRUE(Engine->OnUpdate);
    // The settings object of developers reads nothing but defaults.
    EXPECT_EQ(root.DevIni->ReadInteger("Misc", "LightmapperIntensity", 7), 7);

    // The root answers its commands once it has registered.
    Console->ExecuteLine("setvar 2.5");
    EXPECT_FLOAT_EQ(root.TuningValue, 2.5f);
}

TEST(TRoot, NomenuInTheStartupBatchSkipsTheIntro)
{
    struct TCase {
        const char* Name;
        const char* Batch;
        bool ShowMenu;
        TFlowState StateInTheLoop;
    };
    const TCase cases[] = {
        {"plain batch", "def Root nomenu\n", true, TFlowState::Intro},
        {"nomenu", "def Root nomenu\nnomenu\n", false, TFlowState::None},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TWorldCopy world;
        world.Write("Data/Commands.batch", c.Batch);
        TRoot root(world.RootPath());
        root.Startup();
        EXPECT_EQ(root.ShowMenu, c.ShowMenu);
        EXPECT_EQ(CountOf(world.Log(), "- Boot mode changed"), c.ShowMenu ? 0 : 1);

        // The message loop ends at once, as after a quit request.
        Application->Terminate();
        root.Run();
        EXPECT_EQ(GameManager->FlowState, c.StateInTheLoop);
        EXPECT_EQ(Engine->GuiOnly, c.ShowMenu);
        // Without the menu the loop starts on the engine's own, empty GUI.
        if (!c.ShowMenu) {
            EXPECT_NE(Engine->GuiFramework, MainMenu->GetGuiFramework());
        }
    }
}

TEST(TRoot, FailingStartupBatchLeavesStartup)
{
    TWorldCopy world;
    world.Write("Data/Commands.batch", std::string(RootDefinitions) + "include Missing.batch\n");
    TRoot root(world.RootPath());
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { root.Startup(); }), "File not found: Missing.batch");
    // Nothing was brought up after the batch.
    EXPECT_EQ(Engine->Window, nullptr);
}

TEST(TRoot, ShutdownSavesTheProfilesOnlyWithAProfileSelected)
{
    for (const int selected : {-1, 0, 3}) {
        SCOPED_TRACE(selected);
        TWorldCopy world;
        TRoot root(world.RootPath());
        Console->ExecuteLine("def Root shutdown");
        Console->RegisterListener("Root", &root);
        GameManager->SelectedProfile = selected;

        Console->ExecuteLine("shutdown");
        EXPECT_TRUE(Application->Terminated());
        EXPECT_EQ(CountOf(world.Log(), "GameManager: SaveProfiles (settings only)"), selected == -1 ? 0 : 1);
        Console->UnregisterListener(&root);
    }
}

TEST(TRoot, ConsoleCommandsAndTheirReplies)
{
    struct TCase {
        const char* Definition;
        const char* Line;
        float TuningValue;
        const char* Reply;
    };
    const TCase cases[] = {
        {"def Root setvar f", "setvar 0.75", 0.75f, "- Var set"},
        {"def Root setvar f", "setvar abc", 0, "- Wrong type of argument abc"},
        {"def Root setvar f", "setvar", 0, "- Insufficient number of arguments"},
        // Without a declared type the conversion itself fails.
        {"def Root setvar", "setvar abc", 0, "- Uncaught exception: "},
        {"def Root nomenu", "nomenu", 0, "- Boot mode changed"},
        // Token 0 is compared case-sensitively.
        {"def Root NoMenu", "NoMenu", 0, nullptr},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Line);
        TWorldCopy world;
        TRoot root(world.RootPath());
        Console->ExecuteLine(c.Definition);
        Console->RegisterListener("Root", &root);
        const size_t before = world.Log().size();
        Console->ExecuteLine(c.Line);
        const std::string replies = world.Log().substr(before);
        EXPECT_FLOAT_EQ(root.TuningValue, c.TuningValue);
        if (c.Reply != nullptr)
            EXPECT_NE(replies.find(c.Reply), std::string::npos) << replies;
        else
            EXPECT_EQ(replies.find("\n- "), std::string::npos) << replies;
        EXPECT_EQ(root.ShowMenu, std::string(c.Line) != "nomenu");
        Console->UnregisterListener(&root);
    }
}

TEST(TRoot, FatalErrorLogsBeforeItsBoxAndShutsDown)
{
    TWorldCopy world;
    TRoot root(world.RootPath());
    GameManager->SelectedProfile = 1;
    // Before the window exists, as during start-up.
    std::vector<std::string> boxes;
    std::string logWhenShown;
    root.FatalErrorBox = [&](const std::string& title, const std::string& text) {
        boxes.push_back(title + "|" + text);
        logWhenShown = world.Log();
    };

    root.FatalErrorFmt("Out of %s at %d", "water", 3);
    EXPECT_EQ(boxes, std::vector<std::string>{"Fatal error|Out of water at 3"});
    EXPECT_NE(logWhenShown.find("\nSystemKiller: Out of water at 3\n"), std::string::npos) << logWhenShown;
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(CountOf(world.Log(), "GameManager: SaveProfiles (settings only)"), 1);

    root.LogAlert("TInputManager", "Missing KeyCode element in scheme default");
    root.Log("Engine", "plain");
    const std::string log = world.Log();
    EXPECT_NE(log.find("\n@#! TInputManager: Missing KeyCode element in scheme default\n"), std::string::npos);
    EXPECT_NE(log.find("\nEngine: plain\n"), std::string::npos);
}

TEST(TRoot, OneRootAndNothingLeftBehindByAFailedOne)
{
    TWorldCopy world;
    {
        TRoot root(world.RootPath());
        const std::string message = ErrorOf<EAssertionFailed>([&] { TRoot second(world.RootPath()); });
        EXPECT_EQ(message.rfind("Only one instance of TRoot allowed (Root.cpp, line ", 0), 0u) << message;
        EXPECT_EQ(Root, &root);
    }
    EXPECT_EQ(Root, nullptr);

    struct TCase {
        const char* Missing;
        const char* Message;
    };
    for (const TCase& c :
         {TCase{"System.ini", "File not found: System.ini"}, TCase{"Engine.ini", "File not found: Engine.ini"}}) {
        SCOPED_TRACE(c.Missing);
        TWorldCopy broken;
        broken.Remove(c.Missing);
        EXPECT_EQ(ErrorOf<std::runtime_error>([&] { TRoot root(broken.RootPath()); }), c.Message);
        // No global points at a freed object, so a new root can start.
        EXPECT_EQ(Root, nullptr);
        EXPECT_EQ(Console, nullptr);
        EXPECT_EQ(FileServices, nullptr);
        EXPECT_EQ(Application, nullptr);
    }

    // Without the game makers the root stops where it would make the game
    // manager, and frees the engine it has made.
    const TRoot::TGameMakers makers = TRoot::GameMakers;
    TRoot::GameMakers = {};
    const std::string error = ErrorOf([&] { TRoot root(world.RootPath()); });
    TRoot::GameMakers = makers;
    EXPECT_EQ(error.rfind("TRoot: the game makers are not installed (Root.cpp, line ", 0), 0u) << error;
    EXPECT_EQ(Root, nullptr);
    EXPECT_EQ(Engine, nullptr);
    EXPECT_EQ(Console, nullptr);

    TRoot again(world.RootPath());
    EXPECT_EQ(Root, &again);
}

TEST(TRoot, EngineThatCannotBeMadeEndsTheStart)
{
    TWorldCopy world;
    // A second engine is refused, as any failing engine constructor.
    TEngine first("");
    EXPECT_EQ(ErrorOf<EEngineCreationError>([&] { TRoot root(world.RootPath()); }), "can't create engine object");
    EXPECT_EQ(Engine, &first);
    EXPECT_EQ(Root, nullptr);
    EXPECT_EQ(Console, nullptr);
}
