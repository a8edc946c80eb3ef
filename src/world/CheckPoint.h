// A race gate and a respawn point, as the game scene reads them from a
// game-scene file's "CheckPoints" and "RespawnPoints" entries.
//
// A checkpoint is a game object: its node is a child of the scene, which owns
// it; the scene's checkpoint array only borrows it. Respawn points are plain
// records that the scene owns.
#pragma once

#include "core/VectorMath.h"
#include "world/GameObject.h"

class TGameScene;

namespace XMLGameScenes {
class TXMLCheckPointType;
class TXMLRespawnPointType;
}  // namespace XMLGameScenes

class TCheckPoint final : public TGameObject {
public:
    // Node "CP_<Index>" at the entry's position on the water, its Y axis
    // along the entry's direction. A passing side other than "right" or
    // "left" raises "TCheckPoint.Create: Unknown type of checkpoint".
    TCheckPoint(TSceneNode* parent, const XMLGameScenes::TXMLCheckPointType& entry, float waterHeight);

    // Whether the object's bow (its centre pushed forward by its radius) has
    // gone through the gate on the passing side; strict also wants it within
    // 5 of the gate's line.
    bool IsPassedBy(const TGameObject& object, bool strict) const;
    // The floating marker of a visible gate: a copy of the scene's
    // "CheckPoint_<passing>" model, a floating body and a collision shape
    // copying "checkpoint", and a rope of clearance 0.3 from the hull's
    // bottom to the ground under it. A prototype the scene lacks is left
    // out (CheckPointBuoy.cpp).
    void MakeBuoy(const TGameScene& scene);
    // The probe's signed distance to the line through the marker along the
    // gate's direction.
    float GateLine(const TVec2& point) const;
    float DistanceToGateLine(const TVec2& point) const;

    int Index = 0;          // 1-based race order
    bool PassRight = true;  // "right"; false for "left"
    bool Visible = true;
    TVec3 Position{0, 0, 0};   // z 0
    TVec3 Direction{0, 0, 0};  // z 0
    TVec3 Side{0, 0, 0};       // the node's X axis, negated for "left"
};

struct TRespawnPoint {
    explicit TRespawnPoint(const XMLGameScenes::TXMLRespawnPointType& entry);
    TRespawnPoint(const TVec3& position, const TVec3& direction) : Position(position), Direction(direction) {}

    TVec3 Position{0, 0, 0};   // z 0
    TVec3 Direction{0, 0, 0};  // z 0
};
