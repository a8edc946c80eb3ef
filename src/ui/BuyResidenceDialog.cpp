#include "ui/BuyResidenceDialog.h"

#include "app/GameDataBase.h"
#include "flow/GameState.h"
#include "gui/TextSprite.h"
#include "ui/WindowManager.h"
#include "ui/WindowTexts.h"

#include <algorithm>
#include <cctype>

using namespace WindowTexts;

namespace {

constexpr int TextAffordable = 288;
constexpr int TextTooExpensive = 292;
constexpr uint8_t KindHome = 7;

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

}  // namespace

TBuyResidenceDialog::TBuyResidenceDialog(IInputEventListener* owner) : TLocationMenu("BuyResidence", true)
{
    Listener = owner;
    AddControl("Yes", ControlButton);
    AddControl("No", ControlButton)->SetEnabled(true);
    TextOf(*this, "Text");
    TextOf(*this, "Hint");
}

void TBuyResidenceDialog::SetState(uint8_t state)
{
    TLocationMenu::SetState(state);
    if (state == WindowShown) CenterOnScreen();
}

void TBuyResidenceDialog::Enter(const TDataEntity* location)
{
    TLocationMenu::Enter(location);
    Price = location != nullptr && location->HasAttrib("Price") ? location->GetAttrib("Price").AsInt() : 0;
    const bool affordable = GameState != nullptr && GameState->Cash() >= Price;
    TextOf(*this, "Text")
        ->SetLines(Split(Replace(Text(affordable ? TextAffordable : TextTooExpensive), "@num", Money(Price))));
    FindControl("Yes")->SetEnabled(affordable);
    FocusFirstEnabled();
    SetHint();
}

void TBuyResidenceDialog::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    TextOf(*this, "Hint")
        ->SetText(focused != nullptr ? Translation("loci_residence_hint_" + Lower(focused->Name)) : std::string());
}

void TBuyResidenceDialog::HandleInput(const TInputReader& reader, uint8_t event)
{
    TLocationMenu::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    SetHint();
    if (reader.Index != CodeSelect) return;
    const TWindowControl* focused = FocusedControl();
    if (focused != nullptr && focused->Name == "Yes" && focused->IsEnabled() && GameState != nullptr) {
        PlaySound("menu_cash");
        const bool bought = GameState->BuyResidence();
        // The player stays ashore: the home menu takes over the parked boat.
        Restore = false;
        SetState(WindowClosing);
        if (bought && WindowManager != nullptr)
            if (auto* home = dynamic_cast<TLocationMenu*>(WindowManager->OpenWindow(KindHome, Listener, true)))
                home->Enter(Location);
        return;
    }
    SetState(WindowClosing);
}
