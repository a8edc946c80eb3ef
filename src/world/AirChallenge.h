// The seaplane's cargo jobs: crates hang in the plane's cargo slots, the
// drop key lets the first one fall, and a crate that comes down on a drop
// spot (on the ground or floating) delivers to it. Humanitarian aid and air
// drops stand on TAirChallenge; each spot kind says when a crate hits it.
//
// A TAirChallenge owns its spots and its landed crates; the crates aboard
// hang on the plane's slot nodes and the falling ones on the scene's root,
// each owned by its node as game objects are, and freed by the challenge
// when it lets them go. The pilot and its plane are borrowed from the free
// ride, which outlives the challenge. Starting switches the ride to the
// plane, freeing switches it back. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "world/Challenge.h"

#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

class TGameObject;
class TGraphicObjectAbstract;
class TParticleSystem;
class TSceneNode;
class THumanPilot;

class TDropSpot {
public:
    explicit TDropSpot(TSceneNode* node) : Node(node) {}
    virtual ~TDropSpot() = default;
    TDropSpot(const TDropSpot&) = delete;
    TDropSpot& operator=(const TDropSpot&) = delete;

    // Whether a crate at that node lies on the spot.
    virtual bool Hits(const TSceneNode& crate) const = 0;
    virtual void MarkDelivered(double now) = 0;
    virtual bool IsOpen() const = 0;

    TSceneNode* Node;  // the map's, borrowed
};

// An aid spot, delivered (closed) from the start; a reopened one smokes and
// shows its plate until a crate lands within 50.
class TAidSpot final : public TDropSpot {
public:
    static constexpr float Radius = 50;

    // plate: the node "aidspot_<n>_plate" (may be nullptr); its first
    // graphic is hidden.
    TAidSpot(TSceneNode* node, TSceneNode* plate, double now);
    ~TAidSpot() override;

    bool Hits(const TSceneNode& crate) const override;
    void MarkDelivered(double now) override;
    bool IsOpen() const override { return !Delivered; }
    void Reopen();
    void ShowPlate(bool visible);

    TGraphicObjectAbstract* Plate = nullptr;  // the plate node's
    bool Delivered = true;
    double TimeDelivered = 0;
    TParticleSystem* Smoke = nullptr;  // on its own node under the spot, made at the first reopening
};

// An air-drop target: the "PlaneSpot" marker on the water, shown while the
// target is active; a crate within 20 serves it.
class TTargetSpot final : public TDropSpot {
public:
    static constexpr float Radius = 20;
    static constexpr double NeverServed = -666.0;

    explicit TTargetSpot(TSceneNode* node);
    ~TTargetSpot() override;

    bool Hits(const TSceneNode& crate) const override;
    void MarkDelivered(double now) override;
    bool IsOpen() const override { return Active; }
    void SetActive(bool active);

    TGraphicObjectAbstract* Marker = nullptr;  // on the spot node, which owns it
    bool Active = false;
    double TimeServed = NeverServed;
};

class TAirChallenge : public TChallenge {
public:
    static constexpr int MaxLandedCrates = 25;
    static constexpr float ReloadSeconds = 5;

    TAirChallenge(IChallengeHost& host, THumanPilot& pilot);
    // The deliveries go to the statistics, the ride back to the boat, the
    // crates are freed.
    ~TAirChallenge() override;

    // Area, clock and hints; the ride takes to the plane; crates loaded.
    void Start() override;
    void Update(float step) override;
    // The drop key (13).
    void InputEvent(const TInputReader& reader, uint8_t event) override;
    // Text 526 for 10 s unless a hint is running.
    void ShowIntro() override;

    virtual void DeliverToSpot(int index);

    TDropSpot* GetTargetSpot(int index) const { return Spots.at(static_cast<size_t>(index)).get(); }
    int GetTargetSpotCount() const { return static_cast<int>(Spots.size()); }
    int GetCratesOnBoard() const { return static_cast<int>(Aboard.size()); }
    int GetCratesFalling() const { return static_cast<int>(Falling.size()); }
    int GetCratesLanded() const { return static_cast<int>(Landed.size()); }
    int GetDeliveredSinceReload() const { return DeliveredSinceReload; }
    int GetCratesInTheAir() const { return InTheAir; }
    int GetDeliveries() const { return Deliveries; }
    int GetDrops() const { return Drops; }
    int GetHintState() const { return HintState; }
    TVec3 GetAreaCentre() const { return AreaCentre; }
    float GetAreaRadius() const { return AreaRadius; }
    const std::vector<TGameObject*>& CratesAboard() const { return Aboard; }
    const std::vector<TGameObject*>& CratesFalling() const { return Falling; }
    const std::deque<TGameObject*>& CratesLanded() const { return Landed; }

    // One crate per cargo slot unless they are all aboard ("Missing cargo
    // slots in plane" without slots).
    void ReloadCrates();
    void DropCrate();
    void OnCrateLanded(TGameObject* crate);
    void UpdateHints();
    bool IsOutsideArea() const;
    void ReturnToArea();

    // Hides the first graphic of every node "aidspot_<n>_plate".
    static void HideAidSpotPlates();

protected:
    double Now() const { return Host.GetSessionTime(); }
    // "%.0f%%" of the deliveries per drop (drops taken as at least 1).
    std::string HitRate() const;

    THumanPilot& Pilot;
    std::vector<std::unique_ptr<TDropSpot>> Spots;

private:
    void FreeCrate(TGameObject* crate);
    // The crates aboard hang in the slots from the last one on.
    void HangCrates();
    bool TouchesDown(const TGameObject& crate, bool& floating) const;

    TVec3 AreaCentre{0, 0, 0};
    float AreaRadius = 0;
    int Deliveries = 0;
    int Drops = 0;
    std::vector<TGameObject*> Aboard;
    std::vector<TGameObject*> Falling;
    std::deque<TGameObject*> Landed;
    int DeliveredSinceReload = 0;
    int InTheAir = 0;
    double StartTime = 0;
    double ReloadTime = 0;
    int HintState = -1;  // -1 none, 0 closing, 1-4 the hints
    double HintTimer = 0;
    std::array<bool, 4> HintShown{};
    bool Started = false;
};

// Kind 1: crates onto the aid spots for popularity.
class THumanitarianAid final : public TAirChallenge {
public:
    static constexpr int Popularity = 20;

    using TAirChallenge::TAirChallenge;
    int GetKind() const override { return ckHumanitarianAid; }
    void Start() override;
    void Update(float step) override;
    bool IsAccomplished() const override;
    void DeliverToSpot(int index) override;
    std::string GetTitle() const override;
    std::string GetTask() const override;
    std::string GetProgress() const override;
    std::string GetResult() const override;

    TAidSpot* GetAidSpot(int index) const { return static_cast<TAidSpot*>(GetTargetSpot(index)); }
    int GetTotalPopularity() const { return TotalPopularity; }

private:
    int TotalPopularity = 0;
};

// Kind 5: crates onto the targets on the water for money, the sooner the
// more.
class TAirDrops final : public TAirChallenge {
public:
    static constexpr int MaxReward = 15000;
    static constexpr int MinReward = 100;
    static constexpr int RewardLossPerSecond = 250;
    static constexpr double ReuseSeconds = 30;

    using TAirChallenge::TAirChallenge;
    int GetKind() const override { return ckAirDrops; }
    void Start() override;
    void Update(float step) override;
    bool IsAccomplished() const override { return false; }
    void DeliverToSpot(int index) override;
    std::string GetTitle() const override;
    std::string GetTask() const override;
    std::string GetProgress() const override;
    std::string GetResult() const override;

    // The first three targets at the start, else the next one free after
    // the highest active, going round once.
    void ShowNextTargets();
    int GetReward() const;
    TTargetSpot* GetTarget(int index) const { return static_cast<TTargetSpot*>(GetTargetSpot(index)); }
    int GetTotalMoney() const { return TotalMoney; }

private:
    void FollowRewardClock();
    // The marker grows with the camera's distance.
    void ScaleMarkers();

    double LastDeliveryTime = 0;
    int LastSpot = -1;
    bool CountStarted = false;
    double CountStart = 0;
    int TotalMoney = 0;
};
