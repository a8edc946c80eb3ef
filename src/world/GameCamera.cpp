#include "world/GameCamera.h"

#include "core/FileServices.h"
#include "core/IniFile.h"
#include "scene/CameraLifter.h"

TGameCamera::TGameCamera(TSceneNode* parent, const std::string& name) : TCamera(parent, name)
{
    const double nearClip =
        FileServices != nullptr ? FileServices->GetSystemSettings().ReadFloat("WindowSettings", "NearClip", 1.0) : 1.0;
    SetNearClip(static_cast<float>(nearClip));
}

void TGameCamera::Update(double /*dt*/) { UpdateCameraLifters(); }
