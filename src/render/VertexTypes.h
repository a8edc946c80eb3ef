// The six vertex layouts of the model files and their codes.
//
// Every model holds one vertex array of a single type: 32-bit floats, tightly
// packed, the position always in the last 12 bytes of a vertex, so code that
// needs only positions (bounds, stickers, shadow volumes) reads it at
// VertexSize(code) - 12 whatever the type. The names are the strings the
// binary buffer files carry.
#pragma once

#include <cstdint>
#include <string_view>

enum TVertexType : uint8_t {
    vtT2N3V3 = 0,
    vtT2T2N3V3 = 1,
    vtT2C3V3 = 2,
    vtV3 = 3,
    vtT2V3 = 4,
    vtT2T2V3 = 5,
};

constexpr int VertexTypeCount = 6;

struct TVertexT2N3V3 {
    float TexCoord[2];
    float Normal[3];
    float Position[3];
};

struct TVertexT2T2N3V3 {
    float TexCoord0[2];
    float TexCoord1[2];
    float Normal[3];
    float Position[3];
};

struct TVertexT2C3V3 {
    float TexCoord[2];
    float Color[3];
    float Position[3];
};

struct TVertexV3 {
    float Position[3];
};

struct TVertexT2V3 {
    float TexCoord[2];
    float Position[3];
};

struct TVertexT2T2V3 {
    float TexCoord0[2];
    float TexCoord1[2];
    float Position[3];
};

static_assert(sizeof(TVertexT2N3V3) == 32 && sizeof(TVertexT2T2N3V3) == 40 && sizeof(TVertexT2C3V3) == 32 &&
              sizeof(TVertexV3) == 12 && sizeof(TVertexT2V3) == 20 && sizeof(TVertexT2T2V3) == 28);

// Indexed by code.
constexpr int VertexSizes[VertexTypeCount] = {32, 40, 32, 12, 20, 28};
constexpr const char* VertexTypeNames[VertexTypeCount] = {"T2N3V3", "T2T2N3V3", "T2C3V3", "V3", "T2V3", "T2T2V3"};

constexpr bool IsVertexType(int code) { return code >= 0 && code < VertexTypeCount; }
// 0 for a code outside 0-5.
constexpr int VertexSize(int code) { return IsVertexType(code) ? VertexSizes[code] : 0; }
constexpr int PositionOffset(int code) { return VertexSize(code) - 12; }

// The code of a buffer file's vertex type name, compared exactly; false for
// any other name.
inline bool VertexTypeFromName(std::string_view name, uint8_t& code)
{
    for (int i = 0; i < VertexTypeCount; ++i)
        if (name == VertexTypeNames[i]) {
            code = static_cast<uint8_t>(i);
            return true;
        }
    return false;
}

// Primitive types of the model data.
enum TPrimitiveType : uint8_t {
    ptTriangleList = 0,
    ptTriangleStrip = 1,
};
