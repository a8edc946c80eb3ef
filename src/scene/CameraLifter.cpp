#include "scene/CameraLifter.h"

#include "core/EngineError.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "render/Camera.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

std::vector<TCameraLifter*>& LifterList()
{
    static std::vector<TCameraLifter*> list;
    return list;
}

constexpr float Pi = 3.1415927f;

}  // namespace

const std::vector<TCameraLifter*>& CameraLifters() { return LifterList(); }

TCameraLifter::TCameraLifter(TSceneNode* parent, const TVec3& size)
    : TBoxEnvelope(parent, size), EntryHeight(std::numeric_limits<float>::quiet_NaN())
{
    LifterList().push_back(this);
}

TCameraLifter::~TCameraLifter() { std::erase(LifterList(), this); }

void TCameraLifter::Calc(TCamera* camera)
{
    if (camera == nullptr) return;
    TSceneNode* parent = camera->GetParent();
    ENGINE_ASSERT(parent == nullptr || dynamic_cast<TScene*>(parent) != nullptr,
                  "TCameraLifter.Calc: Camera must be top node, for now. ");

    const TVec3 c = camera->GetWorldPosition();
    TVec3 p = c;
    if (Vec3IsZero(GetSize()))
        p = GetWorldPosition();
    else
        ClampPoint(p);

    const float top = p.z + MaxHeight;
    const float bottom = p.z + MinHeight;
    const float d = Vec3Distance(c, p);
    if (c.z <= bottom || c.z >= top || d >= StartDistance) {
        EntryHeight = std::numeric_limits<float>::quiet_NaN();
        return;
    }
    if (std::isnan(EntryHeight)) EntryHeight = c.z;

    const float t = d / StartDistance;
    const float mid = bottom + (top - bottom) * 0.5f;
    const float s = (std::sin((t + 0.5f) * Pi) + 1.0f) * 0.5f;
    TVec3 local = camera->GetLocalPosition();
    if (c.z - mid > 0) {
        if (Smoothing == Linear)
            local.z = std::max(local.z, LerpSingle(top, EntryHeight, t));
        else if (Smoothing == Cosine)
            local.z = std::max(local.z, LerpSingle(EntryHeight, top, s));
    } else {
        if (Smoothing == Linear)
            local.z = std::min(local.z, LerpSingle(bottom, EntryHeight, t));
        else if (Smoothing == Cosine)
            local.z = std::min(local.z, LerpSingle(EntryHeight, bottom, s));
    }
    camera->SetLocalPosition(local);
    camera->UpdateWorld(true);
}

void UpdateCameraLifters(TCamera* camera)
{
    for (TCameraLifter* lifter : LifterList()) lifter->Calc(camera);
}

void UpdateCameraLifters() { UpdateCameraLifters(Engine != nullptr ? Engine->GetCamera() : nullptr); }
