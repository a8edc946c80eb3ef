// A sound manager on OpenAL Soft's null backend (the tests' environment sets
// ALSOFT_DRIVERS), initialised from an Engine.ini of the test's own, with the
// sample manager beside it; WAV and Ogg fixtures written into a temporary
// folder.
#pragma once

#include "core/Console.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/SceneNode.h"
#include "sound/SoundEnvironment.h"
#include "sound/SoundManager.h"
#include "sound/SoundSampleManager.h"
#include "support/TempFolder.h"

#include "../../tools/WavWriter.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

// Engine.ini's [Sound] lines, e.g. "MaxSources=4".
inline std::unique_ptr<TSoundManager> MakeSoundManager(const TTempFolder& folder,
                                                       const std::vector<std::string>& soundLines = {})
{
    std::string ini = "[Sound]\n";
    for (const std::string& line : soundLines) ini += line + "\n";
    folder.Write("Engine.ini", ini);
    TIniFile engineIni(folder.Path("Engine.ini"));
    auto manager = std::make_unique<TSoundManager>();
    manager->Initialize(engineIni);
    return manager;
}

inline std::string WriteFile(const TTempFolder& folder, const std::string& name, const std::vector<uint8_t>& bytes)
{
    folder.Write(name, std::string(bytes.begin(), bytes.end()));
    return folder.Path(name);
}

// Keeps the log lines written while it lives.
class TSoundLogCapture : public IConsoleOutListener {
public:
    TSoundLogCapture() : Own(Console == nullptr ? std::make_unique<TConsole>(false) : nullptr)
    {
        Console->SetOutputListener(this);
    }
    ~TSoundLogCapture() { Console->SetOutputListener(nullptr); }
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    int Count(const std::string& text) const
    {
        int n = 0;
        for (const std::string& line : Lines) n += line.find(text) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> Lines;

private:
    std::unique_ptr<TConsole> Own;
};

// A node under the root at the position, its world matrix up to date; the
// sources attached to it are the test's own.
inline TSceneNode* PlaceNode(TSceneNode& root, const TVec3& position)
{
    auto* node = new TSceneNode(&root, "source");
    node->OwnsAttached = false;
    node->SetLocalPosition(position);
    node->UpdateWorld(true);
    return node;
}

// The loudest frequency between low and high (1 Hz steps) of 16-bit mono
// samples, by the Goertzel power at each step.
inline double PeakFrequency(const int16_t* samples, size_t count, int rate, double low = 60, double high = 1200)
{
    double best = 0, bestPower = -1;
    for (double f = low; f <= high; f += 1) {
        const double w = 2 * std::cos(2 * 3.14159265358979323846 * f / rate);
        double s1 = 0, s2 = 0;
        for (size_t i = 0; i < count; ++i) {
            const double s = samples[i] + w * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        const double power = s1 * s1 + s2 * s2 - w * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = f;
        }
    }
    return best;
}

// Water and terrain as fixed numbers: a terrain square of Size metres whose
// height is Ground everywhere.
struct TFixedSoundWorld final : ISoundWorld {
    float Water = 0, Ground = -1, Size = 0, MaxHeight = 0;
    float GetWaterHeight() const override { return Water; }
    float GetWaterSecondHeight() const override { return 0.9f * Water; }
    float GetTerrainHeight(float, float) const override { return Ground; }
    float GetTerrainWorldSize() const override { return Size; }
    float GetTerrainMaxHeight() const override { return MaxHeight; }
};

// A TGA of width x height pixels of bytesPerPixel bytes each, pixel(x, y)
// giving a pixel's bytes in memory order (bottom row first); its path.
template <class TPixel>
std::string WriteGainMap(const TTempFolder& folder, const std::string& name, int width, int height, int bytesPerPixel,
                         TPixel pixel)
{
    TImageFileData image;
    image.Format = bytesPerPixel;
    image.Width = width;
    image.Height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::vector<uint8_t> bytes = pixel(x, y);
            image.Pixels.insert(image.Pixels.end(), bytes.begin(), bytes.end());
        }
    image.SaveTGA(folder.Path(name));
    return folder.Path(name);
}
