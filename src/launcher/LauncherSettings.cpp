#include "launcher/LauncherSettings.h"

#include "core/Conversions.h"
#include "launcher/Language.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* MaxSourcesEntries[] = {"8", "16", "32", "64"};

std::string Text(std::string_view key)
{
    return launcher::Language != nullptr ? launcher::Language->GetText(key) : std::string();
}

int IndexOf(const std::vector<std::string>& items, std::string_view text)
{
    const auto found = std::find(items.begin(), items.end(), text);
    return found == items.end() ? -1 : static_cast<int>(found - items.begin());
}

}  // namespace

std::string TListState::SelectedText() const
{
    if (Selected < 0 || Selected >= static_cast<int>(Items.size())) return {};
    return Items[static_cast<size_t>(Selected)];
}

TLauncherSettings::TLauncherSettings(const std::string& programFolder, const std::string& dataFolder,
                                     TLauncherProviders providers)
    : System(dataFolder + "System.ini"),
      Engine(dataFolder + "Engine.ini"),
      CharsetsIni(programFolder + "Configs\\Charsets.ini"),
      Providers(std::move(providers))
{
    cbMaxSoundSources.Items = {""};
    for (const char* entry : MaxSourcesEntries) cbMaxSoundSources.Items.emplace_back(entry);
    cbSoundFrequency.Items = {"44 kHz", "22 kHz"};
}

std::string TLauncherSettings::RegionId() const { return System.ReadString("General", "RegionId", "en"); }

void TLauncherSettings::FillLanguageList()
{
    cbLanguage.Items = launcher::RegionNames(CharsetsIni);
    cbLanguage.Selected = launcher::RegionIndexOf(CharsetsIni, RegionId());
}

void TLauncherSettings::FillLocalizedLists()
{
    const int preset = cbVideoQuality.Selected;
    cbVideoQuality.Items.clear();
    for (const char* key :
         {"launcher_cbVideoQuality_Poor", "launcher_cbVideoQuality_Low", "launcher_cbVideoQuality_Normal",
          "launcher_cbVideoQuality_High", "launcher_cbVideoQuality_Perfect"})
        cbVideoQuality.Items.push_back(Text(key));
    cbWaterDetails.Items = cbVideoQuality.Items;
    cbVideoQuality.Items.push_back(Text("launcher_cbVideoQuality_Custom"));
    cbVideoQuality.Selected = preset;

    const std::vector<std::string> levels = {Text("launcher_option_low"), Text("launcher_option_normal"),
                                             Text("launcher_option_high")};
    cbGeometryDetails.Items = levels;
    cbTerrainDetails.Items = levels;
    cbShadowsDetails.Items = {Text("launcher_option_disabled")};
    cbShadowsDetails.Items.insert(cbShadowsDetails.Items.end(), levels.begin(), levels.end());

    cbMaxSoundSources.Items[0] = Text("launcher_cbMaxSoundSources_Default");
}

void TLauncherSettings::LoadAll()
{
    FillAntiAliasingList();
    FillResolutionList();
    ReadEngineSettings();
    MatchQualityPreset();
    ShowSettings();
    FillSoundDevices();
    cbSoundDisabled.Checked = Engine.ReadBool("Sound", "Disabled", false);
    cbAlbumUpdates.Checked = System.ReadBool("General", "AlbumUpdates", false);
}

void TLauncherSettings::FillAntiAliasingList()
{
    cbAntiAliasing.Items.clear();
    cbAntiAliasing.Selected = -1;
    SampleCounts.clear();
    const std::optional<std::vector<int>> counts = Providers.Multisample->SampleCounts();
    cbAntiAliasing.Enabled = counts.has_value();
    if (!counts) return;
    for (int samples : *counts) {
        cbAntiAliasing.Items.push_back(samples == 0 ? Text("launcher_AADisabled") : IntToStr(samples) + " x");
        SampleCounts.push_back(samples);
    }
    const int wanted = Engine.ReadInteger("GraphicRenderer", "AntiAliasing", 0);
    const auto found = std::find(SampleCounts.begin(), SampleCounts.end(), wanted);
    if (found != SampleCounts.end())
        cbAntiAliasing.Selected = static_cast<int>(found - SampleCounts.begin());
    else if (!SampleCounts.empty())
        cbAntiAliasing.Selected = 0;
}

void TLauncherSettings::cbAntiAliasingChange()
{
    const int entry = cbAntiAliasing.Selected;
    if (entry < 0 || entry >= static_cast<int>(SampleCounts.size())) return;
    Engine.WriteInteger("GraphicRenderer", "AntiAliasing", SampleCounts[static_cast<size_t>(entry)]);
}

void TLauncherSettings::FillResolutionList()
{
    Modes = Providers.Display->DisplayModes();
    cbScreenResolution.Items.clear();
    for (const TDisplayMode& mode : Modes) {
        if (mode.Width < 640 || mode.Height < 480) continue;
        const std::string text = IntToStr(mode.Width) + "x" + IntToStr(mode.Height);
        if (IndexOf(cbScreenResolution.Items, text) < 0) cbScreenResolution.Items.push_back(text);
    }
    const std::string wanted = IntToStr(System.ReadInteger("WindowSettings", "Width", 800)) + "x" +
                               IntToStr(System.ReadInteger("WindowSettings", "Height", 600));
    cbScreenResolution.Selected = IndexOf(cbScreenResolution.Items, wanted);
    if (cbScreenResolution.Selected < 0 && !cbScreenResolution.Items.empty()) cbScreenResolution.Selected = 0;

    cbFullscreen.Checked = System.ReadBool("WindowSettings", "FullScreen", true);
    cbFullscreenClick();
    cbWaitVerticalBlank.Checked = Engine.ReadBool("GraphicRenderer", "WaitVerticalBlank", cbWaitVerticalBlank.Checked);
}

void TLauncherSettings::cbFullscreenClick()
{
    System.WriteBool("WindowSettings", "FullScreen", cbFullscreen.Checked);
    cbFullScreenFreq.Enabled = cbFullscreen.Checked;
    cbScreenResolutionChange();
}

void TLauncherSettings::cbScreenResolutionChange()
{
    std::string text = cbScreenResolution.SelectedText();
    if (text.empty()) text = "800x600";
    const size_t x = text.find('x');
    const int width = StrToIntDef(text.substr(0, x), 800);
    const int height = x == std::string::npos ? 600 : StrToIntDef(text.substr(x + 1), 600);
    System.WriteInteger("WindowSettings", "Width", width);
    System.WriteInteger("WindowSettings", "Height", height);
    FillRefreshRateList(width, height);
}

void TLauncherSettings::FillRefreshRateList(int width, int height)
{
    cbFullScreenFreq.Items = {Text("launcher_cbFullscreenFreq_Default")};
    for (const TDisplayMode& mode : Modes) {
        if (mode.Width != width || mode.Height != height || mode.RefreshRate < 50) continue;
        const std::string text = IntToStr(mode.RefreshRate);
        // The first entry is a text of the table, never a rate.
        if (IndexOf({cbFullScreenFreq.Items.begin() + 1, cbFullScreenFreq.Items.end()}, text) < 0)
            cbFullScreenFreq.Items.push_back(text);
    }
    const std::string wanted = IntToStr(System.ReadInteger("WindowSettings", "FullScreenDisplayFreq", 75));
    const int found = IndexOf({cbFullScreenFreq.Items.begin() + 1, cbFullScreenFreq.Items.end()}, wanted);
    cbFullScreenFreq.Selected = found < 0 ? 0 : found + 1;
}

void TLauncherSettings::cbFullScreenFreqChange()
{
    int rate = 0;
    if (cbFullScreenFreq.Selected > 0) rate = StrToIntDef(cbFullScreenFreq.SelectedText(), 0);
    System.WriteInteger("WindowSettings", "FullScreenDisplayFreq", rate);
}

void TLauncherSettings::cbWaitVerticalBlankClick()
{
    Engine.WriteBool("GraphicRenderer", "WaitVerticalBlank", cbWaitVerticalBlank.Checked);
}

void TLauncherSettings::ReadEngineSettings() { QualityBlock = ::ReadEngineSettings(Engine); }

void TLauncherSettings::MatchQualityPreset() { cbVideoQuality.Selected = ::MatchQualityPreset(QualityBlock); }

void TLauncherSettings::ShowSettings()
{
    cbGeometryDetails.Selected = QualityBlock.ObjectDetail;
    cbTerrainDetails.Selected = QualityBlock.TerrainDetail;
    cbWaterDetails.Selected = WaterDetailsEntry(QualityBlock);
    cbShadowsDetails.Selected = ShadowDetailsEntry(QualityBlock);
    cbPostProcessingEffects.Checked = QualityBlock.PostProcessing;
    cbBloom.Checked = QualityBlock.Bloom;
    cbBloom.Enabled = QualityBlock.PostProcessing;
    cbAnisotropicTextureFiltering.Checked = QualityBlock.AnisotropicFiltering;
    cbTextureCompression.Checked = QualityBlock.TextureCompression;
}

void TLauncherSettings::cbVideoQualityChange()
{
    const int preset = cbVideoQuality.Selected;
    if (preset < 0) return;
    if (preset >= CustomQualityPreset) {
        ActivePage = TLauncherPage::Video;
    } else {
        QualityBlock = QualityPresets[static_cast<size_t>(preset)];
        ::WriteEngineSettings(Engine, QualityBlock);
    }
    ShowSettings();
}

void TLauncherSettings::AfterVideoChange()
{
    ::WriteEngineSettings(Engine, QualityBlock);
    MatchQualityPreset();
}

void TLauncherSettings::cbGeometryDetailsChange()
{
    if (cbGeometryDetails.Selected < 0) return;
    QualityBlock.ObjectDetail = cbGeometryDetails.Selected;
    AfterVideoChange();
}

void TLauncherSettings::cbTerrainDetailsChange()
{
    if (cbTerrainDetails.Selected < 0) return;
    QualityBlock.TerrainDetail = cbTerrainDetails.Selected;
    AfterVideoChange();
}

void TLauncherSettings::cbWaterDetailsChange()
{
    if (cbWaterDetails.Selected < 0) return;
    ApplyWaterDetailsEntry(QualityBlock, cbWaterDetails.Selected);
    AfterVideoChange();
}

void TLauncherSettings::cbShadowsDetailsChange()
{
    if (cbShadowsDetails.Selected < 0) return;
    ApplyShadowDetailsEntry(QualityBlock, cbShadowsDetails.Selected);
    AfterVideoChange();
}

void TLauncherSettings::cbPostProcessingEffectsClick()
{
    QualityBlock.PostProcessing = cbPostProcessingEffects.Checked;
    cbBloom.Enabled = cbPostProcessingEffects.Checked;
    AfterVideoChange();
}

void TLauncherSettings::cbBloomClick()
{
    QualityBlock.Bloom = cbBloom.Checked;
    AfterVideoChange();
}

void TLauncherSettings::cbAnisotropicTextureFilteringClick()
{
    QualityBlock.AnisotropicFiltering = cbAnisotropicTextureFiltering.Checked;
    AfterVideoChange();
}

void TLauncherSettings::cbTextureCompressionClick()
{
    QualityBlock.TextureCompression = cbTextureCompression.Checked;
    AfterVideoChange();
}

void TLauncherSettings::FillSoundDevices()
{
    cbSoundDisabled.Checked = Engine.ReadBool("Sound", "Disabled", false);
    Engine.WriteBool("Sound", "Disabled", cbSoundDisabled.Checked);

    const double gain = Engine.ReadFloat("Sound", "Gain", 1.0);
    tbTotalVolume = static_cast<int>(std::clamp(std::lround(gain * 99), 0L, 99L));

    const int maxSources = Engine.ReadInteger("Sound", "MaxSources", -1);
    cbMaxSoundSources.Selected = -1;
    if (maxSources >= 0) {
        const int found =
            IndexOf({cbMaxSoundSources.Items.begin() + 1, cbMaxSoundSources.Items.end()}, IntToStr(maxSources));
        cbMaxSoundSources.Selected = found < 0 ? -1 : found + 1;
    }

    cbSoundDevice.Items.clear();
    cbSoundDevice.Selected = -1;
    if (const std::optional<std::vector<std::string>> devices = Providers.Sound->DeviceNames()) {
        cbSoundDevice.Items = *devices;
        cbSoundDevice.Selected = IndexOf(cbSoundDevice.Items, Engine.ReadString("Sound", "DeviceName", ""));
        cbSoundDeviceChange();
    }

    cbSoundFrequency.Selected = Engine.ReadString("Sound", "ALC_FREQUENCY", "44100") == "22050" ? 1 : 0;

    if (cbSoundDevice.Selected < 0 && !cbSoundDevice.Items.empty()) cbSoundDevice.Selected = 0;
}

void TLauncherSettings::cbSoundDeviceChange()
{
    if (cbSoundDevice.Selected < 0) return;
    Engine.WriteString("Sound", "DeviceName", cbSoundDevice.SelectedText());
}

void TLauncherSettings::cbMaxSoundSourcesChange()
{
    const int entry = cbMaxSoundSources.Selected;
    if (entry < 0) return;
    Engine.WriteInteger("Sound", "MaxSources", entry == 0 ? -1 : StrToIntDef(cbMaxSoundSources.SelectedText(), -1));
}

void TLauncherSettings::cbSoundFrequencyChange()
{
    if (cbSoundFrequency.Selected < 0) return;
    Engine.WriteString("Sound", "ALC_FREQUENCY", cbSoundFrequency.Selected == 1 ? "22050" : "44100");
}

void TLauncherSettings::tbTotalVolumeChange() { Engine.WriteFloat("Sound", "Gain", tbTotalVolume / 99.0); }

void TLauncherSettings::cbSoundDisabledClick() { Engine.WriteBool("Sound", "Disabled", cbSoundDisabled.Checked); }

void TLauncherSettings::cbLanguageChange()
{
    const std::string id = launcher::RegionIdAt(CharsetsIni, cbLanguage.Selected);
    if (!id.empty()) System.WriteString("General", "RegionId", id);
}

void TLauncherSettings::WriteFiles()
{
    Engine.UpdateFile();
    System.UpdateFile();
}
