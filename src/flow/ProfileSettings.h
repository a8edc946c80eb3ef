// The options that belong to a profile rather than to the installation:
// effect and music volume, rotating minimap, metric units, view distance,
// catch-up and video mode.
//
// Owned by the game state, built from the profile's "Settings" element and
// written back into it; it keeps no node and borrows the System.ini object
// (which must outlive it) for the view distances. Setting a value applies it
// at once: the volumes to the sound manager, the view distance to the
// cameras' far-clip override. The head-up display's minimap and the video
// director's mode follow these values once those exist.
#pragma once

#include "flow/SaveFileRecords.h"

#include <string>

class TIniFile;

class TProfileSettings {
public:
    TProfileSettings(const TXMLSettings& settings, const TIniFile& systemIni);

    // The sound manager's master gain := volume.
    void SetSfxVolume(float volume);
    // The music source's gain := volume * 0.91.
    void SetMusicVolume(float volume);
    float MusicGain() const { return Values.MusicVolume * 0.91f; }
    // Reaches the running session's HUD too.
    void SetRotatingMinimap(bool on);
    void SetMetricUnits(bool on) { Values.MetricUnits = on; }
    // Clamped to 1 (near) .. 3 (far); the far-clip override := [Visibility]
    // Near (500), Middle (1200) or Far (2000) of System.ini.
    void SetVisibility(int visibility);
    void SetCatchUp(bool on) { Values.CatchUp = on; }
    void SetVideoMode(bool on) { Values.VideoMode = on; }

    float SfxVolume() const { return Values.SfxVolume; }
    float MusicVolume() const { return Values.MusicVolume; }
    bool RotatingMinimap() const { return Values.RotatingMinimap; }
    bool MetricUnits() const { return Values.MetricUnits; }
    int Visibility() const { return Values.Visibility; }
    bool CatchUp() const { return Values.CatchUp; }
    bool VideoMode() const { return Values.VideoMode; }

    // "km/h" or "mph"; "km" or "mil".
    std::string SpeedUnit() const { return Values.MetricUnits ? "km/h" : "mph"; }
    std::string DistanceUnit() const { return Values.MetricUnits ? "km" : "mil"; }
    float ToSpeedUnit(float kilometresPerHour) const;
    float ToAltitudeUnit(float metres) const;

    void SaveToXml(const TXMLSettings& settings) const { WriteSettingsRecord(settings, Values); }

private:
    const TIniFile& SystemIni;
    TSettingsRecord Values;
};
