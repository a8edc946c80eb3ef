// The in-game computer over a career free ride through the real root on a
// copy of the demo world: opening on the mail, the keys' way between the
// computer and its applications, the mail's pages, the navigation list and
// target, the jukebox's line of what plays, the statistics and the album's
// delete, publish and purge.
#include "ui/ComputerMenu.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "app/Root.h"
#include "core/Console.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/Album.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/ProfileSettings.h"
#include "flow/SingleFreeRide.h"
#include "gui/FrameSprite.h"
#include "gui/GuiButton.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "sound/SoundManager.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "support/TempFolder.h"
#include "ui/AlbumApp.h"
#include "ui/HUD.h"
#include "ui/JukeboxApp.h"
#include "ui/MailApp.h"
#include "ui/NavigationApp.h"
#include "ui/StatsApp.h"
#include "ui/WindowManager.h"
#include "world/GameScene.h"
#include "world/Location.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int32_t CodeUp = 1, CodeDown = 2, CodeLeft = 3, CodeRight = 4, CodeEnter = 5;
constexpr int32_t ReaderComputerKey = 11;
enum { AppNavigation, AppJukebox, AppMail, AppStats, AppAlbum };

class TComputerScene : public testing::Test {
protected:
    // Changes to the world copy before the root starts.
    virtual void PrepareWorld() {}
    void SetUp() override
    {
        PrepareWorld();
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
        Console->ExecuteLine("arrival");
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(SingleFreeRide, nullptr);
        RideFromHomeMenu();
        ASSERT_NE(SingleFreeRide->HumanBoat(), nullptr);
        Computer = dynamic_cast<TComputerMenu*>(WindowManager->GetComputerMenu());
        ASSERT_NE(Computer, nullptr);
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
    // The computer key as the free ride hears it.
    static void ComputerKey()
    {
        TInputReader key;
        key.Index = ReaderComputerKey;
        SingleFreeRide->OnInputEvent(key, InputEventDown);
    }
    static void ReadAllMail()
    {
        for (int i = 0; i < GameState->MailCount(); ++i) GameState->Mail(i).Unread = false;
        GameState->UpdateUnreadFlag();
    }
    template <class T>
    T* App(int index) const
    {
        return dynamic_cast<T*>(Computer->App(index));
    }
    static std::vector<std::string> Lines(const TGeneralWindow& window, const std::string& name)
    {
        return dynamic_cast<TTextSprite*>(window.FindSprite(name))->GetLines();
    }
    static std::string Line(const TGeneralWindow& window, const std::string& name)
    {
        const std::vector<std::string> lines = Lines(window, name);
        return lines.empty() ? std::string() : lines[0];
    }
    static std::string Text(int position)
    {
        std::vector<std::string> lines;
        Language->GetLinesByIndex(position, lines);
        return lines.empty() ? std::string() : lines[0];
    }
    // The first line of hint slot 2, 3 or 4.
    std::string HintLine(int slot) const
    {
        const std::vector<std::string>& lines = Computer->GetHintText(slot)->GetLines();
        return lines.empty() ? std::string() : lines[0];
    }
    // Opens the computer on the application, the keys on the computer's list.
    void OpenOn(int app)
    {
        ReadAllMail();
        ComputerKey();
        while (Computer->GetSelected() < app) Press(CodeRight);
    }

    TDemoWorldCopy World{"computer-menu"};
    std::unique_ptr<TRoot> RootObject;
    TComputerMenu* Computer = nullptr;
};

TEST_F(TComputerScene, OpensOnTheMailWhileMailIsUnreadAndPausesTheRideUntilItCloses)
{
    struct TCase {
        bool Unread;
        int Selected;
    };
    for (const TCase c : {TCase{false, AppNavigation}, TCase{true, AppMail}}) {
        SCOPED_TRACE(c.Unread);
        ReadAllMail();
        if (c.Unread) GameState->AddMail({"Harbour master", 0, "Welcome", "Moor at the jetty.", true});
        ComputerKey();
        EXPECT_TRUE(Computer->IsOpen());
        EXPECT_EQ(WindowManager->GetTopWindow(), Computer);
        EXPECT_EQ(Computer->GetSelected(), c.Selected);
        EXPECT_EQ(Computer->App(c.Selected)->GetState(), WindowShown);
        for (int app = 0; app < TComputerMenu::AppCount; ++app)
            EXPECT_EQ(Computer->App(app)->GetWindowSprite()->Visible, app == c.Selected) << app;
        EXPECT_EQ(GameSession->HUD->GetHudMode(), HudComputer);
        EXPECT_TRUE(SingleFreeRide->IsPaused());
        EXPECT_EQ(Computer->FocusedControl()->Name, "AppList");
        EXPECT_EQ(HintLine(4), Text(464));
        ComputerKey();
        Step();
        EXPECT_FALSE(Computer->IsOpen());
        EXPECT_FALSE(Computer->GetWindowSprite()->Visible);
        EXPECT_FALSE(Computer->App(c.Selected)->GetWindowSprite()->Visible);
        EXPECT_FALSE(SingleFreeRide->IsPaused());
        EXPECT_EQ(GameSession->HUD->GetHudMode(), HudBoat);
    }
}

TEST_F(TComputerScene, TheKeysGoToTheApplicationAboveTheListAndComeBackBelowItsLastControl)
{
    OpenOn(AppMail);
    // On the list: the list's hint, no key icon for the empty second slot.
    EXPECT_EQ(HintLine(2), "");
    EXPECT_FALSE(Computer->GetHintKey(2)->Visible);
    EXPECT_EQ(HintLine(3), Text(463));
    EXPECT_TRUE(Computer->GetHintKey(3)->Visible);
    Press(CodeUp);  // onto "Window": the mail takes the keys
    auto* mail = App<TMailApp>(AppMail);
    EXPECT_EQ(WindowManager->GetTopWindow(), mail);
    EXPECT_EQ(mail->FocusedControl()->Name, "MailList");
    EXPECT_TRUE(mail->FocusedControl()->IsFocused());
    EXPECT_EQ(HintLine(3), Text(476));
    Press(CodeDown);  // below the last control: back to "AppList"
    EXPECT_EQ(WindowManager->GetTopWindow(), Computer);
    EXPECT_EQ(Computer->FocusedControl()->Name, "AppList");
    EXPECT_FALSE(mail->FocusedControl()->IsFocused());
    EXPECT_TRUE(mail->GetWindowSprite()->Visible);
    EXPECT_TRUE(SingleFreeRide->IsPaused());
    Press(CodeDown);
    EXPECT_EQ(Computer->FocusedControl()->Name, "Exit");
    EXPECT_EQ(HintLine(2), Text(462));
    EXPECT_TRUE(Computer->GetHintKey(2)->Visible);
    EXPECT_FALSE(Computer->GetHintKey(3)->Visible);
    Press(CodeEnter);
    Step();
    EXPECT_FALSE(Computer->IsOpen());
    EXPECT_FALSE(mail->GetWindowSprite()->Visible);
    EXPECT_FALSE(WindowManager->HasOpenWindows());
    EXPECT_FALSE(SingleFreeRide->IsPaused());
}

TEST_F(TComputerScene, TheListStepsThroughTheApplicationsWithoutWrapping)
{
    OpenOn(AppNavigation);
    struct TCase {
        int32_t Code;
        int Selected;
    };
    const TCase cases[] = {{CodeLeft, 0},  {CodeRight, 1}, {CodeRight, 2}, {CodeRight, 3},
                           {CodeRight, 4}, {CodeRight, 4}, {CodeLeft, 3}};
    for (const TCase& c : cases) {
        Press(c.Code);
        ASSERT_EQ(Computer->GetSelected(), c.Selected);
        for (int app = 0; app < TComputerMenu::AppCount; ++app) {
            EXPECT_EQ(Computer->App(app)->GetWindowSprite()->Visible, app == c.Selected) << app;
            const auto* icon =
                dynamic_cast<TButtonControl*>(Computer->FindControl("AppIcon" + std::to_string(app + 1)));
            EXPECT_EQ(icon->IsFocused(), app == c.Selected) << app;
            EXPECT_FLOAT_EQ(icon->Button->GetAlpha(), app == c.Selected ? 1.0f : 0.5f) << app;
        }
    }
}

TEST_F(TComputerScene, TheHintSlotsShowTheirKeyOrCaptionOnlyWithAText)
{
    for (const std::string text : {"", "Enter plays", ""}) {
        Computer->SetHint2(text);
        Computer->SetHint3(text);
        Computer->SetHint4(text);
        EXPECT_EQ(Computer->GetHintKey(2)->Visible, !text.empty()) << text;
        EXPECT_EQ(Computer->GetHintKey(3)->Visible, !text.empty()) << text;
        EXPECT_EQ(Computer->GetHintText(4)->Visible, !text.empty()) << text;
        EXPECT_EQ(HintLine(2), text);
    }
}

TEST_F(TComputerScene, AMailOfThreePagesTurnsPageByPageThenOpensTheNextMail)
{
    EXPECT_EQ(TMailApp::LinesPerPageFor(799), 11);
    EXPECT_EQ(TMailApp::LinesPerPageFor(800), 12);
    ReadAllMail();
    const int first = GameState->MailCount();
    ASSERT_GE(first, 1);
    std::string body = "Line 1";
    for (int line = 2; line <= 30; ++line) body += "|Line " + std::to_string(line);
    GameState->AddMail({"Harbour master", 0, "Rules of the bay", body, true});
    GameState->AddMail({"Boat shop", 0, "New hulls", "Come and see.", true});
    ComputerKey();
    auto* mail = App<TMailApp>(AppMail);
    ASSERT_EQ(Computer->GetSelected(), AppMail);
    Press(CodeUp);
    // The first unread mail, now read, its "Unread" still shown.
    ASSERT_EQ(mail->GetSelected(), first);
    EXPECT_FALSE(GameState->Mail(first).Unread);
    EXPECT_TRUE(mail->FindSprite("Unread")->Visible);
    EXPECT_EQ(Line(*mail, "Subject"), "Rules of the bay");
    EXPECT_EQ(Line(*mail, "Number"), std::to_string(first + 1) + "/" + std::to_string(first + 2));
    // 30 short lines at the test window's 11 lines a page.
    ASSERT_EQ(mail->GetLinesPerPage(), 11);
    EXPECT_EQ(mail->GetPageCount(), 3);
    const std::string of = " " + Text(478) + " ";
    EXPECT_EQ(Line(*mail, "PageOf"), "1" + of + "3");
    auto* bodyText = dynamic_cast<TTextSprite*>(mail->FindSprite("Body"));
    struct TCase {
        int32_t Code;
        int Mail, Page, FirstLine;
        std::string PageOf;
    };
    const TCase cases[] = {
        {CodeRight, first, 2, 11, "2" + of + "3"}, {CodeRight, first, 3, 22, "3" + of + "3"},
        {CodeLeft, first, 2, 11, "2" + of + "3"},  {CodeRight, first, 3, 22, "3" + of + "3"},
        {CodeRight, first + 1, 1, 0, ""},          {CodeLeft, first, 1, 0, "1" + of + "3"},
        {CodeLeft, first - 1, 1, 0, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.PageOf);
        Press(c.Code);
        EXPECT_EQ(mail->GetSelected(), c.Mail);
        EXPECT_EQ(mail->GetPage(), c.Page);
        EXPECT_EQ(bodyText->FirstVisibleLine, c.FirstLine);
        EXPECT_EQ(bodyText->CountVisibleLines, 11);
        EXPECT_EQ(Line(*mail, "PageOf"), c.PageOf);
    }
    // The last mail steps on to the first.
    while (mail->GetSelected() != first + 1) Press(CodeRight);
    Press(CodeRight);
    EXPECT_EQ(mail->GetSelected(), 0);
    // Leaving the computer recomputes the unread flag.
    ComputerKey();
    EXPECT_FALSE(GameState->HasUnreadMail());
}

TEST_F(TComputerScene, TheNavigationListSkipsInactiveLocationsWrapsAndSetsTheTarget)
{
    // The map's list in its order, the race start and the boat shop closed.
    const TDataAttrib& list = GameDataBase->GetEntity("Island").GetAttrib("Locations");
    std::vector<std::string> open;
    for (int i = 0; i < list.GetCount(); ++i) {
        TLocation* location = GameScene->FindLocationByName(list.GetItem(i).Name);
        if (location == nullptr) continue;
        location->Active = location->LocName != "Race Start" && location->LocName != "Boat Shop";
        if (location->Active) open.push_back(location->LocName);
    }
    ASSERT_GE(open.size(), 3u);
    ASSERT_EQ(open.front(), "Bay Harbour");
    const int count = static_cast<int>(open.size());
    const auto number = [count](int rank) { return std::to_string(rank) + "/" + std::to_string(count); };
    OpenOn(AppNavigation);
    auto* navigation = App<TNavigationApp>(AppNavigation);
    Press(CodeUp);
    ASSERT_EQ(WindowManager->GetTopWindow(), navigation);
    EXPECT_EQ(HintLine(2), Text(484));
    EXPECT_EQ(HintLine(3), Text(483));
    // The first open one; Left wraps to the last, Right goes round in order.
    ASSERT_NE(navigation->GetSelected(), nullptr);
    EXPECT_EQ(navigation->GetSelected()->LocName, open.front());
    EXPECT_EQ(Line(*navigation, "LocationNumber"), number(1));
    Press(CodeLeft);
    EXPECT_EQ(navigation->GetSelected()->LocName, open.back());
    EXPECT_EQ(Line(*navigation, "LocationNumber"), number(count));
    for (int step = 0; step <= count; ++step) {
        Press(CodeRight);
        const int rank = step % count + 1;
        ASSERT_NE(navigation->GetSelected(), nullptr);
        EXPECT_EQ(navigation->GetSelected()->LocName, open[static_cast<size_t>(rank - 1)]) << step;
        EXPECT_EQ(Line(*navigation, "LocationNumber"), number(rank)) << step;
        EXPECT_EQ(Line(*navigation, "LocationInfo"), navigation->GetSelected()->GetCaption());
    }
    // Inactive locations have no icon on the map; the selected one lies
    // just below the player's.
    for (int i = 0; i < GameScene->GetLocationCount(); ++i)
        EXPECT_EQ(navigation->GetLocationIcon(i)->Visible, GameScene->GetLocation(i)->Active) << i;
    const TFrameSprite* selected = navigation->GetLocationIcon(navigation->GetSelected()->Index);
    EXPECT_EQ(selected->GetIndex() + 1, navigation->GetPlayerIcon()->GetIndex());
    const TLocation* chosen = navigation->GetSelected();
    Press(CodeEnter);
    EXPECT_EQ(GameSession->HumanPlayer->NavigationTarget, chosen->Index);
    Step();
    EXPECT_FALSE(Computer->IsOpen());
    EXPECT_FALSE(SingleFreeRide->IsPaused());
    // Opened again, the list stands on the target.
    ComputerKey();
    EXPECT_EQ(navigation->GetSelected(), chosen);
}

TEST_F(TComputerScene, TheSelectedLocationPulsesBetweenItsTwoSizes)
{
    OpenOn(AppNavigation);
    auto* navigation = App<TNavigationApp>(AppNavigation);
    ASSERT_NE(navigation->GetSelected(), nullptr);
    const TFrameSprite* icon = navigation->GetLocationIcon(navigation->GetSelected()->Index);
    float smallest = 100, largest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        navigation->Animate(0, 0.05f);
        smallest = std::min(smallest, icon->GetSize().x);
        largest = std::max(largest, icon->GetSize().x);
        EXPECT_FLOAT_EQ(icon->GetPivot().x, icon->GetSize().x / 2);
    }
    EXPECT_NEAR(smallest, 21, 0.3f);
    EXPECT_GE(smallest, 21);
    EXPECT_FLOAT_EQ(largest, 24);
    // The other icons keep the size of the map's icons.
    for (int i = 0; i < GameScene->GetLocationCount(); ++i)
        if (i != navigation->GetSelected()->Index)
            EXPECT_FLOAT_EQ(navigation->GetLocationIcon(i)->GetSize().x, TNavigationApp::IconSize) << i;
}

TEST(TNavigationApp, MapsWorldPointsIntoTheCutoutAndKeepsThePlayerOnTheMap)
{
    struct TPointCase {
        float X, Y;
        std::array<int, 3> Cutout;
        float Px, Py;
    };
    // A 1000 m terrain of a 256-pixel image on a 256 x 256 map.
    const TPointCase points[] = {
        {0, 1000, {0, 0, 256}, 0, 0},
        {500, 500, {0, 0, 256}, 128, 128},
        {1000, 0, {0, 0, 256}, 256, 256},
        // The north-west quarter, twice as large.
        {250, 750, {0, 0, 128}, 128, 128},
        // The middle quarter.
        {500, 500, {64, 64, 128}, 128, 128},
        {250, 750, {64, 64, 128}, 0, 0},
    };
    for (const TPointCase& c : points) {
        const TVec2 at = TNavigationApp::MapPosition(c.X, c.Y, 1000, 256, c.Cutout, {256, 256});
        EXPECT_NEAR(at.x, c.Px, 0.01f) << c.X << " " << c.Y;
        EXPECT_NEAR(at.y, c.Py, 0.01f) << c.X << " " << c.Y;
    }
    struct TClampCase {
        TVec2 In, Out;
        bool Clamped;
    };
    const TClampCase clamps[] = {
        {{100, 100}, {100, 100}, false}, {{249, 249}, {249, 249}, false}, {{250, 10}, {249, 10}, true},
        {{10, 300}, {10, 249}, true},    {{-7, -7}, {-7, -7}, false},     {{-8, 20}, {7, 20}, true},
        {{20, -30}, {20, 7}, true},
    };
    for (const TClampCase& c : clamps) {
        TVec2 at = c.In;
        EXPECT_EQ(TNavigationApp::ClampToMap(at, {256, 256}), c.Clamped) << c.In.x << " " << c.In.y;
        EXPECT_FLOAT_EQ(at.x, c.Out.x);
        EXPECT_FLOAT_EQ(at.y, c.Out.y);
    }
}

TEST(TStatsApp, PlayTimeInWholeHoursAndTheMinutesPastThem)
{
    struct TCase {
        float Seconds;
        const char* Text;
    };
    // 1 h 40 min once read "2 h 0": the hours rounded, the seconds' rest
    // for minutes.
    const TCase cases[] = {{6000, "1 h 40 min"}, {3599, "0 h 59 min"}, {7260.9f, "2 h 1 min"}, {59, "0 h 0 min"}};
    for (const TCase& c : cases) EXPECT_EQ(TStatsApp::PlayTime(c.Seconds, " h", " min"), c.Text) << c.Seconds;
    EXPECT_EQ(TStatsApp::Distance(12345, true, "km"), "12.3 km");
    EXPECT_EQ(TStatsApp::Distance(12345, false, "mil"), "7.7 mil");
}

TEST_F(TComputerScene, TheStatisticsShowTheCareerInThreeSections)
{
    GameState->Stats().AddPlayTime(6000);
    GameState->Stats().AddTravelDist(12345);
    OpenOn(AppStats);
    auto* stats = App<TStatsApp>(AppStats);
    Press(CodeUp);
    EXPECT_EQ(HintLine(3), Text(494));
    struct TCase {
        int32_t Code;
        int Section;
        std::vector<std::string> Attributes;  // the first ones
        std::vector<std::string> Values;
    };
    const std::string playTime = "1" + Text(497) + " 40" + Text(500);
    const std::string travel = TStatsApp::Distance(12345 + GameSession->HumanPlayer->DistanceTravelled, true, "km");
    const TCase cases[] = {
        {CodeRight, 1, {Text(493), Text(507), Text(514)}, {}},
        {CodeRight, 2, {Text(502), "", Text(492), Text(491)}, {playTime, "", travel, "0.0 km"}},
        {CodeRight, 0, {Text(487), Text(501), Text(503), Text(504), Text(513)}, {}},
        {CodeLeft, 2, {Text(502)}, {playTime}},
    };
    for (const TCase& c : cases) {
        Press(c.Code);
        SCOPED_TRACE(c.Section);
        EXPECT_EQ(stats->GetSection(), c.Section);
        EXPECT_EQ(Line(*stats, "SectionNumber"), std::to_string(c.Section + 1) + "/3");
        EXPECT_EQ(Line(*stats, "Section"), Language->Translate("pda_stats_section" + std::to_string(c.Section + 1)));
        const std::vector<std::string> attributes = Lines(*stats, "Attributes");
        const std::vector<std::string> values = Lines(*stats, "Values");
        ASSERT_EQ(attributes.size(), values.size());
        ASSERT_GE(attributes.size(), c.Attributes.size());
        for (size_t i = 0; i < c.Attributes.size(); ++i) EXPECT_EQ(attributes[i], c.Attributes[i]) << i;
        for (size_t i = 0; i < c.Values.size(); ++i) EXPECT_EQ(values[i], c.Values[i]) << i;
    }
    // The first section: no sponsor named for none or for sponsor 10, the
    // garage's boats last.
    for (const int sponsor : {0, 10}) {
        GameState->SetSponsor(sponsor);
        stats->SetSection(0);
        stats->Fill();
        const std::vector<std::string> values = Lines(*stats, "Values");
        EXPECT_EQ(values.at(4), "-") << sponsor;
        ASSERT_GE(GameState->GarageCount(), 1);
        EXPECT_EQ(values.back(), GameState->Garage().back().Name);
    }
}

TEST_F(TComputerScene, TheJukeboxSaysWhatPlaysOrThatSoundOrMusicIsOff)
{
    ASSERT_GE(TJukeboxApp::TrackCount(), 2);
    // The computer opens on the track that plays.
    GameSession->PlayTrack(0);
    OpenOn(AppJukebox);
    auto* jukebox = App<TJukeboxApp>(AppJukebox);
    EXPECT_EQ(jukebox->GetSelected(), 0);
    struct TCase {
        bool Disabled;
        float Volume;
        std::string Playing;
    };
    const TCase cases[] = {
        {true, 1.0f, Text(467)},
        {false, 0.0f, Text(471)},
        {false, 0.01f, Text(471)},
        {false, 1.0f, "Seaway - Harbour Lights"},
    };
    const bool disabled = SoundManager->Disabled;
    for (const TCase& c : cases) {
        SoundManager->Disabled = c.Disabled;
        GameState->Settings().SetMusicVolume(c.Volume);
        jukebox->Show();
        EXPECT_EQ(Line(*jukebox, "PlayingTrack"), c.Playing) << c.Disabled << " " << c.Volume;
    }
    SoundManager->Disabled = disabled;
    Press(CodeUp);
    EXPECT_EQ(HintLine(2), Text(470));
    EXPECT_EQ(Line(*jukebox, "TrackNumber"), "1/2");
    Press(CodeRight);
    EXPECT_EQ(Line(*jukebox, "Title"), "Open Sea");
    EXPECT_NE(dynamic_cast<TSprite*>(jukebox->FindSprite("Cover"))->GetFilename().find("cover_OpenSea.jpg"),
              std::string::npos);
    Press(CodeEnter);
    EXPECT_EQ(CurrentMusicTrack, 1);
    EXPECT_EQ(Line(*jukebox, "PlayingTrack"), "Seaway - Open Sea");
    Press(CodeRight);
    EXPECT_EQ(Line(*jukebox, "TrackNumber"), "1/2");
}

// The album of a profile with an album user name, so that photos can be
// published.
class TAlbumScene : public TComputerScene {
protected:
    void PrepareWorld() override
    {
        std::ifstream in(World.RootPath() + "Data/NewProfile.xml", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::string content = text.str();
        const size_t at = content.find("<Username/>");
        ASSERT_NE(at, std::string::npos);
        content.replace(at, 11, "<Username>skipper</Username>");
        World.Write("Data/NewProfile.xml", content);
    }
    static TImageFileData Picture()
    {
        TImageFileData image;
        image.Format = ImageFormatBGR;
        image.Width = 64;
        image.Height = 48;
        image.Pixels.assign(size_t(64) * 48 * 3, 120);
        return image;
    }
    static std::string AlbumFile(const TPhoto& photo, bool thumbnail)
    {
        return ResolvePath(CurrentAlbum->AlbumFolder() + photo.FileName(thumbnail));
    }
};

TEST_F(TAlbumScene, DeletingTheOnlyPhotoShowsTheEmptyAlbumAndLeavingPurgesItsFiles)
{
    ASSERT_NE(CurrentAlbum, nullptr);
    const TPhoto& photo = CurrentAlbum->AddPhoto(Picture(), 640, 480);
    const std::string shot = AlbumFile(photo, false);
    const std::string thumbnail = AlbumFile(photo, true);
    const std::string thumbnailName = photo.FileName(true);
    ASSERT_TRUE(std::filesystem::exists(shot)) << shot;
    ASSERT_TRUE(std::filesystem::exists(thumbnail)) << thumbnail;
    OpenOn(AppAlbum);
    auto* album = App<TAlbumApp>(AppAlbum);
    const auto picture = [&] { return dynamic_cast<TSprite*>(album->FindSprite("Picture"))->GetFilename(); };
    EXPECT_EQ(Line(*album, "PictureNumber"), "1/1");
    EXPECT_FALSE(album->FindSprite("Empty")->Visible);
    EXPECT_NE(picture().find(thumbnailName), std::string::npos) << picture();
    Press(CodeUp);
    EXPECT_EQ(HintLine(3), Text(455));
    Press(CodeUp);  // "Delete"
    ASSERT_EQ(album->FocusedControl()->Name, "Delete");
    EXPECT_EQ(HintLine(2), Text(454));
    Press(CodeEnter);
    EXPECT_EQ(Line(*album, "PictureNumber"), "0/0");
    EXPECT_TRUE(album->FindSprite("Empty")->Visible);
    EXPECT_NE(picture().find(TAlbumApp::EmptyPicture), std::string::npos);
    EXPECT_TRUE(album->IsChanged());
    // Only leaving the album removes the files and saves the profile.
    EXPECT_TRUE(std::filesystem::exists(shot));
    ComputerKey();
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_FALSE(std::filesystem::exists(thumbnail));
    EXPECT_EQ(CurrentAlbum->PhotoCount(), 0);
    EXPECT_EQ(World.UserRead("Game/Profiles.xml").find("<Photo"), std::string::npos);
}

TEST_F(TAlbumScene, PublishingIsRefusedWhileTenPhotosArePublished)
{
    ASSERT_TRUE(CurrentAlbum->HasUserName());
    for (int i = 0; i < 11; ++i) CurrentAlbum->AddPhoto(Picture(), 640, 480);
    for (int i = 0; i < 10; ++i) CurrentAlbum->Photo(i).SetPublish(true);
    OpenOn(AppAlbum);
    auto* album = App<TAlbumApp>(AppAlbum);
    Press(CodeUp);
    while (album->GetSelected() < 10) Press(CodeRight);
    EXPECT_EQ(Line(*album, "PictureNumber"), "11/11");
    Press(CodeUp);
    Press(CodeUp);
    ASSERT_EQ(album->FocusedControl()->Name, "Publish");
    EXPECT_EQ(HintLine(2), "");
    Press(CodeEnter);
    EXPECT_FALSE(CurrentAlbum->Photo(10).Publish);
    EXPECT_FALSE(album->IsChanged());
}

}  // namespace

namespace {

struct TRgb {
    int R, G, B;
};

// The frame's pixel under a point of the HUD's framework (y down).
TRgb PixelUnder(const TImageFileData& frame, const TGuiFramework& framework, const TVec2& at)
{
    const int x = static_cast<int>(at.x / framework.Width * static_cast<float>(frame.Width));
    const int y = frame.Height - 1 - static_cast<int>(at.y / framework.Height * static_cast<float>(frame.Height));
    const uint8_t* p = &frame.Pixels[(static_cast<size_t>(y) * frame.Width + x) * 3];
    return {p[2], p[1], p[0]};
}

float Apart(const TVec2& a, const TVec2& b) { return Vec2Length(a.x - b.x, a.y - b.y); }

int Distance(const TRgb& a, const TRgb& b) { return std::abs(a.R - b.R) + std::abs(a.G - b.G) + std::abs(a.B - b.B); }

TRgb Rgb(const TVec4& colour)
{
    return {static_cast<int>(colour.x * 255), static_cast<int>(colour.y * 255), static_cast<int>(colour.z * 255)};
}

}  // namespace

// The computer drawn over the ride: the navigation map with the location
// icons in their minimap colours, none for a closed location, and the
// player's yellow arrow at the boat. With SEAWAY_SAVE_IMAGES set the frames
// are kept there as "ComputerNavigation.tga" and "ComputerNavigationClosed.tga".
TEST_F(TComputerScene, TheNavigationMapShowsTheLocationsAndThePlayerAtTheirPixels)
{
    OpenOn(AppNavigation);
    auto* navigation = App<TNavigationApp>(AppNavigation);
    const TGuiFramework& framework = *GameSession->HUD->GetGuiFramework();
    ASSERT_NE(navigation->GetMap()->GetFilename().find("dc_nav_Island.jpg"), std::string::npos);
    Engine->FrameTime = 0.02;
    const std::unique_ptr<TImageFileData> open = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("ComputerNavigation.tga"); !picture.empty()) open->SaveTGA(picture);

    const TVec2 player = navigation->GetPlayerIcon()->GetAbsolutePosition();
    const TRgb arrow = PixelUnder(*open, framework, player);
    EXPECT_TRUE(arrow.R > 200 && arrow.G > 150 && arrow.B < 110) << arrow.R << " " << arrow.G << " " << arrow.B;
    // The map's north-west corner is open sea.
    TVec2 corner = navigation->GetMap()->GetAbsolutePosition();
    corner.x += 6;
    corner.y += 6;
    const TRgb sea = PixelUnder(*open, framework, corner);
    EXPECT_GT(sea.B, sea.R + 40) << sea.R << " " << sea.G << " " << sea.B;

    // Each location clear of the player's arrow and of the others, in its
    // colour; closed, the map shows through.
    int checked = 0;
    for (int i = 0; i < GameScene->GetLocationCount(); ++i) {
        TLocation* location = GameScene->GetLocation(i);
        const TVec2 at = navigation->GetLocationIcon(i)->GetAbsolutePosition();
        bool clear = Apart(at, player) > 16;
        for (int j = 0; j < GameScene->GetLocationCount(); ++j)
            if (j != i && Apart(navigation->GetLocationIcon(j)->GetAbsolutePosition(), at) < 16) clear = false;
        if (!clear || !location->Active || location == navigation->GetSelected()) continue;
        SCOPED_TRACE(location->LocName);
        const TRgb shown = PixelUnder(*open, framework, at);
        EXPECT_LT(Distance(shown, Rgb(location->GetMinimapColor())), 60) << shown.R << " " << shown.G << " " << shown.B;
        location->Active = false;
        navigation->Refresh();
        const std::unique_ptr<TImageFileData> closed = Engine->GrabFrame();
        if (const std::string picture = PictureFileName("ComputerNavigationClosed.tga"); !picture.empty())
            closed->SaveTGA(picture);
        EXPECT_GT(Distance(PixelUnder(*closed, framework, at), shown), 60);
        location->Active = true;
        navigation->Refresh();
        ++checked;
    }
    EXPECT_GE(checked, 1);
}

namespace {

// A world whose map has no cut-out picture for the computer.
class TNoMapPictureScene : public TComputerScene {
protected:
    void PrepareWorld() override { World.Remove("Island/Textures/dc_nav_Island.jpg"); }
};

}  // namespace

TEST_F(TNoMapPictureScene, TheComputerStillOpensAndTheMissingPictureIsLogged)
{
    OpenOn(AppNavigation);
    EXPECT_TRUE(Computer->IsOpen());
    auto* navigation = App<TNavigationApp>(AppNavigation);
    EXPECT_EQ(navigation->GetMap()->GetFilename(), "");
    EXPECT_NE(navigation->GetSelected(), nullptr);
    EXPECT_NE(World.Log().find("dc_nav_Island.jpg"), std::string::npos);
}
