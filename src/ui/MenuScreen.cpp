#include "ui/MenuScreen.h"

#include "core/EngineError.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/MainMenu.h"

namespace {

// The dialog's drawing index: past every sibling, so that it lies on top.
constexpr int OnTop = 666;

}  // namespace

TMenuScreen::TMenuScreen(const std::string& frameName) : TGeneralWindow(frameName, false, "Menu")
{
    SetState(WindowHidden);
}

void TMenuScreen::Open()
{
    SetState(WindowShown);
    SetFocusedControl(FirstEnabledControl());
}

void TMenuScreen::Close() { SetState(WindowHidden); }

bool TMenuScreen::IsCurrent() const { return MainMenu != nullptr && MainMenu->GetCurrentScreen() == this; }

// The dialog -------------------------------------------------------------------------

TMenuDialogWin::TMenuDialogWin()
    : TMenuScreen("DialogWin"),
      Subject(dynamic_cast<TTextSprite*>(FindSprite("DialogSubj"))),
      Text(dynamic_cast<TTextSprite*>(FindSprite("DialogText"))),
      Key1(dynamic_cast<TTextSprite*>(FindSprite("Key1Capt"))),
      Key2(dynamic_cast<TTextSprite*>(FindSprite("Key2Capt")))
{
    ENGINE_ASSERT(Subject != nullptr && Text != nullptr && Key1 != nullptr && Key2 != nullptr,
                  "Menu: DialogWin texts are not text sprites");
    // In the middle of any window width.
    CenterOnScreen();
}

void TMenuDialogWin::Open()
{
    TMenuScreen::Open();
    GetWindowSprite()->SetIndex(OnTop);
    OpenFlag = true;
}

void TMenuDialogWin::Close()
{
    TMenuScreen::Close();
    OpenFlag = false;
}

void TMenuDialogWin::SetTexts(const std::string& subject, const std::string& text)
{
    Subject->SetText(subject);
    Text->SetText(text);
}

void TMenuDialogWin::SetKeyTexts(const std::string& key1, const std::string& key2)
{
    Key1->SetText(key1);
    Key2->SetText(key2);
}

void TMenuDialogWin::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (reader.Index == CodeSelect) {
        AnswerFlag = true;
        Close();
    } else if (reader.Index == CodeBack) {
        AnswerFlag = false;
        Close();
    }
}
