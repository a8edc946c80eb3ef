#include "ui/LocationMenu.h"

#include "flow/SingleFreeRide.h"
#include "ui/WindowTexts.h"
#include "world/Boat.h"
#include "world/CameraManager.h"

using namespace WindowTexts;

namespace {

constexpr float AboutTurn = 3.14f;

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
