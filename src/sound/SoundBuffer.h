// The sound data behind the sources: samples decoded into OpenAL buffers
// (ISoundBuffer) and streams read piece by piece (ISoundStream).
//
// Sample buffers are managed objects: the sample manager caches them by the
// resolved file name, and a holder keeps one alive through TSoundBufferRef.
// Streams are shared by the sources that play them (std::shared_ptr). Every
// OpenAL call needs the sound manager's context to be current; the readers
// themselves (LoadWavStream, the Ogg decoding) need none.
#pragma once

#include "core/ManagedObject.h"

#include <AL/al.h>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class ISoundBuffer {
public:
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    virtual ALuint GetBufferName() const = 0;

protected:
    virtual ~ISoundBuffer() = default;
};

// Holds one counted reference to a sample buffer.
class TSoundBufferRef {
public:
    TSoundBufferRef() = default;
    TSoundBufferRef(ISoundBuffer* buffer) : Buffer(buffer)  // takes a new reference
    {
        if (Buffer != nullptr) Buffer->AddRef();
    }
    TSoundBufferRef(const TSoundBufferRef& other) : TSoundBufferRef(other.Buffer) {}
    TSoundBufferRef(TSoundBufferRef&& other) noexcept : Buffer(std::exchange(other.Buffer, nullptr)) {}
    TSoundBufferRef& operator=(TSoundBufferRef other) noexcept
    {
        std::swap(Buffer, other.Buffer);
        return *this;
    }
    ~TSoundBufferRef() { Reset(); }

    void Reset()
    {
        if (Buffer != nullptr) std::exchange(Buffer, nullptr)->Release();
    }
    ISoundBuffer* Get() const { return Buffer; }
    ISoundBuffer* operator->() const { return Buffer; }
    explicit operator bool() const { return Buffer != nullptr; }

private:
    ISoundBuffer* Buffer = nullptr;
};

class ISoundStream {
public:
    virtual ~ISoundStream() = default;
    // Fills up to size bytes of PCM and sets size to the count; 0 at the end.
    virtual void Read(uint8_t* destination, int& size) = 0;
    virtual void Rewind() = 0;
    virtual void Seek(float seconds) = 0;
    virtual float GetPosition() = 0;
    virtual float GetLength() = 0;
    virtual ALenum GetFormat() const = 0;
    virtual int GetFrequency() const = 0;
};

struct TMarker {
    int32_t Identifier = 0;
    std::string Name;
    int32_t SampleOffset = 0;  // in sample frames
};
using TMarkers = std::vector<TMarker>;

// What LoadWavStream reads from one file.
struct TWavData {
    ALenum Format = 0;
    std::vector<uint8_t> Pcm;  // whole sample frames only
    TMarkers Markers;
    int Frequency = 0;
    int DataSize = 0;  // bytes in Pcm
};

// Reads a RIFF/WAVE file (PCM, 8 or 16 bit, mono or stereo, with "cue " and
// "labl" markers); returns whether a data chunk was read. Errors are plain
// exceptions (std::runtime_error) whose message names the file.
bool LoadWavStream(const std::string& fileName, TWavData& wav);
// The same over bytes in memory; name is the file named in errors.
bool LoadWavStream(const uint8_t* bytes, size_t size, const std::string& name, TWavData& wav);

// Decodes a whole Ogg Vorbis file held in memory to 16-bit PCM; raises
// EEngineError for data the decoder cannot open. For the buffer and tests.
struct TOggPcm {
    std::vector<uint8_t> Pcm;
    int Channels = 0;
    int Rate = 0;
};
TOggPcm DecodeOgg(std::vector<uint8_t> bytes, const std::string& name);

// A WAV sample in one OpenAL buffer.
class TWavSoundBuffer final : public TManagedObject, public ISoundBuffer {
public:
    // Raises for a file without data (and the reader's errors).
    explicit TWavSoundBuffer(const std::string& fileName);
    ~TWavSoundBuffer() override;

    int32_t AddRef() override { return TManagedObject::AddRef(); }
    int32_t Release() override { return TManagedObject::Release(); }
    ALuint GetBufferName() const override { return Buffer; }
    const std::string& GetFileName() const { return FileName; }

private:
    ALuint Buffer = 0;
    std::string FileName;
};

// An Ogg Vorbis sample decoded whole into one OpenAL buffer.
class TOggSoundBuffer final : public TManagedObject, public ISoundBuffer {
public:
    explicit TOggSoundBuffer(const std::string& fileName);
    ~TOggSoundBuffer() override;

    int32_t AddRef() override { return TManagedObject::AddRef(); }
    int32_t Release() override { return TManagedObject::Release(); }
    ALuint GetBufferName() const override { return Buffer; }

private:
    ALuint Buffer = 0;
};

struct TOggDecoder;

// An Ogg Vorbis file held in memory, decoded as it is read.
class TOggSoundStream final : public ISoundStream {
public:
    explicit TOggSoundStream(const std::string& fileName);
    // The file's bytes; name is the file named in errors.
    TOggSoundStream(std::vector<uint8_t> bytes, const std::string& name);
    ~TOggSoundStream() override;

    void Read(uint8_t* destination, int& size) override;
    void Rewind() override;
    void Seek(float seconds) override;
    float GetPosition() override;
    float GetLength() override;
    ALenum GetFormat() const override { return Format; }
    int GetFrequency() const override { return Frequency; }

private:
    std::unique_ptr<TOggDecoder> Decoder;
    ALenum Format = 0;
    int Frequency = 0;
};

// A WAV file in memory with named markers; it can loop between two of them.
class TDynamicSoundBuffer final : public ISoundStream {
public:
    // Raises EEngineError for a name that does not end in ".wav".
    explicit TDynamicSoundBuffer(const std::string& fileName);
    // Over a file already read; name is the file named in errors.
    TDynamicSoundBuffer(TWavData wav, const std::string& name);

    void Read(uint8_t* destination, int& size) override;
    void Rewind() override { ReadPosition = 0; }
    void Seek(float seconds) override;
    float GetPosition() override;
    float GetLength() override { return Length; }
    ALenum GetFormat() const override { return Format; }
    int GetFrequency() const override { return Frequency; }

    // Loops between the last markers of these names; raises EEngineError for
    // a missing marker or a range that is empty or outside the data.
    void Loop(const std::string& startName, const std::string& endName);
    void Unloop() { LoopStart = LoopEnd = -1; }
    const TMarkers& GetMarkers() const { return Markers; }

private:
    void SetUp(TWavData wav);

    TMarkers Markers;
    int LoopStart = -1, LoopEnd = -1;  // bytes, -1 = none
    int ReadPosition = 0;              // bytes
    std::vector<uint8_t> Data;
    int Bits = 16, Channels = 1;
    ALenum Format = 0;
    int DataSize = 0;
    int Frequency = 0;
    float Length = 0;
    std::string Name;
};
