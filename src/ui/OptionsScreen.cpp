#include "ui/OptionsScreen.h"

#include "app/Language.h"
#include "core/EngineError.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/ProfileSettings.h"
#include "gui/TextSprite.h"
#include "sound/SoundManager.h"
#include "ui/MainMenu.h"

namespace {

constexpr int LineBack = 355, LineMove = 361, LineChange = 358;
constexpr int LineMetric = 362, LineImperial = 365, LineRotating = 367, LineFixed = 368;
constexpr int KeyMove = 3, KeyChange = 9;

constexpr float SliderBarMinimum = 3.0f;
constexpr float SliderBarMaximum = 168.0f;

std::string Text(int line) { return Language != nullptr ? Language->GetTextByIndex(line) : std::string(); }

TProfileSettings* Settings() { return GameState != nullptr ? &GameState->Settings() : nullptr; }

void SetValueText(const TScrollControl& scroll, const std::string& text)
{
    if (scroll.ValueText != nullptr) scroll.ValueText->SetText(text);
}

}  // namespace

TOptionsScreen::TOptionsScreen()
    : TMenuScreen("OptionsWin"),
      SfxVolume(AddVolume("SfxVol")),
      MusicVolume(AddVolume("MusVol")),
      Units(AddScroll("UnitsList", "Units")),
      Visibility(AddScroll("VisibilityList", "Visibility")),
      Minimap(AddScroll("MinimapList", "Minimap"))
{
    // Before enabling: enabling lays the buttons out by their effects.
    ResetButtonEffects();
    EnableAllControls();
    // Enabled only while the screen is open: enabled sliders follow the keys
    // every update step.
    SfxVolume->SetEnabled(false);
    MusicVolume->SetEnabled(false);
}

TVolumeControl* TOptionsScreen::AddVolume(const char* name)
{
    auto* volume = dynamic_cast<TVolumeControl*>(AddControl(name, ControlVolume));
    volume->BarMinimum = SliderBarMinimum;
    volume->BarMaximum = SliderBarMaximum;
    volume->ValueText = dynamic_cast<TTextSprite*>(FindSprite(std::string(name) + "Percent"));
    volume->Button.reset(dynamic_cast<TButtonControl*>(MakeControl(name, ControlButton).release()));
    volume->OnChange = [this](TVolumeControl*) { SliderChanged(); };
    return volume;
}

TScrollControl* TOptionsScreen::AddScroll(const char* name, const char* action)
{
    auto* scroll = dynamic_cast<TScrollControl*>(AddControl(name, ControlScroll));
    scroll->ActionButton.reset(dynamic_cast<TButtonControl*>(MakeControl(action, ControlButton).release()));
    // The value shows on the action button.
    scroll->ValueText = scroll->ActionButton->Caption;
    return scroll;
}

void TOptionsScreen::Open()
{
    TMenuScreen::Open();
    SfxVolume->SetEnabled(true);
    MusicVolume->SetEnabled(true);
    if (const TProfileSettings* settings = Settings()) {
        SfxVolume->SetValue(settings->SfxVolume() * 100.0f);
        MusicVolume->SetValue(settings->MusicVolume() * 100.0f);
    }
    SetFocusedControl(SfxVolume);
    Refresh();
}

void TOptionsScreen::Close()
{
    TMenuScreen::Close();
    SfxVolume->SetEnabled(false);
    MusicVolume->SetEnabled(false);
    if (GameManager != nullptr) GameManager->SaveProfiles(true);
}

void TOptionsScreen::SliderChanged()
{
    TProfileSettings* settings = Settings();
    if (settings == nullptr) return;
    settings->SetSfxVolume(SfxVolume->GetValue() / 100.0f);
    settings->SetMusicVolume(MusicVolume->GetValue() / 100.0f);
    if (SoundManager != nullptr && !SoundManager->Disabled) {
        auto lock = SoundManager->LockMusic();
        SoundManager->GetMusicSource()->SetGain(MusicVolume->GetValue() / 100.0f);
    }
}

void TOptionsScreen::HandleInput(const TInputReader& reader, uint8_t event)
{
    TMenuScreen::HandleInput(reader, event);
    TProfileSettings* settings = Settings();
    const bool sideways = reader.Index == CodeLeft || reader.Index == CodeRight;
    const TWindowControl* focused = FocusedControl();
    if (settings != nullptr && sideways && focused == Units) {
        settings->SetMetricUnits(!settings->MetricUnits());
    } else if (settings != nullptr && sideways && focused == Visibility) {
        settings->SetVisibility(settings->Visibility() + (reader.Index == CodeLeft ? -1 : 1));
    } else if (settings != nullptr && sideways && focused == Minimap) {
        settings->SetRotatingMinimap(!settings->RotatingMinimap());
    } else if (reader.Index == CodeBack) {
        MainMenu->SwitchScreen(ScreenCenter);
    }
    Refresh();
}

void TOptionsScreen::Refresh()
{
    if (!IsCurrent()) return;
    if (const TProfileSettings* settings = Settings()) {
        SetValueText(*Units, Text(settings->MetricUnits() ? LineMetric : LineImperial));
        if (Language != nullptr)
            SetValueText(*Visibility,
                         Language->Translate("menu_visibility_dist" + std::to_string(settings->Visibility())));
        SetValueText(*Minimap, Text(settings->RotatingMinimap() ? LineRotating : LineFixed));
    }
    MainMenu->HideHints();
    MainMenu->AddHint(LineBack, HintKeyEsc);
    MainMenu->AddHint(LineMove, KeyMove);
    MainMenu->AddHint(LineChange, KeyChange);
}
