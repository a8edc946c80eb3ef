// The launcher's graphics quality: one record of fourteen fields, the value
// tables that map its indices to the Engine.ini keys and back, and the five
// presets of the video quality list.
//
// Everything here is plain data and free functions over an INI object, so the
// window and the tests share one rule. Values are compared and written at
// single precision: a value read is rounded to float before the thresholds,
// and a value written is the float's decimal text with up to 15 significant
// digits, "." whatever the locale (0.3 is written "0.300000011920929").
#pragma once

#include <array>

class TIniFile;

struct TQualitySettings {
    int ObjectDetail = 0;   // 0..2, LodQuality
    int TerrainDetail = 0;  // 0..2, [Ground] Error
    bool AnisotropicFiltering = false;
    bool TextureCompression = false;
    bool Shadows = false;
    bool BeachBlending = false;
    bool ObjectRefraction = false;
    bool Reflections = false;
    bool PostProcessing = false;
    bool Bloom = false;
    int ShadowDetail = 0;        // -1..2, ShadowsDistance
    int WaterDistance = 0;       // 0..2, [Water] LodDistance
    int ReflectionDistance = 0;  // -1..2, ObjectReflectionsDistance
    int ReflectionDetail = 0;    // -1..3, ObjectReflectionsLodQuality

    bool operator==(const TQualitySettings&) const = default;
};

// Poor, Low, Normal, High, Perfect: the first five entries of the video
// quality list. The sixth entry, Custom, has no record.
inline constexpr int QualityPresetCount = 5;
inline constexpr int CustomQualityPreset = QualityPresetCount;
extern const std::array<TQualitySettings, QualityPresetCount> QualityPresets;

// The block from Engine.ini; absent keys read as the launcher's defaults.
// Shadow detail and reflection distance read back as 0..2.
TQualitySettings ReadEngineSettings(const TIniFile& engineIni);
// The sixteen quality keys, in the launcher's order, from the value tables.
void WriteEngineSettings(TIniFile& engineIni, const TQualitySettings& quality);

// The first preset equal to the block (the shadow index only with shadows on,
// the reflection indices only with reflections on); CustomQualityPreset when
// none is.
int MatchQualityPreset(const TQualitySettings& quality);

// The water details list: the first preset whose water fields equal the
// block's, -1 when none does. Choosing entry k copies preset k's water fields.
int WaterDetailsEntry(const TQualitySettings& quality);
void ApplyWaterDetailsEntry(TQualitySettings& quality, int entry);

// The shadow details list: entry 0 is "disabled", entry k > 0 shadow detail
// k - 1. Turning shadows off keeps the shadow detail index.
int ShadowDetailsEntry(const TQualitySettings& quality);
void ApplyShadowDetailsEntry(TQualitySettings& quality, int entry);
