#include "flow/ProfileSettings.h"

#include "core/IniFile.h"
#include "flow/GameSession.h"
#include "render/Camera.h"
#include "sound/SoundManager.h"
#include "world/HUD.h"

#include <algorithm>

TProfileSettings::TProfileSettings(const TXMLSettings& settings, const TIniFile& systemIni) : SystemIni(systemIni)
{
    const TSettingsRecord read = ReadSettingsRecord(settings);
    SetSfxVolume(read.SfxVolume);
    SetMusicVolume(read.MusicVolume);
    Values.RotatingMinimap = read.RotatingMinimap;
    Values.MetricUnits = read.MetricUnits;
    SetVisibility(read.Visibility);
    Values.CatchUp = read.CatchUp;
    Values.VideoMode = read.VideoMode;
}

void TProfileSettings::SetSfxVolume(float volume)
{
    Values.SfxVolume = volume;
    if (SoundManager != nullptr) SoundManager->SetMasterGain(volume);
}

void TProfileSettings::SetMusicVolume(float volume)
{
    Values.MusicVolume = volume;
    if (SoundManager == nullptr) return;
    auto lock = SoundManager->LockMusic();
    SoundManager->GetMusicSource()->SetGain(MusicGain());
}

void TProfileSettings::SetVisibility(int visibility)
{
    // A hand-edited file may hold anything: only three distances exist.
    Values.Visibility = std::clamp(visibility, 1, 3);
    const char* const keys[] = {"Near", "Middle", "Far"};
    const double defaults[] = {500, 1200, 2000};
    const size_t entry = static_cast<size_t>(Values.Visibility - 1);
    FarClipOverride = static_cast<float>(SystemIni.ReadFloat("Visibility", keys[entry], defaults[entry]));
}

float TProfileSettings::ToSpeedUnit(float kilometresPerHour) const
{
    return Values.MetricUnits ? kilometresPerHour : kilometresPerHour * 0.621371192f;
}

float TProfileSettings::ToAltitudeUnit(float metres) const { return Values.MetricUnits ? metres : metres * 3.2808399f; }

void TProfileSettings::SetRotatingMinimap(bool on)
{
    Values.RotatingMinimap = on;
    if (GameSession != nullptr && GameSession->HUD != nullptr) GameSession->HUD->SetRotatingMinimap(on);
}
