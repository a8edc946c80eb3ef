// Writes the demo world's music as Ogg Vorbis: the menu's seamless loop and
// the two session tracks Music.xml lists. Short stereo pieces built from
// harmonics over a known fundamental (the loudest partial, which a test
// listens for):
// MenuLoop 220 Hz, Harbour 262 Hz, OpenSea 196 Hz.
//
//   MakeMusic <Data folder>   writes MenuLoop.ogg and Music/Harbour.ogg, Music/OpenSea.ogg
#include "OggWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int Rate = 22050;
constexpr double Pi = 3.14159265358979323846;

struct TPartial {
    double Frequency, Amplitude, Pan;  // pan 0 left .. 1 right
};

// Every partial and the swell complete whole cycles in the piece, so its end
// joins its start without a click when it loops.
std::vector<float> Piece(double seconds, const std::vector<TPartial>& partials, double swells)
{
    const size_t frames = static_cast<size_t>(seconds * Rate);
    std::vector<float> samples(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / Rate;
        const double swell = 0.75 + 0.25 * std::cos(2 * Pi * swells * t / seconds);
        double left = 0, right = 0;
        for (const TPartial& p : partials) {
            const double s = p.Amplitude * swell * std::sin(2 * Pi * p.Frequency * t);
            left += s * (1 - p.Pan);
            right += s * p.Pan;
        }
        samples[2 * i] = static_cast<float>(left);
        samples[2 * i + 1] = static_cast<float>(right);
    }
    return samples;
}

bool Save(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: MakeMusic <Data folder>\n");
        return 2;
    }
    const std::filesystem::path data = argv[1];
    // 4 s: every partial fits whole cycles.
    const std::vector<float> menu = Piece(4.0, {{220, 0.30, 0.5}, {440, 0.12, 0.3}, {660, 0.08, 0.7}}, 2);
    // 8 s each, whole cycles too.
    const std::vector<float> harbour = Piece(8.0, {{262, 0.30, 0.5}, {524, 0.12, 0.2}, {786, 0.08, 0.8}}, 4);
    const std::vector<float> openSea = Piece(8.0, {{196, 0.30, 0.5}, {392, 0.12, 0.7}, {588, 0.08, 0.3}}, 2);
    const bool ok = Save(data / "MenuLoop.ogg", WriteOgg(menu, 2, Rate)) &&
                    Save(data / "Music" / "Harbour.ogg", WriteOgg(harbour, 2, Rate)) &&
                    Save(data / "Music" / "OpenSea.ogg", WriteOgg(openSea, 2, Rate));
    if (!ok) {
        std::fprintf(stderr, "MakeMusic: cannot write into %s\n", data.c_str());
        return 1;
    }
    return 0;
}
