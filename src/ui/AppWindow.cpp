#include "ui/AppWindow.h"

#include "ui/ComputerMenu.h"
#include "ui/WindowManager.h"
#include "ui/WindowTexts.h"

TAppWindow::TAppWindow(const std::string& windowName, IInputEventListener* owner)
    : TGeneralWindow(windowName, false, "HUD_computer"), Computer(dynamic_cast<TComputerMenu*>(owner))
{
    Listener = owner;
}

void TAppWindow::SetState(uint8_t state)
{
    if (state == WindowShown)
        if (TWindowControl* focused = FocusedControl()) focused->SetFocused(false);
    TGeneralWindow::SetState(state);
}

void TAppWindow::Prepare()
{
    if (TWindowControl* last = LastEnabledControl()) SetFocusedControl(last);
}

void TAppWindow::Activate()
{
    if (WindowManager != nullptr) WindowManager->Focus(this);
    if (TWindowControl* focused = FocusedControl()) focused->SetFocused(true);
}

void TAppWindow::HandleInput(const TInputReader& reader, uint8_t event)
{
    const int before = GetFocusedIndex();
    TGeneralWindow::HandleInput(reader, event);
    if (event == InputEventMessage || reader.Index != CodeNext || GetFocusedIndex() != before) return;
    TWindowControl* focused = FocusedControl();
    if (focused == nullptr || focused != LastEnabledControl()) return;
    // Down from the bottom row: back to the computer's application list.
    focused->SetFocused(false);
    WindowTexts::Send(Listener, "mFocusDown");
}

TScrollControl* TAppWindow::AddList(const std::string& name, const std::string& valueText,
                                    const std::string& actionButton)
{
    auto* list = dynamic_cast<TScrollControl*>(AddControl(name, ControlScroll));
    list->ValueText = WindowTexts::TextOf(*this, valueText);
    list->FocusedColor = ListFocusedColor;
    list->NormalColor = ListNormalColor;
    if (!actionButton.empty()) {
        list->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl(actionButton, ControlButton).release()));
        list->ActionButton->Glow = false;
        list->ActionButton->Grow = false;
    }
    list->SetEnabled(true);
    return list;
}

bool TAppWindow::IsFocused(const std::string& name) const
{
    const TWindowControl* focused = FocusedControl();
    return focused != nullptr && focused->Name == name;
}

void TAppWindow::SetHints(const std::string& hint2, const std::string& hint3) const
{
    if (Computer == nullptr) return;
    Computer->SetHint2(hint2);
    Computer->SetHint3(hint3);
}
