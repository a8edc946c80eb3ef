#include "ui/LocationMenu.h"

#include "core/EngineError.h"

#include "engine/Engine.h"
#include "flow/GameState.h"
#include "flow/SingleFreeRide.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/CameraManager.h"
#include "world/GameScene.h"
#include "world/VideoCamera.h"

using namespace WindowTexts;

namespace {

constexpr float AboutTurn = 3.14f;
constexpr float CameraTurnSpeed = 0.9f;

TBoat* HumanBoat() { return SingleFreeRide != nullptr ? SingleFreeRide->HumanBoat() : nullptr; }

}  // namespace

TLocationMenu::TLocationMenu(const std::string& windowName, bool park)
    : TGeneralWindow(windowName, true, "HUD_location")
{
    TBoat* boat = HumanBoat();
    if (boat == nullptr) return;
    if (park) SingleFreeRide->LeaveBoat();
    StoredMatrix = boat->LocalMatrix();
    Restore = true;
}

void TLocationMenu::Enter(const TDataEntity* location)
{
    Location = location;
    PlaySound("menu_entry");
}

void TLocationMenu::SetState(uint8_t state)
{
    TGeneralWindow::SetState(state);
    if ((state != WindowClosing && state != WindowKept) || !Restore) return;
    if (Kind == 2 || Kind == 3)
        RestoreBoat();
    else if (Kind != 7 && SingleFreeRide != nullptr)
        SingleFreeRide->ReturnToBoat();
    Restore = false;
    if (TBoat* boat = HumanBoat()) {
        boat->StopParticles();
        boat->StopWaterTrail();
    }
    PlaySound("menu_exit");
}

void TLocationMenu::RestoreBoat()
{
    TBoat* boat = HumanBoat();
    if (boat != nullptr) {
        boat->LocalMatrix() = StoredMatrix;
        boat->RotateAboutAxis(TVec3{0, 0, 1}, AboutTurn);
        boat->UpdateWorld(true);
        boat->ResetMotion();
        if (SingleFreeRide->CameraManager != nullptr) {
            SingleFreeRide->CameraManager->SetVehicle(boat);
            SingleFreeRide->CameraManager->ResetCamera();
        }
    }
    Restore = false;
}

void TLocationMenu::Animate(int timerId, float dt)
{
    TGeneralWindow::Animate(timerId, dt);
    if (Camera != nullptr && Engine != nullptr && Engine->Camera == Camera) Camera->UpdateShot(dt);
}

TVideoCamera* TLocationMenu::UseCamera(const std::string& name)
{
    if (GameScene == nullptr || Engine == nullptr) return nullptr;
    TVideoCamera* camera = nullptr;
    try {
        camera = GameScene->FindCamera("location/" + name);
    } catch (const EEngineError&) {
        return nullptr;
    }
    // Suspended once: a second time would forget the camera to resume.
    if (Camera == nullptr && SingleFreeRide != nullptr && SingleFreeRide->CameraManager != nullptr)
        SingleFreeRide->CameraManager->Suspend();
    camera->ReturnToRest();
    camera->Tracking = vtNone;
    camera->Target = nullptr;
    camera->TargetObject = nullptr;
    camera->SetOwnTarget(1);
    Engine->SetCamera(camera);
    Camera = camera;
    CameraAimed = false;
    return camera;
}

void TLocationMenu::ShowPoint(const TVec3& point)
{
    if (Camera == nullptr) return;
    if (!CameraAimed)
        Camera->LookAt(point);
    else
        Camera->StartLookMotion(point, CameraTurnSpeed);
    CameraAimed = true;
}

void TLocationMenu::ReleaseCamera()
{
    if (Camera == nullptr) return;
    Camera = nullptr;
    if (SingleFreeRide != nullptr && SingleFreeRide->CameraManager != nullptr) SingleFreeRide->CameraManager->Resume();
}

std::string Money(int amount) { return FormatMoney(amount, true, false); }
