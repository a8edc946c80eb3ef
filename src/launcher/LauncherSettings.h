// The launcher window's settings logic, apart from the widgets.
//
// TLauncherSettings holds what the window shows: one state per list (its
// entries, the selected entry, whether it is enabled) and per box, the
// volume bar's position and the visible tab. Each handler of the window has
// a method of the same name here: the window copies the control's new state
// in, calls the method and shows the states again. Every change goes into the
// in-memory System.ini and Engine.ini at once; the files are written only by
// WriteFiles (Run and the close query).
//
// The object owns the two INI objects, Charsets.ini and the providers. List
// texts come from the launcher's language table (`launcher::Language`); with
// no table they are empty.
#pragma once

#include "core/IniFile.h"
#include "launcher/LauncherProviders.h"
#include "launcher/QualitySettings.h"

#include <string>
#include <string_view>
#include <vector>

struct TListState {
    std::vector<std::string> Items;
    int Selected = -1;  // -1: no selection
    bool Enabled = true;

    std::string SelectedText() const;
};

struct TBoxState {
    bool Checked = false;
    bool Enabled = true;
};

enum class TLauncherPage { General, Video, Sound, Album };

class TLauncherSettings final {
public:
    // Both folders end in a separator. The INI objects are read here; a file
    // that does not exist starts empty.
    TLauncherSettings(const std::string& programFolder, const std::string& dataFolder, TLauncherProviders providers);

    TIniFile& SystemIni() { return System; }
    TIniFile& EngineIni() { return Engine; }
    const TIniFile& Charsets() const { return CharsetsIni; }
    const TQualitySettings& Quality() const { return QualityBlock; }
    const std::vector<int>& AntiAliasingSamples() const { return SampleCounts; }

    // [General] RegionId as written, "en" when absent.
    std::string RegionId() const;
    // Start-up step 3: the language list from [Regions], the RegionId's entry
    // selected (letter case aside).
    void FillLanguageList();
    // The language-dependent list texts (steps 4 to 6 of Localize).
    void FillLocalizedLists();

    void LoadAll();
    void FillAntiAliasingList();
    void FillResolutionList();
    void FillRefreshRateList(int width, int height);
    void ReadEngineSettings();
    void MatchQualityPreset();
    void ShowSettings();
    void FillSoundDevices();

    // Handlers: the control's state has been set before the call.
    void cbLanguageChange();  // writes RegionId; the window then localizes and loads again
    void cbVideoQualityChange();
    void cbAntiAliasingChange();
    void cbScreenResolutionChange();
    void cbFullscreenClick();
    void cbWaitVerticalBlankClick();
    void cbFullScreenFreqChange();
    void cbGeometryDetailsChange();
    void cbTerrainDetailsChange();
    void cbWaterDetailsChange();
    void cbShadowsDetailsChange();
    void cbPostProcessingEffectsClick();
    void cbBloomClick();
    void cbAnisotropicTextureFilteringClick();
    void cbTextureCompressionClick();
    void cbSoundDeviceChange();
    void cbMaxSoundSourcesChange();
    void cbSoundFrequencyChange();
    void tbTotalVolumeChange();
    void cbSoundDisabledClick();

    // Engine.ini, then System.ini. Raises EEngineError naming a file that
    // cannot be written.
    void WriteFiles();

    // The control states, named after their controls.
    TListState cbLanguage, cbVideoQuality, cbAntiAliasing, cbScreenResolution, cbFullScreenFreq;
    TListState cbGeometryDetails, cbTerrainDetails, cbWaterDetails, cbShadowsDetails;
    TListState cbSoundDevice, cbMaxSoundSources, cbSoundFrequency;
    TBoxState cbFullscreen, cbWaitVerticalBlank, cbAlbumUpdates;
    TBoxState cbPostProcessingEffects, cbBloom, cbAnisotropicTextureFiltering, cbTextureCompression;
    TBoxState cbSoundDisabled;
    int tbTotalVolume = 0;  // 0..99
    TLauncherPage ActivePage = TLauncherPage::General;

private:
    void AfterVideoChange();

    TIniFile System;
    TIniFile Engine;
    TIniFile CharsetsIni;
    TLauncherProviders Providers;
    TQualitySettings QualityBlock;
    std::vector<int> SampleCounts;  // parallel to cbAntiAliasing's entries
    std::vector<TDisplayMode> Modes;
};
