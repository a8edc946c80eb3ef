#include "ui/DialogueWindow.h"

#include "app/Language.h"
#include "core/EngineError.h"
#include "gui/TextSprite.h"

#include <vector>

namespace {

const char* TemplateOf(int dialogKind)
{
    return dialogKind == TDialogueWindow::KindInformation ? "InfoWin" : "DialogWin";
}

}  // namespace

TDialogueWindow::TDialogueWindow(IInputEventListener* listener, int dialogKind)
    : TGeneralWindow(TemplateOf(dialogKind), true, ""), DialogKind(dialogKind)
{
    Listener = listener;
    AddControl("Yes", ControlButton)->SetEnabled(true);
    if (dialogKind != KindInformation) AddControl("No", ControlButton)->SetEnabled(true);
    const auto text = [this](const char* name) {
        auto* sprite = dynamic_cast<TTextSprite*>(FindSprite(name));
        if (sprite == nullptr)
            AssertionFailed(std::string("Component ") + name + " not found in " + TemplateOf(DialogKind), __FILE__,
                            __LINE__);
        return sprite;
    };
    Title = text("Title");
    Text = text("Text");
    FocusFirstEnabled();
}

void TDialogueWindow::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (reader.Index != CodeSelect) return;
    if (Listener != nullptr) {
        int32_t answer = AnswerAcknowledged;
        if (DialogKind != KindInformation) {
            const TWindowControl* focused = FocusedControl();
            answer = focused != nullptr && focused->Name == "No" ? AnswerNo : AnswerYes;
        }
        const TMessageReader message(MessageName, answer);
        Listener->OnInputEvent(message, InputEventMessage);
    }
    SetState(WindowClosing);
}

void TDialogueWindow::SetCaption(const std::string& text) { Title->SetText(text); }

void TDialogueWindow::SetText(const std::string& text)
{
    std::vector<std::string> lines;
    TLanguage::SplitLines(text, lines);
    Text->SetLines(lines);
    CenterOnScreen();
}
