#include "ui/SponsorDialog.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "flow/GameState.h"
#include "flow/SponsorsLogic.h"
#include "gui/GuiButton.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"

#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int TextEndContract = 310;
constexpr int TextSign = 311;
constexpr int TextKeep = 312;
constexpr int TextTooLittle = 313;
constexpr int TextSignHint = 314;
constexpr int TextNoSponsorHint = 315;
constexpr int TextKeepHint = 316;
constexpr int TextDecline = 317;
constexpr int TextBack = 241;

std::string NameOf(int sponsor)
{
    const TDataEntity* entry = TSponsorsLogic::Entry(sponsor);
    return entry != nullptr && entry->HasAttrib("Name") ? entry->GetAttrib("Name").AsString() : std::string();
}

std::string Numbered(const char* format, int i)
{
    char name[48];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

}  // namespace

TSponsorDialog::TSponsorDialog(IInputEventListener* owner) : TLocationMenu("SponsorDialog", true)
{
    Listener = owner;
    for (const char* name : {"SponsorName", "Hint", "YesCapt", "NoCapt"}) TextOf(*this, name);
    AddControl("Offer", ControlLabel);
    AddControl("Yes", ControlButton);
    AddControl("No", ControlButton)->SetEnabled(true);
    Picture = dynamic_cast<TSprite*>(GetWindowSprite()->FindComponent("Picture"));
    if (Picture == nullptr) AssertionFailed("SponsorDialog: Picture sprite is missing", __FILE__, __LINE__);
    Watermark = dynamic_cast<TSprite*>(GetWindowSprite()->FindComponent("Watermark"));
    if (Watermark == nullptr) AssertionFailed("SponsorDialog: Watermark sprite is missing", __FILE__, __LINE__);
}

void TSponsorDialog::SetState(uint8_t state)
{
    TLocationMenu::SetState(state);
    if (state == WindowShown) CenterOnScreen();
}

void TSponsorDialog::Enter(const TDataEntity* location)
{
    if (location == nullptr) AssertionFailed("No attributes for sponsor location", __FILE__, __LINE__);
    TLocationMenu::Enter(location);
    Sponsor = location->HasAttrib("SponsorId") ? location->GetAttrib("SponsorId").AsInt() : 0;
    if (GameState == nullptr) return;
    TSponsorsLogic& logic = GameState->SponsorsLogic();
    logic.Notify(1, Sponsor);
    TextOf(*this, "YesCapt")->SetText(Text(TextSign));
    auto* yes = dynamic_cast<TButtonControl*>(FindControl("Yes"));
    const TDataEntity* entry = TSponsorsLogic::Entry(Sponsor);
    const int threshold =
        entry != nullptr && entry->HasAttrib("PopThreshold") ? entry->GetAttrib("PopThreshold").AsInt() : 0;
    std::vector<std::string> offer;
    if (Sponsor == GameState->Sponsor()) {
        yes->SetEnabled(true);
        TextOf(*this, "YesCapt")->SetText(Text(TextKeep));
        TextOf(*this, "NoCapt")->SetText(Text(TextEndContract));
        offer = Split(logic.OfferText(0, false));
    } else if (GameState->Popularity() < threshold) {
        yes->SetEnabled(false);
        yes->Button->Visible = false;
        if (yes->Caption != nullptr) yes->Caption->Visible = false;
        if (yes->Background != nullptr) yes->Background->Visible = false;
        TextOf(*this, "NoCapt")->SetText(Text(TextBack));
        std::string text = Replace(Text(TextTooLittle), "@need", FormatGrouped(threshold, false));
        offer = Split(Replace(text, "@now", FormatGrouped(GameState->Popularity(), false)));
    } else {
        yes->SetEnabled(true);
        TextOf(*this, "NoCapt")->SetText(Text(TextDecline));
        offer = Split(logic.OfferText(Sponsor, false));
    }
    TextOf(*this, "Offer")->SetLines(offer);
    TextOf(*this, "SponsorName")->SetText(NameOf(Sponsor));
    Watermark->SetFilename(Numbered("sticker%d_square.tga", Sponsor));
    Picture->SetFilename(Numbered("th_sponsor%d.jpg", Sponsor));
    FocusFirstEnabled();
    SetHint();
}

void TSponsorDialog::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    const int current = GameState != nullptr ? GameState->Sponsor() : 0;
    std::string hint;
    if (focused != nullptr && focused->Name == "Yes")
        hint = Replace(Text(Sponsor == current ? TextKeepHint : TextSignHint), "@corp", NameOf(Sponsor));
    else if (focused != nullptr && focused->Name == "No")
        hint = Sponsor == current || current == 0 ? Text(TextNoSponsorHint)
                                                  : Replace(Text(TextKeepHint), "@corp", NameOf(current));
    TextOf(*this, "Hint")->SetLines(Split(hint));
}

void TSponsorDialog::HandleInput(const TInputReader& reader, uint8_t event)
{
    TLocationMenu::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    SetHint();
    if (reader.Index != CodeSelect) return;
    const TWindowControl* focused = FocusedControl();
    if (focused == nullptr || !focused->IsEnabled() || GameState == nullptr) return;
    if (focused->Name == "Yes" && Sponsor != GameState->Sponsor()) {
        GameState->SetSponsor(Sponsor);
        GameState->SponsorsLogic().Notify(2, Sponsor);
    } else if (focused->Name == "No" && Sponsor == GameState->Sponsor()) {
        GameState->SponsorsLogic().Notify(2, 0);
        GameState->SetSponsor(0);
    }
    SetState(WindowClosing);
}
