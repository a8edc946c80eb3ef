#include "world/PickUp.h"

#include "core/SyncedRandom.h"
#include "engine/Engine.h"
#include "environment/ParticleManager.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "world/GameScene.h"

#include <algorithm>
#include <numbers>

namespace {

constexpr float SpinRate = 0.5f;  // rad per second of frame time
constexpr float RopeClearance = 0.3f;

float TerrainHeight(float x, float y)
{
    if (PhysicalEnvironment == nullptr || PhysicalEnvironment->Ground == nullptr) return -1;
    return PhysicalEnvironment->Ground->GetHeight(true, x, y);
}

bool SeenByCamera(const TGameObject& crate)
{
    if (Engine == nullptr || Engine->GetCamera() == nullptr) return false;
    return Engine->GetCamera()->Frustum.IsSphereVisible(crate.GetCenter(), crate.GetRadius());
}

}  // namespace

TPickUp::TPickUp(TGameScene& scene, int spotIndex)
    : TGameObject(&scene, "PickUp"),
      SpotIndex(spotIndex),
      Kind(scene.GetPickUpSpot(spotIndex)->Kind),
      Spot(*scene.GetPickUpSpot(spotIndex))
{
    const std::string handle = "PickUp_" + std::to_string(Kind);
    SetLocalPosition(Spot.Position);
    RotateLocalZ(static_cast<float>(SyncedRandom(360)) * std::numbers::pi_v<float> / 180);
    if (const TGraphicObjectAbstract* model = scene.FindGraphic(handle)) {
        TGraphicObjectAbstract* copy = TGraphicObjectAbstract::CreateCopy(this, true, *model);
        copy->SetVisible(true);
        SetGraphic(copy);
    }
    UpdateWorld(true);
    const bool seen = SeenByCamera(*this);
    const float water = Engine != nullptr ? Engine->GetWaterHeight() : 0.0f;
    const bool spinning = Spot.Static || TerrainHeight(Spot.Position.x, Spot.Position.y) > water;
    if (!spinning) MakeFloating(scene, seen);
    if (const TCollisionApprox* shape = scene.FindCollision(handle)) {
        CollisionApprox = new TCollisionApprox(this, nullptr, 1);  // the node owns it
        CollisionApprox->Assign(*shape);
    }
    UpdateWorld(true);
    if (spinning) {
        if (seen && ParticleManager != nullptr) ParticleManager->EmitSmoke(GetCenter());
        // Last, so that nothing after it can fail and leave it registered.
        Timer = Engine != nullptr ? Engine->GetTimeManager() : nullptr;
        if (Timer != nullptr) Timer->RegisterAnim(this, 0);
        Spinning = true;
    }
}

void TPickUp::MakeFloating(TGameScene& scene, bool seen)
{
    const TRigidBody* prototype = scene.FindPhysics("PickUp_" + std::to_string(Kind));
    if (prototype == nullptr) return;
    auto* body = new TBuoyObject(this);  // the node owns it
    body->AssignParams(*prototype);
    body->SleepTestMode = stCameraFar;
    SetPhysic(body);
    body->Calm();
    UpdateWorld(true);
    // The bottom centre of the crate; without a model the node's origin.
    TVec3 bottom = GetGraphic() != nullptr ? GetLocalCenter() : TVec3{0, 0, 0};
    bottom.z -= GetExtent().z / 2;
    const TVec3 at = LocalToWorldPoint(bottom);
    body->AddAnchorage(bottom, TVec3{at.x, at.y, TerrainHeight(at.x, at.y)}, RopeClearance);
    if (!seen) return;
    // Pushed under, it bobs up before the player's eyes.
    MoveAlongZ(GetLocalCenter().z - GetRadius());
    UpdateWorld(true);
    scene.Splash(GetWorldPosition());
}

TPickUp::~TPickUp()
{
    if (Timer != nullptr && Reserved != nullptr) Timer->UnregisterAnim(this);
    // Freed by anyone, it leaves the scene's list with it.
    if (GameScene != nullptr) std::erase(GameScene->PickUps, this);
}

void TPickUp::Take(double sessionTime)
{
    if (Taken) return;
    Taken = true;
    Spot.SetOccupied(false, sessionTime);
    if (GetGraphic() != nullptr) GetGraphic()->SetVisible(false);
}

void TPickUp::Animate(int timerId, float dt)
{
    if (timerId != -1) return;
    RotateLocalZ(dt * SpinRate);
    UpdateWorld(true);
}
