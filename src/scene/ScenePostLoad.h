// What the scene builder's post-load settings work out without a scene: the
// hull point a mooring kind names on a model's bounding box.
#pragma once

#include "core/VectorMath.h"

#include <string>

// The hull point of kind ("central", "bow", "stern", "port", "starboard")
// on the box with the given centre and size, in the body's own frame, always
// at z = 0. Any other kind raises EEngineError
// "TSceneBuilder.MoorObject: unknown anchorage type: " with the kind.
TVec3 HullAnchoragePoint(const std::string& kind, const TVec3& centre, const TVec3& size);
