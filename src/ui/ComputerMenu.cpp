#include "ui/ComputerMenu.h"

#include "core/EngineError.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "gui/GuiButton.h"
#include "gui/GuiFramework.h"
#include "gui/TextSprite.h"
#include "ui/AppWindow.h"
#include "ui/HUD.h"
#include "ui/WindowManager.h"
#include "ui/WindowTexts.h"

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int TextExitHint = 462;
constexpr int TextListHint = 463;
constexpr int TextCloseHint = 464;
// The applications' window kinds in the list's order.
constexpr uint8_t AppKinds[TComputerMenu::AppCount] = {21, 20, 19, 22, 23};

TGuiComponent* HudComputerFrame()
{
    TGuiFramework* framework = GetGuiFramework();
    if (framework != nullptr)
        for (int i = 0; i < framework->GetFrameCount(); ++i)
            if (framework->GetFrame(i)->Name == "HUD_computer") return framework->GetFrame(i);
    AssertionFailed("HUD_computer missing", __FILE__, __LINE__);
}

template <class T>
T* Slot(TGuiComponent* frame, const std::string& name)
{
    auto* found = dynamic_cast<T*>(frame->FindComponent(name));
    if (found == nullptr) AssertionFailed("Component " + name + " not found in HUD_computer", __FILE__, __LINE__);
    return found;
}

// The window's name, once the frame it is copied into is known to be there.
const std::string& InHudComputer(const std::string& window)
{
    HudComputerFrame();
    return window;
}

bool InRace() { return GameSession != nullptr && GameSession->IsRaceSession(); }

}  // namespace

TComputerMenu::TComputerMenu(IInputEventListener* session)
    : TGeneralWindow(InHudComputer("Computer"), true, "HUD_computer")
{
    Listener = session;
    TGuiComponent* frame = HudComputerFrame();
    Hint2Text = Slot<TTextSprite>(frame, "Hint2Capt");
    Hint2Key = Slot<TGuiComponent>(frame, "Hint2_Key");
    Hint3Text = Slot<TTextSprite>(frame, "Hint3Capt");
    Hint3Key = Slot<TGuiComponent>(frame, "Hint3_Key");
    Hint4Text = Slot<TTextSprite>(frame, "Hint4Capt");
    for (int i = 1; i <= AppCount; ++i) AddControl("AppIcon" + std::to_string(i), ControlButton);
    auto* window = dynamic_cast<TButtonControl*>(AddControl("Window", ControlButton));
    window->Button->Visible = false;
    window->Glow = false;
    window->Grow = false;
    window->SetEnabled(true);
    WindowButton = window;
    AppList = AddControl("AppList", ControlScroll);
    AppList->SetEnabled(true);
    auto* exit = dynamic_cast<TButtonControl*>(AddControl("Exit", ControlButton));
    exit->Glow = false;
    exit->Grow = false;
    exit->SetEnabled(true);
    Exit = exit;
    for (int i = 0; i < AppCount; ++i) {
        TGeneralWindow* app = WindowManager->OpenWindow(AppKinds[i], this, false);
        Apps[static_cast<size_t>(i)] = dynamic_cast<TAppWindow*>(app);
        if (Apps[static_cast<size_t>(i)] == nullptr)
            AssertionFailed("ComputerMenu: application is no TAppWindow", __FILE__, __LINE__);
    }
}

void TComputerMenu::SetHint2(const std::string& text)
{
    Hint2Text->SetText(text);
    Hint2Key->Visible = !text.empty();
}

void TComputerMenu::SetHint3(const std::string& text)
{
    Hint3Text->SetText(text);
    Hint3Key->Visible = !text.empty();
}

void TComputerMenu::SetHint4(const std::string& text)
{
    Hint4Text->SetText(text);
    Hint4Text->Visible = !text.empty();
}

TTextSprite* TComputerMenu::GetHintText(int slot) const
{
    return slot == 2 ? Hint2Text : slot == 3 ? Hint3Text : Hint4Text;
}

TGuiComponent* TComputerMenu::GetHintKey(int slot) const { return slot == 2 ? Hint2Key : Hint3Key; }

void TComputerMenu::Open()
{
    OpenFlag = true;
    WindowManager->Focus(this);
    SetFocusedControl(AppList);
    for (TAppWindow* app : Apps) app->Prepare();
    if (!InRace() && GameState != nullptr && GameState->HasUnreadMail()) Selected = MailApp;
    Apps[static_cast<size_t>(Selected)]->SetState(WindowShown);
    Refresh();
    if (GameSession != nullptr && GameSession->HUD != nullptr) GameSession->HUD->SetHudMode(HudComputer);
    SetHint4(Text(TextCloseHint));
}

void TComputerMenu::HideApp(TAppWindow* app) const
{
    app->SetState(WindowManager->IsOpen(app) ? WindowKept : WindowHidden);
}

void TComputerMenu::Close()
{
    OpenFlag = false;
    HideApp(Apps[static_cast<size_t>(Selected)]);
    for (TAppWindow* app : Apps) app->Deactivate();
    SetState(WindowKept);
}

void TComputerMenu::Select(int index)
{
    HideApp(Apps[static_cast<size_t>(Selected)]);
    Selected = index;
    Apps[static_cast<size_t>(Selected)]->SetState(WindowShown);
}

void TComputerMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    const TWindowControl* before = FocusedControl();
    TGeneralWindow::HandleInput(reader, event);
    if (event == InputEventMessage) {
        if (reader.Handle == "mFocusDown") {
            WindowManager->Focus(this);
            SetFocusedControl(AppList);
            Refresh();
        }
        return;
    }
    const TWindowControl* focused = FocusedControl();
    if (focused == AppList && reader.Index == CodeLeft && Selected > 0) Select(Selected - 1);
    if (focused == AppList && reader.Index == CodeRight && Selected < AppCount - 1) Select(Selected + 1);
    if (focused == WindowButton && before != WindowButton) Apps[static_cast<size_t>(Selected)]->Activate();
    if (focused == Exit && reader.Index == CodeSelect) Close();
    Refresh();
}

void TComputerMenu::Refresh()
{
    for (int i = 0; i < AppCount; ++i) {
        auto* icon = dynamic_cast<TButtonControl*>(GetControl(i));
        icon->SetFocused(i == Selected);
        icon->Button->SetAlpha(i == Selected ? 1.0f : 0.5f);
    }
    const TWindowControl* focused = FocusedControl();
    if (focused == AppList) {
        SetHint2("");
        SetHint3(Text(TextListHint));
    } else if (focused == Exit) {
        SetHint2(Text(TextExitHint));
        SetHint3("");
    }
}
