#include "world/Funky.h"

#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "environment/Water.h"
#include "physics/CollisionApprox.h"
#include "physics/RigidBody.h"
#include "world/GameObject.h"
#include "world/VideoDirector.h"

#include <cmath>
#include <numbers>

TFunky::TFunky(TSceneNode* node, const std::string& script, float align) : Node(node), ScriptName(script), Align(align)
{
    TVec3 x = node != nullptr ? node->GetWorldXAxis() : XAxis;
    x.z = 0;
    if (Vec3LengthSquared(x) > 0)
        Vec3NormalizeInPlace(x);
    else
        x = XAxis;
    const float a = align * std::numbers::pi_v<float> / 180;
    // Clockwise seen from above: a positive angle turns X towards -Y.
    Direction = TVec3{x.x * std::cos(a) + x.y * std::sin(a), x.y * std::cos(a) - x.x * std::sin(a), 0};
}

void TFunky::Bind(TVideoDirector* director)
{
    Approx = nullptr;
    if (Node != nullptr)
        for (int i = 0; i < Node->GetAttachedCount() && Approx == nullptr; ++i)
            Approx = dynamic_cast<TCollisionApprox*>(Node->GetAttached(i));
    ENGINE_ASSERT(Radius > 0 || Approx != nullptr, "TFunky: Detector position or coll aprox not assigned");
    if (Approx == nullptr && Node != nullptr) {
        if (!Bound) NodeCentre = Centre;
        const TMat4& world = Node->WorldMatrix();
        TVec3 centre;
        Vec3TransformByMat4(NodeCentre, world, centre);
        Vec3AddInPlace(centre, TVec3{world.m[3][0], world.m[3][1], world.m[3][2]});
        Centre = centre;
        Bound = true;
    }
    if (director != nullptr) Script = director->GetScript(ScriptName);
}

bool TFunky::Detects(const TGameObject& boat) const
{
    const TRigidBody* body = boat.GetPhysic();
    if (body == nullptr || !(body->Speed > FunkyMinSpeed)) return false;
    TVec3 heading = boat.GetWorldXAxis();
    heading.z = 0;
    if (Vec3LengthSquared(heading) == 0) return false;
    Vec3NormalizeInPlace(heading);
    if (!(Vec3Dot(Direction, heading) > FunkyMinAlignment)) return false;
    if (Approx != nullptr) {
        if (boat.CollisionApprox == nullptr) return false;
        // The solver never brings the detector (in a layer of its own) up to
        // date, and the boat may have moved since its layer's detection.
        Approx->UpdateWorldCentre();
        boat.CollisionApprox->UpdateWorldCentre();
        return boat.CollisionApprox->Intersects(*Approx);
    }
    const float water = CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f;
    const TVec3 position = boat.GetWorldPosition();
    return position.z - water > FunkyAirborneHeight && Vec3DistanceXY(position, Centre) <= Radius;
}
