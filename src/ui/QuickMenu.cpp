#include "ui/QuickMenu.h"

#include "app/Language.h"
#include "core/EngineError.h"
#include "flow/GameSession.h"
#include "flow/SingleFreeRide.h"
#include "gui/FontManager.h"
#include "gui/GuiButton.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"

#include <string>

namespace {

constexpr int ItemCount = 6;
// The entries stack bottom-up: Up goes to the higher index.
constexpr int32_t ReaderUp = 1;
constexpr int32_t ReaderDown = 2;
constexpr int32_t ReaderSelect = 5;

constexpr TVec4 FocusedColour{1.0f, 1.0f, 1.0f, 1.0f};
constexpr TVec4 UnfocusedColour{0.95f, 0.92f, 0.90f, 0.97f};

std::string Text(int line) { return Language != nullptr ? Language->GetTextByIndex(line) : std::string(); }

}  // namespace

// Items ---------------------------------------------------------------------------------

TQuickMenuItem::TQuickMenuItem(TGuiButton* button) : Key(button)
{
    const std::string captionName = button->Name + "Capt";
    Caption = dynamic_cast<TTextSprite*>(button->FindComponent(captionName));
    if (Caption == nullptr) AssertionFailed("TQuickMenuItem: no caption " + captionName, __FILE__, __LINE__);
    FocusedFont = FontManager->GetFont("sans_10");
    UnfocusedFont = FontManager->GetFont("sans_10_regular");
}

void TQuickMenuItem::Paint(bool focused) const
{
    const TFontRef& font = focused ? FocusedFont : UnfocusedFont;
    const TVec4& colour = focused ? FocusedColour : UnfocusedColour;
    Key->SetCaptionFont(font);
    Key->GetCaptionSprite()->Color = colour;
    Caption->SetFont(font);
    Caption->Color = colour;
}

// The menu ------------------------------------------------------------------------------

TQuickMenu::TQuickMenu(TSprite* sprite, int sessionKind) : Sprite(sprite), SessionKind(sessionKind)
{
    if (sprite == nullptr) AssertionFailed("TQuickMenu: no sprite", __FILE__, __LINE__);
    for (int n = 1; n <= ItemCount; ++n) {
        const std::string name = "Quick" + std::to_string(n) + "Key";
        TGuiComponent* component = sprite->FindComponent(name);
        auto* button = dynamic_cast<TGuiButton*>(component);
        if (button == nullptr)
            throw EEngineError("GuiComponent " + name +
                               (component == nullptr ? " not found in " : " is not a TGuiButton in ") + sprite->Name);
        Items.push_back(std::make_unique<TQuickMenuItem>(button));
    }
    Sprite->Visible = false;
}

void TQuickMenu::Open()
{
    OpenFlag = true;
    Sprite->Visible = true;
    FocusedIndex = 0;
    Fill();
    Paint();
}

void TQuickMenu::Close(bool notify)
{
    OpenFlag = false;
    Sprite->Visible = false;
    if (notify && GameSession != nullptr) {
        TInputReader message;
        message.ReaderKind = ReaderKindMessage;
        message.Index = MessageControlsOn;
        GameSession->InputEvent(message, InputEventMessage);
    }
}

void TQuickMenu::Fill()
{
    EntryCount = 0;
    const auto add = [this](uint8_t kind, int line, const std::string& key) {
        TQuickMenuItem& item = *Items[static_cast<size_t>(EntryCount++)];
        item.Kind = kind;
        item.Key->SetCaption(key);
        item.Caption->SetText(Text(line));
    };
    add(QuickResume, 128, "Q");
    if (SessionKind == 0) {
        if (IsChallengeRunning())
            add(QuickEndChallenge, 130, "");
        else
            add(QuickGoHome, 126, "");
    } else if (SessionKind == 1) {
        add(QuickRetire, 129, "");
    }
    add(QuickHint, 127, "");
    for (int i = 0; i < ItemCount; ++i) Items[static_cast<size_t>(i)]->Key->Visible = i < EntryCount;
}

void TQuickMenu::Paint() const
{
    for (int i = 0; i < EntryCount; ++i) Items[static_cast<size_t>(i)]->Paint(i == FocusedIndex);
}

void TQuickMenu::HandleInput(const TInputReader& reader, uint8_t /*event*/)
{
    if (reader.Index == ReaderDown && FocusedIndex > 0) --FocusedIndex;
    if (reader.Index == ReaderUp && FocusedIndex < EntryCount - 1) ++FocusedIndex;
    if (reader.Index == ReaderSelect) {
        const uint8_t kind = Items[static_cast<size_t>(FocusedIndex)]->Kind;
        Run(kind);
        Close(kind != QuickGoHome && kind != QuickRetire);
    }
    if (OpenFlag) Paint();
}

TSingleFreeRide* TQuickMenu::FreeRide() { return dynamic_cast<TSingleFreeRide*>(GameSession); }

bool TQuickMenu::IsChallengeRunning() const
{
    if (Hooks.ChallengeRunning) return Hooks.ChallengeRunning();
    const TSingleFreeRide* ride = FreeRide();
    return ride != nullptr && ride->HasChallenge();
}

void TQuickMenu::Run(uint8_t kind) const
{
    switch (kind) {
    case QuickGoHome:
        if (Hooks.OpenHomeMenu)
            Hooks.OpenHomeMenu();
        else if (TSingleFreeRide* ride = FreeRide())
            ride->OpenHomeMenu();
        break;
    case QuickEndChallenge:
        if (Hooks.EndChallenge)
            Hooks.EndChallenge();
        else if (TSingleFreeRide* ride = FreeRide())
            ride->EndChallenge();
        break;
    case QuickHint:
        if (GameSession != nullptr) GameSession->ShowHint();
        break;
    case QuickRetire:
        if (GameSession != nullptr) GameSession->Finish();
        break;
    default: break;
    }
}
