// The race results over the demo world's "windows.xml": race times, the
// prize multipliers, the rows and figures of quick, network and career
// races, the finish sound, the buttons and their hints, and what the window
// gathers from a running session.
#include "ui/RaceResults.h"

#include "WindowTestRig.h"
#include "flow/GameSession.h"
#include "flow/SessionServices.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowManager.h"
#include "world/HumanPlayer.h"
#include "world/MachinePlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace WindowTest;
using testing::ElementsAre;

namespace {

// Sessions made here get no window manager of their own: the test's is the
// one.
class TSessionWithoutWindows {
public:
    TSessionWithoutWindows() : Saved(std::exchange(SessionWindowsMaker, nullptr)) {}
    ~TSessionWithoutWindows() { SessionWindowsMaker = Saved; }

private:
    TSessionWindowsMaker Saved;
};

class TRaceSession : private TSessionWithoutWindows, public TGameSession {
public:
    explicit TRaceSession(bool network = false) : Network(network) { BackToMenu = true; }
    bool IsNetworkSession() const override { return Network; }
    // The human finishes at place (1-based) among count finalists; -1: the
    // others finish, the human does not.
    void Finishers(int count, int humanPlace)
    {
        AddPlayer(std::make_unique<THumanPlayer>(0))->Name = "Skipper";
        for (int i = 1; i < count; ++i) AddPlayer(std::make_unique<TMachinePlayer>(i))->Name = "Rival";
        std::vector<TPlayer*> order;
        for (int i = 1; i < count; ++i) order.push_back(Players[static_cast<size_t>(i)].get());
        if (humanPlace > 0) order.insert(order.begin() + (humanPlace - 1), Players[0].get());
        for (TPlayer* player : order) {
            Finalists.push_back(std::make_unique<TRaceFinalist>(player));
            Finalists.back()->SetTime(60.0f + static_cast<float>(Finalists.size()));
        }
    }

private:
    bool Network;
};

class TRaceResultsTest : public testing::Test {
protected:
    TRaceResultsTest() : Manager(std::make_unique<TWindowManager>(&Session)) {}

    TRaceResults* Open()
    {
        auto* window = dynamic_cast<TRaceResults*>(Manager->OpenWindow(9, &Owner, true));
        EXPECT_NE(window, nullptr);
        return window;
    }
    static std::string Text(const TRaceResults& window, const std::string& name)
    {
        // The lines as the language writes them, split at "|".
        std::string text;
        for (const std::string& line : dynamic_cast<TTextSprite*>(window.FindSprite(name))->GetLines())
            text += (text.empty() ? "" : "|") + line;
        return text;
    }
    static bool Visible(const TRaceResults& window, const std::string& name)
    {
        return window.FindSprite(name)->Visible;
    }
    static TRaceResultsData ThreeFinishers(TRaceResultsData::TKind kind, int humanPlace)
    {
        TRaceResultsData data;
        data.Kind = kind;
        data.BackToMenu = kind != TRaceResultsData::TKind::Career;
        const char* names[] = {"Gull", "Petrel", "Tern"};
        const char* times[] = {"01:01:2", "01:03:0", "01:09:9"};
        for (int i = 0; i < 3; ++i) data.Rows.push_back({names[i], times[i], i + 1 == humanPlace});
        data.Hits = 4;
        data.Jumps = 7;
        data.Score = 250;
        data.TopSpeed = 71.6f;
        data.Cash = 1234567;
        data.Popularity = 4321;
        return data;
    }

    TWindowRig Rig;
    TRecordingListener Session;
    TRecordingListener Owner;
    std::unique_ptr<TWindowManager> Manager;
};

}  // namespace

TEST(TRaceTime, MinutesSecondsAndTenthsTruncated)
{
    struct TCase {
        float Seconds;
        const char* Text;
        std::array<int, 3> Parts;
    };
    for (const TCase& c :
         {TCase{0, "00:00:0", {0, 0, 0}}, TCase{61.25f, "01:01:2", {1, 1, 2}}, TCase{600, "10:00:0", {10, 0, 0}},
          TCase{59.99f, "00:59:9", {0, 59, 9}}, TCase{3599.95f, "59:59:9", {59, 59, 9}}}) {
        EXPECT_EQ(FormatRaceTime(c.Seconds), c.Text) << c.Seconds;
        EXPECT_EQ(SplitRaceTime(c.Seconds), c.Parts) << c.Seconds;
    }
}

TEST(TRaceTime, MultipliersShowTwoDecimalsOnlyForAQuarter)
{
    struct TCase {
        float Multiplier;
        const char* Text;
    };
    for (const TCase& c : {TCase{1, "1.0"}, TCase{1.25f, "1.25"}, TCase{1.5f, "1.5"}, TCase{1.75f, "1.8"},
                           TCase{2, "2.0"}, TCase{2.25f, "2.25"}})
        EXPECT_EQ(FormatResultMultiplier(c.Multiplier), c.Text) << c.Multiplier;
}

TEST_F(TRaceResultsTest, AQuickRaceShowsTheFinishersAndNoPrizes)
{
    TRaceResults* results = Open();
    results->Show(ThreeFinishers(TRaceResultsData::TKind::Quick, 2));
    EXPECT_EQ(results->HumanPlace(), 2);
    const std::pair<const char*, const char*> rows[] = {
        {"1. Gull", "01:01:2"}, {"2. Petrel", "01:03:0"}, {"3. Tern", "01:09:9"}};
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(Text(*results, "PlayerName" + std::to_string(n)), rows[n - 1].first);
        EXPECT_EQ(Text(*results, "PlayerTime" + std::to_string(n)), rows[n - 1].second);
        EXPECT_TRUE(Visible(*results, "PlayerName" + std::to_string(n)));
        // Only the human's row is lit.
        EXPECT_EQ(Visible(*results, "PlayerBG" + std::to_string(n)), n == 2) << n;
    }
    for (int n = 4; n <= 9; ++n) {
        EXPECT_FALSE(Visible(*results, "PlayerName" + std::to_string(n))) << n;
        EXPECT_FALSE(Visible(*results, "PlayerTime" + std::to_string(n))) << n;
        EXPECT_FALSE(Visible(*results, "PlayerBG" + std::to_string(n))) << n;
    }
    const std::pair<const char*, const char*> figures[] = {
        {"Hits", "4"},    {"Jumps", "7"},  {"TopSpeed", "72 km/h"}, {"Score", "x"},    {"CashPrize", "0"},
        {"PayMult", "1"}, {"Income", "0"}, {"Cash", "1 234 567"},   {"PopPrize", "0"}, {"PopMult", "1"},
        {"PopGain", "0"}, {"PopSum", "0"}, {"Popularity", "4 321"}};
    for (const auto& [name, text] : figures) EXPECT_EQ(Text(*results, name), text) << name;
    EXPECT_EQ(Text(*results, "Help"), Rig.Texts->GetTextByIndex(572));
    EXPECT_FALSE(Text(*results, "Help").empty());
    EXPECT_FALSE(Visible(*results, "ScoreStar"));
}

TEST_F(TRaceResultsTest, ACareerRaceShowsThePrizeTimesTheSponsorsMultipliersAndTheSums)
{
    TRaceResults* results = Open();
    TRaceResultsData data = ThreeFinishers(TRaceResultsData::TKind::Career, 2);
    data.Cash = 1000;
    data.Popularity = 100;
    data.CashPrize = 800;
    data.PayMultiplier = 1.5f;
    data.PopularityPrize = 15;
    data.ScoreBonus = 2;
    data.PopMultiplier = 1.25f;
    results->Show(data);
    // Income 800 x 1.5; gain (15 + 2) x 1.25 = 21.25, rounded.
    const std::pair<const char*, const char*> figures[] = {
        {"CashPrize", "$ 800"}, {"PayMult", "1.5"}, {"Income", "$ 1 200"}, {"Cash", "$ 2 200"}, {"PopPrize", "15"},
        {"Score", "2"},         {"PopSum", "17"},   {"PopMult", "1.25"},   {"PopGain", "21"},   {"Popularity", "121"}};
    for (const auto& [name, text] : figures) EXPECT_EQ(Text(*results, name), text) << name;
    EXPECT_TRUE(Visible(*results, "ScoreStar"));
    EXPECT_EQ(Text(*results, "Help"), Rig.Texts->GetTextByIndex(575));
    // "Exit" goes back to the island.
    EXPECT_EQ(Text(*results, "Hint"), Rig.Texts->GetTextByIndex(566));
}

TEST_F(TRaceResultsTest, ANetworkRaceCannotBeRestartedAndShowsNoCashPopularityOrHelp)
{
    TRaceSession network(true);
    TRaceResults* results = Open();
    EXPECT_FALSE(results->FindControl("Restart")->IsEnabled());
    results->Show(ThreeFinishers(TRaceResultsData::TKind::Network, 1));
    for (const char* name : {"Cash", "Popularity", "Help"}) EXPECT_EQ(Text(*results, name), "") << name;
    EXPECT_EQ(Text(*results, "CashPrize"), "0");
    // "Restart" cannot take the focus; "Exit" ends the race.
    Manager->OnInputEvent(Key(CodePrevious), InputEventDown);
    EXPECT_EQ(results->FocusedControl()->Name, "Exit");
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    ASSERT_FALSE(Owner.Received.empty());
    EXPECT_EQ(Owner.Received.back(), (TMessage{"mExit", 0, InputEventMessage}));
}

TEST_F(TRaceResultsTest, TheFinishSoundIsAWinOnlyOnThePodium)
{
    struct TCase {
        int Place;  // -1: the human is not among the finalists
        const char* Sound;
    };
    for (const TCase& c : {TCase{1, "race_finish_win"}, TCase{3, "race_finish_win"}, TCase{4, "race_finish_fail"},
                           TCase{-1, "race_finish_fail"}}) {
        TRaceSession session;
        session.Finishers(4, c.Place);
        Rig.Sounds->Played.clear();
        TRaceResults* results = Open();
        results->Fill();  // filled again as finalists arrive: no second sound
        EXPECT_EQ(results->HumanPlace(), c.Place);
        std::vector<std::string> finishes;
        for (const std::string& sound : Rig.Sounds->Played)
            if (sound.rfind("race_finish", 0) == 0) finishes.push_back(sound);
        EXPECT_THAT(finishes, ElementsAre(c.Sound)) << c.Place;
        results->SetState(WindowClosing);
        Manager->Update();
    }
}

TEST_F(TRaceResultsTest, ExitHasTheFocusAndEachButtonTellsTheOwnerAndCloses)
{
    TRaceResults* results = Open();
    EXPECT_EQ(results->FocusedControl()->Name, "Exit");
    // A quick race goes back to the main menu.
    EXPECT_EQ(Text(*results, "Hint"), Rig.Texts->GetTextByIndex(51));
    Manager->OnInputEvent(Key(CodePrevious), InputEventDown);
    EXPECT_EQ(results->FocusedControl()->Name, "Restart");
    EXPECT_EQ(Text(*results, "Hint"), Rig.Texts->GetTextByIndex(567));
    Manager->OnInputEvent(Key(CodeSelect), InputEventDown);
    EXPECT_EQ(results->GetState(), WindowClosing);
    ASSERT_FALSE(Owner.Received.empty());
    EXPECT_EQ(Owner.Received.back(), (TMessage{"mRestart", 0, InputEventMessage}));
    Manager->Update();
    EXPECT_FALSE(Manager->IsKindOpen(9));
}

TEST_F(TRaceResultsTest, GatheredFromTheSessionWithTheHumansRowAndTopSpeed)
{
    TRaceSession session;
    TPlayer* human = session.AddPlayer(std::make_unique<THumanPlayer>(0));
    human->Name = "Skipper";
    session.HumanPlayer->TopSpeed = 20;  // m/s
    TPlayer* other = session.AddPlayer(std::make_unique<TMachinePlayer>(1));
    other->Name = "Gull";
    for (TPlayer* player : {other, human}) {
        session.Finalists.push_back(std::make_unique<TRaceFinalist>(player));
        session.Finalists.back()->SetTime(player == human ? 75.35f : 70.0f);
    }
    session.Score = 120;
    const TRaceResultsData data = TRaceResults::Gather();
    EXPECT_EQ(data.Kind, TRaceResultsData::TKind::Quick);
    ASSERT_EQ(data.Rows.size(), 2u);
    EXPECT_EQ(data.Rows[0].Name, "Gull");
    EXPECT_FALSE(data.Rows[0].Human);
    EXPECT_EQ(data.Rows[1].Name, "Skipper");
    EXPECT_EQ(data.Rows[1].Time, "01:15:3");
    EXPECT_TRUE(data.Rows[1].Human);
    EXPECT_FLOAT_EQ(data.TopSpeed, 72);
    EXPECT_EQ(data.Score, 120);

    TRaceResults* results = Open();
    EXPECT_EQ(results->HumanPlace(), 2);
    EXPECT_EQ(Text(*results, "PlayerName2"), "2. Skipper");
    EXPECT_FALSE(results->FindSprite("PlayerName3")->Visible);

    // A refresh fills again only for a new finalist.
    results->Refresh();
    EXPECT_FALSE(results->FindSprite("PlayerName3")->Visible);
    TPlayer* late = session.AddPlayer(std::make_unique<TMachinePlayer>(2));
    late->Name = "Tern";
    session.Finalists.push_back(std::make_unique<TRaceFinalist>(late));
    session.Finalists.back()->SetTime(80.0f);
    results->Refresh();
    EXPECT_TRUE(results->FindSprite("PlayerName3")->Visible);
    EXPECT_EQ(Text(*results, "PlayerName3"), "3. Tern");
}
