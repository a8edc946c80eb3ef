// The arithmetic of the sticker labeller, apart from its drawing so that it
// can be checked without a rendering context: which model triangles a
// sticker covers, and where in the skin and in the sticker each of their
// corners lies.
//
// The model data is trusted only after CheckLabellerModel: the other
// routines read its arrays without checks of their own.
#pragma once

#include "core/VectorMath.h"
#include "render/ModelFile.h"

#include <string>
#include <vector>

// One corner of a painted triangle: (X, Y) in the sticker's plane, where the
// image covers -0.5..0.5, and (U, V), the model vertex's texture coordinate,
// where it lands in the skin.
struct TLabellerVertex {
    float X = 0, Y = 0;
    float U = 0, V = 0;
};

// Floats per vertex by vertex-format code 0-5: 8, 10, 8, 3, 5, 7; 0 for any
// other code. The texture coordinate is the first two floats, the position
// the last three.
int LabellerVertexFloats(int formatCode);

// Raises EEngineError "<modelName>: ..." unless the labeller can read the
// data safely: a vertex-format code of 0-5 (low seven bits), every level-0
// sub-mesh range inside the index array (or the vertex array when the model
// is not indexed), every index those ranges reach below the vertex count, and
// node parents that end at the top node without a cycle.
void CheckLabellerModel(const IVectorFileData& model, const std::string& modelName);

// The node's matrix and its parents' after it, row vectors: rotation of the
// node's axis by its angle (unless the axis is 0), its translation in row 3,
// then times its parent's matrix. The identity for a name that no node has.
TMat4 LabellerNodeMatrix(const IVectorFileData& model, const std::string& nodeName);

// Appends three corners per painted triangle of the level-0 sub-meshes whose
// names end with filter (letter case counts; an empty filter takes all).
// Each sub-mesh's vertices go through inverse (the inverted placement) first
// and then through its node's matrix. A triangle is painted when it winds
// counter-clockwise seen from the sticker's +z side and at least one corner
// lies inside the unit circle of the sticker's plane; a trailing part of a
// range shorter than a triangle is ignored.
void ProjectStickerTriangles(const IVectorFileData& model, const TMat4& inverse, const std::string& filter,
                             std::vector<TLabellerVertex>& out);
