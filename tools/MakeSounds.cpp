// Writes the demo world's sound samples as WAV files through the writer the
// tests use: the engine loops (whole periods, so they loop without a click)
// with their start and stop samples, the hull's water noise, the wind, surf
// and a bell buoy, the interface sounds, a simple and a melodic horn (its
// middle loops between the markers "startloop" and "endloop" while held),
// collision thumps, explosions, a plop and the weapons' loops.
//
//   MakeSounds <Sounds folder>
#include "WavWriter.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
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

// Mono 16-bit, one value per frame from f(t).
TWavDescription Mono(double seconds, const std::function<double(double)>& f)
{
    TWavDescription wav;
    wav.Rate = Rate;
    const int frames = static_cast<int>(std::lround(seconds * Rate));
    for (int i = 0; i < frames; ++i) wav.Samples.push_back(static_cast<float>(f(double(i) / Rate)));
    return wav;
}

// A tone with its first overtones: the fundamental carries the most energy.
double Rich(double frequency, double t)
{
    return 0.5 * std::sin(2 * Pi * frequency * t) + 0.2 * std::sin(4 * Pi * frequency * t) +
           0.1 * std::sin(6 * Pi * frequency * t);
}

// Seeded white noise through a one-pole low-pass; the same every run.
class TNoise {
public:
    TNoise(unsigned seed, double smoothing) : Random(seed), Smoothing(smoothing) {}
    double operator()()
    {
        Last += (Uniform(Random) - Last) * Smoothing;
        return Last;
    }

private:
    std::minstd_rand Random;
    std::uniform_real_distribution<double> Uniform{-1.0, 1.0};
    double Smoothing;
    double Last = 0;
};

// Noise that loops: its last quarter second is blended into its start.
std::vector<float> LoopingNoise(double seconds, int channels, unsigned seed, double smoothing, double gain,
                                const std::function<double(double)>& envelope)
{
    const int frames = static_cast<int>(seconds * Rate), blend = Rate / 4;
    std::vector<float> out(size_t(frames) * size_t(channels));
    for (int c = 0; c < channels; ++c) {
        TNoise noise(seed + unsigned(c), smoothing);
        std::vector<double> raw(size_t(frames + blend));
        for (double& v : raw) v = noise();
        for (int i = 0; i < frames; ++i) {
            double v = raw[size_t(i)];
            if (i < blend) {
                const double w = double(i) / blend;
                v = v * w + raw[size_t(frames + i)] * (1 - w);
            }
            out[size_t(i) * size_t(channels) + size_t(c)] = static_cast<float>(gain * envelope(double(i) / Rate) * v);
        }
    }
    return out;
}

TWavDescription Noise(
    double seconds, int channels, unsigned seed, double smoothing, double gain,
    const std::function<double(double)>& envelope = [](double) { return 1.0; })
{
    TWavDescription wav;
    wav.Rate = Rate;
    wav.Channels = channels;
    wav.Samples = LoopingNoise(seconds, channels, seed, smoothing, gain, envelope);
    return wav;
}

// Attack, hold and release of a short sound of the given length.
double Envelope(double t, double length, double attack, double release)
{
    return std::fmax(0.0, std::fmin(1.0, std::fmin(t / attack, (length - t) / release)));
}

// One second of an engine hum at a whole number of hertz: whole periods.
TWavDescription EngineLoop(int frequency, unsigned seed)
{
    TNoise rumble(seed, 0.05);
    return Mono(1.0, [&](double t) { return 0.8 * Rich(frequency, t) + 0.1 * rumble(); });
}

// The engine catching (rising) or dying (falling) between two pitches.
TWavDescription EngineSweep(double from, double to, double seconds, bool rising)
{
    double phase = 0;
    TNoise rumble(rising ? 11u : 12u, 0.05);
    return Mono(seconds, [&, from, to, seconds](double t) {
        const double f = from + (to - from) * t / seconds;
        phase += 2 * Pi * f / Rate;
        const double level = rising ? std::fmin(1.0, t / 0.1) : 1.0 - t / seconds;
        return level * (0.5 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.15 * rumble());
    });
}

// A short interface tone.
TWavDescription Beep(double frequency, double seconds, double level = 0.6)
{
    return Mono(seconds, [=](double t) { return level * Envelope(t, seconds, 0.005, 0.03) * Rich(frequency, t); });
}

// Two tones one after the other.
TWavDescription TwoTones(double first, double second, double each)
{
    return Mono(2 * each, [=](double t) {
        const double local = t < each ? t : t - each;
        return 0.6 * Envelope(local, each, 0.005, 0.03) * Rich(t < each ? first : second, t);
    });
}

TWavDescription Thump(double frequency, unsigned seed)
{
    TNoise noise(seed, 0.3);
    return Mono(0.35, [&, frequency](double t) {
        return std::exp(-t * 14) * (0.7 * std::sin(2 * Pi * frequency * t * (1 - t)) + 0.3 * noise());
    });
}

TWavDescription Boom(double seconds, unsigned seed, double smoothing)
{
    TNoise noise(seed, smoothing);
    return Mono(seconds, [&, seconds](double t) {
        return std::fmin(1.0, t / 0.01) * std::exp(-t * 4 / seconds) *
               (0.9 * noise() + 0.3 * std::sin(2 * Pi * 45 * t));
    });
}

// Attack 0.1 s, held middle, release 0.2 s; 233 Hz with two overtones. The
// loop spans whole cycles of the middle so the held tone does not click.
TWavDescription MelodicHorn()
{
    TWavDescription wav = Mono(1.0, [](double t) { return 0.8 * Envelope(t, 1.0, 0.1, 0.2) * Rich(233, t) * 1.25; });
    const int cycle = Rate / 233;  // about one period in frames
    const int start = static_cast<int>(0.2 * Rate);
    wav.Markers = {{1, start, "startloop"}, {2, start + 100 * cycle, "endloop"}};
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
    const auto flat = [](double) { return 1.0; };
    struct TSound {
        const char* Name;
        TWavDescription Wav;
    };
    TWavDescription motor8 = EngineLoop(55, 1);
    motor8.Bits = 8;  // the 8-bit reader's sample
    const std::vector<TSound> sounds = {
        // Engines: idle, middle and full loops, start and stop.
        {"motor_idle.wav", EngineLoop(55, 1)},
        {"motor_mid.wav", EngineLoop(80, 2)},
        {"motor_high.wav", EngineLoop(110, 3)},
        {"motor_start.wav", EngineSweep(20, 55, 0.8, true)},
        {"motor_stop.wav", EngineSweep(55, 15, 1.0, false)},
        {"Motor.wav", motor8},
        // The world around: hull, wind, surf, a bell buoy.
        {"boat_trail.wav", Noise(2.0, 1, 21, 0.35, 0.5)},
        {"WindStereo2.wav", Noise(3.0, 2, 31, 0.08, 0.9)},
        {"surf.wav", Noise(4.0, 2, 41, 0.15, 0.7, [](double t) { return 0.55 + 0.45 * std::sin(2 * Pi * 0.5 * t); })},
        {"bell.wav", Mono(3.0,
                          [](double t) {
                              const double k = std::fmod(t, 1.5);
                              return 0.6 * std::exp(-k * 3) *
                                     (std::sin(2 * Pi * 523 * t) + 0.5 * std::sin(2 * Pi * 1307 * t) +
                                      0.25 * std::sin(2 * Pi * 2070 * t)) /
                                     1.75;
                          })},
        // Interface: windows, menus, the head-up display, photo mode.
        {"interface1.wav", Beep(1200, 0.05, 0.4)},
        {"menu_entry.wav", TwoTones(660, 990, 0.07)},
        {"menu_exit.wav", TwoTones(990, 660, 0.07)},
        {"menu_cash.wav", TwoTones(1568, 2093, 0.08)},
        {"menu_saved.wav", TwoTones(784, 1175, 0.1)},
        {"photo.wav", Noise(0.12, 1, 51, 0.9, 0.6, [](double t) { return std::exp(-t * 40); })},
        {"race_start1.wav", Beep(880, 0.25)},
        {"race_start2.wav", Beep(1760, 0.6)},
        {"race_score.wav", TwoTones(1047, 1319, 0.08)},
        {"race_finish_win.wav", TwoTones(784, 1568, 0.25)},
        {"race_finish_fail.wav", TwoTones(392, 262, 0.3)},
        {"race_nitro.wav",
         Noise(0.6, 1, 61, 0.6, 0.6, [](double t) { return std::fmin(1.0, t / 0.05) * (1 - t / 0.6); })},
        {"race_pickup_nitro.wav", TwoTones(1319, 1760, 0.06)},
        {"race_pickup_weapon.wav", TwoTones(523, 784, 0.06)},
        {"income.wav", TwoTones(1319, 1568, 0.07)},
        {"popularity.wav", TwoTones(880, 1109, 0.09)},
        // Horns: a plain one played once per press, a melodic one held.
        {"Foghorn.wav", Mono(1.2, [](double t) { return 0.9 * Envelope(t, 1.2, 0.08, 0.25) * Rich(147, t); })},
        {"Horn.wav", MelodicHorn()},
        // Contacts, explosions, splashes.
        {"thump1.wav", Thump(90, 71)},
        {"thump2.wav", Thump(120, 72)},
        {"scrape.wav", Noise(0.4, 1, 73, 0.5, 0.5, [](double t) { return std::exp(-t * 8); })},
        {"splash_hit.wav", Noise(0.5, 1, 74, 0.25, 0.6, [](double t) { return std::exp(-t * 7); })},
        {"boom1.wav", Boom(1.6, 81, 0.12)},
        {"boom2.wav", Boom(2.0, 82, 0.08)},
        {"boomwater.wav", Boom(1.8, 83, 0.3)},
        {"DeepBlast.wav", Boom(2.4, 84, 0.5)},
        {"plop.wav",
         Mono(0.25, [](double t) { return 0.7 * std::exp(-t * 18) * std::sin(2 * Pi * (420 - 500 * t) * t); })},
        // Weapons in flight, looping.
        {"torpedo_loop.wav", Mono(1.0, [](double t) { return 0.4 * Rich(400, t) + 0.1 * std::sin(2 * Pi * 9 * t); })},
        {"torpedo_trail.wav", Noise(1.0, 1, 91, 0.2, 0.4, flat)},
        {"missile_loop.wav", Noise(1.0, 1, 92, 0.7, 0.6, flat)},
        {"balloon_loop.wav", Mono(1.0, [](double t) { return 0.4 * Rich(70, t); })},
        {"frogbomb_loop.wav",
         Mono(1.0, [](double t) { return std::fmod(t, 0.25) < 0.02 ? 0.6 * Rich(2000, t) : 0.0; })},
        {"emp_loop.wav", Mono(1.0, [](double t) { return 0.35 * (std::sin(2 * Pi * 120 * t) > 0 ? 1.0 : -1.0); })},
    };
    for (const TSound& sound : sounds)
        if (!Save(folder / sound.Name, WriteWav(sound.Wav))) {
            std::fprintf(stderr, "MakeSounds: cannot write %s into %s\n", sound.Name, folder.c_str());
            return 1;
        }
    return 0;
}
