// The single race through the real root on a copy of the demo world: a
// quick race of eight boats on the island's grid, its countdown, respawns,
// the race state, the finish with its results window and the way out, and
// the restart of a career race.
#include "app/Root.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/SessionFeatures.h"
#include "flow/SessionServices.h"
#include "flow/SingleRace.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "support/DemoWorldCopy.h"
#include "ui/GeneralWindow.h"
#include "ui/WindowManager.h"
#include "world/GameScene.h"
#include "world/HUD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

class TSingleRaceScene : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        Console->SetOutputListener(&Output);
        // The human's slot is the third of eight.
        GameManager->SessionMaker = [](TSessionFeatures& features) {
            auto race = std::make_unique<TSingleRace>(dynamic_cast<TSingleRaceFeatures&>(features));
            race->Random = [] { return 0.3; };
            return race;
        };
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
    }
    void TearDown() override
    {
        Console->SetOutputListener(nullptr);
        RootObject.reset();
    }

    TSingleRace* Race() const { return dynamic_cast<TSingleRace*>(GameManager->Session()); }
    bool RunPendingLoad() const
    {
        if (!Engine->OnLoadEvent) return false;
        bool done = false;
        Engine->RunLoadEvent(done);
        return true;
    }
    void Step(int steps = 1) const
    {
        for (int i = 0; i < steps; ++i) GameManager->UpdateGame(*Engine, 0.025);
    }
    // A key of the menu group as the window manager passes it on.
    static void Press(int32_t code)
    {
        TInputReader key;
        key.Index = code;
        WindowManager->OnInputEvent(key, InputEventDown);
    }
    static void Message(const std::string& name)
    {
        const TMessageReader message(name, 0);
        GameSession->InputEvent(message, InputEventMessage);
    }

    TDemoWorldCopy World{"race-scene"};
    std::unique_ptr<TRoot> RootObject;
    TLines Output;
};

}  // namespace

TEST_F(TSingleRaceScene, AQuickRaceRunsFromTheGridThroughTheFinishBackToTheMenu)
{
    GameManager->StartQuickRace();
    ASSERT_TRUE(RunPendingLoad());
    TSingleRace* race = Race();
    ASSERT_NE(race, nullptr);
    // The human and up to seven opponents as chance chose them.
    ASSERT_GE(race->PlayerCount(), 2);
    ASSERT_LE(race->PlayerCount(), 8);
    EXPECT_TRUE(race->BackToMenu);
    EXPECT_FALSE(race->CareerRace);
    // Every boat on its own slot of the grid, the human on the drawn one.
    std::set<int> slots;
    for (int i = 0; i < race->PlayerCount(); ++i) {
        const TVec3 at = race->Player(i)->BoatPosition();
        for (int slot = 0; slot < 8; ++slot) {
            const TMat4& matrix = GameScene->GetBoatSlot(slot);
            if (std::hypot(at.x - matrix.m[3][0], at.y - matrix.m[3][1]) < 1) slots.insert(i == 0 ? 100 + slot : slot);
        }
    }
    const int count = race->PlayerCount();
    EXPECT_EQ(slots.size(), static_cast<size_t>(count));
    EXPECT_EQ(std::count_if(slots.begin(), slots.end(), [](int slot) { return slot >= 100; }), 1);
    for (const int slot : slots) EXPECT_LT(slot % 100, count) << "the first slots of the grid";

    // The countdown: no controls and no race clock until 5 s have passed.
    for (int i = 0; i < 200; ++i) {
        Step();
        if (race->SessionClock <= TSingleRace::StartDelay) {
            EXPECT_EQ(race->Phase, 1);
            EXPECT_EQ(race->RaceClock, 0);
            EXPECT_FALSE(race->HumanPlayer->AreControlsEnabled());
        }
    }
    Step(2);
    EXPECT_EQ(race->Phase, 2);
    EXPECT_TRUE(race->HumanPlayer->AreControlsEnabled());
    EXPECT_GT(race->RaceClock, 0);

    // A respawn waits for 8 s of race clock.
    TInputReader respawn;
    respawn.Index = 14;
    race->InputEvent(respawn, InputEventDown);
    EXPECT_EQ(race->Respawns, 0);
    while (race->RaceClock <= 8.0f) Step();
    race->InputEvent(respawn, InputEventDown);
    EXPECT_EQ(race->Respawns, 1);

    // The race state in ranking order, each with its target gate.
    Output.Lines.clear();
    Console->ExecuteLine("racestate");
    ASSERT_EQ(Output.Lines.size(), static_cast<size_t>(count) + 1);  // the command, then a line per place
    for (int place = 0; place < count; ++place) {
        const TPlayer* player = race->RankedPlayer(place);
        EXPECT_EQ(Output.Lines[static_cast<size_t>(place) + 1], std::to_string(place + 1) + ". " + player->Name +
                                                                    " CP " +
                                                                    std::to_string(player->TargetCheckPoint->Number));
    }

    // Losing finishes the others first, the human last; the results show.
    Console->ExecuteLine("looserace");
    ASSERT_EQ(race->FinalistCount(), count);
    EXPECT_EQ(race->Finalist(count - 1).Player, race->HumanPlayer);
    Step();
    EXPECT_EQ(race->Phase, 3);
    EXPECT_FALSE(race->HumanPlayer->AreControlsEnabled());
    EXPECT_EQ(race->HUD->GetHudMode(), 4);
    ASSERT_NE(WindowManager->GetTopWindow(), nullptr);
    EXPECT_EQ(WindowManager->GetTopWindow()->Kind, TSingleRace::WindowRaceResults);
    // The results keep the race running, unpaused.
    EXPECT_FALSE(race->Paused);

    // Down to "Exit", Enter: the quick race ends in the profile's menu.
    Press(CodeNext);
    Press(CodeSelect);
    Step();
    EXPECT_EQ(GameManager->Session(), nullptr);
    EXPECT_EQ(GameManager->FlowState, TFlowState::Menu);
}

TEST_F(TSingleRaceScene, RestartingAQuickRaceLoadsANewOne)
{
    GameManager->StartQuickRace();
    ASSERT_TRUE(RunPendingLoad());
    Step(202);  // past the countdown
    Console->ExecuteLine("finishrace");
    Step();
    ASSERT_EQ(Race()->Phase, 3);
    Press(CodePrevious);  // from "Exit" to "Restart"
    Press(CodeSelect);
    ASSERT_NE(GameManager->NextFeatures(), nullptr);
    EXPECT_TRUE(GameManager->NextFeatures()->BackToMenu);
    ASSERT_TRUE(RunPendingLoad());
    ASSERT_NE(Race(), nullptr);
    EXPECT_EQ(Race()->Phase, 1);
}

TEST_F(TSingleRaceScene, RestartingACareerRaceRecordsPlaceZeroAndStartsTheSameRace)
{
    GameState->StartCareerRace(0, true);
    ASSERT_TRUE(RunPendingLoad());
    ASSERT_NE(Race(), nullptr);
    EXPECT_TRUE(Race()->CareerRace);
    EXPECT_GE(Race()->PlayerCount(), 2);
    EXPECT_LE(Race()->PlayerCount(), 8);
    EXPECT_EQ(GameState->CurrentRace(), 0);
    const int finished = GameState->Stats().Counters().FinishedRaces;

    Message("mRestart");
    EXPECT_EQ(GameState->Stats().Counters().FinishedRaces, finished);
    EXPECT_EQ(GameState->CurrentRace(), 0);
    auto* next = dynamic_cast<TSingleRaceFeatures*>(GameManager->NextFeatures());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->RaceName, "race1");
    EXPECT_FALSE(next->BackToMenu);
    EXPECT_GE(next->OpponentCount(), 1);
    EXPECT_LE(next->OpponentCount(), 7);
    ASSERT_TRUE(RunPendingLoad());
    EXPECT_TRUE(Race()->CareerRace);
}

TEST_F(TSingleRaceScene, TheGameMenuPausesTheRaceAndRetiresFromIt)
{
    GameManager->StartQuickRace();
    ASSERT_TRUE(RunPendingLoad());
    TInputReader back;
    back.Index = ReaderBack;
    GameSession->InputEvent(back, InputEventDown);
    ASSERT_NE(WindowManager->GetTopWindow(), nullptr);
    EXPECT_EQ(WindowManager->GetTopWindow()->Kind, WindowGameMenu);
    Step();
    // The menu pauses the race; "Race_Return" goes back to it.
    EXPECT_TRUE(Race()->Paused);
    EXPECT_EQ(WindowManager->GetTopWindow()->FocusedControl()->Name, "Race_Return");
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(Race()->Paused);
    EXPECT_FALSE(Race()->Finished);

    // "Race_Exit", three down, retires.
    GameSession->InputEvent(back, InputEventDown);
    for (int i = 0; i < 3; ++i) Press(CodeNext);
    Press(CodeSelect);
    Step();
    EXPECT_EQ(GameManager->Session(), nullptr);
    EXPECT_EQ(GameManager->FlowState, TFlowState::Menu);
}

TEST_F(TSingleRaceScene, TheLoadingScreenOfAProfileShowsItsPictureAndTitle)
{
    std::vector<std::string> title;
    std::string background;
    Engine->OnAfterFrame = [&](TEngine& engine, double) {
        if (GameManager->FlowState != TFlowState::Loading || engine.GuiFramework == nullptr) return;
        TGuiComponent* frame = engine.GuiFramework->GetActiveFrame();
        if (auto* text = frame != nullptr ? dynamic_cast<TTextSprite*>(frame->FindComponent("Title")) : nullptr)
            title = text->GetLines();
        if (auto* sprite = frame != nullptr ? dynamic_cast<TSprite*>(frame->FindComponent("Background")) : nullptr)
            background = sprite->GetFilename();
    };
    GameManager->StartQuickRace();
    ASSERT_TRUE(RunPendingLoad());
    Engine->OnAfterFrame = nullptr;
    EXPECT_EQ(title, std::vector<std::string>{"Get ready: the sea is being laid out"});
    EXPECT_NE(background.find("loading.jpg"), std::string::npos) << background;
}
