// The main menu of the demo world, brought up by the root on a copy of the
// world (SDL's offscreen driver, as the test environment sets it); keys reach
// it as the input manager hands them on, by their readers' codes.
#include "ui/MainMenu.h"

#include "app/InputManager.h"
#include "app/MainWindow.h"
#include "app/Root.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "flow/SaveFile.h"
#include "flow/SaveFileDocument.h"
#include "flow/SaveFileRecords.h"
#include "flow/SessionFeatures.h"
#include "gui/GuiButton.h"
#include "gui/GuiEdit.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "platform/Application.h"
#include "sound/SoundManager.h"
#include "ui/BonusScreen.h"
#include "ui/MenuScreen.h"
#include "ui/OptionsScreen.h"
#include "ui/ProfileScreens.h"
#include "ui/SinglePlayerScreens.h"
#include "ui/WindowControl.h"

#include <SDL.h>

#include <gtest/gtest.h>
#include "support/DemoWorldCopy.h"
#include "support/ErrorOf.h"
#include "support/SdlEvents.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>

namespace {

TInputReader Key(int32_t code)
{
    TInputReader reader;
    reader.Index = code;
    reader.Group = 1;
    return reader;
}

// The root started on a copy of the demo world, the menu shown on a screen.
class TMenuRig {
public:
    TMenuRig() : World("menu"), Game(World.RootPath()) { Game.Startup(); }

    void Show(int screen) const
    {
        GameManager->ReturnToMenu();
        if (screen != 0) MainMenu->SwitchScreen(screen);
    }
    static void Press(int32_t code) { MainMenu->OnInputEvent(Key(code), InputEventDown); }
    static void Step(float dt) { MainMenu->Update(dt); }
    static std::string Focused()
    {
        const TWindowControl* control = MainMenu->GetCurrentScreen()->FocusedControl();
        return control != nullptr ? control->Name : std::string();
    }
    // Profiles made through the new-profile screen's own path.
    static void MakeProfiles(int count)
    {
        for (int i = 0; i < count; ++i) {
            GameManager->NewProfile();
            GameManager->SelectProfile(GameManager->ProfileCount() - 1);
            GameState->SetPlayerName("Skipper " + std::to_string(i + 1));
        }
        GameManager->SaveProfiles(false);
        GameManager->SelectProfile(-1);
    }

    TDemoWorldCopy World;
    TRoot Game;
};

template <class T>
T* Screen(int id)
{
    return dynamic_cast<T*>(MainMenu->GetScreen(id));
}

TTextSprite* FrameText(const std::string& name)
{
    return dynamic_cast<TTextSprite*>(MainMenu->GetGuiFramework()->GetActiveFrame()->FindComponent(name));
}

}  // namespace

// The frame -------------------------------------------------------------------------

TEST(TMainMenu, BackgroundPictureByScreen)
{
    const std::pair<int, int> table[] = {{1, 0},  {2, 5},  {3, 1},  {4, 5},  {5, 2},  {6, 3},  {7, 5}, {9, 4},
                                         {10, 5}, {11, 3}, {12, 4}, {13, 5}, {14, 1}, {16, 4}, {17, 6}};
    for (const auto& [screen, picture] : table) EXPECT_EQ(TMainMenu::BackgroundOf(screen), picture) << screen;
}

TEST(TMainMenu, LoadGuiBuildsEveryScreenHiddenWithTheVersion)
{
    TMenuRig rig;
    for (int id = 0; id < ScreenCount; ++id) {
        const bool used = id != 0 && id != 8 && id != 15;
        ASSERT_EQ(MainMenu->GetScreen(id) != nullptr, used) << id;
        if (used) EXPECT_EQ(MainMenu->GetScreen(id)->GetState(), WindowHidden) << id;
    }
    EXPECT_EQ(FrameText("BuildVersion")->GetLines(), std::vector<std::string>{"0.9.31"});
    EXPECT_FALSE(MainMenu->GetBlank()->Visible);
    EXPECT_FLOAT_EQ(SoundManager->GetMasterGain(), 0.4f);
}

TEST(TMainMenu, HintKeysShowIconsOrCaptionsAndAtMostFive)
{
    TMenuRig rig;
    rig.Show(ScreenProfiles);
    struct TCase {
        int Key, Icon;
        const char* Caption;
    };
    const TCase cases[] = {{0, 0, ""}, {3, 3, ""}, {9, 9, ""}, {11, 10, "Esc"}, {12, 10, "Del"}};
    MainMenu->HideHints();
    for (const TCase& c : cases) MainMenu->AddHint(359, c.Key);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(cases[i].Key);
        const TMenuHint& hint = MainMenu->GetHint(i);
        EXPECT_TRUE(hint.Key->Visible && hint.Caption->Visible);
        EXPECT_EQ(hint.Key->GetIconIndex(), cases[i].Icon);
        const std::vector<std::string>& caption = hint.Key->GetCaptionSprite()->GetLines();
        EXPECT_EQ(caption.empty() ? std::string() : caption[0], cases[i].Caption);
        EXPECT_EQ(hint.Caption->GetLines(), std::vector<std::string>{"Select"});
    }
    EXPECT_NE(ErrorOf([] { MainMenu->AddHint(359, 1); }).find("More hints than sprites"), std::string::npos);
    MainMenu->HideHints();
    EXPECT_FALSE(MainMenu->GetHint(0).Key->Visible);
    for (const int key : {10, 13, -1})
        EXPECT_NE(ErrorOf([key] { MainMenu->AddHint(359, key); }).find("No caption for hint"), std::string::npos)
            << key;
}

TEST(TMainMenu, TheFirstPictureShowsAtOnceLaterOnesCrossFadeEvenToTheSamePicture)
{
    TMenuRig rig;
    GameManager->ReturnToMenu();
    ASSERT_EQ(MainMenu->GetCurrentScreenId(), ScreenProfiles);
    EXPECT_EQ(MainMenu->GetCurrentBackground()->GetFilename(), "menu_background0.jpg");
    EXPECT_FALSE(MainMenu->GetNextBackground()->Visible);
    EXPECT_FALSE(MainMenu->IsCrossFading());
    // Shown, the menu fades in from Blank.
    EXPECT_TRUE(MainMenu->GetBlank()->Visible);
    EXPECT_FLOAT_EQ(MainMenu->GetBlank()->GetAlpha(), 1.0f);

    // 3 -> 3 keeps picture 1: it fades all the same. (The room, 14, shares
    // it too, but without a session it leaves for screen 10 at once.)
    MainMenu->SwitchScreen(ScreenCenter);
    MainMenu->SwitchScreen(ScreenCenter);
    ASSERT_TRUE(MainMenu->IsCrossFading());
    EXPECT_EQ(MainMenu->GetNextBackground()->GetFilename(), "menu_background1.jpg");
    TMenuRig::Step(0.5f);
    EXPECT_FLOAT_EQ(MainMenu->GetFadeAmount(), 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(MainMenu->GetNextBackground()->GetAlpha(), 0.375f);
    TMenuRig::Step(0.9f);
    EXPECT_FALSE(MainMenu->IsCrossFading());
    EXPECT_FALSE(MainMenu->GetNextBackground()->Visible);
    EXPECT_EQ(MainMenu->GetCurrentBackground()->GetFilename(), "menu_background1.jpg");
    // Blank faded below 0.01 by now and hid.
    EXPECT_FALSE(MainMenu->GetBlank()->Visible);
    // Pictures 0 and 1, each held once.
    EXPECT_EQ(MainMenu->GetHeldTextureCount(), 2);
}

TEST(TMainMenu, ShowZeroKeepsTheScreenAndHideGivesTheEngineBack)
{
    TMenuRig rig;
    rig.Show(ScreenOptions);
    ASSERT_EQ(Engine->GuiFramework, MainMenu->GetGuiFramework());
    MainMenu->Hide();
    EXPECT_NE(Engine->GuiFramework, MainMenu->GetGuiFramework());
    MainMenu->Show(0);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenOptions);
    EXPECT_EQ(Engine->GuiFramework, MainMenu->GetGuiFramework());
    EXPECT_TRUE(Engine->GuiOnly);
}

TEST(TMainMenu, BackWhileTheDialogIsOpenAnswersTheDialog)
{
    TMenuRig rig;
    rig.Show(ScreenProfiles);
    TMenuRig::Press(CodeBack);  // no profile: the exit question
    ASSERT_TRUE(MainMenu->GetDialog()->IsOpen());
    EXPECT_TRUE(Screen<TProfilesScreen>(ScreenProfiles)->IsAskingToExit());
    TMenuRig::Press(CodeBack);  // answers No
    EXPECT_FALSE(MainMenu->GetDialog()->IsOpen());
    EXPECT_FALSE(MainMenu->GetDialog()->Answer());
    EXPECT_FALSE(Screen<TProfilesScreen>(ScreenProfiles)->IsAskingToExit());
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenProfiles);
}

TEST(TMainMenu, ProfileCaptionsFollowTheSelectedProfile)
{
    TMenuRig rig;
    TMenuRig::MakeProfiles(1);
    rig.Show(ScreenProfiles);
    EXPECT_EQ(FrameText("ActiveProfileCapt")->GetLines(), std::vector<std::string>{"Profile: none selected"});
    EXPECT_TRUE(FrameText("ActiveProfileMoney")->GetLines().empty());
    TMenuRig::Press(CodeSelect);
    ASSERT_EQ(MainMenu->GetCurrentScreenId(), ScreenCenter);
    EXPECT_EQ(FrameText("ActiveProfileCapt")->GetLines(), std::vector<std::string>{"Profile: Skipper 1"});
    EXPECT_EQ(FrameText("ActiveProfileMoney")->GetLines(), std::vector<std::string>{"$ 5 000"});
    EXPECT_EQ(FrameText("ActiveProfilePop")->GetLines(), std::vector<std::string>{"0 (0.00%)"});
}

// The screens -------------------------------------------------------------------------

TEST(TMenuScreens, WithSixProfilesNoSlotOpensTheNewProfile)
{
    TMenuRig rig;
    TMenuRig::MakeProfiles(6);
    for (int slot = 0; slot < 6; ++slot) {
        SCOPED_TRACE(slot);
        GameManager->SelectProfile(-1);
        rig.Show(ScreenProfiles);
        for (int i = 0; i < slot; ++i) TMenuRig::Press(CodeNext);
        EXPECT_EQ(Screen<TProfilesScreen>(ScreenProfiles)->GetSelected(), slot);
        TMenuRig::Press(CodeSelect);
        EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenCenter);
        EXPECT_EQ(GameManager->SelectedProfile, slot);
    }
}

TEST(TMenuScreens, EmptySlotOpensTheNewProfileAndDeletingTheSelectedOneAsksToExitOnBack)
{
    TMenuRig rig;
    TMenuRig::MakeProfiles(1);
    rig.Show(ScreenProfiles);
    TMenuRig::Press(CodeNext);
    TMenuRig::Press(CodeSelect);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenNewProfile);
    TMenuRig::Press(CodeBack);  // a profile exists: back to the list
    ASSERT_EQ(MainMenu->GetCurrentScreenId(), ScreenProfiles);

    GameManager->SelectProfile(0);
    TMenuRig::Press(CodeDelete);
    ASSERT_TRUE(MainMenu->GetDialog()->IsOpen());
    TMenuRig::Press(CodeSelect);  // Yes
    EXPECT_EQ(GameManager->ProfileCount(), 0);
    EXPECT_FALSE(GameManager->ProfileSelected());
    // Saved in full: the next start finds no profile either.
    GameManager->LoadProfiles();
    EXPECT_EQ(GameManager->ProfileCount(), 0);
    TMenuRig::Press(CodeBack);
    EXPECT_TRUE(MainMenu->GetDialog()->IsOpen());
    EXPECT_TRUE(Screen<TProfilesScreen>(ScreenProfiles)->IsAskingToExit());
}

TEST(TMenuScreens, TheDefaultNameFollowsTheCharacterUntilTypedOver)
{
    TMenuRig rig;
    rig.Show(ScreenProfiles);
    TMenuRig::Press(CodeSelect);
    auto* screen = Screen<TNewProfileScreen>(ScreenNewProfile);
    ASSERT_EQ(MainMenu->GetCurrentScreen(), screen);
    TGuiEdit* name = screen->GetNameEdit();
    EXPECT_EQ(name->GetText(), "Ana");
    EXPECT_EQ(TMenuRig::Focused(), "CharacterList");
    TMenuRig::Press(CodeRight);
    EXPECT_EQ(screen->GetCharacter(), 2);
    EXPECT_EQ(name->GetText(), "Tomas");
    TMenuRig::Press(CodeLeft);
    TMenuRig::Press(CodeLeft);  // holds at the first entry
    EXPECT_EQ(screen->GetCharacter(), 1);
    EXPECT_EQ(name->GetText(), "Ana");

    // The edit takes the keyboard exactly while "Name" is focused.
    EXPECT_FALSE(MainWindow->FocusedControl);
    TMenuRig::Press(CodeNext);
    EXPECT_EQ(TMenuRig::Focused(), "Name");
    EXPECT_EQ(MainMenu->GetGuiFramework()->GetFocusedControl(), name);
    EXPECT_TRUE(MainWindow->FocusedControl);
    name->SetText("Marina");
    TMenuRig::Press(CodePrevious);
    EXPECT_EQ(MainMenu->GetGuiFramework()->GetFocusedControl(), nullptr);
    EXPECT_TRUE(screen->IsEdited());
    TMenuRig::Press(CodeRight);
    EXPECT_EQ(name->GetText(), "Marina");

    TMenuRig::Press(CodeNext);
    TMenuRig::Press(CodeNext);
    ASSERT_EQ(TMenuRig::Focused(), "Create");
    TMenuRig::Press(CodeSelect);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenCenter);
    ASSERT_NE(GameState, nullptr);
    EXPECT_EQ(GameState->PlayerName(), "Marina");
    EXPECT_EQ(GameState->Character(), 2);
    GameManager->LoadProfiles();
    ASSERT_EQ(GameManager->ProfileCount(), 1);
    EXPECT_EQ(GameManager->Profiles()->Root().Profiles().Item(0).PlayerName(), "Marina");
}

TEST(TMenuScreens, TypedKeysReachTheNameBoxThroughTheMainWindow)
{
    TMenuRig rig;
    rig.Show(ScreenNewProfile);
    TMenuRig::Press(CodeNext);
    TGuiEdit* name = Screen<TNewProfileScreen>(ScreenNewProfile)->GetNameEdit();
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (int i = 0; i < 3; ++i) PushKeyDown(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
    PushKeyDown(SDL_SCANCODE_B, SDLK_b);
    PushTextInput("B");
    PushKeyDown(SDL_SCANCODE_O, SDLK_o);
    PushTextInput("o");
    Application->ProcessMessages();
    EXPECT_EQ(name->GetText(), "Bo");
}

TEST(TMenuScreens, MapSelectionSkipsLockedDestinationsAndHoldsAtTheEnds)
{
    TMenuRig rig;
    TMenuRig::MakeProfiles(1);
    // Island (unlocked, current) and the template's russia_map3 (locked), then
    // Reef (locked), Cove (unlocked), Atoll (locked).
    const TXMLDestinations destinations = GameManager->Profiles()->Root().Profiles().Item(0).Destinations();
    for (const auto& [scene, unlocked] : {std::pair{"Reef", false}, {"Cove", true}, {"Atoll", false}}) {
        const TXMLDestination destination = destinations.Destinations().Add();
        destination.SetScene(scene);
        destination.SetOwnsResidence(false);
        destination.SetUnlocked(unlocked);
        destination.SetVisited(false);
    }
    GameManager->SelectProfile(0);
    rig.Show(ScreenSingle);
    TMenuRig::Press(CodeSelect);  // "Continue": two unlocked, the map choice
    auto* maps = Screen<TMapSelectionScreen>(ScreenMapSelection);
    ASSERT_EQ(MainMenu->GetCurrentScreen(), maps);
    EXPECT_EQ(maps->GetSelected(), 0);
    TMenuRig::Press(CodeLeft);
    EXPECT_EQ(maps->GetSelected(), 0);
    TMenuRig::Press(CodeRight);
    EXPECT_EQ(maps->GetSelected(), 3);
    TMenuRig::Press(CodeRight);
    EXPECT_EQ(maps->GetSelected(), 3);
    TMenuRig::Press(CodeLeft);
    EXPECT_EQ(maps->GetSelected(), 0);
    TMenuRig::Press(CodeBack);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenSingle);
}

TEST(TMenuScreens, MapNamesGiveRegionAndNumber)
{
    const struct {
        const char* Scene;
        const char* Region;
        int Number;
    } cases[] = {{"russia_map3", "russia", 3},
                 {"Island", "unknown", 0},
                 {"greece_map12", "greece", 0},
                 {"caribbean_map1", "caribbean", 1},
                 {"", "unknown", 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(TMapSelectionScreen::RegionOf(c.Scene), c.Region) << c.Scene;
        EXPECT_EQ(TMapSelectionScreen::MapNumberOf(c.Scene), c.Number) << c.Scene;
    }
}

TEST(TMenuScreens, SlidersChangeTheMusicAtOnceAndLeavingWritesTheSettings)
{
    TMenuRig rig;
    TMenuRig::MakeProfiles(1);
    GameManager->SelectProfile(0);
    rig.Show(ScreenOptions);
    auto* options = Screen<TOptionsScreen>(ScreenOptions);
    EXPECT_EQ(TMenuRig::Focused(), "SfxVol");
    TMenuRig::Press(CodeNext);
    ASSERT_EQ(TMenuRig::Focused(), "MusVol");
    TVolumeControl* music = options->GetMusicVolume();
    music->SetValue(30);
    music->OnChange(music);
    EXPECT_FLOAT_EQ(GameState->Settings().MusicVolume(), 0.3f);
    {
        auto lock = SoundManager->LockMusic();
        EXPECT_FLOAT_EQ(SoundManager->GetMusicSource()->GetGain(), 0.3f);
    }
    // The bar spans 3 to 168 units.
    EXPECT_FLOAT_EQ(music->Bar->GetSize().x, 3.0f + 165.0f * 0.3f);
    // Units, visibility and minimap through the settings.
    TMenuRig::Press(CodeNext);
    const bool metric = GameState->Settings().MetricUnits();
    TMenuRig::Press(CodeRight);
    EXPECT_NE(GameState->Settings().MetricUnits(), metric);
    TMenuRig::Press(CodeNext);
    GameState->Settings().SetVisibility(3);
    TMenuRig::Press(CodeRight);
    EXPECT_EQ(GameState->Settings().Visibility(), 3);
    TMenuRig::Press(CodeLeft);
    EXPECT_EQ(GameState->Settings().Visibility(), 2);

    TMenuRig::Press(CodeBack);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenCenter);
    EXPECT_FALSE(music->IsEnabled());
    GameManager->LoadProfiles();
    const TXMLSettings saved = GameManager->Profiles()->Root().Profiles().Item(0).Settings();
    EXPECT_NEAR(ReadSettingsRecord(saved).MusicVolume, 0.3f, 1e-4);
    EXPECT_EQ(ReadSettingsRecord(saved).Visibility, 2);
}

TEST(TMenuScreens, CreditLinesTakeTheirStyleAndTheCentreScreenFollowsTheLast)
{
    const struct {
        const char* Line;
        const char* Style;
        const char* Text;
        const char* Font;
    } cases[] = {{"1;Title", "1", "Title", "sans_15"},
                 {"1r;Sub", "1r", "Sub", "sans_12_regular"},
                 {"2;Head;er", "2", "Head;er", "sans_12_regular"},
                 {"x;Small", "x", "Small", "sans_7_regular"},
                 {"no split", "", "no split", "sans_7_regular"},
                 {";", "", "", "sans_7_regular"}};
    for (const auto& c : cases) {
        const auto line = TCreditsLine::Parse(c.Line);
        EXPECT_EQ(line->Style, c.Style) << c.Line;
        EXPECT_EQ(line->Text, c.Text) << c.Line;
        EXPECT_EQ(TCreditsLine::FontOf(line->Style), c.Font) << c.Line;
    }

    TMenuRig rig;
    TMenuRig::MakeProfiles(1);
    GameManager->SelectProfile(0);
    rig.Show(ScreenBonus);
    auto* bonus = Screen<TBonusScreen>(ScreenBonus);
    const auto& lines = bonus->GetLines();
    ASSERT_GT(lines.size(), 3u);
    // Stacked from the top point; only lines strictly inside are shown.
    EXPECT_FLOAT_EQ(lines[0]->Y, 80.0f);
    TMenuRig::Step(1.0f);
    EXPECT_FLOAT_EQ(lines[0]->Y, 70.0f);
    EXPECT_FALSE(lines[0]->Sprite->Visible);
    EXPECT_TRUE(lines[1]->Sprite->Visible);
    for (const auto& line : lines)
        if (line->Y > 80 && line->Y < 355) {
            const float edge = std::min(line->Y - 80, 355 - line->Y);
            EXPECT_NEAR(line->Sprite->GetAlpha(), std::min(edge / 45, 1.0f), 1e-5) << line->Text;
        }
    const float last = lines.back()->Y;
    TMenuRig::Step((last - 80) / 10 - 0.5f);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenBonus);
    TMenuRig::Step(1.0f);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenCenter);
    EXPECT_EQ(lines.front()->Sprite, nullptr);  // freed with the screen
}

TEST(TMenuScreens, MultiLeadsToHostOrJoinAndBackToTheCentre)
{
    TMenuRig rig;
    TMenuRig::MakeProfiles(1);
    GameManager->SelectProfile(0);
    rig.Show(ScreenCenter);
    TMenuRig::Press(CodeNext);
    ASSERT_EQ(TMenuRig::Focused(), "Multi");
    TMenuRig::Press(CodeSelect);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenMultiMode);
    TMenuRig::Press(CodeBack);
    EXPECT_EQ(MainMenu->GetCurrentScreenId(), ScreenCenter);
}

TEST(TMenuScreens, QuickRaceAndCareerStartFromTheSinglePlayerScreen)
{
    for (const bool quick : {true, false}) {
        SCOPED_TRACE(quick ? "quick race" : "career");
        TMenuRig rig;
        TMenuRig::MakeProfiles(1);
        rig.Show(ScreenProfiles);
        TMenuRig::Press(CodeSelect);  // the profile in slot 1
        ASSERT_EQ(TMenuRig::Focused(), "Single");
        TMenuRig::Press(CodeSelect);
        ASSERT_EQ(MainMenu->GetCurrentScreenId(), ScreenSingle);
        if (quick) {
            TMenuRig::Press(CodeNext);
            ASSERT_EQ(TMenuRig::Focused(), "QuickRace");
            TMenuRig::Press(CodeSelect);
            ASSERT_NE(GameManager->NextFeatures(), nullptr);
            EXPECT_TRUE(GameManager->NextFeatures()->BackToMenu);
        } else {
            TMenuRig::Press(CodeSelect);  // "Continue": one destination, the career's start
            ASSERT_EQ(MainMenu->GetCurrentScreenId(), ScreenStartCareer);
            TMenuRig::Press(CodeSelect);
            ASSERT_NE(dynamic_cast<TSingleFreeRideFeatures*>(GameManager->NextFeatures()), nullptr);
            EXPECT_EQ(GameManager->NextFeatures()->MapName, "Island");
        }
        EXPECT_TRUE(Engine->OnLoadEvent);
    }
}

TEST(TMenuScreens, TheCreditsFileIsReadLineByLineAndAMissingOneIsNamed)
{
    TTempFolder folder("credits");
    folder.Write("Credits.txt", "1;Seaway\r\n;\r\nplain line\n2;Last");
    const auto lines = TBonusScreen::ReadCreditsFile(folder.Path("Credits.txt"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0]->Text, "Seaway");
    EXPECT_EQ(lines[1]->Text, "");
    EXPECT_EQ(lines[2]->Style, "");
    EXPECT_EQ(lines[2]->Text, "plain line");
    EXPECT_EQ(lines[3]->Style, "2");
    EXPECT_EQ(ErrorOf([&] { TBonusScreen::ReadCreditsFile(folder.Path("None.txt")); }),
              "Can't read " + folder.Path("None.txt"));
}

TEST(TMainMenu, ALayoutWithoutBackgroundFailsTheLoad)
{
    TDemoWorldCopy world("menu-no-background");
    std::string layout = world.Read("Data/Gui/menu.xml");
    const size_t at = layout.find("Name=\"Background\"");
    ASSERT_NE(at, std::string::npos);
    world.Write("Data/Gui/menu.xml", layout.replace(at, 17, "Name=\"Backdrop\""));
    TRoot root(world.RootPath());
    EXPECT_NE(ErrorOf([&] { root.Startup(); }).find("Menu: Background not found"), std::string::npos);
}
