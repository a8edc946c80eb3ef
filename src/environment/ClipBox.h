// A box in a boat's frame that spray particles and the swash are cut
// against in their shaders. A plain value: whoever keeps one keeps a copy.
#pragma once

#include "core/VectorMath.h"

struct TClipBox {
    bool Rotated = false;  // Rotation holds the box axes; else the node's own
    TMat3 Rotation;        // rows: right, direction, up (node frame)
    TVec3 HalfSize{};
    TVec3 SoftClip{};  // fade distances per axis
    TVec3 Position{};  // node frame
};
