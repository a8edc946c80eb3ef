#include "world/HumanPilot.h"

#include "core/Console.h"
#include "environment/Water.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/SeaplaneObject.h"
#include "render/GraphicObject.h"
#include "render/RenderableMesh.h"
#include "world/Boat.h"
#include "world/CameraManager.h"
#include "world/GameCamera.h"
#include "world/HumanPlayer.h"
#include "world/Seaplane.h"

#include <cmath>
#include <string>

namespace {

constexpr int32_t ReaderElevatorPlus = 22;
constexpr int32_t ReaderElevatorMinus = 23;
constexpr int32_t ReaderAileronPlus = 24;
constexpr int32_t ReaderAileronMinus = 25;
constexpr int32_t ReaderPlaneThrottleUp = 28;
constexpr int32_t ReaderPlaneThrottleDown = 29;
constexpr int32_t ReaderRudderMinus = 30;
constexpr int32_t ReaderRudderPlus = 31;
constexpr float StuckSpeed = 3;
constexpr float StuckSpin = 2;
constexpr float UpsideDown = -0.65f;
constexpr float SettleStep = 0.000125f;
constexpr float CameraSettle = 5;

float WaterHeight() { return CurrentWaterLevel != nullptr ? CurrentWaterLevel->Height : 0.0f; }

// The height of the terrain cell under (x, y), -1 outside the terrain.
float GroundHeight(float x, float y)
{
    if (PhysicalEnvironment == nullptr || PhysicalEnvironment->Ground == nullptr) return -1;
    return PhysicalEnvironment->Ground->GetHeight(false, x, y);
}

bool Held(int32_t reader) { return InputManager != nullptr && InputManager->IsPressed(reader); }

}  // namespace

THumanPilot::~THumanPilot()
{
    if (Bound && InputManager != nullptr) InputManager->UnbindListener(this);
}

void THumanPilot::SetPlane(TSeaplane* plane)
{
    Plane = plane;
    CargoSlots.clear();
    if (plane == nullptr) return;
    for (int n = 1;; ++n) {
        TSceneNode* slot = plane->FindChild("tm_package" + std::to_string(n), true);
        if (slot == nullptr) break;
        CargoSlots.push_back(slot);
    }
    if (Figure == nullptr && TBoat::FindPrototype != nullptr)
        if (TSceneNode* seat = plane->FindChild("character", true))
            if (const TGraphicObjectAbstract* prototype = TBoat::FindPrototype("Character")) {
                Figure = TGraphicObjectAbstract::CreateCopy(seat, true, *prototype);  // the seat owns it
                if (Figure->GetGraphicObjectCount() > 0)
                    for (const auto& sub : Figure->GetGraphicObject(0)->SubObjects)
                        sub->Visible = sub->SubMesh != nullptr && sub->SubMesh->GetName() == "sit";
                seat->UpdateWorld(true);
            }
    if (Figure != nullptr) Figure->SetVisible(true);
}

void THumanPilot::SetActive(bool on)
{
    Active = on;
    if (InputManager != nullptr) {
        if (on && !Bound) InputManager->BindListener(PlayerInputGroup, this);
        if (!on && Bound) InputManager->UnbindListener(this);
        Bound = on;
    }
    if (!on && Plane != nullptr) {
        Plane->StopWaterTrail();
        Plane->StopParticles();
    }
    if (Figure != nullptr) Figure->SetVisible(on);
}

void THumanPilot::OnInputEvent(const TInputReader& /*reader*/, uint8_t /*event*/)
{
    // The controls are read while held, in Update.
}

void THumanPilot::Update(float /*dt*/)
{
    if (Plane == nullptr) return;
    if (Held(ReaderRudderMinus))
        Plane->RudderMinus(Amount);
    else if (Held(ReaderRudderPlus))
        Plane->RudderPlus(Amount);
    if (Held(ReaderElevatorPlus))
        Plane->ElevatorPlus(Amount);
    else if (Held(ReaderElevatorMinus))
        Plane->ElevatorMinus(Amount);
    if (Held(ReaderAileronPlus))
        Plane->AileronPlus(Amount);
    else if (Held(ReaderAileronMinus))
        Plane->AileronMinus(Amount);
    if (Held(ReaderPlaneThrottleUp))
        Plane->SetThrottle(Plane->GetThrottle() + ThrottleStep);
    else if (Held(ReaderPlaneThrottleDown))
        Plane->SetThrottle(Plane->GetThrottle() - ThrottleStep);
}

bool THumanPilot::IsPlaneStuck() const
{
    if (Plane == nullptr || Plane->GetBody() == nullptr) return false;
    const TSeaplaneObject& body = *Plane->GetBody();
    if (!(body.Speed < StuckSpeed) || !(Vec3Length(body.AngularVelocity) < StuckSpin)) return false;
    const TVec3 at = Plane->GetWorldPosition();
    const float height = Plane->GetExtent().z;
    const float water = WaterHeight();
    if (Plane->GetWorldZAxis().z <= UpsideDown && at.z - water < height) return true;
    const float ground = GroundHeight(at.x, at.y);
    if (!(ground > water)) return false;
    return at.z < ground + height;
}

void THumanPilot::RespawnInAir()
{
    if (Plane == nullptr || Plane->GetBody() == nullptr) return;
    TSeaplaneObject& body = *Plane->GetBody();
    const TVec3 at = Plane->GetWorldPosition();
    TVec3 y = Plane->GetWorldYAxis();
    y.z = 0;
    const float length = std::hypot(y.x, y.y);
    y = length > 1e-6f ? TVec3{y.x / length, y.y / length, 0} : TVec3{0, 1, 0};
    // X = Y x Z with Z up.
    TMat4 m = IdentityMat4;
    m.m[0][0] = y.y;
    m.m[0][1] = -y.x;
    m.m[1][0] = y.x;
    m.m[1][1] = y.y;
    m.m[3][0] = at.x;
    m.m[3][1] = at.y;
    m.m[3][2] = GroundHeight(at.x, at.y) + RespawnHeight;
    Plane->LocalMatrix() = m;
    body.SetVelocity(TVec3{0, 0, 0});
    body.AngularVelocity = TVec3{0, 0, 0};
    Plane->UpdateWorld(true);
    body.TransformChanged();
    const TVec3 x = Plane->GetWorldXAxis();
    body.SetVelocity(TVec3{x.x * RespawnSpeed, x.y * RespawnSpeed, x.z * RespawnSpeed});
    Plane->Reset();
    body.AccumulateForces(SettleStep);
    Plane->StopParticles();
    Plane->StopWaterTrail();
    if (Console != nullptr) Console->Log("HumanPilot", "Back in the air");
    if (Cameras != nullptr) {
        Cameras->ResetCamera();
        if (TGameCamera* camera = Cameras->GetCurrent()) camera->Update(CameraSettle);
    }
}
