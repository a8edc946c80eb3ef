#include "sound/SoundBuffer.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "sound/SoundManager.h"

#include <vorbis/vorbisfile.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace {

std::vector<uint8_t> ReadFileBytes(const std::string& fileName, const char* operation)
{
    std::FILE* file = std::fopen(ResolvePath(fileName).c_str(), "rb");
    if (file == nullptr)
        throw EEngineError(::Format("%s: cannot open %s (%s)", operation, fileName.c_str(), std::strerror(errno)));
    std::vector<uint8_t> bytes;
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.insert(bytes.end(), block, block + got);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) throw EEngineError(::Format("%s: read error in %s", operation, fileName.c_str()));
    return bytes;
}

// Bounds-checked little-endian reading of one WAV file in memory.
class TWavReader {
public:
    TWavReader(const uint8_t* bytes, size_t size, const std::string& name) : Bytes(bytes), Size(size), Name(name) {}

    [[noreturn]] void Fail(const std::string& message) const { throw std::runtime_error(message + " (" + Name + ")"); }
    size_t Left() const { return Size - Position; }
    void Need(size_t count, const char* what) const
    {
        if (count > Left()) Fail(std::string("LoadWavStream: ") + what + " runs past the end of the file");
    }
    uint32_t U32()
    {
        Need(4, "a field");
        const uint8_t* p = Bytes + Position;
        Position += 4;
        return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    uint16_t U16()
    {
        Need(2, "a field");
        const uint8_t* p = Bytes + Position;
        Position += 2;
        return static_cast<uint16_t>(p[0] | (p[1] << 8));
    }
    void Skip(size_t count, const char* what)
    {
        Need(count, what);
        Position += count;
    }

    const uint8_t* Bytes;
    size_t Size;
    size_t Position = 0;
    const std::string& Name;
};

}  // namespace

bool LoadWavStream(const uint8_t* bytes, size_t size, const std::string& name, TWavData& wav)
{
    wav = TWavData{};
    TWavReader reader(bytes, size, name);
    reader.Skip(12, "the RIFF header");
    bool haveFormat = false, haveData = false;
    int frameBytes = 1;
    while (reader.Position < reader.Size) {
        // A trailing pad byte ends the walk like the end of the file.
        if (reader.Left() == 1 && reader.Bytes[reader.Position] == 0) break;
        reader.Need(8, "a chunk header");
        char id[5] = {};
        std::memcpy(id, reader.Bytes + reader.Position, 4);
        reader.Position += 4;
        const uint32_t chunkSize = reader.U32();
        const std::string_view chunk(id, 4);
        // The walk steps into "adtl" lists; every other chunk must fit.
        const bool isList = chunk == "LIST" || chunk == "list";
        if (!isList)
            reader.Need(chunkSize, (std::string("chunk \"") + id + "\"").c_str());
        else if (chunkSize < 4)
            reader.Fail("LoadWavStream: list chunk shorter than its type");
        const size_t chunkStart = reader.Position;
        size_t chunkEnd = chunkStart + chunkSize;
        if (chunk == "fmt ") {
            if (chunkSize < 16) reader.Fail("LoadWavStream: fmt chunk shorter than 16 bytes");
            const uint16_t tag = reader.U16();
            const uint16_t channels = reader.U16();
            const uint32_t rate = reader.U32();
            reader.U32();  // byte rate
            reader.U16();  // block align
            const uint16_t bits = reader.U16();
            if (tag != 1) throw std::runtime_error("LoadWavStream: copressed wav formats not supported (" + name + ")");
            if (channels != 1 && channels != 2)
                throw std::runtime_error("LoadWavStream: only mono and stereo channels supported (" + name + ")");
            if (bits != 8 && bits != 16)
                throw std::runtime_error("LoadWavStream: unsupported sample rate (only 8 and 16 allowed) (" + name +
                                         ")");
            if (rate == 0 || rate > 1000000) reader.Fail(::Format("LoadWavStream: bad sample rate %u", rate));
            wav.Frequency = static_cast<int>(rate);
            wav.Format = channels == 1 ? (bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16)
                                       : (bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16);
            frameBytes = channels * bits / 8;
            haveFormat = true;
        } else if (chunk == "data") {
            if (!haveFormat) throw std::runtime_error("LoadWavStream: FmtChunk not found!  (" + name + ")");
            // OpenAL takes whole frames only: a torn last frame is dropped.
            const uint32_t usable = chunkSize - chunkSize % frameBytes;
            if (usable > static_cast<uint32_t>(INT32_MAX)) reader.Fail("LoadWavStream: data chunk too large");
            wav.Pcm.assign(reader.Bytes + chunkStart, reader.Bytes + chunkStart + usable);
            wav.DataSize = static_cast<int>(usable);
            haveData = true;
        } else if (chunk == "cue ") {
            if (chunkSize < 4) reader.Fail("LoadWavStream: cue chunk shorter than its count");
            const uint32_t count = reader.U32();
            if (count > (chunkSize - 4) / 24) reader.Fail("LoadWavStream: cue points run past their chunk");
            wav.Markers.clear();
            for (uint32_t i = 0; i < count; ++i) {
                const size_t point = reader.Position;
                TMarker marker;
                marker.Identifier = static_cast<int32_t>(reader.U32());
                reader.Position = point + 20;
                marker.SampleOffset = static_cast<int32_t>(reader.U32());
                wav.Markers.push_back(std::move(marker));
            }
        } else if (isList) {
            const std::string_view type(reinterpret_cast<const char*>(reader.Bytes + reader.Position),
                                        std::min<size_t>(4, reader.Left()));
            reader.Skip(4, "a list type");
            if (type == "adtl") continue;  // its sub-chunks follow as chunks
            chunkEnd = chunkStart + chunkSize;
            reader.Need(chunkSize - 4, "a list chunk");
        } else if (chunk == "labl") {
            if (chunkSize < 4) reader.Fail("LoadWavStream: labl chunk shorter than its cue identifier");
            const int32_t identifier = static_cast<int32_t>(reader.U32());
            const char* text = reinterpret_cast<const char*>(reader.Bytes + reader.Position);
            const size_t textRoom = chunkEnd - reader.Position;
            const void* nul = std::memchr(text, 0, textRoom);
            if (nul == nullptr) reader.Fail("LoadWavStream: labl text runs past its chunk");
            const std::string label(text, static_cast<const char*>(nul) - text);
            for (TMarker& marker : wav.Markers)
                if (marker.Identifier == identifier) {
                    marker.Name = label;
                    break;
                }
        }
        reader.Position = chunkEnd;
        // Chunks of odd size are followed by a pad byte.
        if ((chunkSize & 1) != 0 && reader.Position < reader.Size) ++reader.Position;
    }
    return haveData;
}

bool LoadWavStream(const std::string& fileName, TWavData& wav)
{
    const std::vector<uint8_t> bytes = ReadFileBytes(fileName, "LoadWavStream");
    return LoadWavStream(bytes.data(), bytes.size(), fileName, wav);
}

// Ogg Vorbis ------------------------------------------------------------------

// The decoder over the file's bytes in memory.
struct TOggDecoder {
    std::vector<uint8_t> Bytes;
    size_t Position = 0;
    OggVorbis_File File{};
    bool Open = false;

    ~TOggDecoder()
    {
        if (Open) ov_clear(&File);
    }

    static size_t ReadCallback(void* destination, size_t size, size_t count, void* source)
    {
        auto* self = static_cast<TOggDecoder*>(source);
        if (size == 0) return 0;
        const size_t wanted = size * count;
        const size_t got = std::min(wanted, self->Bytes.size() - self->Position);
        if (got == 0) return 0;
        std::memcpy(destination, self->Bytes.data() + self->Position, got);
        self->Position += got;
        return got / size;
    }
    static int SeekCallback(void* source, ogg_int64_t offset, int whence)
    {
        auto* self = static_cast<TOggDecoder*>(source);
        int64_t base = 0;
        if (whence == SEEK_CUR)
            base = static_cast<int64_t>(self->Position);
        else if (whence == SEEK_END)
            base = static_cast<int64_t>(self->Bytes.size());
        else if (whence != SEEK_SET)
            return -1;
        const int64_t target = base + offset;
        if (target < 0 || target > static_cast<int64_t>(self->Bytes.size())) return -1;
        self->Position = static_cast<size_t>(target);
        return 0;
    }
    // The bytes belong to the decoder object: nothing to close.
    static int CloseCallback(void*) { return 0; }
    static long TellCallback(void* source) { return static_cast<long>(static_cast<TOggDecoder*>(source)->Position); }

    void OpenBytes(const std::string& name)
    {
        const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
        const int result = ov_open_callbacks(this, &File, nullptr, 0, callbacks);
        if (result != 0)
            throw EEngineError(::Format("TOggSoundStream.Create: Could not open Ogg stream (ogg error #%d) (%s)",
                                        result, name.c_str()));
        Open = true;
        const vorbis_info* info = ov_info(&File, -1);
        if (info == nullptr || (info->channels != 1 && info->channels != 2))
            throw EEngineError("TOggSoundStream.Create: only mono and stereo streams supported (" + name + ")");
    }

    // One ov_read; damaged data gives errors without progress, and a run of
    // them ends the data instead of spinning for ever.
    long ReadSome(uint8_t* destination, int size, int& failures)
    {
        int section = 0;
        const long got = ov_read(&File, reinterpret_cast<char*>(destination), size, 0, 2, 1, &section);
        if (got < 0) {
            if (++failures > 64) return 0;
            return -1;
        }
        failures = 0;
        return got;
    }
};

TOggPcm DecodeOgg(std::vector<uint8_t> bytes, const std::string& name)
{
    TOggDecoder decoder;
    decoder.Bytes = std::move(bytes);
    decoder.OpenBytes(name);
    const vorbis_info* info = ov_info(&decoder.File, -1);
    TOggPcm pcm;
    pcm.Channels = info->channels;
    pcm.Rate = static_cast<int>(info->rate);
    size_t used = 0;
    pcm.Pcm.resize(4096);
    int failures = 0;
    for (;;) {
        if (used == pcm.Pcm.size()) pcm.Pcm.resize(pcm.Pcm.size() + 4096);
        const long got = decoder.ReadSome(pcm.Pcm.data() + used, static_cast<int>(pcm.Pcm.size() - used), failures);
        if (got == 0) break;
        if (got > 0) used += static_cast<size_t>(got);
    }
    // Whole 16-bit frames only, as OpenAL takes them.
    const size_t frame = 2 * static_cast<size_t>(pcm.Channels);
    pcm.Pcm.resize(used - used % frame);
    return pcm;
}

// Buffers ---------------------------------------------------------------------

TWavSoundBuffer::TWavSoundBuffer(const std::string& fileName) : FileName(fileName)
{
    TWavData wav;
    if (!LoadWavStream(fileName, wav)) throw std::runtime_error("LoadWavStream: no data chunk (" + fileName + ")");
    alGenBuffers(1, &Buffer);
    alBufferData(Buffer, wav.Format, wav.Pcm.data(), wav.DataSize, wav.Frequency);
}

TWavSoundBuffer::~TWavSoundBuffer()
{
    if (SoundManager != nullptr) SoundManager->DetachBuffer(Buffer);
    if (Buffer != 0) alDeleteBuffers(1, &Buffer);
}

TOggSoundBuffer::TOggSoundBuffer(const std::string& fileName)
{
    const TOggPcm pcm = DecodeOgg(ReadFileBytes(fileName, "TOggSoundBuffer.Create"), fileName);
    alGenBuffers(1, &Buffer);
    alBufferData(Buffer, pcm.Channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm.Pcm.data(),
                 static_cast<ALsizei>(pcm.Pcm.size()), pcm.Rate);
}

TOggSoundBuffer::~TOggSoundBuffer()
{
    if (SoundManager != nullptr) SoundManager->DetachBuffer(Buffer);
    if (Buffer != 0) alDeleteBuffers(1, &Buffer);
}

// Streams ---------------------------------------------------------------------

TOggSoundStream::TOggSoundStream(const std::string& fileName)
    : TOggSoundStream(ReadFileBytes(fileName, "TOggSoundStream.Create"), fileName)
{
}

TOggSoundStream::TOggSoundStream(std::vector<uint8_t> bytes, const std::string& name)
    : Decoder(std::make_unique<TOggDecoder>())
{
    Decoder->Bytes = std::move(bytes);
    Decoder->OpenBytes(name);
    const vorbis_info* info = ov_info(&Decoder->File, -1);
    Format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    Frequency = static_cast<int>(info->rate);
}

TOggSoundStream::~TOggSoundStream() = default;

void TOggSoundStream::Read(uint8_t* destination, int& size)
{
    int filled = 0;
    int failures = 0;
    while (filled < size) {
        const long got = Decoder->ReadSome(destination + filled, size - filled, failures);
        if (got == 0) break;
        if (got > 0) filled += static_cast<int>(got);
    }
    size = filled;
}

void TOggSoundStream::Rewind() { ov_time_seek(&Decoder->File, 0); }

void TOggSoundStream::Seek(float seconds) { ov_time_seek(&Decoder->File, seconds); }

float TOggSoundStream::GetPosition() { return static_cast<float>(ov_time_tell(&Decoder->File)); }

float TOggSoundStream::GetLength() { return static_cast<float>(ov_time_total(&Decoder->File, -1)); }

TDynamicSoundBuffer::TDynamicSoundBuffer(const std::string& fileName) : Name(fileName)
{
    const std::string extension = LowerCase(ExtractFileExt(fileName));
    if (extension != ".wav")
        throw EEngineError(
            ::Format("TDynamicSoundBuffer.Create: unsupported file type \"%s\" (must be .wav).", extension.c_str()));
    TWavData wav;
    LoadWavStream(fileName, wav);
    SetUp(std::move(wav));
}

TDynamicSoundBuffer::TDynamicSoundBuffer(TWavData wav, const std::string& name) : Name(name) { SetUp(std::move(wav)); }

void TDynamicSoundBuffer::SetUp(TWavData wav)
{
    Markers = std::move(wav.Markers);
    Data = std::move(wav.Pcm);
    DataSize = wav.DataSize;
    Format = wav.Format;
    Frequency = wav.Frequency;
    Channels = Format == AL_FORMAT_MONO8 || Format == AL_FORMAT_MONO16 ? 1 : 2;
    Bits = Format == AL_FORMAT_MONO8 || Format == AL_FORMAT_STEREO8 ? 8 : 16;
    Length = Frequency > 0 ? static_cast<float>(DataSize / (Bits / 8) / Channels) / static_cast<float>(Frequency) : 0;
}

void TDynamicSoundBuffer::Loop(const std::string& startName, const std::string& endName)
{
    int start = -1, end = -1;
    for (const TMarker& marker : Markers) {
        if (marker.Name == startName) start = marker.SampleOffset;
        if (marker.Name == endName) end = marker.SampleOffset;
    }
    LoopStart = LoopEnd = -1;
    if (start == -1)
        throw EEngineError(::Format("TDynamicSoundBuffer.Loop: Sound marker \"%s\" not found! ", startName.c_str()));
    if (end == -1)
        throw EEngineError(::Format("TDynamicSoundBuffer.Loop: Sound marker \"%s\" not found! ", endName.c_str()));
    if (start >= end) throw EEngineError(::Format("TDynamicSoundBuffer.Loop: bad loop range %d >= %d", start, end));
    // Markers come from the file: both must lie inside the PCM, or Read
    // would copy past it.
    const int frame = (Bits / 8) * Channels;
    const int frames = DataSize / frame;
    if (start < 0 || end > frames)
        throw EEngineError(::Format("TDynamicSoundBuffer.Loop: bad loop range %d - %d outside %d samples of %s", start,
                                    end, frames, Name.c_str()));
    LoopStart = start * frame;
    LoopEnd = end * frame;
}

void TDynamicSoundBuffer::Read(uint8_t* destination, int& size)
{
    if (Data.empty() || destination == nullptr || size <= 0) {
        size = 0;
        return;
    }
    if (LoopStart >= 0 && LoopEnd >= 0 && ReadPosition <= LoopEnd) {
        int filled = 0;
        while (filled < size) {
            if (ReadPosition >= LoopEnd) ReadPosition = LoopStart;
            const int count = std::min(size - filled, LoopEnd - ReadPosition);
            std::memcpy(destination + filled, Data.data() + ReadPosition, static_cast<size_t>(count));
            filled += count;
            ReadPosition += count;
        }
        ENGINE_ASSERT(filled == size, "looped read short");
        return;
    }
    size = std::max(0, std::min(size, DataSize - ReadPosition));
    if (size > 0) std::memcpy(destination, Data.data() + ReadPosition, static_cast<size_t>(size));
    ReadPosition += size;
}

void TDynamicSoundBuffer::Seek(float seconds)
{
    const double position = std::nearbyint(static_cast<double>(Frequency) * seconds * Channels * (Bits / 8));
    if (!(position > 0))
        ReadPosition = 0;  // NaN too
    else
        ReadPosition = static_cast<int>(std::min<double>(position, std::max(0, DataSize - 1)));
    // A position inside a frame would swap channels or bytes from then on.
    const int frame = (Bits / 8) * Channels;
    ReadPosition -= ReadPosition % frame;
}

float TDynamicSoundBuffer::GetPosition()
{
    if (Frequency <= 0) return 0;
    return static_cast<float>(ReadPosition / (Bits / 8) / Channels) / static_cast<float>(Frequency);
}
