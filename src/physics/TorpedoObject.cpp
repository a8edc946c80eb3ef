#include "physics/TorpedoObject.h"

#include <cmath>

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsConstants.h"
#include "physics/WaterSurface.h"

namespace {

constexpr float DepthGain = 0.05f;  // per metre off the running depth
constexpr float DepthLimit = 0.1f;

}  // namespace

TTorpedoObject::TTorpedoObject(TSceneNode* node) : TBuoyObject(node)
{
    Asleep = false;
    SleepTestMode = stNone;
    SlowDamping = false;
}

void TTorpedoObject::ReadFromXml(const TXMLTorpedoType& element)
{
    // The fins and the motor sit at the ends of the first probe.
    if (element.Buoy().empty()) element.Fail("TTorpedo.ReadFromXml: a torpedo needs at least one <Buoy>");
    const float stabilizerArea = element.StabilizerArea();
    const float rollStabilizerArea = element.RollStabilizerArea();
    TBuoyObject::ReadFromXml(element);
    StabilizerArea = stabilizerArea;
    RollStabilizerArea = rollStabilizerArea;
}

void TTorpedoObject::AssignParams(const TRigidBody& source)
{
    TBuoyObject::AssignParams(source);
    const auto* prototype = dynamic_cast<const TTorpedoObject*>(&source);
    if (!prototype) throw EEngineError("TTorpedo.AssignParams: parameter must be torpedo");
    Thrust = prototype->Thrust;
    StabilizerArea = prototype->StabilizerArea;
    RollStabilizerArea = prototype->RollStabilizerArea;
    Depth = prototype->Depth;
    Heading = prototype->Heading;
}

void TTorpedoObject::SetHeading(const TVec3& heading)
{
    const TVec3 level{heading.x, heading.y, 0};
    // A vertical vector has no direction to run along.
    if (Vec3IsZero(level) || !std::isfinite(Vec3LengthSquared(level))) return;
    Vec3Normalize(level, Heading);
}

void TTorpedoObject::ApplyForces()
{
    TBuoyObject::ApplyForces();
    // Only a body that was never read has no probe (ReadFromXml refuses it).
    if (Buoys.empty()) return;
    const TBuoy& hull = *Buoys[0];
    const TVec3 tail{-0.5f * hull.HullSize.x, 0, 0};
    const TVec3 nose{-tail.x, 0, 0};

    if (!(PlaneEvaluate(WaterPlane, tail) > 0)) {
        // Broke the surface after running: the motor stops for good.
        if (!NotYetInWater) Thrust = 0;
        return;
    }

    ENGINE_ASSERT(PhysicalEnvironment != nullptr, "TTorpedo.ApplyForces: no physical environment");
    const float targetLevel = PhysicalEnvironment->WaterSurface->WaterLevel - Depth;
    const TVec3 u = VectorToLocal(GetPointVelocity(tail));
    if (Vec3IsZero(u)) return;
    TVec3 n;
    Vec3Normalize(u, n);
    const float q = Vec3LengthSquared(u);

    // Depth and pitch: the fin turns the torpedo along its path and steers
    // it back towards the running depth.
    const float p = n.z + ClampSingle((targetLevel - Position.z) * DepthGain, -DepthLimit, DepthLimit) * 0.5f;
    AddForceAtPoint(tail, TVec3{0, 0, -p * StabilizerArea * HalfWaterDensity * q});

    const float r = Vec3Dot(ZAxis, GetNode()->GetWorldYAxis());
    AddForceAtPoint(TVec3{0, 0, 0.5f * hull.HullSize.z}, TVec3{0, r * RollStabilizerArea * HalfWaterDensity * q, 0});

    AddForceAtPoint(tail, TVec3{0, -n.y * StabilizerArea * HalfWaterDensity * q, 0});

    TVec3 worldThrust;
    Vec3Scale(Heading, Thrust, worldThrust);
    const TVec3 f = VectorToLocal(worldThrust);
    AddForceAtPoint(nose, f);
    AddLocalForce(VectorToLocal(TVec3{0, 0, f.z}));

    NotYetInWater = false;
}

void TTorpedoObject::ApplyVehicleForces()
{
    if (!NotYetInWater) TBuoyObject::ApplyVehicleForces();
}
