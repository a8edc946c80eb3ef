#include "physics/Rudder.h"

#include <cmath>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsConstants.h"
#include "physics/PowerBoat.h"
#include "physics/WaterSurface.h"

namespace {

constexpr float CentringAngle = 0.15f;  // radians; smaller angles decay instead

TPowerBoat* RequireBoat(TPowerBoat* boat)
{
    ENGINE_ASSERT(boat != nullptr, "TRudder.Create: Boat must be assigned");
    return boat;
}

}  // namespace

TRudder::TRudder(TPowerBoat* boat, const TXMLRudderType& element)
    : Boat(RequireBoat(boat)),
      Position(Vec3FromXml(element.Position())),
      Area(element.Area()),
      MaxAngle(DegreesToRadiansSingle(element.MaxAngle()))
{
    const float returnFactor = element.ReturnFactor();
    ReturnRate = returnFactor == 0 ? 1 : 1 / returnFactor;
}

TRudder::TRudder(TPowerBoat* boat, const TRudder& source)
    : Boat(RequireBoat(boat)),
      Position(source.Position),
      ReturnRate(source.ReturnRate),
      Area(source.Area),
      MaxAngle(source.MaxAngle)
{
}

void TRudder::SetAngle(float angle)
{
    Angle = ClampSingle(angle, -MaxAngle, MaxAngle);
    AngleSet = true;
}

void TRudder::Update(float dt)
{
    // Out of the water, or over dry land: no force and no centring.
    if (PlaneEvaluate(Boat->WaterPlane, Position) < 0) return;
    ENGINE_ASSERT(PhysicalEnvironment != nullptr, "TRudder.Update: no physical environment");
    const TWaterSurface& water = *PhysicalEnvironment->WaterSurface;
    if (const IPhysicalGround* ground = PhysicalEnvironment->Ground) {
        const TVec3 p = Boat->PointToWorld(Position);
        if (ground->GetHeight(false, p.x, p.y) > water.WaterLevel) return;
    }

    TVec3 v = Boat->VectorToLocal(Boat->GetPointVelocity(Position));
    if (water.HasFlowMap()) Vec3SubtractInPlace(v, Boat->GetFlowAtPoint(Position));
    if (Vec3IsZero(v)) return;
    TVec3 direction;
    Vec3Normalize(v, direction);

    const TVec3 blade{std::sin(Angle), -std::cos(Angle), 0};
    const float d = Vec3Dot(direction, blade);
    TVec3 force;
    Vec3Scale(blade, static_cast<float>(SignSingle(Position.x)) * d * Area * HalfWaterDensity * Vec3LengthSquared(v),
              force);
    Boat->AddForceAtPoint(Position, force);

    if (AngleSet) {
        AngleSet = false;
        return;
    }
    if (std::fabs(Angle) < CentringAngle) {
        Angle *= 1 - dt;
        return;
    }
    // The boat's turning pushes the blade back along the flow.
    const TVec3 chord{std::cos(Angle), std::sin(Angle), 0};
    const float s = static_cast<float>(SignSingle(Vec3Dot(direction, chord)));
    Angle += s * Boat->AngularVelocity.z * dt * ReturnRate;
    Angle = ClampSingle(Angle, -MaxAngle, MaxAngle);
}
