// The dolphins of the map: the process-wide keeper of its pods, which every
// 500 ms picks the pod that swims with the player's boat, and the pods that
// move their animals every update step.
//
// One TDolphinSpace, owned by the game manager (which outlives every
// session) and reached through DolphinSpace while it lives. The space keeps
// the pods it makes and frees them in Clear (the session's stop); a pod
// leaves the space's list when it is freed. A pod owns its dolphins, game
// objects of the scene that also leave their pod when the scene's tree frees
// them first. Main thread only.
#pragma once

#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"

#include <vector>

class TDolphin;
class TDolphinPod;
class TGameObject;

class TDolphinSpace final {
public:
    static constexpr double TickSeconds = 0.5;
    static constexpr int RestTicks = 30;  // 15 s

    TDolphinSpace();
    ~TDolphinSpace();
    TDolphinSpace(const TDolphinSpace&) = delete;
    TDolphinSpace& operator=(const TDolphinSpace&) = delete;

    // One pod per "Dolphins" entry of the current map: Min + a random 0 ..
    // Max - Min dolphins (Min when Max is below it) spread by 15 about
    // (XPos, YPos), home radius Radius. Nothing without such a list.
    void Populate();
    // Frees every pod.
    void Clear();
    // The frame loop's clock: a tick every 500 ms of the steps given.
    void Advance(double seconds);
    // The timer's work: keeps or releases the active pod, or picks the
    // nearest pod that is not resting when it is within 100 of the boat.
    // Nothing without a game scene or a human boat.
    void Tick();

    void AddPod(TDolphinPod* pod) { Pods.push_back(pod); }
    void RemovePod(TDolphinPod* pod);

    std::vector<TDolphinPod*> Pods;  // made by Populate, freed by Clear
    TDolphinPod* Active = nullptr;
    double Clock = 0;  // seconds towards the next tick
};

extern TDolphinSpace* DolphinSpace;

class TDolphinPod final : public TNonRefInterfacedObject, public IAnimable {
public:
    // count dolphins at centre + whole random offsets within +-spread, facing
    // +X; registers in time zone 1 and with the dolphin space.
    TDolphinPod(int count, float spread, float radius, const TVec3& centre);
    ~TDolphinPod() override;
    TDolphinPod(const TDolphinPod&) = delete;
    TDolphinPod& operator=(const TDolphinPod&) = delete;

    // Every dolphin's step, dt capped at 0.025.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    // The mean position of the dolphins and the largest horizontal distance
    // of one from it; the centre for a pod without dolphins.
    TVec3 MeanPosition() const;
    float Spread(const TVec3& mean) const;
    bool IsActive() const { return DolphinSpace != nullptr && DolphinSpace->Active == this; }
    // The human's boat, or nullptr.
    static TGameObject* PlayerBoat();

    void Forget(TDolphin* dolphin);

    std::vector<TDolphin*> Dolphins;  // owned
    TVec3 Centre{0, 0, 0};            // home
    float Radius = 0;                 // of home
    int Rest = 0;                     // ticks left before it may be picked

private:
    TAnimableReserved* Reserved = nullptr;
};
