#include "ui/RaceResults.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"

#include <cmath>
#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int TextRestartHint = 567;
constexpr int TextExitToMenuHint = 51;
constexpr int TextExitToRideHint = 566;
constexpr int TextQuickHelp = 572;
constexpr int TextCareerHelp = 575;

int RoundToNearest(double value) { return static_cast<int>(std::nearbyint(value)); }

const TDataEntity* SponsorEntity(int sponsor)
{
    if (GameDataBase == nullptr) return nullptr;
    try {
        const TDataAttrib& list = GameDataBase->GetEntity("Sponsoring").GetAttrib("Sponsors");
        if (sponsor < 0 || sponsor >= list.GetCount()) return nullptr;
        return dynamic_cast<const TDataEntity*>(&list.GetItem(sponsor));
    } catch (const EEngineError&) {
        return nullptr;
    }
}

// Component place (1-3) of the current career race's int vector; 0 for
// other places or without such a race.
int RacePrize(const char* vectorName, int place)
{
    if (GameState == nullptr || GameDataBase == nullptr || place < 1 || place > 3) return 0;
    const int race = GameState->CurrentRace();
    if (race < 0) return 0;
    try {
        const TDataAttrib& races = GameDataBase->GetEntity(GameState->CurrentDestination()).GetAttrib("Races");
        if (race >= races.GetCount()) return 0;
        int values[3] = {0, 0, 0};
        races.GetItem(race).GetAttrib(vectorName).AsIntVector3(values[0], values[1], values[2]);
        return values[place - 1];
    } catch (const EEngineError&) {
        return 0;
    }
}

}  // namespace

float SponsorMultiplier(const char* attribute)
{
    const TDataEntity* sponsor = GameState != nullptr ? SponsorEntity(GameState->Sponsor()) : nullptr;
    return sponsor != nullptr && sponsor->HasAttrib(attribute)
               ? static_cast<float>(sponsor->GetAttrib(attribute).AsFloat())
               : 1.0f;
}

std::array<int, 3> SplitRaceTime(float seconds)
{
    const double t = seconds;
    const int minutes = static_cast<int>(t / 60);
    const int wholeSeconds = static_cast<int>(t - 60.0 * minutes);
    const int tenths = static_cast<int>((t - 60.0 * minutes - wholeSeconds) * 10);
    return {minutes, wholeSeconds, tenths};
}

std::string FormatRaceTime(float seconds)
{
    const std::array<int, 3> parts = SplitRaceTime(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%.2d:%.2d:%.1d", parts[0], parts[1], parts[2]);
    return text;
}

std::string FormatResultMultiplier(float multiplier)
{
    const double fraction = multiplier - std::floor(multiplier);
    char text[32];
    std::snprintf(text, sizeof text, std::fabs(fraction - 0.25) < 1e-4 ? "%.2f" : "%.1f", multiplier);
    return text;
}

TRaceResults::TRaceResults(IInputEventListener* owner) : TGeneralWindow("RaceResults", true, "")
{
    Listener = owner;
    const bool network = GameSession != nullptr && GameSession->IsNetworkSession();
    AddControl("Restart", ControlButton)->SetEnabled(!network);
    AddControl("Exit", ControlButton)->SetEnabled(true);
    for (int n = 1; n <= RowCount; ++n) {
        const std::string name = "PlayerBG" + std::to_string(n);
        auto* background = dynamic_cast<TSprite*>(GetWindowSprite()->FindComponent(name));
        if (background == nullptr) AssertionFailed("RaceResults: Missing " + name, __FILE__, __LINE__);
        Backgrounds[static_cast<size_t>(n - 1)] = background;
        TextOf(*this, "PlayerName" + std::to_string(n));
        TextOf(*this, "PlayerTime" + std::to_string(n));
    }
    for (const char* name : {"Hits", "Jumps", "TopSpeed", "Score", "Popularity", "PopGain", "PopPrize", "PopMult",
                             "PopSum", "Cash", "Income", "CashPrize", "PayMult", "Help", "Hint"})
        TextOf(*this, name);
    FindSprite("ScoreStar");
}

void TRaceResults::SetState(uint8_t state)
{
    if (state == WindowShown) Fill();
    TGeneralWindow::SetState(state);
    if (state != WindowShown) return;
    CenterOnScreen();
    SetFocusedControl(FindControl("Exit"));
    SetHint();
}

void TRaceResults::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    std::string hint;
    if (focused != nullptr && focused->Name == "Restart")
        hint = Text(TextRestartHint);
    else if (focused != nullptr)
        hint = Text(ExitReturnsToMenu ? TextExitToMenuHint : TextExitToRideHint);
    TextOf(*this, "Hint")->SetText(hint);
}

void TRaceResults::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    SetHint();
    if (event == InputEventMessage || reader.Index != CodeSelect) return;
    const TWindowControl* focused = FocusedControl();
    if (focused == nullptr || !focused->IsEnabled()) return;
    // Closed first: the owner's answer may open another window or end the
    // session.
    SetState(WindowClosing);
    Send(Listener, focused->Name == "Exit" ? "mExit" : "mRestart");
}

TRaceResultsData TRaceResults::Gather()
{
    TRaceResultsData data;
    if (GameSession == nullptr) return data;
    const TGameSession& session = *GameSession;
    data.Kind = session.IsNetworkSession() ? TRaceResultsData::TKind::Network
                : session.BackToMenu       ? TRaceResultsData::TKind::Quick
                                           : TRaceResultsData::TKind::Career;
    data.BackToMenu = session.BackToMenu;
    for (int i = 0; i < session.FinalistCount(); ++i) {
        const TRaceFinalist& finalist = session.Finalist(i);
        TRaceResultRow row;
        row.Name = finalist.Player != nullptr ? finalist.Player->Name : std::string();
        row.Time = finalist.Time;
        row.Human = finalist.Player != nullptr && finalist.Player == session.HumanPlayer;
        data.Rows.push_back(row);
    }
    data.Hits = session.HitsThisSession();
    data.Jumps = session.JumpsThisSession();
    data.Score = session.Score;
    const float kilometresPerHour = session.HumanPlayer != nullptr ? session.HumanPlayer->TopSpeed * 3.6f : 0.0f;
    data.TopSpeed = kilometresPerHour;
    if (GameState != nullptr) {
        data.TopSpeed = GameState->Settings().ToSpeedUnit(kilometresPerHour);
        data.SpeedUnit = GameState->Settings().SpeedUnit();
        data.Cash = GameState->Cash();
        data.Popularity = GameState->Popularity();
    }
    if (data.Kind == TRaceResultsData::TKind::Career) {
        int place = -1;
        for (size_t i = 0; i < data.Rows.size(); ++i)
            if (data.Rows[i].Human) place = static_cast<int>(i) + 1;
        data.CashPrize = RacePrize("CashPrizes", place);
        data.PopularityPrize = RacePrize("Popularity", place);
        data.ScoreBonus = data.Score / 100;
        data.PayMultiplier = SponsorMultiplier("PayMultiplier");
        data.PopMultiplier = SponsorMultiplier("PopMultiplier");
    }
    return data;
}

void TRaceResults::Fill()
{
    FilledFinalists = GameSession != nullptr ? GameSession->FinalistCount() : 0;
    Show(Gather());
}

void TRaceResults::Refresh()
{
    if ((GameSession != nullptr ? GameSession->FinalistCount() : 0) != FilledFinalists) Fill();
}

void TRaceResults::Show(const TRaceResultsData& data)
{
    const auto set = [this](const char* name, const std::string& text) { TextOf(*this, name)->SetText(text); };
    HumanPlaceValue = -1;
    for (int n = 1; n <= RowCount; ++n) {
        TTextSprite* name = TextOf(*this, "PlayerName" + std::to_string(n));
        TTextSprite* time = TextOf(*this, "PlayerTime" + std::to_string(n));
        const bool shown = n <= static_cast<int>(data.Rows.size());
        name->Visible = shown;
        time->Visible = shown;
        const bool human = shown && data.Rows[static_cast<size_t>(n - 1)].Human;
        Backgrounds[static_cast<size_t>(n - 1)]->Visible = human;
        if (human) HumanPlaceValue = n;
        if (!shown) continue;
        const TRaceResultRow& row = data.Rows[static_cast<size_t>(n - 1)];
        name->SetText(std::to_string(n) + ". " + row.Name);
        time->SetText(row.Time);
    }
    set("Hits", std::to_string(data.Hits));
    set("Jumps", std::to_string(data.Jumps));
    set("Score", std::to_string(data.Score));
    char speed[64];
    std::snprintf(speed, sizeof speed, "%.0f %s", static_cast<double>(data.TopSpeed), data.SpeedUnit.c_str());
    set("TopSpeed", speed);
    ExitReturnsToMenu = data.BackToMenu;
    SetHint();

    TSprite* star = dynamic_cast<TSprite*>(FindSprite("ScoreStar"));
    if (data.Kind != TRaceResultsData::TKind::Career) {
        set("CashPrize", "0");
        set("PayMult", "1");
        set("Income", "0");
        set("Cash", FormatMoney(data.Cash, false, false));
        set("PopPrize", "0");
        set("Score", "x");
        set("PopMult", "1");
        set("PopGain", "0");
        set("PopSum", "0");
        set("Popularity", FormatGrouped(data.Popularity, false));
        if (star != nullptr) star->Visible = false;
        set("Help", Text(TextQuickHelp));
        if (data.Kind == TRaceResultsData::TKind::Network) {
            set("Cash", "");
            set("Popularity", "");
            set("Help", "");
        }
    } else {
        const int income = RoundToNearest(static_cast<double>(data.PayMultiplier) * data.CashPrize);
        set("CashPrize", FormatMoney(data.CashPrize, true, false));
        set("PayMult", FormatResultMultiplier(data.PayMultiplier));
        set("Income", FormatMoney(income, true, false));
        set("Cash", FormatMoney(data.Cash + income, true, false));
        const int sum = data.PopularityPrize + data.ScoreBonus;
        const int gain = RoundToNearest(static_cast<double>(data.PopMultiplier) * sum);
        set("PopPrize", FormatGrouped(data.PopularityPrize, false));
        set("PopMult", FormatResultMultiplier(data.PopMultiplier));
        set("PopSum", FormatGrouped(sum, false));
        set("PopGain", FormatGrouped(gain, false));
        set("Score", FormatGrouped(data.ScoreBonus, false));
        set("Popularity", FormatGrouped(data.Popularity + gain, false));
        if (star != nullptr) star->Visible = true;
        set("Help", Text(TextCareerHelp));
    }

    if (!SoundPlayed) {
        SoundPlayed = true;
        // A human who is not among the finalists has lost too.
        const bool won = HumanPlaceValue >= 1 && HumanPlaceValue <= 3;
        PlaySound(won ? "race_finish_win" : "race_finish_fail");
    }
}
