#include "flow/PhotoLab.h"

#include "app/GameFlow.h"
#include "app/Language.h"
#include "core/Console.h"
#include "core/ImageFileData.h"
#include "engine/Engine.h"
#include "flow/Album.h"
#include "flow/GameSession.h"
#include "flow/GameState.h"
#include "sound/SoundEnvironment.h"
#include "world/CameraManager.h"
#include "world/GameCamera.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/HUD.h"
#include "world/Location.h"
#include "world/VideoDirector.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {

std::string LanguageText(int index)
{
    if (Language == nullptr) return {};
    try {
        return Language->GetTextByIndex(index);
    } catch (const std::out_of_range&) {
        return {};
    }
}

}  // namespace

TPhotoLab::TPhotoLab(TGameSession& session)
    : Random([engine = std::make_shared<std::mt19937>(std::random_device{}())](int below) {
          return below > 0 ? std::uniform_int_distribution<int>(0, below - 1)(*engine) : 0;
      }),
      Session(session)
{
}

TPhotoLab::~TPhotoLab()
{
    if (InputManager != nullptr) InputManager->UnbindListener(this);
}

void TPhotoLab::SetActive(bool on)
{
    ISessionHud& hud = *Session.HUD;
    if (on) {
        Active = true;
        LeaveArmed = false;
        if (InputManager != nullptr) {
            InputManager->BindListener(5, this);
            InputManager->UnbindListener(&Session);
        }
        if (Session.VideoDirector->InVideoMode()) {
            // The video's own HUD mode is not one to come back to.
            RestoreMode = static_cast<uint8_t>(Session.IsRace ? HudModeRace : HudModeBoat);
            Session.VideoDirector->Stop();
        } else {
            RestoreMode = hud.GetHudMode();
        }
        hud.SetHudMode(HudModePhoto);
        Session.SetPause(true);
        PhotoTaken = false;
        Session.CameraManager->EnterPhotoCameras();
        PlaceTrackingCamera(true);
        if (GameScene != nullptr)
            for (int i = 0; i < GameScene->GetLocationCount(); ++i) GameScene->GetLocation(i)->SetInside(true);
        return;
    }
    if (!Active) return;
    Active = false;
    if (InputManager != nullptr) {
        InputManager->UnbindListener(this);
        InputManager->BindListener(2, &Session);
    }
    hud.SetHudMode(RestoreMode);
    Session.SetPause(false);
    if (PhotoTaken && GameFlow != nullptr) GameFlow->SaveProfiles(true);
    Session.CameraManager->Resume();
}

void TPhotoLab::OnInputEvent(const TInputReader& reader, uint8_t event)
{
    switch (reader.Index) {
    case ReaderPhotoShoot:
        if (event == InputEventDown) {
            Session.HUD->HideHint();
            if (Engine != nullptr && Engine->SoundEnvironment != nullptr)
                Engine->SoundEnvironment->PlayInterfaceSound("photo");
        } else if (event == InputEventUp) {
            TakePhoto();
        }
        break;
    case ReaderPhotoLeave: SetActive(false); break;
    case ReaderPhotoToggle:
        // The key that entered photo mode is still down: its release only
        // arms the leave.
        if (!LeaveArmed)
            LeaveArmed = true;
        else
            SetActive(false);
        break;
    default: break;
    }
}

void TPhotoLab::TakePhoto()
{
    if (Engine == nullptr) return;
    // The photo frame is no part of the photo.
    const bool hideGui = Engine->HideGui;
    Engine->HideGui = true;
    const std::unique_ptr<TImageFileData> image = Engine->GrabFrame();
    Engine->HideGui = hideGui;
    if (GameState == nullptr) return;
    try {
        GameState->Album().AddPhoto(*image, image->Width, image->Height);
    } catch (const std::exception& error) {
        // Photo mode goes on; the album is as it was.
        if (Console != nullptr) Console->Log("@#! PhotoLab", error.what(), true);
        return;
    }
    PhotoTaken = true;
    Session.HUD->ShowHint();
}

void TPhotoLab::PlaceTrackingCamera(bool reposition)
{
    TCameraManager& manager = *Session.CameraManager;
    TGameCamera* camera = manager.GetCurrent();
    if (camera == nullptr || camera->GetName() != "TrackingPhoto") {
        Session.HUD->SetHint3Text(LanguageText(120));
        return;
    }
    if (reposition && camera->GetBoat() != nullptr) {
        manager.Update(0.025f);
        const TVec3 vehicle = camera->GetBoat()->GetWorldPosition();
        const TVec3 at = camera->GetLocalPosition();
        TVec3 towards{vehicle.x - at.x, vehicle.y - at.y, 0};
        const float length = Vec3Length(towards);
        towards = length > 0 ? TVec3{towards.x / length, towards.y / length, 0} : TVec3{1, 0, 0};
        const float reach = camera->BoatFlatDistance + 10;
        const float degrees = static_cast<float>(15 + Random(10));
        const float rise = std::tan(degrees * std::numbers::pi_v<float> / 180) * reach;
        camera->SetLocalPosition(TVec3{vehicle.x + towards.x * reach, vehicle.y + towards.y * reach, vehicle.z + rise});
        camera->UpdateWorld(true);
    }
    Session.HUD->SetHint3Text(LanguageText(119));
}
