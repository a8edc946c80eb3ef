#include "ui/RaceMenu.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameState.h"
#include "gui/FrameSprite.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/RaceResults.h"
#include "ui/WindowTexts.h"
#include "world/GameScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextBestScore = 273;
constexpr int TextBestTime = 274;
constexpr int TextExitHint = 275;
constexpr int TextListHint = 276;
constexpr int TextLaps = 278;
constexpr int TextRacers = 279;

std::string MapName()
{
    if (GameScene != nullptr && !GameScene->MapName.empty()) return GameScene->MapName;
    return GameState != nullptr ? GameState->CurrentDestination() : std::string();
}

// The map's "Races" list; nullptr without one.
const TDataAttrib* Races()
{
    if (GameDataBase == nullptr) return nullptr;
    try {
        const TDataEntity& map = GameDataBase->GetEntity(MapName());
        return map.HasAttrib("Races") ? &map.GetAttrib("Races") : nullptr;
    } catch (const EEngineError&) {
        return nullptr;
    }
}

const TRaceRecord* RaceRecord(int race)
{
    if (GameState == nullptr) return nullptr;
    const TDestination& destination = GameState->CurrentDestinationEntry();
    if (race < 0 || race >= destination.RaceCount()) return nullptr;
    return &destination.RaceStats(race);
}

std::string WithoutMapSuffix(std::string name)
{
    const std::string suffix = "_map";
    if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.resize(name.size() - suffix.size());
    return name;
}

std::string Joined(const std::string& label, const std::string& value) { return label + " " + value; }

}  // namespace

// Sparkle ----------------------------------------------------------------------

TSparkle::TSparkle(TSprite* sprite, int cup, TRandom random) : Cup(cup), Sprite(sprite), Random(std::move(random))
{
    if (Sprite == nullptr) AssertionFailed("Assertion failure", __FILE__, __LINE__);
}

void TSparkle::SetVisible(bool on)
{
    Visible = on;
    Sprite->Visible = on;
    Reset(true);
}

void TSparkle::Reset(bool first)
{
    Phase = 0;
    Sprite->SetAlpha(0);
    const auto draw = static_cast<float>(Random ? Random() : 0.0);
    Delay = first ? draw * 2.5f : std::clamp(draw * 5.0f, 1.5f, 5.0f);
}

void TSparkle::Animate(float dt)
{
    if (!Visible) return;
    if (Delay > 0) {
        Delay -= dt;
        return;
    }
    Phase += 7 * dt;
    Sprite->SetAlpha((std::sin(Phase - 1.57f) + 1) * 0.5f);
    if (Phase > 6.28f) Reset(false);
}

// Race menu --------------------------------------------------------------------

TRaceMenu::TRaceMenu(IInputEventListener* owner) : TLocationMenu("RaceSelection", true)
{
    Listener = owner;
    Random = [engine = std::make_shared<std::mt19937>(std::random_device{}())] {
        return std::uniform_real_distribution<double>(0.0, 1.0)(*engine);
    };
    auto* list = dynamic_cast<TScrollControl*>(AddControl("RaceList", ControlScroll));
    list->ValueText = TextOf(*this, "RaceNumber");
    list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl("Go", ControlButton).release()));
    list->ActionButton->KeepLookWhenDisabled = true;
    AddControl("Exit", ControlButton);
    list->SetEnabled(true);
    FindControl("Exit")->SetEnabled(true);
    Track = dynamic_cast<TSprite*>(GetWindowSprite()->FindComponent("Track"));
    if (Track == nullptr) AssertionFailed("RaceMenu: Track sprite is missing", __FILE__, __LINE__);
    for (const char* name : {"RaceName", "Hint", "InfoRight", "InfoLeft"}) TextOf(*this, name);
    for (int cup = 1; cup <= CupCount; ++cup) {
        TextOf(*this, std::to_string(cup) + "Prize");
        auto* sprite = dynamic_cast<TFrameSprite*>(FindSprite(std::to_string(cup) + "Cup"));
        if (sprite == nullptr)
            AssertionFailed("RaceMenu: Cup " + std::to_string(cup) + " is no frame sprite", __FILE__, __LINE__);
        Cups[static_cast<size_t>(cup - 1)] = sprite;
        CupBaseFrames[static_cast<size_t>(cup - 1)] = sprite->GetActiveFrame();
        for (int star = 1; star <= 2; ++star) {
            char name[32];
            std::snprintf(name, sizeof name, "%dCupStar%d", cup, star);
            Sparkles.push_back(std::make_unique<TSparkle>(
                dynamic_cast<TSprite*>(GetWindowSprite()->FindComponent(name)), cup, [this] { return Random(); }));
            Sparkles.back()->SetVisible(false);
        }
    }
}

void TRaceMenu::SetRandom(const TSparkle::TRandom& random) { Random = random; }

int TRaceMenu::RaceCount() const
{
    const TDataAttrib* races = Races();
    return races != nullptr ? races->GetCount() : 0;
}

void TRaceMenu::SetState(uint8_t state)
{
    TLocationMenu::SetState(state);
    if (state != WindowShown) return;
    CenterOnScreen();
    FocusFirstEnabled();
    SetHint();
    Fill();
}

void TRaceMenu::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    const bool onList = focused != nullptr && focused->Name == "RaceList";
    TextOf(*this, "Hint")->SetText(Text(onList ? TextListHint : TextExitHint));
}

void TRaceMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    TLocationMenu::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    if (name == "RaceList" && (reader.Index == CodeLeft || reader.Index == CodeRight)) {
        const int last = std::max(RaceCount() - 1, 0);
        SelectedRace = std::clamp(SelectedRace + (reader.Index == CodeLeft ? -1 : 1), 0, last);
        Fill();
    } else if (name == "RaceList" && reader.Index == CodeSelect && RaceCount() > 0) {
        // The race's load replaces the ride: the player is not put back.
        Restore = false;
        SetState(WindowClosing);
        if (GameState != nullptr) GameState->StartCareerRace(SelectedRace, true);
        return;
    } else if (name == "Exit" && reader.Index == CodeSelect) {
        SetState(WindowClosing);
        return;
    }
    SetHint();
}

void TRaceMenu::Fill()
{
    const TDataAttrib* races = Races();
    const int count = races != nullptr ? races->GetCount() : 0;
    char number[32];
    std::snprintf(number, sizeof number, "%d / %d", count > 0 ? SelectedRace + 1 : 0, count);
    TextOf(*this, "RaceNumber")->SetText(number);
    if (count == 0) return;
    const auto* race = dynamic_cast<const TDataEntity*>(&races->GetItem(SelectedRace));
    if (race == nullptr) return;
    TextOf(*this, "RaceName")->SetText(race->HasAttrib("Name") ? race->GetAttrib("Name").AsString() : race->Name);
    Track->SetFilename("th_" + WithoutMapSuffix(MapName()) + "_" + race->Name + ".jpg");

    int prizes[CupCount] = {0, 0, 0};
    if (race->HasAttrib("CashPrizes")) race->GetAttrib("CashPrizes").AsIntVector3(prizes[0], prizes[1], prizes[2]);
    const float pay = SponsorMultiplier("PayMultiplier");
    const TRaceRecord* record = RaceRecord(SelectedRace);
    const int places[CupCount] = {record != nullptr ? record->Place1 : 0, record != nullptr ? record->Place2 : 0,
                                  record != nullptr ? record->Place3 : 0};
    for (int cup = 0; cup < CupCount; ++cup) {
        const int prize = static_cast<int>(std::nearbyint(static_cast<double>(prizes[cup]) * pay));
        TextOf(*this, std::to_string(cup + 1) + "Prize")->SetText(FormatMoney(prize, true, false));
        Cups[static_cast<size_t>(cup)]->SetActiveFrame(CupBaseFrames[static_cast<size_t>(cup)] +
                                                       (places[cup] > 0 ? 1 : 0));
    }
    for (const auto& sparkle : Sparkles) sparkle->SetVisible(places[sparkle->Cup - 1] > 0);

    const bool timed = record != nullptr && record->Time > 0;
    const int laps = race->HasAttrib("Laps") ? race->GetAttrib("Laps").AsInt() : 0;
    const int racers = race->HasAttrib("MaxRacers") ? race->GetAttrib("MaxRacers").AsInt() : 0;
    TextOf(*this, "InfoLeft")
        ->SetLines({Joined(Text(TextLaps), std::to_string(laps)),
                    timed ? Joined(Text(TextBestTime), FormatRaceTime(record->Time)) : Text(TextBestTime) + " ---"});
    TextOf(*this, "InfoRight")
        ->SetLines(
            {Joined(Text(TextRacers), std::to_string(racers)),
             timed ? Joined(Text(TextBestScore), FormatGrouped(record->Score, false)) : Text(TextBestScore) + " -"});
}

void TRaceMenu::Animate(int timerId, float dt)
{
    TLocationMenu::Animate(timerId, dt);
    if (timerId != -1) return;
    for (const auto& sparkle : Sparkles) sparkle->Animate(dt);
}
