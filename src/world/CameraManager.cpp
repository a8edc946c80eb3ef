#include "world/CameraManager.h"

#include "app/GameDataBase.h"
#include "core/SceneNode.h"
#include "render/Camera.h"

TCameraManager::TCameraManager(TSceneNode* parent)
{
    if (parent != nullptr) Camera = new TCamera(parent, "ChaseCamera");
    ReloadCameras();
}

TCameraManager::~TCameraManager() = default;

void TCameraManager::ReloadCameras()
{
    Distance = 12;
    Height = 4;
    if (GameDataBase == nullptr) return;
    for (const auto& [file, entity] : GameDataBase->GetRoot()) {
        if (entity->Name != "CameraManager") continue;
        if (entity->HasAttrib("Distance")) Distance = static_cast<float>(entity->GetAttrib("Distance").AsFloat());
        if (entity->HasAttrib("Height")) Height = static_cast<float>(entity->GetAttrib("Height").AsFloat());
        return;
    }
}

void TCameraManager::Update(float /*dt*/)
{
    if (Camera == nullptr || Followed == nullptr) return;
    const TVec3 at = Followed->GetWorldPosition();
    TVec3 back = Followed->GetWorldXAxis();
    back.z = 0;
    const float length = Vec3Length(back);
    if (length > 0) Vec3Scale(back, 1 / length, back);
    Camera->SetLocalPosition(TVec3{at.x - back.x * Distance, at.y - back.y * Distance, at.z + Height});
    Camera->Target = Followed;
    Camera->UpdateWorld(true);
}
