// Writers of the two model formats. The program itself only reads models;
// these serve the generators of the demo world's models and the tests, so
// both write exactly what the readers expect.
//
// Every writer raises EEngineError naming the file when it cannot write it.
#pragma once

#include "render/ModelFile.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One vertex array of one type and its triangle indices.
struct TModelGeometry {
    uint8_t VertexType = vtT2N3V3;
    std::vector<float> Vertices;  // VertexSize(VertexType) / 4 floats per vertex
    std::vector<uint32_t> Indices;

    int32_t VertexCount() const;
    // The box around the positions and the sphere around its centre.
    TBoundsRecord CalcBounds() const;
};

// ".obo": version 100, the index count must be a multiple of 3.
void WriteOboFile(const std::string& path, const TModelGeometry& geometry);
// ".bob": up to buffer version 100 the count field is of triangles, from 101
// on of indices.
void WriteBobFile(const std::string& path, const TModelGeometry& geometry, const TBoundsRecord& bounds,
                  int32_t bufferVersion = 101);

struct TOmvoSubMeshDescription {
    std::string Name;
    std::string MaterialName;
    std::string TextureFilename;  // empty: no TextureFilename element
    int Start = 0;                // first triangle
    int Stop = 0;                 // last triangle, inclusive
};

// ".am".
void WriteOmvoDescription(const std::string& path, const std::vector<TOmvoSubMeshDescription>& subMeshes);

struct TBrinovaleNodeDescription {
    std::string Name;  // unused for the top node
    float LodFactor = 1;
    float Translation[3] = {0, 0, 0};
    float RotationAxis[3] = {0, 0, 1};
    float RotationAngle = 0;  // degrees
    float Mins[3] = {0, 0, 0};
    float Maxs[3] = {0, 0, 0};
    float SphereRadius = 0;
    std::vector<std::string> ObjectFiles;
    std::vector<TBrinovaleNodeDescription> Nodes;
};

struct TBrinovaleTextureDescription {
    std::string Filename;
    std::optional<bool> UsedByShader;
};

struct TBrinovaleSubMeshDescription {
    std::string Name;
    std::string NodeName;
    std::string MaterialName;
    std::vector<TBrinovaleTextureDescription> Textures;
    std::optional<bool> CastShadow;  // written for version 102 only
    // Version 1 and 101: triangles Start to Stop inclusive (FaceBufferInterval);
    // version 102: index positions Start to Stop exclusive (IndexBufferInterval).
    int Start = 0;
    int Stop = 0;
};

struct TBrinovaleModelDescription {
    int Version = 102;
    std::vector<std::pair<std::string, std::string>> Parameters;
    TBrinovaleNodeDescription TopNode;
    std::vector<std::vector<TBrinovaleSubMeshDescription>> Lods;
};

// ".ent"; LodFactor is written for versions above 1 only.
void WriteBrinovaleDescription(const std::string& path, const TBrinovaleModelDescription& model);
