// Whole-file byte I/O shared by the ground's cache and visibility files.
// Both formats are little-endian, which is what this program's targets are.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

static_assert(std::endian::native == std::endian::little, "the ground files are little-endian");

// The file's bytes; false when it cannot be opened or read.
bool ReadGroundFile(const std::string& fileName, std::vector<uint8_t>& bytes);
// Creates or replaces the file; EEngineError "<operation>: can't write <file>"
// when that fails.
void WriteGroundFile(const std::string& fileName, const std::vector<uint8_t>& bytes, const char* operation);

template <class T>
void PutValue(std::vector<uint8_t>& bytes, T value)
{
    const size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

// The value at offset; the caller has checked the length.
template <class T>
T GetValue(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}
