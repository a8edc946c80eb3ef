#include "launcher/QualitySettings.h"

#include "core/IniFile.h"

#include <algorithm>
#include <initializer_list>

namespace {

// A value table: the value written for index First .. First + size - 1.
template <size_t N>
struct TValueTable {
    int First;
    std::array<float, N> Values;

    float At(int index) const
    {
        return Values[static_cast<size_t>(std::clamp(index - First, 0, static_cast<int>(N) - 1))];
    }
};

constexpr TValueTable<3> LodQualityValues{0, {0.3f, 0.6f, 1.0f}};
constexpr TValueTable<3> GroundErrorValues{0, {0.05f, 0.02f, 0.01f}};
constexpr TValueTable<4> ShadowsDistanceValues{-1, {150, 150, 400, 700}};
constexpr TValueTable<3> WaterLodDistanceValues{0, {20, 100, 300}};
constexpr TValueTable<4> ObjectReflectionsDistanceValues{-1, {150, 150, 400, 700}};
constexpr TValueTable<4> GroundReflectionsDistanceValues{-1, {150, 150, 500, 1000}};
constexpr TValueTable<5> ObjectReflectionsLodQualityValues{-1, {0, 0, 0.2f, 0.5f, 1.0f}};
constexpr TValueTable<5> GroundReflectionQualityDecreaseValues{-1, {2, 2, 2, 1, 0}};

float ReadSingle(const TIniFile& ini, const char* section, const char* key, float fallback)
{
    return static_cast<float>(ini.ReadFloat(section, key, fallback));
}

// The highest index whose threshold the value reaches, 0 when it reaches none.
int IndexAtLeast(float value, std::initializer_list<float> thresholdsFromIndex1)
{
    int index = 0;
    int candidate = 1;
    for (float threshold : thresholdsFromIndex1) {
        if (value >= threshold) index = candidate;
        ++candidate;
    }
    return index;
}

void WriteSingle(TIniFile& ini, const char* section, const char* key, float value)
{
    ini.WriteFloat(section, key, static_cast<double>(value));
}

bool SameWaterFields(const TQualitySettings& a, const TQualitySettings& b)
{
    if (a.Reflections != b.Reflections || a.BeachBlending != b.BeachBlending ||
        a.ObjectRefraction != b.ObjectRefraction || a.WaterDistance != b.WaterDistance)
        return false;
    return !a.Reflections || (a.ReflectionDistance == b.ReflectionDistance && a.ReflectionDetail == b.ReflectionDetail);
}

}  // namespace

const std::array<TQualitySettings, QualityPresetCount> QualityPresets = {{
    // object, terrain, aniso, compress, shadows, beach, refraction, reflections, post, bloom,
    // shadow idx, water dist idx, refl dist idx, refl detail idx
    {0, 0, false, true, false, false, false, false, false, false, -1, 0, -1, -1},
    {0, 0, false, true, true, true, false, true, true, false, 0, 0, 0, 0},
    {1, 1, true, true, true, true, true, true, true, false, 1, 1, 1, 1},
    {2, 1, true, true, true, true, true, true, true, true, 1, 2, 1, 2},
    {2, 2, true, true, true, true, true, true, true, true, 2, 2, 2, 3},
}};

TQualitySettings ReadEngineSettings(const TIniFile& engineIni)
{
    TQualitySettings quality;
    quality.ObjectDetail = IndexAtLeast(ReadSingle(engineIni, "Environment", "LodQuality", 0.7f), {0.6f, 1.0f});
    const float error = ReadSingle(engineIni, "Ground", "Error", 0.02f);
    quality.TerrainDetail = error <= 0.01f ? 2 : error <= 0.02f ? 1 : 0;
    quality.AnisotropicFiltering = engineIni.ReadBool("GraphicRenderer", "GL_EXT_texture_filter_anisotropic", true);
    quality.TextureCompression = engineIni.ReadBool("GraphicRenderer", "GL_ARB_texture_compression", true);
    quality.Shadows = engineIni.ReadBool("Environment", "EnableShadows", true);
    quality.BeachBlending = engineIni.ReadBool("Water", "BeachBlending", true);
    quality.ObjectRefraction = engineIni.ReadBool("Water", "RenderObjectRefraction", true);
    quality.Reflections = engineIni.ReadBool("Water", "Reflections", false);
    quality.PostProcessing = engineIni.ReadBool("Environment", "PostProcessing", false);
    quality.Bloom = engineIni.ReadBool("Environment", "Bloom", false);
    quality.ShadowDetail = IndexAtLeast(ReadSingle(engineIni, "Environment", "ShadowsDistance", 300), {400, 700});
    quality.WaterDistance = IndexAtLeast(ReadSingle(engineIni, "Water", "LodDistance", 200), {100, 300});
    quality.ReflectionDistance =
        IndexAtLeast(ReadSingle(engineIni, "Water", "ObjectReflectionsDistance", 300), {400, 700});
    quality.ReflectionDetail =
        IndexAtLeast(ReadSingle(engineIni, "Water", "ObjectReflectionsLodQuality", 0.3f), {0.2f, 0.5f, 1.0f});
    return quality;
}

void WriteEngineSettings(TIniFile& engineIni, const TQualitySettings& quality)
{
    engineIni.WriteBool("GraphicRenderer", "GL_EXT_texture_filter_anisotropic", quality.AnisotropicFiltering);
    engineIni.WriteBool("GraphicRenderer", "GL_ARB_texture_compression", quality.TextureCompression);
    engineIni.WriteBool("Environment", "EnableShadows", quality.Shadows);
    engineIni.WriteBool("Water", "BeachBlending", quality.BeachBlending);
    engineIni.WriteBool("Water", "RenderObjectRefraction", quality.ObjectRefraction);
    engineIni.WriteBool("Water", "Reflections", quality.Reflections);
    engineIni.WriteBool("Environment", "PostProcessing", quality.PostProcessing);
    engineIni.WriteBool("Environment", "Bloom", quality.Bloom);
    WriteSingle(engineIni, "Ground", "Error", GroundErrorValues.At(quality.TerrainDetail));
    WriteSingle(engineIni, "Environment", "LodQuality", LodQualityValues.At(quality.ObjectDetail));
    WriteSingle(engineIni, "Environment", "ShadowsDistance", ShadowsDistanceValues.At(quality.ShadowDetail));
    WriteSingle(engineIni, "Water", "LodDistance", WaterLodDistanceValues.At(quality.WaterDistance));
    WriteSingle(engineIni, "Water", "ObjectReflectionsDistance",
                ObjectReflectionsDistanceValues.At(quality.ReflectionDistance));
    WriteSingle(engineIni, "Water", "GroundReflectionsDistance",
                GroundReflectionsDistanceValues.At(quality.ReflectionDistance));
    WriteSingle(engineIni, "Water", "ObjectReflectionsLodQuality",
                ObjectReflectionsLodQualityValues.At(quality.ReflectionDetail));
    WriteSingle(engineIni, "Water", "GroundReflectionQualityDecrease",
                GroundReflectionQualityDecreaseValues.At(quality.ReflectionDetail));
}

int MatchQualityPreset(const TQualitySettings& quality)
{
    for (int preset = 0; preset < QualityPresetCount; ++preset) {
        const TQualitySettings& p = QualityPresets[static_cast<size_t>(preset)];
        if (p.ObjectDetail != quality.ObjectDetail || p.TerrainDetail != quality.TerrainDetail ||
            p.AnisotropicFiltering != quality.AnisotropicFiltering ||
            p.TextureCompression != quality.TextureCompression || p.Shadows != quality.Shadows ||
            p.BeachBlending != quality.BeachBlending || p.ObjectRefraction != quality.ObjectRefraction ||
            p.Reflections != quality.Reflections || p.PostProcessing != quality.PostProcessing ||
            p.Bloom != quality.Bloom || p.WaterDistance != quality.WaterDistance)
            continue;
        if (quality.Shadows && p.ShadowDetail != quality.ShadowDetail) continue;
        if (quality.Reflections &&
            (p.ReflectionDistance != quality.ReflectionDistance || p.ReflectionDetail != quality.ReflectionDetail))
            continue;
        return preset;
    }
    return CustomQualityPreset;
}

int WaterDetailsEntry(const TQualitySettings& quality)
{
    for (int preset = 0; preset < QualityPresetCount; ++preset)
        if (SameWaterFields(QualityPresets[static_cast<size_t>(preset)], quality)) return preset;
    return -1;
}

void ApplyWaterDetailsEntry(TQualitySettings& quality, int entry)
{
    if (entry < 0 || entry >= QualityPresetCount) return;
    const TQualitySettings& p = QualityPresets[static_cast<size_t>(entry)];
    quality.Reflections = p.Reflections;
    quality.BeachBlending = p.BeachBlending;
    quality.ObjectRefraction = p.ObjectRefraction;
    quality.ReflectionDistance = p.ReflectionDistance;
    quality.ReflectionDetail = p.ReflectionDetail;
    quality.WaterDistance = p.WaterDistance;
}

int ShadowDetailsEntry(const TQualitySettings& quality) { return quality.Shadows ? quality.ShadowDetail + 1 : 0; }

void ApplyShadowDetailsEntry(TQualitySettings& quality, int entry)
{
    if (entry < 0) return;
    quality.Shadows = entry > 0;
    if (entry > 0) quality.ShadowDetail = entry - 1;
}
