// Writes the demo world's sound samples as WAV files through the writer the
// tests use: a horn whose middle loops between the markers "startloop" and
// "endloop" while it is held, and a motor hum that loops whole.
//
//   MakeSounds <Sounds folder>
#include "WavWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

bool Save(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// Attack 0.1 s, held middle, release 0.2 s; 233 Hz with two overtones. The
// loop spans whole cycles of the middle so the held tone does not click.
TWavDescription Horn()
{
    TWavDescription wav;
    wav.Rate = Rate;
    const double seconds = 1.0;
    const int frames = static_cast<int>(seconds * Rate);
    for (int i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double envelope = std::fmin(1.0, std::fmin(t / 0.1, (seconds - t) / 0.2));
        const double s =
            0.5 * std::sin(2 * Pi * 233 * t) + 0.2 * std::sin(2 * Pi * 466 * t) + 0.1 * std::sin(2 * Pi * 699 * t);
        wav.Samples.push_back(static_cast<float>(0.8 * envelope * s));
    }
    const int cycle = Rate / 233;  // about one period in frames
    const int start = static_cast<int>(0.2 * Rate);
    wav.Markers = {{1, start, "startloop"}, {2, start + 100 * cycle, "endloop"}};
    return wav;
}

// 8-bit mono: 1 s of a 55 Hz hum with its harmonics (55 whole cycles).
TWavDescription Motor()
{
    TWavDescription wav;
    wav.Rate = Rate;
    wav.Bits = 8;
    for (int i = 0; i < Rate; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double s =
            0.5 * std::sin(2 * Pi * 55 * t) + 0.25 * std::sin(2 * Pi * 110 * t) + 0.15 * std::sin(2 * Pi * 165 * t);
        wav.Samples.push_back(static_cast<float>(s));
    }
    return wav;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeSounds <Sounds folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    if (!Save(folder / "Horn.wav", WriteWav(Horn())) || !Save(folder / "Motor.wav", WriteWav(Motor()))) {
        std::fprintf(stderr, "MakeSounds: cannot write into %s\n", folder.c_str());
        return 1;
    }
    return 0;
}
