// The game menu and the keyboard help through the real root on a copy of
// the demo world: the race page of a quick race (its restart, off in a
// network race), the free-ride page with the hotel's price or an owned
// residence, leaving the ride with and without unsaved changes, sleeping,
// the options page and its single save, and the help's plane page while
// flying.
#include "ui/GameMenu.h"

#include "app/Language.h"
#include "app/Root.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/NetPlay.h"
#include "flow/ProfileSettings.h"
#include "flow/SingleFreeRide.h"
#include "flow/SingleRace.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "ui/DialogueWindow.h"
#include "ui/HelpWin.h"
#include "ui/WindowManager.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t CodeLeft = 3, CodeRight = 4, CodeEscape = 6;

class TGameMenuScene : public testing::Test {
protected:
    void Start(const std::string& from = "", const std::string& to = "")
    {
        if (!from.empty()) Edit("Data/NewProfile.xml", from, to);
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
        ASSERT_NE(GameState, nullptr);
    }
    void StartQuickRace()
    {
        GameManager->StartQuickRace();
        RunLoad();
        ASSERT_NE(dynamic_cast<TSingleRace*>(GameSession), nullptr);
    }
    void StartFreeRide()
    {
        Console->ExecuteLine("arrival");
        RunLoad();
        ASSERT_NE(SingleFreeRide, nullptr);
        RideFromHomeMenu();
    }
    void TearDown() override
    {
        if (NetPlayManager != nullptr) NetPlayManager->SetState(TNetRandezVous::HomeAlone);
        RootObject.reset();
    }
    static void RunLoad()
    {
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
    }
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
    static TGameMenu* OpenMenu()
    {
        TInputReader back;
        back.Index = ReaderBack;
        GameSession->InputEvent(back, InputEventDown);
        return dynamic_cast<TGameMenu*>(WindowManager->GetTopWindow());
    }
    static std::string Text(const TGeneralWindow& window, const char* name)
    {
        // The lines as the language writes them, split at "|".
        std::string text;
        for (const std::string& line : dynamic_cast<TTextSprite*>(window.FindSprite(name))->GetLines())
            text += (text.empty() ? "" : "|") + line;
        return text;
    }
    static std::vector<std::string> ControlNames(const TGeneralWindow& window)
    {
        std::vector<std::string> names;
        for (int i = 0; i < window.ControlCount(); ++i) names.push_back(window.GetControl(i)->Name);
        return names;
    }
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
    std::string SavedProfiles() const
    {
        return World.UserExists("Game/Profiles.xml") ? World.UserRead("Game/Profiles.xml") : std::string();
    }

    TDemoWorldCopy World{"game-menu"};
    std::unique_ptr<TRoot> RootObject;
};

}  // namespace

TEST_F(TGameMenuScene, ARaceGetsTheRacePageWhoseRestartIsOffInANetworkRace)
{
    Start();
    StartQuickRace();
    TGameMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(ControlNames(*menu),
              (std::vector<std::string>{"Race_Return", "Race_Restart", "Race_Options", "Race_Exit"}));
    EXPECT_TRUE(menu->FindSprite("RaceMenu")->Visible);
    EXPECT_FALSE(menu->FindSprite("FreeRideMenu")->Visible);
    EXPECT_FALSE(menu->FindSprite("Options")->Visible);
    EXPECT_TRUE(menu->FindControl("Race_Restart")->IsEnabled());
    EXPECT_EQ(Text(*menu, "Hint"), Language->Translate("gamemenu_hint_race_return"));
    // The focused control's background alone is drawn additively.
    Press(CodeNext);
    EXPECT_EQ(dynamic_cast<TSprite*>(menu->FindSprite("Race_RestartBG"))->BlendMode, BlendAdditive);
    EXPECT_EQ(dynamic_cast<TSprite*>(menu->FindSprite("Race_ReturnBG"))->BlendMode, BlendTransparency);
    Press(CodeEscape);
    Step();
    EXPECT_FALSE(WindowManager->IsKindOpen(WindowGameMenu));

    NetPlayManager->SetState(TNetRandezVous::SessionFired);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->FindControl("Race_Restart")->IsEnabled());
    // Down from "Race_Return" skips it.
    Press(CodeNext);
    EXPECT_EQ(menu->FocusedControl()->Name, "Race_Options");
}

TEST_F(TGameMenuScene, RestartAsksTheRaceForANewOne)
{
    Start();
    StartQuickRace();
    ASSERT_NE(OpenMenu(), nullptr);
    Press(CodeNext);
    Press(CodeSelect);
    ASSERT_NE(GameManager->NextFeatures(), nullptr);
    EXPECT_TRUE(GameManager->NextFeatures()->BackToMenu);
}

TEST_F(TGameMenuScene, TheFreeRidePageShowsTheHotelsPriceOrNothingWithAnOwnedResidence)
{
    struct TCase {
        const char* From;
        const char* To;
        bool PriceShown;
        bool SleepEnabled;
    };
    const std::string profile = World.Read("Data/NewProfile.xml");
    for (const TCase& c : {TCase{"", "", true, true}, TCase{"<Money>5000</Money>", "<Money>50</Money>", true, false},
                           TCase{"<OwnsResidence>false", "<OwnsResidence>true", false, true}}) {
        SCOPED_TRACE(c.To);
        World.Write("Data/NewProfile.xml", profile);
        Start(c.From, c.To);
        StartFreeRide();
        TGameMenu* menu = OpenMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ControlNames(*menu),
                  (std::vector<std::string>{"Ride_Return", "Ride_Sleep", "Ride_Options", "Ride_Exit"}));
        EXPECT_TRUE(menu->FindSprite("FreeRideMenu")->Visible);
        EXPECT_EQ(menu->FindSprite("SleepPrice")->Visible, c.PriceShown);
        if (c.PriceShown) EXPECT_EQ(Text(*menu, "SleepPrice"), "$ 120");
        EXPECT_EQ(menu->FindControl("Ride_Sleep")->IsEnabled(), c.SleepEnabled);
        EXPECT_EQ(menu->FocusedControl()->Name, "Ride_Return");
        RootObject.reset();
    }
}

TEST_F(TGameMenuScene, LeavingTheRideAsksOnlyWithUnsavedChanges)
{
    Start();
    StartFreeRide();
    // Saved: the ride ends at once.
    GameState->Modified = false;
    ASSERT_NE(OpenMenu(), nullptr);
    for (int i = 0; i < 3; ++i) Press(CodeNext);
    Press(CodeSelect);
    EXPECT_TRUE(GameSession->Finished);
    Step();
    EXPECT_EQ(GameManager->Session(), nullptr);

    StartFreeRide();
    GameState->Modified = true;
    TGameMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    for (int i = 0; i < 3; ++i) Press(CodeNext);
    Press(CodeSelect);
    EXPECT_FALSE(GameSession->Finished);
    auto* question = dynamic_cast<TDialogueWindow*>(WindowManager->GetTopWindow());
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->GetTitle()->GetLines(), std::vector<std::string>{Language->GetTextByIndex(46)});
    // "No" keeps the ride, "Yes" ends it.
    Press(CodeNext);
    Press(CodeSelect);
    Step();
    EXPECT_FALSE(GameSession->Finished);
    EXPECT_EQ(WindowManager->GetTopWindow(), menu);
    Press(CodeSelect);
    question = dynamic_cast<TDialogueWindow*>(WindowManager->GetTopWindow());
    ASSERT_NE(question, nullptr);
    Press(CodeSelect);
    EXPECT_TRUE(GameSession->Finished);
}

TEST_F(TGameMenuScene, SleepingSavesTheWholeProfileAndClearsTheChanges)
{
    Start();
    StartFreeRide();
    GameState->Modified = true;
    TGameMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Press(CodeNext);
    ASSERT_EQ(menu->FocusedControl()->Name, "Ride_Sleep");
    Press(CodeSelect);
    EXPECT_FALSE(GameState->Modified);
    EXPECT_EQ(Text(*menu, "Hint"), Language->GetTextByIndex(40));
    // The night at the harbour hotel (120) is paid before the save.
    EXPECT_EQ(GameState->Cash(), 5000 - 120);
    EXPECT_NE(SavedProfiles().find("<Money>4880</Money>"), std::string::npos);
    EXPECT_TRUE(WindowManager->IsOpen(menu));
}

TEST_F(TGameMenuScene, TheOptionsChangeTheSettingsAndLeavingSavesThemOnce)
{
    Start();
    StartQuickRace();
    TProfileSettings& settings = GameState->Settings();
    settings.SetVisibility(2);
    TGameMenu* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    Press(CodeNext);
    Press(CodeNext);
    Press(CodeSelect);  // "Race_Options"
    ASSERT_TRUE(menu->OnOptionsPage());
    EXPECT_TRUE(menu->FindSprite("Options")->Visible);
    EXPECT_FALSE(menu->FindSprite("RaceMenu")->Visible);
    EXPECT_EQ(ControlNames(*menu), (std::vector<std::string>{"SfxVol", "MusVol", "MinimapList", "VisibilityList",
                                                             "VideoModeList", "CatchUpList", "Back"}));
    auto* sfx = dynamic_cast<TVolumeControl*>(menu->FindControl("SfxVol"));
    ASSERT_NE(sfx, nullptr);
    EXPECT_FLOAT_EQ(sfx->GetValue(), settings.SfxVolume() * 100);
    // A volume step as the held key makes it: both volumes applied.
    sfx->SetValue(50);
    sfx->OnChange(sfx);
    EXPECT_FLOAT_EQ(settings.SfxVolume(), 0.5f);

    Press(CodeNext);
    Press(CodeNext);  // "MinimapList"
    const bool rotating = settings.RotatingMinimap();
    Press(CodeRight);
    EXPECT_EQ(settings.RotatingMinimap(), !rotating);
    EXPECT_EQ(Text(*menu, "MinimapList"), Language->GetTextByIndex(rotating ? 368 : 367));
    Press(CodeNext);  // "VisibilityList": 1 to 3
    struct TStep {
        int32_t Code;
        int Visibility;
    };
    for (const TStep& step :
         {TStep{CodeRight, 3}, TStep{CodeRight, 3}, TStep{CodeLeft, 2}, TStep{CodeLeft, 1}, TStep{CodeLeft, 1}}) {
        Press(step.Code);
        EXPECT_EQ(settings.Visibility(), step.Visibility);
        EXPECT_EQ(Text(*menu, "VisibilityList"),
                  Language->Translate("menu_visibility_dist" + std::to_string(step.Visibility)));
    }
    EXPECT_EQ(Text(*menu, "Hint"), Language->Translate("gamemenu_hint_visibilitylist"));
    Press(CodeNext);  // "VideoModeList"
    const bool video = settings.VideoMode();
    Press(CodeLeft);
    EXPECT_EQ(Text(*menu, "VideoModeList"), Language->GetTextByIndex(video ? 67 : 69));

    // Nothing is written while the menu is open.
    EXPECT_TRUE(menu->SettingsChanged());
    EXPECT_EQ(SavedProfiles().find("<SfxVolume>0.5</SfxVolume>"), std::string::npos);
    Press(CodeNext);
    Press(CodeNext);
    Press(CodeSelect);  // "Back"
    EXPECT_FALSE(menu->OnOptionsPage());
    EXPECT_EQ(menu->FocusedControl()->Name, "Race_Return");
    Press(CodeSelect);
    EXPECT_FALSE(menu->SettingsChanged());
    const std::string saved = SavedProfiles();
    EXPECT_NE(saved.find("<SfxVolume>0.5</SfxVolume>"), std::string::npos) << saved.substr(0, 2000);
    EXPECT_NE(saved.find("<Visibility>1</Visibility>"), std::string::npos);
}

TEST_F(TGameMenuScene, TheHelpOpensOnThePlanePageWhileFlying)
{
    Start();
    StartFreeRide();
    for (const bool flying : {false, true}) {
        SingleFreeRide->PilotActive = flying;
        TInputReader help;
        help.Index = ReaderHelp;
        GameSession->InputEvent(help, InputEventDown);
        auto* window = dynamic_cast<THelpWin*>(WindowManager->GetTopWindow());
        ASSERT_NE(window, nullptr) << flying;
        EXPECT_EQ(window->GetPage(), flying ? 3 : 1);
        EXPECT_EQ(window->FindSprite("Plane")->Visible, flying);
        Press(CodeSelect);  // "Exit"
        Step();
        EXPECT_FALSE(WindowManager->IsKindOpen(WindowKeyboardHelp));
    }
    SingleFreeRide->PilotActive = false;
}
