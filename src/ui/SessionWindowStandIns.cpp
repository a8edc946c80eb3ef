#include "ui/SessionWindowStandIns.h"

#include "core/EngineError.h"
#include "flow/GameSession.h"
#include "flow/SingleFreeRide.h"
#include "gui/TextSprite.h"

#include <string>
#include <vector>

namespace {

void Send(IInputEventListener* listener, const std::string& name)
{
    if (listener == nullptr) return;
    const TMessageReader message(name, 0);
    listener->OnInputEvent(message, InputEventMessage);
}

TTextSprite* TextOf(const TGeneralWindow& window, const char* name)
{
    auto* text = dynamic_cast<TTextSprite*>(window.FindSprite(name));
    if (text == nullptr) AssertionFailed(std::string("Component ") + name + " is no text", __FILE__, __LINE__);
    return text;
}

}  // namespace

TRaceResultsStandIn::TRaceResultsStandIn(IInputEventListener* owner) : TGeneralWindow("RaceResults", true, "")
{
    Listener = owner;
    AddControl("Restart", ControlButton)->SetEnabled(true);
    AddControl("Exit", ControlButton)->SetEnabled(true);
    Places = TextOf(*this, "Places");
    FocusFirstEnabled();
    Refill();
}

void TRaceResultsStandIn::Refill()
{
    std::vector<std::string> lines;
    if (GameSession != nullptr)
        for (int i = 0; i < GameSession->FinalistCount(); ++i) {
            const TRaceFinalist& finalist = GameSession->Finalist(i);
            lines.push_back(std::to_string(i + 1) + ". " + (finalist.Player != nullptr ? finalist.Player->Name : "") +
                            "  " + finalist.Time);
        }
    Places->SetLines(lines);
}

void TRaceResultsStandIn::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (reader.Index != CodeSelect) return;
    const TWindowControl* focused = FocusedControl();
    if (focused == nullptr) return;
    // Closed first: the owner's answer may open another window or end the
    // session.
    SetState(WindowClosing);
    Send(Listener, focused->Name == "Exit" ? "mExit" : "mRestart");
}

TGameMenuStandIn::TGameMenuStandIn(IInputEventListener* owner) : TGeneralWindow("DialogWin", true, "")
{
    Listener = owner;
    AddControl("Yes", ControlButton)->SetEnabled(true);
    AddControl("No", ControlButton)->SetEnabled(true);
    TextOf(*this, "Title")->SetText("Game menu");
    TextOf(*this, "Text")->SetText("Leave the session?");
    FocusFirstEnabled();
    CenterOnScreen();
}

void TGameMenuStandIn::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (reader.Index != CodeSelect) return;
    const TWindowControl* focused = FocusedControl();
    SetState(WindowClosing);
    if (focused != nullptr && focused->Name == "Yes" && GameSession != nullptr) GameSession->Finish();
}

THomeMenuStandIn::THomeMenuStandIn(IInputEventListener* owner) : TGeneralWindow("Home", true, "") { Listener = owner; }

void THomeMenuStandIn::SetState(uint8_t state)
{
    TGeneralWindow::SetState(state);
    // Shown on top: the garage's current boat is chosen at once.
    if (state == WindowShown) {
        if (SingleFreeRide != nullptr) SingleFreeRide->UseGarageBoat();
        TGeneralWindow::SetState(WindowClosing);
    }
}

void THomeMenuStandIn::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
}
