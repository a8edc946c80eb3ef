#include "world/CheckPoint.h"

#include "core/EngineError.h"
#include "scene/GameSceneFormat.h"

#include <cmath>

namespace {

TVec3 Flat(float x, float y) { return TVec3{x, y, 0}; }

TVec3 FlatUnit(const TVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? TVec3{v.x / length, v.y / length, 0} : TVec3{0, 0, 0};
}

}  // namespace

TCheckPoint::TCheckPoint(TSceneNode* parent, const XMLGameScenes::TXMLCheckPointType& entry, float waterHeight)
    : TGameObject(parent, "CP_" + std::to_string(entry.Index()))
{
    Index = entry.Index();
    const std::string passing = entry.Passing();
    if (passing == "right")
        PassRight = true;
    else if (passing == "left")
        PassRight = false;
    else
        throw EEngineError("TCheckPoint.Create: Unknown type of checkpoint");
    Visible = !entry.HasVisible() || entry.Visible();
    Position = Flat(entry.Pos().X(), entry.Pos().Y());
    Direction = Flat(entry.Dir().X(), entry.Dir().Y());

    // Y along the direction, Z up, X = Y x Z completes the right-handed frame.
    const TVec3 y = FlatUnit(Direction);
    const TVec3 z{0, 0, 1};
    TVec3 x;
    Vec3Cross(y, z, x);
    SetLocalXAxis(x);
    SetLocalYAxis(y);
    SetLocalZAxis(z);
    SetLocalPosition(TVec3{Position.x, Position.y, waterHeight});
    RecomputeWorld();
    Side = PassRight ? x : TVec3{-x.x, -x.y, 0};
}

float TCheckPoint::GateLine(const TVec2& point) const
{
    // The line's normal is the node's X axis: perpendicular to the direction.
    const TVec3 normal = FlatUnit(TVec3{Direction.y, -Direction.x, 0});
    return (point.x - Position.x) * normal.x + (point.y - Position.y) * normal.y;
}

float TCheckPoint::DistanceToGateLine(const TVec2& point) const { return std::fabs(GateLine(point)); }

bool TCheckPoint::IsPassedBy(const TGameObject& object, bool strict) const
{
    const TVec3 centre = object.GetCenter();
    const TVec3 forward = object.GetWorldXAxis();
    const float radius = object.GetRadius();
    const TVec2 probe{centre.x + forward.x * radius, centre.y + forward.y * radius};
    const TVec3 v = FlatUnit(TVec3{probe.x - Position.x, probe.y - Position.y, 0});
    if (Vec3Dot(Direction, v) <= 0) return false;
    const float distance = DistanceToGateLine(probe);
    if (!(distance > 0) || (strict && !(distance < 5))) return false;
    const float side = Vec3Dot(Side, v);
    return PassRight ? side < 0 : side > 0;
}

TRespawnPoint::TRespawnPoint(const XMLGameScenes::TXMLRespawnPointType& entry)
    : Position(Flat(entry.Pos().X(), entry.Pos().Y())), Direction(Flat(entry.Dir().X(), entry.Dir().Y()))
{
}
