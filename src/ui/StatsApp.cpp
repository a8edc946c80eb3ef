#include "ui/StatsApp.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/GameStats.h"
#include "flow/ProfileSettings.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"

#include <cmath>
#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextSectionHint = 494;
constexpr int TextAll = 499;
constexpr int TextHours = 497;
constexpr int TextMinutes = 500;
constexpr int NoSponsorShown = 10;  // the sponsor a career starts with is not named

std::string SponsorName(int sponsor)
{
    if (GameDataBase == nullptr || sponsor <= 0 || sponsor == NoSponsorShown) return "-";
    try {
        const TDataAttrib& list = GameDataBase->GetEntity("Sponsoring").GetAttrib("Sponsors");
        if (sponsor >= list.GetCount()) return "-";
        const auto* entity = dynamic_cast<const TDataEntity*>(&list.GetItem(sponsor));
        if (entity == nullptr || !entity->HasAttrib("Name")) return "-";
        return entity->GetAttrib("Name").AsString();
    } catch (const EEngineError&) {
        return "-";
    }
}

std::string CountOrAll(int count, bool all)
{
    return all ? std::to_string(count) + " " + Text(TextAll) : std::to_string(count);
}

std::string TrimRight(std::string text)
{
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

}  // namespace

std::string TStatsApp::PlayTime(float seconds, const std::string& hours, const std::string& minutes)
{
    const auto whole = static_cast<long long>(seconds > 0 ? seconds : 0);
    char text[96];
    std::snprintf(text, sizeof text, "%lld%s %lld%s", whole / 3600, hours.c_str(), whole / 60 % 60, minutes.c_str());
    return text;
}

std::string TStatsApp::Distance(float metres, bool metric, const std::string& unit)
{
    const float kilometres = metres / 1000;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f %s", metric ? kilometres : kilometres * 0.621371192f, unit.c_str());
    return text;
}

TStatsApp::TStatsApp(IInputEventListener* owner) : TAppWindow("Stats", owner)
{
    for (const char* name : {"Attributes", "Values", "Section"}) TextOf(*this, name);
    AddList("SectionList", "SectionNumber", "");
    Fill();
}

void TStatsApp::SetState(uint8_t state)
{
    TAppWindow::SetState(state);
    if (state == WindowShown) Fill();
}

void TStatsApp::Activate()
{
    TAppWindow::Activate();
    SetHints("", Text(TextSectionHint));
}

void TStatsApp::HandleInput(const TInputReader& reader, uint8_t event)
{
    TAppWindow::HandleInput(reader, event);
    if (event == InputEventMessage || !IsFocused("SectionList")) return;
    if (reader.Index == CodeLeft) Section = Section > 0 ? Section - 1 : SectionCount - 1;
    if (reader.Index == CodeRight) Section = Section < SectionCount - 1 ? Section + 1 : 0;
    Fill();
}

void TStatsApp::Fill()
{
    Attributes.clear();
    Values.clear();
    TextOf(*this, "Section")->SetText(Translation("pda_stats_section" + std::to_string(Section + 1)));
    TextOf(*this, "SectionNumber")->SetText(std::to_string(Section + 1) + "/" + std::to_string(SectionCount));
    const auto line = [this](int text, const std::string& value) {
        Attributes.push_back(Text(text));
        Values.push_back(value);
    };
    const auto gap = [this] {
        Attributes.emplace_back();
        Values.emplace_back();
    };
    if (GameState != nullptr) {
        const TGameState& state = *GameState;
        const TStatsRecord& counters = state.Stats().Counters();
        const bool inRace = GameSession != nullptr && GameSession->IsRaceSession();
        const float running = GameSession != nullptr && GameSession->HumanPlayer != nullptr
                                  ? GameSession->HumanPlayer->DistanceTravelled
                                  : 0.0f;
        const TProfileSettings& settings = state.Settings();
        if (Section == 0) {
            line(487, FormatMoney(state.Cash(), true, false));
            line(501, FormatMultiplier(state.PayMultiplier()));
            line(503, FormatGrouped(state.Popularity(), false));
            line(504, FormatMultiplier(state.PopMultiplier()));
            line(513, SponsorName(state.Sponsor()));
            gap();
            const int destinations = static_cast<int>(state.Destinations().size());
            const int unlocked = state.UnlockedDestinationCount();
            line(490, CountOrAll(unlocked, unlocked == destinations));
            const int residences = state.ResidenceCount();
            line(508, CountOrAll(residences, residences == destinations));
            gap();
            line(486, "");
            for (const TBoatFeatures& boat : state.Garage()) {
                Attributes.emplace_back();
                Values.push_back(boat.Name);
            }
        } else if (Section == 1) {
            line(493, TrimRight(FormatMoney(counters.Earnings, true, false)));
            line(507, FormatPercent(state.PopularityPercent()));
            line(514, std::to_string(counters.SponsorsJoined));
            gap();
            line(505, std::to_string(counters.FinishedRaces));
            line(506, std::to_string(counters.WonRaces));
            gap();
            line(515, std::to_string(counters.TaxiJobs));
            line(488, std::to_string(counters.Coins));
            line(489, std::to_string(counters.Crates));
            line(509, std::to_string(counters.SavedOnes));
        } else {
            line(502, PlayTime(counters.PlayTime, Text(TextHours), Text(TextMinutes)));
            gap();
            line(492, Distance(counters.TravelDist + (inRace ? 0.0f : running), settings.MetricUnits(),
                               settings.DistanceUnit()));
            line(491, Distance(counters.RaceDist + (inRace ? running : 0.0f), settings.MetricUnits(),
                               settings.DistanceUnit()));
            gap();
            line(498, std::to_string(counters.Jumps));
            line(496, std::to_string(counters.Hits));
        }
    }
    TextOf(*this, "Attributes")->SetLines(Attributes);
    TextOf(*this, "Values")->SetLines(Values);
}
