#include "render/ModelFileReader.h"

#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "render/VertexTypes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream stream(ResolvePath(path), std::ios::binary);
    if (!stream) return false;
    bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return !stream.bad();
}

}  // namespace

TBufferFileReader::TBufferFileReader(const std::string& path, std::string kind) : Path(path), Kind(std::move(kind))
{
    if (!ReadWholeFile(path, Bytes)) throw EEngineError(Path + ": " + Kind + ": cannot read the file");
}

void TBufferFileReader::Fail(const std::string& text) const { throw EEngineError(Path + ": " + Kind + ": " + text); }

void TBufferFileReader::FailAsWritten(const std::string& text) const { throw EEngineError(text + " (" + Path + ")"); }

void TBufferFileReader::CheckFinitePositions(const std::vector<uint8_t>& vertices, size_t vertexSize,
                                             size_t positionOffset) const
{
    if (vertexSize == 0) return;
    const size_t count = vertices.size() / vertexSize;
    for (size_t i = 0; i < count; ++i) {
        float position[3];
        std::memcpy(position, vertices.data() + i * vertexSize + positionOffset, sizeof position);
        if (!std::isfinite(position[0]) || !std::isfinite(position[1]) || !std::isfinite(position[2]))
            Fail(Format("the position of vertex %zu is not finite", i));
    }
}

void TBufferFileReader::ReadVertexArray(uint8_t& vertexType, int32_t& vertexCount, std::vector<uint8_t>& vertices)
{
    const std::string typeName = ReadCString("vertex type name");
    if (!VertexTypeFromName(typeName, vertexType)) FailAsWritten(Kind + ": Unknown vertex type: " + typeName);
    const size_t vertexSize = static_cast<size_t>(VertexSize(vertexType));

    vertexCount = ReadInt32("vertex count");
    if (vertexCount < 0) Fail("bad vertex count " + std::to_string(vertexCount));
    if (static_cast<uint64_t>(vertexCount) * vertexSize > Remaining()) Fail("the file ends inside the vertex array");
    vertices.resize(static_cast<size_t>(vertexCount) * vertexSize);
    ReadBytes(vertices.data(), vertices.size(), "vertex array");
    CheckFinitePositions(vertices, vertexSize, static_cast<size_t>(PositionOffset(vertexType)));
}

void TBufferFileReader::ReadTrianglesPrimitive()
{
    const std::string primitiveName = ReadCString("primitive name");
    if (primitiveName != "TRIANGLES") FailAsWritten(Kind + ": Unknown primitive type: " + primitiveName);
}

void TBufferFileReader::ReadIndexArray(int32_t indexCount, int32_t vertexCount, std::vector<uint32_t>& indices)
{
    if (static_cast<uint64_t>(indexCount) * sizeof(uint32_t) > Remaining())
        Fail("the file ends inside the index array");
    indices.resize(static_cast<size_t>(indexCount));
    ReadBytes(indices.data(), indices.size() * sizeof(uint32_t), "index array");
    for (int32_t i = 0; i < indexCount; ++i)
        if (indices[static_cast<size_t>(i)] >= static_cast<uint32_t>(vertexCount))
            Fail(Format("index %u at position %d is beyond the vertex count %d", indices[static_cast<size_t>(i)], i,
                        vertexCount));
}

void TBufferFileReader::Need(size_t count, const char* what) const
{
    if (count > Remaining()) Fail(std::string("the file ends inside the ") + what);
}

std::string TBufferFileReader::ReadCString(const char* what, size_t maxLength)
{
    std::string text;
    while (true) {
        Need(1, what);
        const char c = static_cast<char>(Bytes[Position++]);
        if (c == '\0') break;
        if (text.size() < maxLength) text += c;
    }
    return text;
}

bool TBufferFileReader::ReadMagic(std::string_view magic)
{
    size_t length = 0;
    while (Position + length < Bytes.size() && Bytes[Position + length] != 0) ++length;
    const bool terminated = Position + length < Bytes.size();
    const bool same =
        terminated && length == magic.size() && std::memcmp(Bytes.data() + Position, magic.data(), length) == 0;
    Position += terminated ? length + 1 : length;
    return same;
}

float TBufferFileReader::ReadFiniteFloat(const char* what)
{
    const float value = ReadFloat(what);
    if (!std::isfinite(value)) Fail(std::string("the ") + what + " is not finite");
    return value;
}

int32_t TBufferFileReader::ReadInt32(const char* what)
{
    int32_t value = 0;
    ReadBytes(&value, sizeof value, what);
    return value;
}

float TBufferFileReader::ReadFloat(const char* what)
{
    float value = 0;
    ReadBytes(&value, sizeof value, what);
    return value;
}

void TBufferFileReader::ReadBytes(void* destination, size_t count, const char* what)
{
    Need(count, what);
    if (count > 0) std::memcpy(destination, Bytes.data() + Position, count);
    Position += count;
}

std::unique_ptr<TXmlDocument> LoadModelDescription(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (!FileExists(path) || !ReadWholeFile(path, bytes)) throw std::runtime_error("File not found: " + path);

    // The binding layer reports offsets; the message wants the line.
    pugi::xml_document probe;
    const pugi::xml_parse_result result =
        probe.load_buffer(bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!result) {
        int line = 1;
        const size_t end = result.offset > 0 ? std::min(static_cast<size_t>(result.offset), bytes.size()) : 0;
        for (size_t i = 0; i < end; ++i)
            if (bytes[i] == '\n') ++line;
        throw EEngineError(Format("Can't load xml file %s, parse error at line %d, \r\nreason: %s", path.c_str(), line,
                                  result.description()));
    }
    return TXmlDocument::LoadText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
}
