// The quick menu of the demo HUD inside a session: its entries by session
// kind, the focus within them, the actions and whether the session hears
// 801, and the window manager's and the session's keys reaching it.
#include "ui/QuickMenu.h"

#include "flow/GameSession.h"
#include "flow/SessionFeatures.h"
#include "gui/GuiButton.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "platform/KeyCodes.h"
#include "ui/HUD.h"
#include "ui/WindowManager.h"
#include "ui/WindowTestRig.h"
#include "world/HumanPlayer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace WindowTest;

namespace {

// Counts what the quick menu asks of it.
class TCountingSession final : public TGameSession {
public:
    TCountingSession() = default;
    explicit TCountingSession(const TSessionFeatures& features) : TGameSession(features) {}
    void ShowHint() override { ++Hints; }
    void Finish() override
    {
        ++Finishes;
        TGameSession::Finish();
    }
    int Hints = 0, Finishes = 0;
};

class TQuickMenuRig : public TWindowRig {
public:
    // kind: 0 free ride, 1 race.
    explicit TQuickMenuRig(int kind)
    {
        TSingleRaceFeatures race;
        Session = kind == 1 ? std::make_unique<TCountingSession>(race) : std::make_unique<TCountingSession>();
        Player = static_cast<THumanPlayer*>(Session->AddPlayer(std::make_unique<THumanPlayer>(0)));
        Hud = dynamic_cast<THUD*>(Session->HUD.get());
        Menu = &Hud->GetQuickMenu();
        Menu->Hooks.ChallengeRunning = [this] { return Challenge; };
        Menu->Hooks.OpenHomeMenu = [this] { ++HomeMenus; };
        Menu->Hooks.EndChallenge = [this] { ++EndedChallenges; };
        Hud->SetHudMode(HudRace);
    }
    ~TQuickMenuRig() { Session.reset(); }

    std::vector<int> Kinds() const
    {
        std::vector<int> kinds;
        for (int i = 0; i < Menu->GetEntryCount(); ++i) kinds.push_back(Menu->Item(i).Kind);
        return kinds;
    }
    // A key of the window group as the window manager hands it on.
    void Press(int32_t reader) const { WindowManager->OnInputEvent(Key(reader), InputEventDown); }

    std::unique_ptr<TCountingSession> Session;
    THumanPlayer* Player = nullptr;
    THUD* Hud = nullptr;
    TQuickMenu* Menu = nullptr;
    bool Challenge = false;
    int HomeMenus = 0, EndedChallenges = 0;
};

}  // namespace

TEST(TQuickMenu, EntriesFollowTheSessionKindAndTheChallenge)
{
    {
        TQuickMenuRig race(1);
        race.Menu->Open();
        EXPECT_EQ(race.Kinds(), (std::vector<int>{6, 4, 3}));
        const TQuickMenuItem& resume = race.Menu->Item(0);
        EXPECT_EQ(resume.Key->GetCaption(), "Q\r\n");
        EXPECT_EQ(resume.Caption->GetLines(), std::vector<std::string>{"Resume"});
        EXPECT_EQ(race.Menu->Item(1).Caption->GetLines(), std::vector<std::string>{"Retire"});
        EXPECT_EQ(race.Menu->Item(2).Caption->GetLines(), std::vector<std::string>{"Hint"});
        for (int i = 0; i < 6; ++i) EXPECT_EQ(race.Menu->Item(i).Key->Visible, i < 3) << i;
    }
    TQuickMenuRig freeRide(0);
    freeRide.Menu->Open();
    EXPECT_EQ(freeRide.Kinds(), (std::vector<int>{6, 0, 3}));
    EXPECT_EQ(freeRide.Menu->Item(1).Caption->GetLines(), std::vector<std::string>{"Go home"});
    freeRide.Menu->Close(false);
    freeRide.Challenge = true;
    freeRide.Menu->Open();
    EXPECT_EQ(freeRide.Kinds(), (std::vector<int>{6, 2, 3}));
    EXPECT_EQ(freeRide.Menu->Item(1).Caption->GetLines(), std::vector<std::string>{"End the challenge"});
}

TEST(TQuickMenu, TheFocusStaysOnTheEntriesInUseAndOpeningStartsOnTheFirst)
{
    TQuickMenuRig rig(1);
    ASSERT_TRUE(rig.Hud->ToggleQuickMenu());
    ASSERT_EQ(rig.Menu->GetFocusedIndex(), 0);
    rig.Press(2);  // Down at the bottom entry
    EXPECT_EQ(rig.Menu->GetFocusedIndex(), 0);
    // The Up key, pressed and released, moves one entry up.
    rig.SendKey(VK_UP, true);
    rig.SendKey(VK_UP, false);
    EXPECT_EQ(rig.Menu->GetFocusedIndex(), 1);
    for (int i = 0; i < 3; ++i) rig.Press(1);
    EXPECT_EQ(rig.Menu->GetFocusedIndex(), 2);
    // The focused entry in the bold font and opaque white, the others regular.
    for (int i = 0; i < 3; ++i) {
        const TQuickMenuItem& item = rig.Menu->Item(i);
        EXPECT_EQ(item.Caption->GetFont()->GetName(), i == 2 ? "sans_10" : "sans_10_regular") << i;
        EXPECT_EQ(item.Key->GetCaptionSprite()->GetFont(), item.Caption->GetFont()) << i;
        EXPECT_FLOAT_EQ(item.Caption->Color.y, i == 2 ? 1.0f : 0.92f) << i;
        EXPECT_FLOAT_EQ(item.Caption->Color.w, i == 2 ? 1.0f : 0.97f) << i;
    }
    rig.Press(2);
    EXPECT_EQ(rig.Menu->GetFocusedIndex(), 1);
    rig.Hud->CloseQuickMenu();
    rig.Menu->Open();
    EXPECT_EQ(rig.Menu->GetFocusedIndex(), 0);
    // While closed the window manager hands it nothing.
    rig.Menu->Close(false);
    rig.Press(1);
    EXPECT_EQ(rig.Menu->GetFocusedIndex(), 0);
}

TEST(TQuickMenu, GoHomeAndRetireCloseWithoutTellingTheSessionTheOthersTellIt)
{
    struct TCase {
        int Kind;
        bool Challenge;
        int Entry;
        bool ControlsBack;  // the session heard 801
    };
    const TCase cases[] = {
        {1, false, 0, true},   // resume
        {1, false, 1, false},  // retire
        {1, false, 2, true},   // hint
        {0, false, 1, false},  // go home
        {0, true, 1, true},    // end the challenge
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Kind << " " << c.Entry);
        TQuickMenuRig rig(c.Kind);
        rig.Challenge = c.Challenge;
        rig.Hud->ToggleQuickMenu();
        rig.Player->SetControlsEnabled(false);
        for (int i = 0; i < c.Entry; ++i) rig.Press(1);
        rig.Press(5);
        EXPECT_FALSE(rig.Menu->IsOpen());
        EXPECT_FALSE(rig.Hud->Game.QuickMenu->Visible);
        EXPECT_EQ(rig.Player->AreControlsEnabled(), c.ControlsBack);
        const int kind = rig.Menu->Item(c.Entry).Kind;
        EXPECT_EQ(rig.Session->Finishes, kind == QuickRetire ? 1 : 0);
        EXPECT_EQ(rig.Session->Hints, kind == QuickHint ? 1 : 0);
        EXPECT_EQ(rig.HomeMenus, kind == QuickGoHome ? 1 : 0);
        EXPECT_EQ(rig.EndedChallenges, kind == QuickEndChallenge ? 1 : 0);
    }
}

TEST(TQuickMenu, TheSessionsQuickKeyTogglesItAndHidesTheKeyHints)
{
    TQuickMenuRig rig(1);
    TInputReader quick;
    quick.Index = ReaderQuickMenu;
    rig.Session->InputEvent(quick, InputEventDown);
    EXPECT_TRUE(rig.Menu->IsOpen());
    EXPECT_TRUE(rig.Session->Paused);
    rig.Hud->UpdateKeys();
    EXPECT_FALSE(rig.Hud->Game.QuickKey->Visible);
    rig.Player->SetControlsEnabled(false);
    // Closing it by the same key tells the session, which gives the controls back.
    rig.Session->InputEvent(quick, InputEventDown);
    EXPECT_FALSE(rig.Menu->IsOpen());
    EXPECT_FALSE(rig.Session->Paused);
    EXPECT_TRUE(rig.Player->AreControlsEnabled());
    rig.Hud->UpdateKeys();
    EXPECT_TRUE(rig.Hud->Game.QuickKey->Visible);
}
