#include "launcher/QualitySettings.h"

#include "core/IniFile.h"
#include "launcher/LocaleSwitch.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

TQualitySettings ReadFrom(const TTempFolder& folder, const std::string& text)
{
    folder.Write("Engine.ini", text);
    const TIniFile ini(folder.Path("Engine.ini"));
    return ReadEngineSettings(ini);
}

}  // namespace

TEST(QualitySettings, ValuesReadBackThroughTheThresholdsAtSinglePrecision)
{
    struct Case {
        const char* Section;
        const char* Key;
        const char* Value;
        int TQualitySettings::*Field;
        int Expected;
    };
    // "0.6" and "0.02" sit on a threshold: compared at double precision they
    // would fall on the wrong side of it.
    const Case cases[] = {
        {"Environment", "LodQuality", "0.7", &TQualitySettings::ObjectDetail, 1},
        {"Environment", "LodQuality", "0.6", &TQualitySettings::ObjectDetail, 1},
        {"Environment", "LodQuality", "0.59", &TQualitySettings::ObjectDetail, 0},
        {"Environment", "LodQuality", "1", &TQualitySettings::ObjectDetail, 2},
        {"Ground", "Error", "0.015", &TQualitySettings::TerrainDetail, 1},
        {"Ground", "Error", "0.02", &TQualitySettings::TerrainDetail, 1},
        {"Ground", "Error", "0.021", &TQualitySettings::TerrainDetail, 0},
        {"Ground", "Error", "0.01", &TQualitySettings::TerrainDetail, 2},
        {"Environment", "ShadowsDistance", "399", &TQualitySettings::ShadowDetail, 0},
        {"Environment", "ShadowsDistance", "400", &TQualitySettings::ShadowDetail, 1},
        {"Environment", "ShadowsDistance", "700", &TQualitySettings::ShadowDetail, 2},
        {"Water", "LodDistance", "99", &TQualitySettings::WaterDistance, 0},
        {"Water", "LodDistance", "300", &TQualitySettings::WaterDistance, 2},
        {"Water", "ObjectReflectionsDistance", "150", &TQualitySettings::ReflectionDistance, 0},
        {"Water", "ObjectReflectionsDistance", "400", &TQualitySettings::ReflectionDistance, 1},
        {"Water", "ObjectReflectionsLodQuality", "0.2", &TQualitySettings::ReflectionDetail, 1},
        {"Water", "ObjectReflectionsLodQuality", "0.5", &TQualitySettings::ReflectionDetail, 2},
        {"Water", "ObjectReflectionsLodQuality", "1.0", &TQualitySettings::ReflectionDetail, 3},
        {"Water", "ObjectReflectionsLodQuality", "0.19", &TQualitySettings::ReflectionDetail, 0},
    };
    TTempFolder folder("quality");
    for (const Case& c : cases) {
        const TQualitySettings quality =
            ReadFrom(folder, std::string("[") + c.Section + "]\n" + c.Key + "=" + c.Value + "\n");
        EXPECT_EQ(c.Expected, quality.*c.Field) << c.Key << "=" << c.Value;
    }
}

TEST(QualitySettings, AFreshInstallationReadsTheDefaultsAndMatchesNoPreset)
{
    TTempFolder folder("quality");
    const TQualitySettings quality = ReadFrom(folder, "");
    const TQualitySettings expected{1, 1, true, true, true, true, true, false, false, false, 0, 1, 0, 1};
    EXPECT_EQ(expected, quality);
    EXPECT_EQ(CustomQualityPreset, MatchQualityPreset(quality));
    EXPECT_EQ(-1, WaterDetailsEntry(quality));
    EXPECT_EQ(1, ShadowDetailsEntry(quality));
}

TEST(QualitySettings, EveryPresetWrittenReadsBackAsItself)
{
    TTempFolder folder("quality");
    for (int preset = 0; preset < QualityPresetCount; ++preset) {
        TIniFile ini(folder.Path("Engine" + std::to_string(preset) + ".ini"));
        WriteEngineSettings(ini, QualityPresets[static_cast<size_t>(preset)]);
        ini.UpdateFile();
        const TIniFile again(ini.FileName());
        const TQualitySettings read = ReadEngineSettings(again);
        EXPECT_EQ(preset, MatchQualityPreset(read)) << preset;
        EXPECT_EQ(preset, WaterDetailsEntry(read)) << preset;
    }
}

TEST(QualitySettings, IndicesThatTheSwitchedOffFeatureIgnoresDoNotMatter)
{
    for (int preset = 0; preset < QualityPresetCount; ++preset) {
        TQualitySettings quality = QualityPresets[static_cast<size_t>(preset)];
        quality.Shadows = false;
        const int withoutShadows = MatchQualityPreset(quality);
        for (int shadow = -1; shadow <= 2; ++shadow) {
            quality.ShadowDetail = shadow;
            EXPECT_EQ(withoutShadows, MatchQualityPreset(quality)) << preset << " shadow " << shadow;
        }
    }
    TQualitySettings poor = QualityPresets[0];
    poor.ReflectionDistance = 2;
    poor.ReflectionDetail = 3;
    EXPECT_EQ(0, MatchQualityPreset(poor));
    EXPECT_EQ(0, WaterDetailsEntry(poor));
    // With reflections on the same indices count.
    TQualitySettings low = QualityPresets[1];
    low.ReflectionDetail = 3;
    EXPECT_EQ(CustomQualityPreset, MatchQualityPreset(low));
    EXPECT_EQ(-1, WaterDetailsEntry(low));
}

TEST(QualitySettings, PoorWritesItsTableValuesWithDotDecimalsInAnyLocale)
{
    const std::pair<const char*, const char*> expected[] = {
        {"Environment/ShadowsDistance", "150"},
        {"Water/ObjectReflectionsDistance", "150"},
        {"Water/GroundReflectionsDistance", "150"},
        {"Water/ObjectReflectionsLodQuality", "0"},
        {"Water/GroundReflectionQualityDecrease", "2"},
        {"Environment/LodQuality", "0.300000011920929"},
        {"Ground/Error", "0.0500000007450581"},
        {"Water/LodDistance", "20"},
        {"Environment/EnableShadows", "0"},
        {"GraphicRenderer/GL_ARB_texture_compression", "1"},
    };
    for (bool comma : {false, true}) {
        std::unique_ptr<TCommaLocale> locale;
        if (comma) {
            locale = std::make_unique<TCommaLocale>();
            if (!locale->Active) continue;
        }
        TIniFile ini("");
        WriteEngineSettings(ini, QualityPresets[0]);
        for (const auto& [path, text] : expected) {
            const std::string name = path;
            const size_t slash = name.find('/');
            EXPECT_EQ(text, ini.ReadString(name.substr(0, slash), name.substr(slash + 1), "?"))
                << name << (comma ? " (comma locale)" : "");
        }
    }
}

TEST(QualitySettings, ShadowAndWaterListsMapOntoTheBlock)
{
    TQualitySettings quality = QualityPresets[4];
    ApplyShadowDetailsEntry(quality, 0);
    EXPECT_FALSE(quality.Shadows);
    EXPECT_EQ(2, quality.ShadowDetail);  // kept for when shadows come back
    EXPECT_EQ(0, ShadowDetailsEntry(quality));
    ApplyShadowDetailsEntry(quality, 1);
    EXPECT_TRUE(quality.Shadows);
    EXPECT_EQ(0, quality.ShadowDetail);

    quality = QualityPresets[4];
    ApplyWaterDetailsEntry(quality, 0);
    EXPECT_FALSE(quality.Reflections);
    EXPECT_FALSE(quality.BeachBlending);
    EXPECT_EQ(-1, quality.ReflectionDistance);
    EXPECT_EQ(0, quality.WaterDistance);
    EXPECT_TRUE(quality.Bloom);  // not a water field
    EXPECT_EQ(2, quality.ObjectDetail);
    EXPECT_EQ(0, WaterDetailsEntry(quality));
}
