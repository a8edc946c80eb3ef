#include "ui/GameMenu.h"

#include "app/GameDataBase.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "flow/NetPlay.h"
#include "flow/ProfileSettings.h"
#include "flow/SingleFreeRide.h"
#include "gui/Sprite.h"
#include "gui/TextSprite.h"
#include "ui/DialogueWindow.h"
#include "ui/WindowManager.h"
#include "ui/WindowTexts.h"
#include "world/GameScene.h"
#include "world/Location.h"

#include <algorithm>
#include <cctype>

using namespace WindowTexts;

namespace {

constexpr int32_t CodeLeft = 3;
constexpr int32_t CodeRight = 4;
constexpr int32_t CodeEscape = 6;
constexpr int TextSlept = 40;
constexpr int TextLeaveQuestion = 45;
constexpr int TextLeaveCaption = 46;
constexpr int TextOff = 67;
constexpr int TextOn = 69;
constexpr int TextRotatingMinimap = 367;
constexpr int TextNorthUp = 368;

TProfileSettings* Settings() { return GameState != nullptr ? &GameState->Settings() : nullptr; }

bool SessionIsRace() { return GameSession != nullptr && GameSession->IsRace; }

bool ResidenceOwned()
{
    if (GameState == nullptr) return false;
    return GameState->CurrentDestinationEntry().OwnsResidence;
}

// The price of a night at the scene's hotel; 0 without one.
int HotelPrice()
{
    const TLocation* hotel = GameScene != nullptr ? GameScene->FindLocationByType(TLocation::ftHotel) : nullptr;
    if (hotel == nullptr || hotel->Entity == nullptr || !hotel->Entity->HasAttrib("Price")) return 0;
    return hotel->Entity->GetAttrib("Price").AsInt();
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

void FinishSession()
{
    if (GameSession != nullptr) GameSession->Finish();
}

}  // namespace

TGameMenu::TGameMenu(IInputEventListener* owner)
    : TGeneralWindow("GameMenu", true, ""),
      OptionsPage(FindSprite("Options")),
      FreeRidePage(FindSprite("FreeRideMenu")),
      RacePage(FindSprite("RaceMenu")),
      SleepPrice(TextOf(*this, "SleepPrice")),
      Hint(TextOf(*this, "Hint"))
{
    Listener = owner;
    if (Engine != nullptr) Engine->HideGui = false;
    BackToSessionPage();
}

void TGameMenu::BackToSessionPage()
{
    if (SessionIsRace())
        ShowRacePage();
    else
        ShowFreeRidePage();
}

void TGameMenu::ShowPage(TGuiComponent* page)
{
    for (TGuiComponent* each : {OptionsPage, FreeRidePage, RacePage}) each->Visible = each == page;
}

void TGameMenu::AddButtons(const std::vector<const char*>& names)
{
    SetFocusedControl(nullptr);
    ClearControls();
    for (const char* name : names) AddControl(name, ControlButton)->SetEnabled(true);
}

void TGameMenu::RebuildBackgrounds()
{
    Backgrounds.clear();
    for (int i = 0; i < ControlCount(); ++i)
        Backgrounds.push_back(dynamic_cast<TSprite*>(FindSprite(GetControl(i)->Name + "BG")));
}

void TGameMenu::ShowFreeRidePage()
{
    OptionsFlag = false;
    ShowPage(FreeRidePage);
    AddButtons({"Ride_Return", "Ride_Sleep", "Ride_Options", "Ride_Exit"});
    RebuildBackgrounds();
    FocusFirstEnabled();
    Refresh();
}

void TGameMenu::ShowRacePage()
{
    OptionsFlag = false;
    ShowPage(RacePage);
    AddButtons({"Race_Return", "Race_Restart", "Race_Options", "Race_Exit"});
    // A network race runs for everyone in it: nobody restarts it alone.
    if (NetPlayManager != nullptr && NetPlayManager->GetState() == TNetRandezVous::SessionFired)
        FindControl("Race_Restart")->SetEnabled(false);
    RebuildBackgrounds();
    FocusFirstEnabled();
    Refresh();
}

void TGameMenu::ShowOptionsPage()
{
    OptionsFlag = true;
    ShowPage(OptionsPage);
    SetFocusedControl(nullptr);
    ClearControls();
    const TProfileSettings* settings = Settings();
    for (const char* name : {"SfxVol", "MusVol"}) {
        auto* volume = dynamic_cast<TVolumeControl*>(AddControl(name, ControlVolume));
        volume->ValueText = dynamic_cast<TTextSprite*>(FindSprite(std::string(name) + "Percent"));
        if (settings != nullptr)
            volume->SetValue((volume->Name == "SfxVol" ? settings->SfxVolume() : settings->MusicVolume()) * 100.0f);
        volume->OnChange = [this](TVolumeControl*) {
            TProfileSettings* profile = Settings();
            if (profile == nullptr) return;
            const auto* sfx = dynamic_cast<const TVolumeControl*>(FindControl("SfxVol"));
            const auto* music = dynamic_cast<const TVolumeControl*>(FindControl("MusVol"));
            profile->SetSfxVolume(sfx->GetValue() / 100.0f);
            profile->SetMusicVolume(music->GetValue() / 100.0f);
        };
    }
    for (const char* name : {"MinimapList", "VisibilityList", "VideoModeList", "CatchUpList"}) {
        auto* scroll = dynamic_cast<TScrollControl*>(AddControl(name, ControlScroll));
        scroll->ValueText = TextOf(*this, name);
    }
    AddControl("Back", ControlButton);
    RebuildBackgrounds();
    EnableAllControls();
    FocusFirstEnabled();
    Refresh();
    Changed = true;
}

void TGameMenu::SaveIfChanged()
{
    if (!Changed) return;
    if (GameManager != nullptr) GameManager->SaveProfiles(true);
    Changed = false;
}

void TGameMenu::SetState(uint8_t state)
{
    TGeneralWindow::SetState(state);
    if (state != WindowShown) return;
    CenterOnScreen();
    Refresh();
    FocusFirstEnabled();
}

void TGameMenu::HandleInput(const TInputReader& reader, uint8_t event)
{
    TGeneralWindow::HandleInput(reader, event);
    if (GameSession != nullptr && GameSession->Finished) return;
    if (event == InputEventMessage) {
        // The exit question's answer.
        if (reader.Index == AnswerYes) FinishSession();
        return;
    }
    const TWindowControl* focused = FocusedControl();
    const std::string name = focused != nullptr ? focused->Name : std::string();
    const int32_t code = reader.Index;
    if (code == CodeSelect && name == "Ride_Sleep") {
        PlaySound("menu_saved");
        if (GameState != nullptr) GameState->SaveAtHome();
        Changed = false;
        Hint->SetText(Text(TextSlept));
        return;
    }
    if (code == CodeSelect && (name == "Ride_Return" || name == "Race_Return")) {
        SaveIfChanged();
        SetState(WindowClosing);
        return;
    }
    if (code == CodeSelect && name == "Race_Exit") return FinishSession();
    if (code == CodeSelect && name == "Ride_Exit") {
        if (GameState != nullptr && GameState->Modified && WindowManager != nullptr) {
            TDialogueWindow* question = WindowManager->ShowDialog(this, TDialogueWindow::KindQuestion);
            question->SetCaption(Text(TextLeaveCaption));
            question->SetText(Text(TextLeaveQuestion));
        } else {
            FinishSession();
        }
        return;
    }
    if (code == CodeSelect && name == "Race_Restart") {
        Send(Listener, "mRestart");
        return;
    }
    if (code == CodeSelect && (name == "Race_Options" || name == "Ride_Options")) return ShowOptionsPage();
    if (code == CodeSelect && name == "Back") return BackToSessionPage();

    TProfileSettings* settings = Settings();
    if (settings != nullptr && (code == CodeLeft || code == CodeRight)) {
        if (name == "VisibilityList")
            settings->SetVisibility(std::clamp(settings->Visibility() + (code == CodeLeft ? -1 : 1), 1, 3));
        else if (name == "MinimapList")
            settings->SetRotatingMinimap(!settings->RotatingMinimap());
        else if (name == "CatchUpList")
            settings->SetCatchUp(!settings->CatchUp());
        else if (name == "VideoModeList")
            settings->SetVideoMode(!settings->VideoMode());
    }
    if (code == CodeEscape) {
        SaveIfChanged();
        SetState(WindowClosing);
    }
    Refresh();
}

void TGameMenu::Refresh()
{
    if (!OptionsFlag && SingleFreeRide != nullptr && FreeRidePage->Visible) {
        if (ResidenceOwned()) {
            SleepPrice->Visible = false;
        } else {
            const int price = HotelPrice();
            SleepPrice->Visible = true;
            SleepPrice->SetText(FormatMoney(price, true, false));
            if (GameState != nullptr && GameState->Cash() < price) {
                FindControl("Ride_Sleep")->SetEnabled(false);
                FocusFirstEnabled();
            }
        }
    }
    if (OptionsFlag) {
        if (const TProfileSettings* settings = Settings()) {
            TextOf(*this, "VisibilityList")
                ->SetText(Translation("menu_visibility_dist" + std::to_string(settings->Visibility())));
            TextOf(*this, "MinimapList")
                ->SetText(Text(settings->RotatingMinimap() ? TextRotatingMinimap : TextNorthUp));
            TextOf(*this, "VideoModeList")->SetText(Text(settings->VideoMode() ? TextOn : TextOff));
            TextOf(*this, "CatchUpList")->SetText(Text(settings->CatchUp() ? TextOn : TextOff));
        }
    }
    const TWindowControl* focused = FocusedControl();
    Hint->SetText(focused != nullptr ? Translation("gamemenu_hint_" + Lower(focused->Name)) : std::string());
    for (int i = 0; i < static_cast<int>(Backgrounds.size()); ++i)
        if (Backgrounds[static_cast<size_t>(i)] != nullptr)
            Backgrounds[static_cast<size_t>(i)]->BlendMode = i == GetFocusedIndex() ? BlendAdditive : BlendTransparency;
}
