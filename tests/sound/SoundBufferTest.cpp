// The WAV reader, the Ogg decoder and stream, the dynamic buffer's loops and
// the sample cache, on files from the generators and damaged copies of them.
#include "SoundTestSupport.h"

#include "../../tools/OggWriter.h"
#include "core/EngineError.h"
#include "sound/SoundBuffer.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// A 16-bit mono file of 1000 frames with the loop markers at 200 and 700.
TWavDescription Looped()
{
    TWavDescription wav;
    wav.Rate = 8000;
    wav.Samples = Sine(500, 1000.0 / 8000, wav.Rate, 1);
    wav.Markers = {{1, 200, "startloop"}, {2, 700, "endloop"}, {3, 900, ""}};
    return wav;
}

TWavData Read(const std::vector<uint8_t>& bytes, const std::string& name = "test.wav")
{
    TWavData data;
    LoadWavStream(bytes.data(), bytes.size(), name, data);
    return data;
}

std::string ErrorOfBytes(const std::vector<uint8_t>& bytes)
{
    return ErrorOf([&] { Read(bytes, "broken.wav"); });
}

// The offset of the first chunk with this identifier; "data" is the last
// (cue points name their chunk "data" too).
size_t ChunkAt(const std::vector<uint8_t>& bytes, const char* id)
{
    size_t found = 0;
    for (size_t i = 12; i + 4 <= bytes.size(); ++i)
        if (std::memcmp(bytes.data() + i, id, 4) == 0) {
            found = i;
            if (std::strcmp(id, "data") != 0) break;
        }
    return found;
}

void Set16(std::vector<uint8_t>& bytes, size_t at, uint16_t v)
{
    bytes[at] = uint8_t(v);
    bytes[at + 1] = uint8_t(v >> 8);
}
void Set32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

std::vector<uint8_t> OggOf(double seconds, int channels, int rate = 22050)
{
    return WriteOgg(Sine(440, seconds, rate, channels), channels, rate);
}

}  // namespace

TEST(LoadWavStream, ReadsEveryFormatTheGeneratorWrites)
{
    struct TCase {
        int Channels, Bits;
        ALenum Format;
    };
    const TCase cases[] = {
        {1, 8, AL_FORMAT_MONO8}, {1, 16, AL_FORMAT_MONO16}, {2, 8, AL_FORMAT_STEREO8}, {2, 16, AL_FORMAT_STEREO16}};
    for (const TCase& c : cases) {
        TWavDescription wav;
        wav.Channels = c.Channels;
        wav.Bits = c.Bits;
        wav.Rate = 11025;
        wav.Samples = Sine(300, 0.1, wav.Rate, c.Channels);
        TWavData data;
        const std::vector<uint8_t> bytes = WriteWav(wav);
        ASSERT_TRUE(LoadWavStream(bytes.data(), bytes.size(), "f.wav", data)) << c.Bits;
        EXPECT_EQ(data.Format, c.Format);
        EXPECT_EQ(data.Frequency, 11025);
        EXPECT_EQ(data.DataSize, 1102 * c.Channels * c.Bits / 8);
        EXPECT_TRUE(data.Markers.empty());
    }
}

TEST(LoadWavStream, NamesMarkersThroughTheirLabelsAndIgnoresStrayLabels)
{
    TWavDescription wav = Looped();
    wav.Markers.push_back({9, 0, "nobody"});
    wav.Markers.back().Identifier = 9;
    TWavDescription noCue = wav;
    noCue.WriteCue = false;

    TWavData data = Read(WriteWav(wav));
    ASSERT_EQ(data.Markers.size(), 4u);
    EXPECT_EQ(data.Markers[0].Name, "startloop");
    EXPECT_EQ(data.Markers[0].SampleOffset, 200);
    EXPECT_EQ(data.Markers[1].Name, "endloop");
    EXPECT_EQ(data.Markers[2].Name, "");

    // Labels whose cue points are missing name nothing.
    EXPECT_TRUE(Read(WriteWav(noCue)).Markers.empty());
}

TEST(LoadWavStream, RaisesThePartsMessagesNamingTheFile)
{
    const std::vector<uint8_t> good = WriteWav(Looped());
    const size_t fmt = ChunkAt(good, "fmt ") + 8;
    struct TCase {
        size_t Offset;
        int Width;
        uint32_t Value;
        std::string Message;
    };
    const TCase cases[] = {
        {fmt, 2, 3, "LoadWavStream: copressed wav formats not supported (broken.wav)"},
        {fmt + 2, 2, 6, "LoadWavStream: only mono and stereo channels supported (broken.wav)"},
        {fmt + 14, 2, 24, "LoadWavStream: unsupported sample rate (only 8 and 16 allowed) (broken.wav)"},
        {fmt + 14, 2, 0, "LoadWavStream: unsupported sample rate (only 8 and 16 allowed) (broken.wav)"},
        {fmt + 4, 4, 0, "LoadWavStream: bad sample rate 0 (broken.wav)"},
        // fmt renamed: the data comes first.
        {fmt - 8, 4, 0x20746d66 ^ 0x01000000, "LoadWavStream: FmtChunk not found!  (broken.wav)"},
    };
    for (const TCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        if (c.Width == 2)
            Set16(bytes, c.Offset, uint16_t(c.Value));
        else
            Set32(bytes, c.Offset, c.Value);
        EXPECT_EQ(ErrorOfBytes(bytes), c.Message);
    }
}

TEST(LoadWavStream, SizesRunningPastTheFileAreErrorsNamingIt)
{
    const std::vector<uint8_t> good = WriteWav(Looped());
    const size_t cue = ChunkAt(good, "cue "), labl = ChunkAt(good, "labl"), data = ChunkAt(good, "data");
    struct TCase {
        const char* What;
        size_t Offset;
        uint32_t Value;
    };
    const TCase cases[] = {
        {"data size", data + 4, 0xFFFFFFF0u},
        {"cue count", cue + 8, 0x7FFFFFFFu},
        {"cue size", cue + 4, 0x10000000u},
        {"labl size", labl + 4, 0xFFFFFFFFu},
    };
    for (const TCase& c : cases) {
        std::vector<uint8_t> bytes = good;
        Set32(bytes, c.Offset, c.Value);
        EXPECT_NE(ErrorOfBytes(bytes).find("(broken.wav)"), std::string::npos) << c.What << ErrorOfBytes(bytes);
    }
    // A label whose text has no end inside its chunk.
    std::vector<uint8_t> unterminated = good;
    const size_t text = labl + 12;
    while (unterminated[text + 1] != 0) ++unterminated[text + 1];  // keep length, lose nothing
    std::memset(unterminated.data() + text, 'x', 10);              // "startloop\0" without its NUL
    EXPECT_EQ(ErrorOfBytes(unterminated), "LoadWavStream: labl text runs past its chunk (broken.wav)");

    // Cut anywhere inside a chunk: an error naming the file, never a read past it.
    for (size_t cut = 13; cut < good.size(); cut += 7) {
        const std::vector<uint8_t> bytes(good.begin(), good.begin() + long(cut));
        const std::string error = ErrorOfBytes(bytes);
        if (error != "(no error)") EXPECT_NE(error.find("(broken.wav)"), std::string::npos) << cut;
    }
    EXPECT_NE(ErrorOfBytes({'R', 'I', 'F', 'F'}).find("(broken.wav)"), std::string::npos);
}

TEST(LoadWavStream, AcceptsALongFmtChunkAndPadBytes)
{
    TWavDescription wav;
    wav.Samples = Sine(300, 0.01, wav.Rate, 1);
    std::vector<uint8_t> bytes = WriteWav(wav);
    // fmt grows to 18 bytes (a cbSize field) and an odd chunk with its pad
    // byte comes before the data.
    const size_t fmt = ChunkAt(bytes, "fmt ");
    Set32(bytes, fmt + 4, 18);
    bytes.insert(bytes.begin() + long(fmt + 24), {0, 0, 'j', 'u', 'n', 'k', 3, 0, 0, 0, 1, 2, 3, 0});
    Set32(bytes, 4, uint32_t(bytes.size() - 8));
    const TWavData data = Read(bytes);
    EXPECT_EQ(data.Format, AL_FORMAT_MONO16);
    EXPECT_EQ(data.DataSize, 220 * 2);
    EXPECT_EQ(data.Pcm, Read(WriteWav(wav)).Pcm);
}

TEST(LoadWavStream, DamagedCopiesFailCleanlyOrLoad)
{
    const std::vector<uint8_t> good = WriteWav(Looped());
    std::mt19937 random(7);
    for (int copy = 0; copy < 400; ++copy) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + int(random() % 8);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = uint8_t(random());
        if (copy % 3 == 0) bytes.resize(random() % bytes.size());
        try {
            TWavData data;
            LoadWavStream(bytes.data(), bytes.size(), "damaged.wav", data);
            TDynamicSoundBuffer buffer(std::move(data), "damaged.wav");
            try {
                buffer.Loop("startloop", "endloop");
            } catch (const EEngineError&) {
            }
            uint8_t block[4096];
            for (int i = 0; i < 4; ++i) {
                int size = sizeof block;
                buffer.Read(block, size);
            }
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find("damaged.wav"), std::string::npos) << error.what();
        }
    }
}

TEST(TDynamicSoundBuffer, LoopsBetweenItsMarkersUntilUnlooped)
{
    TDynamicSoundBuffer buffer(Read(WriteWav(Looped())), "looped.wav");
    EXPECT_FLOAT_EQ(buffer.GetLength(), 1000.0f / 8000);
    buffer.Loop("startloop", "endloop");
    std::vector<uint8_t> block(3000);
    int total = 0;
    for (int i = 0; i < 5; ++i) {
        int size = int(block.size());
        buffer.Read(block.data(), size);
        EXPECT_EQ(size, 3000);  // never less while looping
        total += size;
    }
    // The loop's bytes repeat: 400 .. 1400 again and again.
    EXPECT_GE(buffer.GetPosition(), 200.0f / 8000);
    EXPECT_LE(buffer.GetPosition(), 700.0f / 8000);
    buffer.Unloop();
    int rest = 0, size;
    do {
        size = int(block.size());
        buffer.Read(block.data(), size);
        rest += size;
    } while (size > 0);
    EXPECT_LE(rest, 2000 - 400);
    EXPECT_GE(rest, 2000 - 1400);
    EXPECT_FLOAT_EQ(buffer.GetPosition(), 1000.0f / 8000);
}

TEST(TDynamicSoundBuffer, LoopErrors)
{
    TWavDescription outside = Looped();
    outside.Markers[1].SampleOffset = 5000;
    TWavDescription reversed = Looped();
    reversed.Markers[0].SampleOffset = 800;
    TWavDescription noCue = Looped();
    noCue.WriteCue = false;
    struct TCase {
        TWavDescription Wav;
        std::string Start, End, Message;
    };
    const TCase cases[] = {
        {Looped(), "begin", "endloop", "TDynamicSoundBuffer.Loop: Sound marker \"begin\" not found! "},
        {Looped(), "startloop", "end", "TDynamicSoundBuffer.Loop: Sound marker \"end\" not found! "},
        {noCue, "startloop", "endloop", "TDynamicSoundBuffer.Loop: Sound marker \"startloop\" not found! "},
        {reversed, "startloop", "endloop", "TDynamicSoundBuffer.Loop: bad loop range 800 >= 700"},
        {outside, "startloop", "endloop",
         "TDynamicSoundBuffer.Loop: bad loop range 200 - 5000 outside 1000 samples of c.wav"},
    };
    for (const TCase& c : cases) {
        TDynamicSoundBuffer buffer(Read(WriteWav(c.Wav)), "c.wav");
        EXPECT_EQ(ErrorOf<EEngineError>([&] { buffer.Loop(c.Start, c.End); }), c.Message);
        // Unlooped, a read stays inside the data.
        std::vector<uint8_t> block(4000);
        int size = int(block.size());
        buffer.Read(block.data(), size);
        EXPECT_EQ(size, 2000);
    }
    EXPECT_EQ(ErrorOf<EEngineError>([] { TDynamicSoundBuffer("horn.ogg"); }),
              "TDynamicSoundBuffer.Create: unsupported file type \".ogg\" (must be .wav).");
}

TEST(TDynamicSoundBuffer, SeekStaysOnWholeFramesInsideTheData)
{
    TWavDescription wav = Looped();
    wav.Channels = 2;
    wav.Samples = Sine(500, 1000.0 / 8000, wav.Rate, 2);
    TDynamicSoundBuffer buffer(Read(WriteWav(wav)), "s.wav");
    struct TCase {
        float Seconds, Position;
    };
    const TCase cases[] = {{0.01f, 0.01f}, {-1, 0}, {100, 999.0f / 8000}, {0.0000625f, 0}};
    for (const TCase& c : cases) {
        buffer.Seek(c.Seconds);
        EXPECT_FLOAT_EQ(buffer.GetPosition(), c.Position) << c.Seconds;
    }
}

TEST(TOggSoundStream, ReadsToItsEndAndSeeks)
{
    TOggSoundStream stream(OggOf(0.5, 2), "tone.ogg");
    EXPECT_EQ(stream.GetFormat(), AL_FORMAT_STEREO16);
    EXPECT_EQ(stream.GetFrequency(), 22050);
    EXPECT_NEAR(stream.GetLength(), 0.5f, 0.01f);
    std::vector<uint8_t> block(8192);
    int total = 0, size;
    do {
        size = int(block.size());
        stream.Read(block.data(), size);
        total += size;
    } while (size > 0);
    EXPECT_NEAR(total, 0.5 * 22050 * 4, 4 * 64);
    size = int(block.size());
    stream.Read(block.data(), size);
    EXPECT_EQ(size, 0);
    stream.Seek(0.25f);
    EXPECT_NEAR(stream.GetPosition(), 0.25f, 0.01f);
    stream.Rewind();
    EXPECT_NEAR(stream.GetPosition(), 0.0f, 1e-6f);
}

TEST(TOggSoundStream, DamagedDataFailsCleanlyOrEnds)
{
    const std::vector<uint8_t> good = OggOf(0.3, 1);
    EXPECT_EQ(ErrorOf<EEngineError>([] {
                  TOggSoundStream(std::vector<uint8_t>{'O', 'g', 'g'}, "bad.ogg");
              }),
              "TOggSoundStream.Create: Could not open Ogg stream (ogg error #-132) (bad.ogg)");
    // OpenAL plays mono and stereo only: three channels would play as stereo.
    const std::vector<uint8_t> surround = WriteOgg(Sine(440, 0.1, 22050, 3), 3, 22050);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TOggSoundStream(surround, "three.ogg"); }),
              "TOggSoundStream.Create: only mono and stereo streams supported (three.ogg)");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { DecodeOgg(surround, "three.ogg"); }),
              "TOggSoundStream.Create: only mono and stereo streams supported (three.ogg)");
    std::mt19937 random(11);
    for (int copy = 0; copy < 300; ++copy) {
        std::vector<uint8_t> bytes = good;
        const int flips = 1 + int(random() % 16);
        for (int i = 0; i < flips; ++i) bytes[random() % bytes.size()] = uint8_t(random());
        if (copy % 4 == 0) bytes.resize(random() % bytes.size());
        try {
            TOggSoundStream stream(bytes, "damaged.ogg");
            std::vector<uint8_t> block(4096);
            int size, total = 0;
            do {
                size = int(block.size());
                stream.Read(block.data(), size);
                total += size;
            } while (size > 0 && total < 10 * 1000 * 1000);
            EXPECT_LT(total, 10 * 1000 * 1000);
            const TOggPcm pcm = DecodeOgg(bytes, "damaged.ogg");
            EXPECT_EQ(pcm.Pcm.size() % size_t(2 * pcm.Channels), 0u);
        } catch (const EEngineError& error) {
            EXPECT_NE(std::string(error.what()).find("damaged.ogg"), std::string::npos);
        }
    }
}

TEST(TSoundSampleManager, CachesBuffersByFileAndLogsEachLoadOnce)
{
    TTempFolder folder("sound");
    auto manager = MakeSoundManager(folder);
    TSoundSampleManager samples;
    TSoundLogCapture log;
    TWavDescription wav = Looped();
    const std::string wavFile = WriteFile(folder, "a.wav", WriteWav(wav));
    const std::string oggFile = WriteFile(folder, "b.OGG", OggOf(0.2, 1));
    TSoundBufferRef first = samples.LoadSample(wavFile);
    TSoundBufferRef again = samples.LoadSample(wavFile);
    TSoundBufferRef ogg = samples.LoadSample(oggFile);
    EXPECT_EQ(first.Get(), again.Get());
    EXPECT_NE(first.Get(), ogg.Get());
    EXPECT_EQ(log.Count("SoundSampleManager: Loading " + wavFile), 1);
    EXPECT_EQ(log.Count("SoundSampleManager: Loading " + oggFile), 1);
    ALint frequency = 0, channels = 0;
    alGetBufferi(ogg->GetBufferName(), AL_FREQUENCY, &frequency);
    alGetBufferi(ogg->GetBufferName(), AL_CHANNELS, &channels);
    EXPECT_EQ(frequency, 22050);
    EXPECT_EQ(channels, 1);

    folder.Write("c.mp3", "x");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { samples.LoadSample(folder.Path("c.mp3")); }),
              "TSoundSampleManager.LoadSample: unknown sound sample file type \".mp3\". Only Wav and Ogg files "
              "supported. ");
    // A file without data cannot make a buffer.
    std::vector<uint8_t> empty = WriteWav(wav);
    empty.resize(ChunkAt(empty, "data"));
    Set32(empty, 4, uint32_t(empty.size() - 8));
    const std::string emptyFile = WriteFile(folder, "e.wav", empty);
    EXPECT_EQ(ErrorOf([&] { samples.LoadSample(emptyFile); }), "LoadWavStream: no data chunk (" + emptyFile + ")");
}
