// The floating marker of a race gate, made from the scene's prototypes.
#include "world/CheckPoint.h"

#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "render/GraphicObject.h"
#include "world/GameScene.h"

void TCheckPoint::MakeBuoy(const TGameScene& scene)
{
    const TGraphicObjectAbstract* model =
        scene.FindGraphic(std::string("CheckPoint_") + (PassRight ? "right" : "left"));
    if (model != nullptr) SetGraphic(TGraphicObjectAbstract::CreateCopy(this, true, *model));
    const auto* bodyPrototype = dynamic_cast<const TBuoyObject*>(scene.FindPhysics("checkpoint"));
    if (bodyPrototype == nullptr) return;
    auto* body = new TBuoyObject(this);  // the node owns it
    body->AssignParams(*bodyPrototype);
    body->SleepTestMode = stCameraFar;
    SetPhysic(body);
    if (const TCollisionApprox* shape = scene.FindCollision("checkpoint")) {
        CollisionApprox = new TCollisionApprox(this, body, shape->LayerId);
        CollisionApprox->Assign(*shape);
    }
    UpdateWorld(true);
    // The hull's bottom centre; without a model the node's origin.
    TVec3 hull = GetGraphic() != nullptr ? GetLocalCenter() : TVec3{0, 0, 0};
    hull.z -= GetExtent().z / 2;
    const TVec3 at = LocalToWorldPoint(hull);
    const float ground = PhysicalEnvironment != nullptr && PhysicalEnvironment->Ground != nullptr
                             ? PhysicalEnvironment->Ground->GetHeight(true, at.x, at.y)
                             : -1.0f;
    body->AddAnchorage(hull, TVec3{at.x, at.y, ground}, 0.3f);
}
