// A stunt set piece: a detector at a scene node, the direction in which a
// boat must pass it and the camera script the video director plays then.
//
// Made by the game scene from a ".fun" file when the scene builder hands the
// file over (values and direction taken at once), made ready by Bind when
// the scene settles. The game scene owns its set pieces; the node, the
// collision approximation and the script are borrowed (the scene's tree,
// the director's script cache), all of which outlive the set piece's use.
#pragma once

#include "core/VectorMath.h"

#include <string>

class TCollisionApprox;
class TGameObject;
class TSceneNode;
class TScript;
class TVideoDirector;

// Passing slower than this starts nothing.
inline constexpr float FunkyMinSpeed = 13;
// The boat's heading must agree with the direction by more than this.
inline constexpr float FunkyMinAlignment = 0.4f;
// Without an approximation the boat must be this far above the water.
inline constexpr float FunkyAirborneHeight = 0.5f;

class TFunky {
public:
    // The direction: the node's world X axis as it is now, flattened and
    // turned clockwise seen from above by align degrees.
    TFunky(TSceneNode* node, const std::string& script, float align);

    // The node's first collision approximation becomes the detector; else
    // the zone centre is carried into world space. Neither a radius above 0
    // nor an approximation fails the assertion "TFunky: Detector position or
    // coll aprox not assigned". The script comes from the director (none
    // without one).
    void Bind(TVideoDirector* director);
    // Fast enough, heading its way, and touching the detector or airborne
    // inside the zone.
    bool Detects(const TGameObject& boat) const;

    std::string FileName;  // as found through the search folders
    TSceneNode* Node = nullptr;
    std::string ScriptName;
    float Align = 0;           // degrees, as the file gives them
    TVec3 Direction{1, 0, 0};  // horizontal, unit
    TVec3 Centre{0, 0, 0};     // of the zone; node space until Bind, then world
    float Radius = 0;          // 0 without a detector
    TCollisionApprox* Approx = nullptr;
    TScript* Script = nullptr;

private:
    bool Bound = false;  // the centre is in world space
    TVec3 NodeCentre{0, 0, 0};
};
