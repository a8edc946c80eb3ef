#include "world/CinematicScript.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "scene/ScriptFormat.h"
#include "world/GameObject.h"
#include "world/GameScene.h"
#include "world/VideoCamera.h"

TShot::TShot(const XMLScripts::TXMLShotType& element)
{
    const std::string trigger = element.Trigger();
    if (trigger == "time")
        Trigger = stTime;
    else if (trigger == "view")
        Trigger = stView;
    else if (trigger == "distance")
        Trigger = stDistance;
    else if (trigger == "always")
        Trigger = stAlways;
    else
        AssertionFailed("TShot: Unknown trigger type for shot", __FILE__, __LINE__);
    if (Trigger == stTime) {
        ENGINE_ASSERT(element.HasStartTime(), "TShot: Missing StartTime element");
        StartTime = element.StartTime();
    } else if (Trigger == stDistance) {
        ENGINE_ASSERT(element.HasDistance(), "TShot: Missing Distance element");
        DistanceMin = element.Distance().Min();
        DistanceMax = element.Distance().Max();
    }
    if (element.HasDuration()) Duration = element.Duration();
    CameraName = element.Camera();
    if (element.HasSpeed()) Speed = element.Speed();
    TakeOnlyOnce = element.HasTakeOnlyOnce();
}

void TShot::Prepare(const TGameScene& scene, const std::string& prefix, TGameObject* target)
{
    const std::string name = prefix.empty() ? CameraName : prefix + "/" + CameraName;
    Camera = nullptr;
    for (const std::unique_ptr<TVideoCamera>& camera : scene.SceneCameras)
        if (SameText(camera->GetName(), name)) {
            Camera = camera.get();
            break;
        }
    ENGINE_ASSERT(Camera != nullptr, "TShot: Camera " + name + " not found");
    Camera->BindTarget(target);
    Taken = 0;
    TakeStart = 0;
    Active = false;
}

bool TShot::Condition(float t) const
{
    switch (Trigger) {
    case stTime: return StartTime <= t && t < StartTime + Duration;
    case stView: {
        const TGameObject* target = Camera != nullptr ? Camera->GetTarget() : nullptr;
        if (target == nullptr) return false;
        // The target's extent, axis-aligned round its position.
        TVec3 half = target->GetExtent();
        Vec3ScaleInPlace(half, 0.5f);
        Camera->UpdateFrustum();
        return Camera->Frustum.IsBoxVisible(target->GetWorldPosition(), half);
    }
    case stDistance: {
        const float d = Camera != nullptr ? Camera->DistanceToTarget() : 0;
        return DistanceMin <= d && d <= DistanceMax;
    }
    default: return true;
    }
}

bool TShot::Takeable(float t) const { return Condition(t) && !(TakeOnlyOnce && Taken > 0); }

bool TShot::StillValid(float t) const
{
    if (Camera != nullptr && Camera->HasArrived()) return false;
    if (t - TakeStart > Duration) return false;
    return Condition(t);
}

void TShot::Begin(float t)
{
    TakeStart = t;
    Active = true;
    ++Taken;
}

float TShot::End(float t)
{
    Active = false;
    if (Camera != nullptr) Camera->ReturnToRest();
    return t - TakeStart;
}

TScript::TScript(const XMLScripts::TXMLScriptType& root)
{
    if (root.HasContext()) Context = root.Context();
    if (root.HasGuiFrame()) GuiFrame = root.GuiFrame();
    if (root.HasWidescreen()) Widescreen = root.Widescreen();
    const XMLScripts::TXMLShotTypeList shots = root.Shot();
    for (int i = 0; i < shots.Count(); ++i) Shots.push_back(std::make_unique<TShot>(shots.Item(i)));
}

void TScript::Prepare(const TGameScene& scene, const std::string& prefix, TGameObject* target)
{
    for (const std::unique_ptr<TShot>& shot : Shots) shot->Prepare(scene, prefix, target);
}

float ShotTimeScale(float speed, float boatSpeed) { return speed > 0 && speed < boatSpeed ? speed / boatSpeed : 1.0f; }
