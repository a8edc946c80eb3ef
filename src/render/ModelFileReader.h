// What the two model readers share: a bounded reader of the binary buffer
// files and the parse of the XML descriptions.
//
// TBufferFileReader reads the whole file at construction (the file is closed
// again before it returns) and hands it out field by field; a field that runs
// past the end raises EEngineError naming the file, so no count or string in
// a damaged file reads beyond what is there.
#pragma once

#include "core/XmlBinding.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TBufferFileReader {
public:
    // kind names the format in messages ("OBO file"). Raises EEngineError
    // naming the file when it cannot be read.
    TBufferFileReader(const std::string& path, std::string kind);

    // The bytes up to the NUL, which is consumed. A string longer than
    // maxLength is cut there (it matches no name of the formats anyway); one
    // that the file ends inside raises.
    std::string ReadCString(const char* what, size_t maxLength = 64);
    // True when the bytes up to the NUL (or the end) are exactly magic.
    bool ReadMagic(std::string_view magic);
    int32_t ReadInt32(const char* what);
    float ReadFloat(const char* what);
    // A float that must be finite (bounds, sizes); NaN and infinities raise.
    float ReadFiniteFloat(const char* what);
    void ReadBytes(void* destination, size_t count, const char* what);
    size_t Remaining() const { return Bytes.size() - Position; }

    // EEngineError "<path>: <kind>: <text>".
    [[noreturn]] void Fail(const std::string& text) const;
    // EEngineError "<text> (<path>)", for the formats' own messages.
    [[noreturn]] void FailAsWritten(const std::string& text) const;
    // Raises naming the file when a position of the vertex array (vertexSize
    // bytes a vertex, the position's three floats at positionOffset) is not
    // finite.
    void CheckFinitePositions(const std::vector<uint8_t>& vertices, size_t vertexSize, size_t positionOffset) const;
    const std::string& GetPath() const { return Path; }

    // The parts both buffer formats lay out alike. The vertex type's name,
    // the vertex count and the array, the count checked against the file
    // before anything is allocated and every position finite.
    void ReadVertexArray(uint8_t& vertexType, int32_t& vertexCount, std::vector<uint8_t>& vertices);
    // The primitive's name, which must be TRIANGLES (a triangle list).
    void ReadTrianglesPrimitive();
    // indexCount indices (not negative), the count checked against the file
    // first, each below vertexCount.
    void ReadIndexArray(int32_t indexCount, int32_t vertexCount, std::vector<uint32_t>& indices);

private:
    void Need(size_t count, const char* what) const;

    std::string Path;
    std::string Kind;
    std::vector<uint8_t> Bytes;
    size_t Position = 0;
};

// Parses a model description. A document that is not well-formed raises
// EEngineError Format("Can't load xml file %s, parse error at line %d,
// \r\nreason: %s", path, line, reason), the text the reporter shows in its
// "Xml parsing error" box; a missing file raises "File not found: %s".
std::unique_ptr<TXmlDocument> LoadModelDescription(const std::string& path);
