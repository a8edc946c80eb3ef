#include "world/DolphinSpace.h"

#include "app/GameDataBase.h"
#include "core/EngineError.h"
#include "engine/Engine.h"
#include "world/Dolphin.h"
#include "world/GameObject.h"
#include "world/GameScene.h"

#include <algorithm>
#include <cmath>

TDolphinSpace* DolphinSpace = nullptr;

namespace {

constexpr float PodSpread = 15;
constexpr float PickRange = 100;  // a pod nearer the boat than this comes
constexpr float KeepRange = 110;  // and stays while the boat is within this
constexpr float HomeMargin = 10;
constexpr float MaxStep = 0.025f;

float DistanceXY(const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

TDolphinSpace::TDolphinSpace()
{
    ENGINE_ASSERT(DolphinSpace == nullptr, "Only one instance of TDolphinSpace allowed");
    DolphinSpace = this;
}

TDolphinSpace::~TDolphinSpace()
{
    Clear();
    if (DolphinSpace == this) DolphinSpace = nullptr;
}

void TDolphinSpace::Populate()
{
    if (GameScene == nullptr) return;
    const TDataEntity* map = GameScene->MapEntity();
    if (map == nullptr || !map->HasAttrib("Dolphins")) return;
    const TDataAttrib& pods = map->GetAttrib("Dolphins");
    for (int i = 0; i < pods.GetCount(); ++i) {
        const TDataAttrib& entry = pods.GetItem(i);
        const int least = entry.GetAttrib("Min").AsInt();
        // A Max below Min asks for no range: Min it is.
        const int most = std::max(least, entry.GetAttrib("Max").AsInt());
        const int count = least + GameScene->RandomBelow(most - least + 1);
        const TVec3 centre{static_cast<float>(entry.GetAttrib("XPos").AsFloat()),
                           static_cast<float>(entry.GetAttrib("YPos").AsFloat()), 0};
        new TDolphinPod(count, PodSpread, static_cast<float>(entry.GetAttrib("Radius").AsFloat()), centre);
    }
}

void TDolphinSpace::Clear()
{
    Active = nullptr;
    while (!Pods.empty()) delete Pods.back();  // each leaves the list
    Clock = 0;
}

void TDolphinSpace::RemovePod(TDolphinPod* pod)
{
    std::erase(Pods, pod);
    if (Active == pod) Active = nullptr;
}

void TDolphinSpace::Advance(double seconds)
{
    if (!(seconds > 0)) return;
    Clock += seconds;
    while (Clock >= TickSeconds) {
        Clock -= TickSeconds;
        Tick();
    }
}

void TDolphinSpace::Tick()
{
    const TGameObject* boat = TDolphinPod::PlayerBoat();
    if (boat == nullptr) return;
    const TVec3 at = boat->GetWorldPosition();
    if (Active != nullptr) {
        const TVec3 mean = Active->MeanPosition();
        const float spread = Active->Spread(mean);
        const bool home = DistanceXY(mean, Active->Centre) <= Active->Radius - spread - HomeMargin;
        if (!home || DistanceXY(at, mean) > KeepRange) {
            Active->Rest = RestTicks;
            Active = nullptr;
        }
        return;
    }
    TDolphinPod* nearest = nullptr;
    float best = 0;
    for (TDolphinPod* pod : Pods) {
        if (pod->Rest > 0) {
            --pod->Rest;
            continue;
        }
        // A pod without dolphins has nobody to come.
        if (pod->Dolphins.empty()) continue;
        const float distance = DistanceXY(pod->MeanPosition(), at);
        if (nearest == nullptr || distance < best) {
            nearest = pod;
            best = distance;
        }
    }
    if (nearest != nullptr && best < PickRange) Active = nearest;
}

TDolphinPod::TDolphinPod(int count, float spread, float radius, const TVec3& centre) : Centre(centre), Radius(radius)
{
    ENGINE_ASSERT(GameScene != nullptr, "TDolphinPod: no game scene");
    const int range = static_cast<int>(spread);
    for (int i = 0; i < count; ++i) {
        const TVec3 offset{static_cast<float>(GameScene->RandomBelow(2 * range + 1) - range),
                           static_cast<float>(GameScene->RandomBelow(2 * range + 1) - range), 0};
        Dolphins.push_back(new TDolphin(*this, TVec3{centre.x + offset.x, centre.y + offset.y, 0},
                                        TVec3{offset.x / 2, offset.y / 2, 0}));
    }
    if (Engine != nullptr) Engine->TimeManager->RegisterAnim(this, 1);
    if (DolphinSpace != nullptr) DolphinSpace->AddPod(this);
}

TDolphinPod::~TDolphinPod()
{
    if (DolphinSpace != nullptr) DolphinSpace->RemovePod(this);
    if (Engine != nullptr && Engine->TimeManager != nullptr) Engine->TimeManager->UnregisterAnim(this);
    for (TDolphin* dolphin : Dolphins) {
        dolphin->Pod = nullptr;
        delete dolphin;
    }
}

void TDolphinPod::Forget(TDolphin* dolphin) { std::erase(Dolphins, dolphin); }

TGameObject* TDolphinPod::PlayerBoat()
{
    return GameScene != nullptr ? GameScene->GetSession().GetHumanBoat() : nullptr;
}

TVec3 TDolphinPod::MeanPosition() const
{
    if (Dolphins.empty()) return Centre;
    TVec3 sum{0, 0, 0};
    for (const TDolphin* dolphin : Dolphins) {
        const TVec3 p = dolphin->GetWorldPosition();
        sum = TVec3{sum.x + p.x, sum.y + p.y, sum.z + p.z};
    }
    const float n = static_cast<float>(Dolphins.size());
    return TVec3{sum.x / n, sum.y / n, sum.z / n};
}

float TDolphinPod::Spread(const TVec3& mean) const
{
    float spread = 0;
    for (const TDolphin* dolphin : Dolphins) spread = std::max(spread, DistanceXY(dolphin->GetWorldPosition(), mean));
    return spread;
}

void TDolphinPod::Animate(int /*timerId*/, float dt)
{
    dt = std::min(dt, MaxStep);
    for (TDolphin* dolphin : Dolphins) dolphin->Update(dt);
}
