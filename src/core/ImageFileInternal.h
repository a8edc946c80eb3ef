// Helpers shared by the image readers and writers (ImageFileData.cpp,
// ImageTga.cpp, ImageBmp.cpp, ImageJpeg.cpp, ImageAtex.cpp); not for other
// units.
//
// Every error names the operation first and the file last, so a message reads
// "LoadTgaImage: unexpected end of file: boat.tga".
#pragma once

#include "core/ImageFileData.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace ImageFile {

[[noreturn]] void Fail(const std::string& operation, const std::string& text, const std::string& fileName);

// Refuses sizes outside 1..MaxImageSide before anything is allocated.
void CheckImageSize(const std::string& operation, const std::string& fileName, int64_t width, int64_t height);

// Sequential little-endian reads from a whole regular file. A read past the
// end fails with "unexpected end of file"; nothing is read partially.
class TReader {
public:
    TReader(const std::string& fileName, const std::string& operation);
    ~TReader();
    TReader(const TReader&) = delete;
    TReader& operator=(const TReader&) = delete;

    uint64_t Size() const { return Size_; }
    uint64_t Position() const { return Position_; }
    uint64_t Remaining() const { return Size_ - Position_; }

    void Read(void* buffer, uint64_t count);
    void Skip(uint64_t count);
    void Seek(uint64_t position);
    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // Fails with "unexpected end of file" unless count more bytes are there.
    void Need(uint64_t count) const;

    [[noreturn]] void Fail(const std::string& text) const;

private:
    std::string FileName;
    std::string Operation;
    std::FILE* File = nullptr;
    uint64_t Size_ = 0;
    uint64_t Position_ = 0;
};

// The whole file in memory (JPEG data, metadata text).
std::vector<uint8_t> ReadWholeFile(const std::string& fileName, const std::string& operation);

// Creates or replaces the file with the given bytes; any failure is an
// EEngineError naming the file.
void WriteWholeFile(const std::string& fileName, const std::string& operation, const uint8_t* data, uint64_t size);

inline void PutU16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

inline void PutU32(std::vector<uint8_t>& out, uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// The image as a bitmap for the writers: 8-bit for formats 1 and 5, 24-bit
// for 3, 32-bit for 4, rows top-down; other formats are refused.
TBitmap BitmapFromImage(const TImageFileData& image, const std::string& operation, const std::string& fileName);

}  // namespace ImageFile
