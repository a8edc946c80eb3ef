#include "ui/JobDialogs.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameState.h"
#include "flow/SingleFreeRide.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/GameScene.h"
#include "world/Location.h"

#include <algorithm>
#include <cctype>

using namespace WindowTexts;

namespace {

constexpr int TextAirDrops = 221;
constexpr int TextHumanitarianAid = 262;
constexpr int TextSailor = 270;
constexpr int TextRescue = 271;
constexpr int TextNobodyRescued = 284;
constexpr int TextRescued = 285;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void StartJob(int kind)
{
    if (SingleFreeRide != nullptr) SingleFreeRide->StartChallenge(kind);
}

IRideJob* RunningJob(int kind)
{
    if (SingleFreeRide == nullptr || SingleFreeRide->ChallengeKind() != kind) return nullptr;
    return SingleFreeRide->RideJob();
}

}  // namespace

// Base ---------------------------------------------------------------------------

TJobDialog::TJobDialog(IInputEventListener* owner, const std::string& windowName, bool park, const char* first,
                       const char* second, const std::string& hintPrefix)
    : TLocationMenu(windowName, park), HintPrefix(hintPrefix)
{
    Listener = owner;
    AddControl(first, ControlButton)->SetEnabled(true);
    AddControl(second, ControlButton)->SetEnabled(true);
    TextOf(*this, "Text");
    TextOf(*this, "Hint");
}

void TJobDialog::SetState(uint8_t state)
{
    TLocationMenu::SetState(state);
    if (state != WindowShown) return;
    CenterOnScreen();
    FocusAndHint();
}

void TJobDialog::SetText(const std::vector<std::string>& lines) { TextOf(*this, "Text")->SetLines(lines); }

void TJobDialog::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    TextOf(*this, "Hint")->SetText(focused != nullptr ? Translation(HintPrefix + Lower(focused->Name)) : std::string());
}

void TJobDialog::FocusAndHint()
{
    FocusFirstEnabled();
    SetHint();
}

std::string TJobDialog::Selected(const TInputReader& reader, uint8_t event)
{
    TLocationMenu::HandleInput(reader, event);
    SetHint();
    if (event == InputEventMessage || reader.Index != CodeSelect) return {};
    const TWindowControl* focused = FocusedControl();
    return focused != nullptr && focused->IsEnabled() ? focused->Name : std::string();
}

// Airport and humanitarian aid ----------------------------------------------------------

TAirportDialog::TAirportDialog(IInputEventListener* owner, bool humanitarianAid)
    : TJobDialog(owner, "Airport", true, "Fly", "Exit", "loci_airport_hint_"), HumanitarianAid(humanitarianAid)
{
    SetText(Lines(HumanitarianAid ? TextHumanitarianAid : TextAirDrops));
}

void TAirportDialog::HandleInput(const TInputReader& reader, uint8_t event)
{
    const std::string selected = Selected(reader, event);
    if (selected == "Fly") {
        StartJob(HumanitarianAid ? TSingleFreeRide::ckHumanitarianAid : TSingleFreeRide::ckAirDrops);
        // The player stays with the seaplane.
        Restore = false;
        SetState(WindowClosing);
    } else if (selected == "Exit") {
        SetState(WindowClosing);
    }
}

// Port -----------------------------------------------------------------------------------

TPortDialog::TPortDialog(IInputEventListener* owner) : TJobDialog(owner, "Port", true, "Go", "Exit", "loci_port_hint_")
{
}

void TPortDialog::Enter(const TDataEntity* location)
{
    TJobDialog::Enter(location);
    Sailor = location == nullptr || !location->HasAttrib("RescueBoat");
    SetText(Lines(Sailor ? TextSailor : TextRescue));
    FocusAndHint();
}

void TPortDialog::HandleInput(const TInputReader& reader, uint8_t event)
{
    const std::string selected = Selected(reader, event);
    if (selected.empty()) return;
    if (selected == "Go") {
        StartJob(Sailor ? TSingleFreeRide::ckSailor : TSingleFreeRide::ckRescue);
        Restore = false;
    }
    SetState(WindowClosing);
}

// Rescue ---------------------------------------------------------------------------------

TRescueDialog::TRescueDialog(IInputEventListener* owner)
    : TJobDialog(owner, "Rescue", false, "Yes", "No", "loci_rescue_hint_")
{
}

void TRescueDialog::Enter(const TDataEntity* location)
{
    TJobDialog::Enter(location);
    IRideJob* rescue = RunningJob(TSingleFreeRide::ckRescue);
    if (rescue == nullptr) AssertionFailed("Not in challenge", __FILE__, __LINE__);
    BroughtIn = rescue->FinishRescue();
    if (BroughtIn == 0)
        SetText(Lines(TextNobodyRescued));
    else
        SetText(Split(Replace(Text(TextRescued), "@num", std::to_string(BroughtIn))));
}

void TRescueDialog::HandleInput(const TInputReader& reader, uint8_t event)
{
    const std::string selected = Selected(reader, event);
    if (selected.empty()) return;
    if (selected == "Yes") {
        if (IRideJob* rescue = RunningJob(TSingleFreeRide::ckRescue)) rescue->SpawnSwimmers();
        RestoreBoat();
    } else if (selected == "No") {
        if (SingleFreeRide != nullptr) SingleFreeRide->EndChallenge();
        Restore = false;
    }
    SetState(WindowClosing);
}
