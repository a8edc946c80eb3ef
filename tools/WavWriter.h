// Writes RIFF/WAVE files: PCM of 8 or 16 bits, mono or stereo, with optional
// "cue " points and "labl" names in a LIST "adtl" chunk. Used by MakeSounds
// for the demo world and by the tests for their fixtures.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

struct TWavMarker {
    int32_t Identifier = 0;
    int32_t SampleOffset = 0;  // in frames
    std::string Name;          // empty: no "labl"
};

struct TWavDescription {
    int Channels = 1;
    int Bits = 16;
    int Rate = 22050;
    // Interleaved samples in -1 .. 1.
    std::vector<float> Samples;
    std::vector<TWavMarker> Markers;
    bool WriteCue = true;  // false leaves the names without cue points
};

namespace WavWriter {

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutId(std::vector<uint8_t>& out, const char* id)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}
inline void Pad(std::vector<uint8_t>& out, size_t chunkSize)
{
    if ((chunkSize & 1) != 0) out.push_back(0);
}

}  // namespace WavWriter

inline std::vector<uint8_t> WriteWav(const TWavDescription& wav)
{
    using namespace WavWriter;
    std::vector<uint8_t> pcm;
    for (float s : wav.Samples) {
        const float clamped = std::fmax(-1.0f, std::fmin(1.0f, s));
        if (wav.Bits == 8)
            pcm.push_back(static_cast<uint8_t>(std::lround(clamped * 127.0f) + 128));
        else
            Put16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
    }
    std::vector<uint8_t> body;
    PutId(body, "WAVE");
    PutId(body, "fmt ");
    Put32(body, 16);
    Put16(body, 1);
    Put16(body, static_cast<uint16_t>(wav.Channels));
    Put32(body, static_cast<uint32_t>(wav.Rate));
    const int blockAlign = wav.Channels * wav.Bits / 8;
    Put32(body, static_cast<uint32_t>(wav.Rate * blockAlign));
    Put16(body, static_cast<uint16_t>(blockAlign));
    Put16(body, static_cast<uint16_t>(wav.Bits));
    if (!wav.Markers.empty() && wav.WriteCue) {
        PutId(body, "cue ");
        Put32(body, static_cast<uint32_t>(4 + 24 * wav.Markers.size()));
        Put32(body, static_cast<uint32_t>(wav.Markers.size()));
        for (const TWavMarker& m : wav.Markers) {
            Put32(body, static_cast<uint32_t>(m.Identifier));
            Put32(body, static_cast<uint32_t>(m.SampleOffset));  // play order position
            PutId(body, "data");
            Put32(body, 0);
            Put32(body, 0);
            Put32(body, static_cast<uint32_t>(m.SampleOffset));
        }
    }
    std::vector<uint8_t> list;
    for (const TWavMarker& m : wav.Markers) {
        if (m.Name.empty()) continue;
        PutId(list, "labl");
        const size_t size = 4 + m.Name.size() + 1;
        Put32(list, static_cast<uint32_t>(size));
        Put32(list, static_cast<uint32_t>(m.Identifier));
        list.insert(list.end(), m.Name.begin(), m.Name.end());
        list.push_back(0);
        Pad(list, size);
    }
    if (!list.empty()) {
        PutId(body, "LIST");
        Put32(body, static_cast<uint32_t>(4 + list.size()));
        PutId(body, "adtl");
        body.insert(body.end(), list.begin(), list.end());
    }
    PutId(body, "data");
    Put32(body, static_cast<uint32_t>(pcm.size()));
    body.insert(body.end(), pcm.begin(), pcm.end());
    Pad(body, pcm.size());
    std::vector<uint8_t> file;
    PutId(file, "RIFF");
    Put32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// A sine of the frequency, the same on every channel.
inline std::vector<float> Sine(double frequency, double seconds, int rate, int channels, float amplitude = 0.5f)
{
    const size_t frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples;
    samples.reserve(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i) {
        const float s = amplitude * static_cast<float>(std::sin(2 * 3.14159265358979323846 * frequency * i / rate));
        for (int c = 0; c < channels; ++c) samples.push_back(s);
    }
    return samples;
}
