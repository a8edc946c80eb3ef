#include "environment/GroundFiles.h"

#include <fstream>
#include <iterator>

#include "core/EngineError.h"
#include "core/PathMapping.h"

bool ReadGroundFile(const std::string& fileName, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    if (!FileExists(fileName)) return false;
    std::ifstream stream(ResolvePath(fileName), std::ios::binary);
    if (!stream) return false;
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

void WriteGroundFile(const std::string& fileName, const std::vector<uint8_t>& bytes, const char* operation)
{
    std::ofstream stream(ResolvePath(fileName), std::ios::binary | std::ios::trunc);
    if (stream) stream.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (stream) stream.close();
    if (!stream) throw EEngineError(Format("%s: can't write %s", operation, fileName.c_str()));
}
