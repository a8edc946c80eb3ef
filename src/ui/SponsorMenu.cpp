#include "ui/SponsorMenu.h"

#include "app/GameDataBase.h"
#include "engine/Engine.h"
#include "flow/GameState.h"
#include "flow/SponsorsLogic.h"
#include "gui/GuiFramework.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/WindowTexts.h"

#include <cmath>
#include <cstdio>

using namespace WindowTexts;

namespace {

constexpr int TextMascot = 76;
constexpr int TextNoMascot = 66;
constexpr int TextSignHint = 314;
constexpr int TextNoSponsorHint = 315;
constexpr int TextKeepHint = 316;
constexpr int TextNoSponsor = 580;

std::string Numbered(const char* format, int i)
{
    char name[48];
    std::snprintf(name, sizeof name, format, i);
    return name;
}

// The data keeps single precision: rounded to its six digits, "1.05" does
// not show its rounding error.
std::string Multiplier(float value) { return FormatMultiplier(std::round(double(value) * 1e6) / 1e6); }

int SponsorTotal() { return GameDataBase != nullptr ? GameDataBase->GetSponsors().GetCount() : 0; }

int IntOf(const TDataEntity* entity, const char* name)
{
    return entity != nullptr && entity->HasAttrib(name) ? entity->GetAttrib(name).AsInt() : 0;
}

std::string NameOf(int sponsor)
{
    const TDataEntity* entry = TSponsorsLogic::Entry(sponsor);
    return entry != nullptr && entry->HasAttrib("Name") ? entry->GetAttrib("Name").AsString() : std::string();
}

}  // namespace

TSponsorMenu::TSponsorMenu(IInputEventListener* owner) : TGeneralWindow("Sponsors", true, "HUD_location")
{
    Listener = owner;
    if (auto* grey = dynamic_cast<TSprite*>(FindSprite("SponsorsGreyBg"));
        grey != nullptr && Engine != nullptr && Engine->GuiFramework != nullptr) {
        grey->SetSizeCoord(0, Engine->GuiFramework->Width);
        grey->SetPivotCoord(0, Engine->GuiFramework->Width);
    }
    TextOf(*this, "Popularity");
    Listed = std::max(SponsorTotal() - 1, 0);
    for (int i = 0; i < Listed; ++i) {
        for (const char* field : {"Sponsor%dThreshold", "Sponsor%dPay", "Sponsor%dPop", "Sponsor%dMascot"})
            TextOf(*this, Numbered(field, i));
        auto* button = dynamic_cast<TButtonControl*>(AddControl(Numbered("Sponsor%d", i), ControlButton));
        if (i == 0 && button->Background != nullptr) NormalColor = button->Background->Color;
        if (i > 0) FindSprite(Numbered("Sponsor%dLogo", i));
    }
    AddControl("Exit", ControlButton)->SetEnabled(true);
    TextOf(*this, "SponsorName");
    TextOf(*this, "Hint");
    Fill();
}

int TSponsorMenu::SponsorOf(const TWindowControl* control) const
{
    for (int i = 0; i < Listed && control != nullptr; ++i)
        if (control == GetControl(i)) return i;
    return -1;
}

void TSponsorMenu::Fill()
{
    if (GameState == nullptr) return;
    const int popularity = GameState->Popularity();
    const int current = GameState->Sponsor();
    const TSponsorsLogic& logic = GameState->SponsorsLogic();
    TextOf(*this, "Popularity")
        ->SetText(FormatGrouped(popularity, false) + " (" + FormatPercent(GameState->PopularityPercent()) + ")");
    TextOf(*this, "SponsorName")->SetText(current == 0 ? Text(TextNoSponsor) : NameOf(current));
    bool previousReached = true;
    for (int i = 0; i < Listed; ++i) {
        const TDataEntity* entry = TSponsorsLogic::Entry(i);
        const int threshold = IntOf(entry, "PopThreshold");
        const bool reached = popularity >= threshold;
        const bool visited = i < logic.SponsorCount() && logic.SponsorVisited(i);
        const bool offered = reached && visited;
        std::string shownThreshold = std::to_string(threshold), pop, pay, mascot;
        if (offered) {
            pop = Multiplier(logic.PopMultiplier(i));
            pay = Multiplier(logic.PayMultiplier(i));
            mascot = Text(IntOf(entry, "Mascot") > 0 ? TextMascot : TextNoMascot);
        } else if (reached) {
            pop = pay = mascot = "?";
        } else if (!previousReached) {
            shownThreshold.clear();
        }
        if (i > 0) {
            auto* logo = dynamic_cast<TSprite*>(FindSprite(Numbered("Sponsor%dLogo", i)));
            logo->Visible = reached || previousReached;
            const int picture = entry != nullptr && entry->HasAttrib("Logo") ? IntOf(entry, "Logo") : i;
            logo->SetFilename(Numbered("logo_sponsor_%d.tga", visited ? picture : 0));
        }
        TextOf(*this, Numbered("Sponsor%dThreshold", i))->SetText(shownThreshold);
        TextOf(*this, Numbered("Sponsor%dPop", i))->SetText(pop);
        TextOf(*this, Numbered("Sponsor%dPay", i))->SetText(pay);
        TextOf(*this, Numbered("Sponsor%dMascot", i))->SetText(mascot);
        auto* button = dynamic_cast<TButtonControl*>(GetControl(i));
        button->SetEnabled(offered);
        if (button->Background != nullptr) button->Background->Color = i == current ? CurrentColor : NormalColor;
        previousReached = reached;
    }
}

void TSponsorMenu::SetState(uint8_t state)
{
    TGeneralWindow::SetState(state);
    if (state != WindowShown) return;
    FocusFirstEnabled();
    SetHint();
}

void TSponsorMenu::SetHint()
{
    const TWindowControl* focused = FocusedControl();
    const int sponsor = SponsorOf(focused);
    const int current = GameState != nullptr ? GameState->Sponsor() : 0;
    std::string hint;
    if (sponsor > 0)
        hint = Replace(Text(TextSignHint), "@corp", NameOf(sponsor));
    else if (sponsor == 0 || current == 0)
        hint = Text(TextNoSponsorHint);
    else
        hint = Replace(Text(TextKeepHint), "@corp", NameOf(current));
    TextOf(*this, "Hint")->SetLines(Split(hint));
}

void TSponsorMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (event == InputEventMessage) return;
    SetHint();
    if (reader.Index != CodeSelect) return;
    const TWindowControl* focused = FocusedControl();
    const int sponsor = SponsorOf(focused);
    if (sponsor >= 0 && focused->IsEnabled() && GameState != nullptr) {
        GameState->SetSponsor(sponsor);
        GameState->SponsorsLogic().Notify(2, sponsor);
    }
    SetState(WindowClosing);
}
