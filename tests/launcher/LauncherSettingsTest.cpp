#include "launcher/LauncherSettings.h"

#include "launcher/FakeProviders.h"
#include "launcher/Language.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

using Items = std::vector<std::string>;

// A program folder with a small language table and a data folder with the
// given settings files; the settings object over them.
class LauncherSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder.Write("program/Configs/Charsets.ini", "[Regions]\nen=English\n");
        Folder.Write("program/Configs/Language.en",
                     "launcher_AADisabled=Off\nlauncher_cbFullscreenFreq_Default=Default rate\n"
                     "launcher_cbMaxSoundSources_Default=Default\nlauncher_option_low=Low\n");
        Table.LoadLanguage(Folder.Path("program/Configs/Language.en"));
    }

    TLauncherSettings& Open(const TFakeAnswers& answers, const std::string& system = "", const std::string& engine = "")
    {
        if (!system.empty()) Folder.Write("data/System.ini", system);
        if (!engine.empty()) Folder.Write("data/Engine.ini", engine);
        Folder.Write("data/.keep");
        Settings =
            std::make_unique<TLauncherSettings>(Folder.Path("program/"), Folder.Path("data/"), FakeProviders(answers));
        Settings->FillLanguageList();
        Settings->FillLocalizedLists();
        Settings->LoadAll();
        return *Settings;
    }

    std::string EngineKey(const char* section, const char* key)
    {
        return Settings->EngineIni().ReadString(section, key, "(absent)");
    }

    TTempFolder Folder{"launcher-settings"};
    launcher::TLanguage Table;
    std::unique_ptr<TLauncherSettings> Settings;
};

}  // namespace

TEST_F(LauncherSettings, AFreshInstallationShowsTheDefaults)
{
    TLauncherSettings& s = Open(TypicalMachine());
    EXPECT_EQ(CustomQualityPreset, s.cbVideoQuality.Selected);
    EXPECT_EQ(1, s.cbGeometryDetails.Selected);
    EXPECT_EQ(1, s.cbTerrainDetails.Selected);
    EXPECT_EQ(-1, s.cbWaterDetails.Selected);
    EXPECT_EQ(1, s.cbShadowsDetails.Selected);  // Low
    EXPECT_EQ((Items{"Off", "2 x", "4 x"}), s.cbAntiAliasing.Items);
    EXPECT_EQ(0, s.cbAntiAliasing.Selected);
    EXPECT_TRUE(s.cbAntiAliasing.Enabled);
    EXPECT_EQ("800x600", s.cbScreenResolution.SelectedText());
    EXPECT_TRUE(s.cbFullscreen.Checked);
    EXPECT_TRUE(s.cbFullScreenFreq.Enabled);
    EXPECT_EQ((Items{"Default rate", "75", "60"}), s.cbFullScreenFreq.Items);
    EXPECT_EQ("75", s.cbFullScreenFreq.SelectedText());
    EXPECT_FALSE(s.cbWaitVerticalBlank.Checked);
    EXPECT_EQ(0, s.cbSoundFrequency.Selected);
    EXPECT_EQ(99, s.tbTotalVolume);
    EXPECT_EQ(-1, s.cbMaxSoundSources.Selected);
    EXPECT_EQ(0, s.cbSoundDevice.Selected);
    EXPECT_FALSE(s.cbSoundDisabled.Checked);
    EXPECT_FALSE(s.cbPostProcessingEffects.Checked);
    EXPECT_FALSE(s.cbBloom.Enabled);
    EXPECT_EQ(0, s.cbLanguage.Selected);
    // Nothing is on disk before Run or the close.
    EXPECT_FALSE(Folder.Exists("data/System.ini"));
    EXPECT_FALSE(Folder.Exists("data/Engine.ini"));

    s.WriteFiles();
    const TIniFile written(Folder.Path("data/System.ini"));
    EXPECT_EQ("1", written.ReadString("WindowSettings", "FullScreen", ""));
    EXPECT_EQ(800, written.ReadInteger("WindowSettings", "Width", 0));
    EXPECT_EQ(600, written.ReadInteger("WindowSettings", "Height", 0));
    EXPECT_TRUE(Folder.Exists("data/Engine.ini"));
}

TEST_F(LauncherSettings, APresetFillsTheVideoTabAndAVideoChangeMakesItCustom)
{
    TLauncherSettings& s = Open(TypicalMachine());
    s.cbVideoQuality.Selected = 0;  // Poor
    s.cbVideoQualityChange();
    EXPECT_EQ(0, s.cbGeometryDetails.Selected);
    EXPECT_EQ(0, s.cbTerrainDetails.Selected);
    EXPECT_EQ(0, s.cbWaterDetails.Selected);
    EXPECT_EQ(0, s.cbShadowsDetails.Selected);
    EXPECT_FALSE(s.cbAnisotropicTextureFiltering.Checked);
    EXPECT_TRUE(s.cbTextureCompression.Checked);
    EXPECT_EQ("150", EngineKey("Environment", "ShadowsDistance"));
    EXPECT_EQ("0", EngineKey("Water", "ObjectReflectionsLodQuality"));
    EXPECT_EQ("2", EngineKey("Water", "GroundReflectionQualityDecrease"));
    EXPECT_EQ(TLauncherPage::General, s.ActivePage);

    s.cbGeometryDetails.Selected = 2;
    s.cbGeometryDetailsChange();
    EXPECT_EQ(CustomQualityPreset, s.cbVideoQuality.Selected);
    EXPECT_EQ("1", EngineKey("Environment", "LodQuality"));

    // Back to a preset's values by hand: the preset is found again.
    s.cbGeometryDetails.Selected = 0;
    s.cbGeometryDetailsChange();
    EXPECT_EQ(0, s.cbVideoQuality.Selected);

    s.cbPostProcessingEffects.Checked = true;
    s.cbPostProcessingEffectsClick();
    EXPECT_TRUE(s.cbBloom.Enabled);
    EXPECT_FALSE(s.cbBloom.Checked);
    EXPECT_EQ("1", EngineKey("Environment", "PostProcessing"));

    s.cbShadowsDetails.Selected = 3;
    s.cbShadowsDetailsChange();
    EXPECT_EQ("1", EngineKey("Environment", "EnableShadows"));
    EXPECT_EQ("700", EngineKey("Environment", "ShadowsDistance"));
}

TEST_F(LauncherSettings, CustomChangesNothingButTheTab)
{
    TLauncherSettings& s = Open(TypicalMachine(), "", "[Environment]\nLodQuality=0.7\n");
    const TQualitySettings before = s.Quality();
    s.cbVideoQuality.Selected = CustomQualityPreset;
    s.cbVideoQualityChange();
    EXPECT_EQ(TLauncherPage::Video, s.ActivePage);
    EXPECT_EQ(before, s.Quality());
    EXPECT_EQ("0.7", EngineKey("Environment", "LodQuality"));
    EXPECT_EQ("(absent)", EngineKey("Environment", "ShadowsDistance"));
}

TEST_F(LauncherSettings, SoundKeysAreShownAndWritten)
{
    TLauncherSettings& s =
        Open(TypicalMachine(), "", "[Sound]\nGain=0.5\nMaxSources=16\nALC_FREQUENCY=22050\nDeviceName=Headphones\n");
    EXPECT_EQ(50, s.tbTotalVolume);  // 49.5 rounds up
    EXPECT_EQ("16", s.cbMaxSoundSources.SelectedText());
    EXPECT_EQ(1, s.cbSoundFrequency.Selected);
    EXPECT_EQ("Headphones", s.cbSoundDevice.SelectedText());
    EXPECT_EQ("0", EngineKey("Sound", "Disabled"));  // written back at once

    s.tbTotalVolume = 33;
    s.tbTotalVolumeChange();
    EXPECT_NEAR(1.0 / 3, s.EngineIni().ReadFloat("Sound", "Gain", 0), 1e-12);
    s.cbMaxSoundSources.Selected = 0;
    s.cbMaxSoundSourcesChange();
    EXPECT_EQ("-1", EngineKey("Sound", "MaxSources"));
    s.cbMaxSoundSources.Selected = 4;
    s.cbMaxSoundSourcesChange();
    EXPECT_EQ("64", EngineKey("Sound", "MaxSources"));
    s.cbSoundFrequency.Selected = 0;
    s.cbSoundFrequencyChange();
    EXPECT_EQ("44100", EngineKey("Sound", "ALC_FREQUENCY"));
    s.cbSoundDisabled.Checked = true;
    s.cbSoundDisabledClick();
    EXPECT_EQ("1", EngineKey("Sound", "Disabled"));

    // A name in another letter case is another device: the first is shown,
    // and the key stays as the player wrote it.
    Open(TypicalMachine(), "", "[Sound]\nDeviceName=headphones\nMaxSources=12\n");
    EXPECT_EQ(0, Settings->cbSoundDevice.Selected);
    EXPECT_EQ("headphones", EngineKey("Sound", "DeviceName"));
    EXPECT_EQ(-1, Settings->cbMaxSoundSources.Selected);
}

TEST_F(LauncherSettings, ModeListsKeepTheMinimumsAndListEachEntryOnce)
{
    const TFakeAnswers answers{{{639, 480, 60},
                                {640, 479, 60},
                                {640, 480, 49},
                                {640, 480, 50},
                                {1024, 768, 60},
                                {640, 480, 50},
                                {640, 480, 0},
                                {640, 480, 72}},
                               std::nullopt,
                               std::nullopt};
    TLauncherSettings& s = Open(answers, "[WindowSettings]\nWidth=640\nHeight=480\nFullScreenDisplayFreq=72\n",
                                "[GraphicRenderer]\nAntiAliasing=4\n[Sound]\nDeviceName=Speakers\n");
    EXPECT_EQ((Items{"640x480", "1024x768"}), s.cbScreenResolution.Items);
    EXPECT_EQ(0, s.cbScreenResolution.Selected);
    EXPECT_EQ((Items{"Default rate", "50", "72"}), s.cbFullScreenFreq.Items);
    EXPECT_EQ(2, s.cbFullScreenFreq.Selected);

    s.cbScreenResolution.Selected = 1;
    s.cbScreenResolutionChange();
    EXPECT_EQ(1024, s.SystemIni().ReadInteger("WindowSettings", "Width", 0));
    EXPECT_EQ((Items{"Default rate", "60"}), s.cbFullScreenFreq.Items);
    EXPECT_EQ(0, s.cbFullScreenFreq.Selected);
    s.cbFullScreenFreqChange();
    EXPECT_EQ(0, s.SystemIni().ReadInteger("WindowSettings", "FullScreenDisplayFreq", -1));

    s.cbFullscreen.Checked = false;
    s.cbFullscreenClick();
    EXPECT_FALSE(s.cbFullScreenFreq.Enabled);
    EXPECT_EQ("0", s.SystemIni().ReadString("WindowSettings", "FullScreen", ""));

    // No multisampling and no device list: both stay empty, their keys alone.
    EXPECT_FALSE(s.cbAntiAliasing.Enabled);
    EXPECT_TRUE(s.cbAntiAliasing.Items.empty());
    EXPECT_EQ("4", EngineKey("GraphicRenderer", "AntiAliasing"));
    EXPECT_TRUE(s.cbSoundDevice.Items.empty());
    EXPECT_EQ("Speakers", EngineKey("Sound", "DeviceName"));
}

TEST_F(LauncherSettings, WithoutAnyModeAResolutionChangeWrites800x600)
{
    TLauncherSettings& s = Open({{}, std::nullopt, std::nullopt}, "[WindowSettings]\nWidth=1920\nHeight=1080\n");
    EXPECT_EQ(-1, s.cbScreenResolution.Selected);
    EXPECT_EQ(800, s.SystemIni().ReadInteger("WindowSettings", "Width", 0));
    EXPECT_EQ(600, s.SystemIni().ReadInteger("WindowSettings", "Height", 0));
    EXPECT_EQ((Items{"Default rate"}), s.cbFullScreenFreq.Items);
}

TEST_F(LauncherSettings, AnAntiAliasingChoiceWritesItsSampleCount)
{
    TLauncherSettings& s = Open(TypicalMachine(), "", "[GraphicRenderer]\nAntiAliasing=4\n");
    EXPECT_EQ(2, s.cbAntiAliasing.Selected);
    s.cbAntiAliasing.Selected = 1;
    s.cbAntiAliasingChange();
    EXPECT_EQ("2", EngineKey("GraphicRenderer", "AntiAliasing"));
    // A count the display does not offer shows the first entry.
    Open(TypicalMachine(), "", "[GraphicRenderer]\nAntiAliasing=8\n");
    EXPECT_EQ(0, Settings->cbAntiAliasing.Selected);
}

TEST_F(LauncherSettings, ARegionIdInAnotherLetterCaseSelectsItsLanguageAndStaysAsWritten)
{
    Folder.Write("program/Configs/Charsets.ini", "[Regions]\nen=English\nfr=Français\n");
    TLauncherSettings& s = Open(TypicalMachine(), "[General]\nRegionId=FR\n");
    EXPECT_EQ(1, s.cbLanguage.Selected);
    EXPECT_EQ((Items{"English", "Français"}), s.cbLanguage.Items);
    EXPECT_EQ("FR", s.RegionId());
    s.cbLanguage.Selected = 0;
    s.cbLanguageChange();
    EXPECT_EQ("en", s.RegionId());
}
