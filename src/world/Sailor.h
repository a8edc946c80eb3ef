// The sailor (challenge kind 4): with the port's boat the player collects
// the coins that show up, one at a time, at spots on open water all over
// the map; each pays its value. Entering the port ends the job.
//
// Made by the free ride with the human player and freed when the job ends.
// It owns the coin spots (each with its scene node, a child of the scene
// root, freed with it) and the three coin graphics (prototypes on nodes of
// their own); the scene, the terrain and the player are borrowed. The
// destructor counts the coins in the statistics, unmarks the port and takes
// the player back to the own boat. Main thread only.
//
// A spot that has shown a coin never shows one again, nor does any spot
// within 175 of it, so a long job runs out of coins: that is the rule.
#pragma once

#include "core/NonRefInterfacedObject.h"
#include "core/TimeManager.h"
#include "core/VectorMath.h"
#include "world/PortBoatJob.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IPhysicalGround;
class TCollisionLayer;
class TGraphicObjectAbstract;
class TSceneNode;

class TCoinSpot final : public TNonRefInterfacedObject, public IAnimable {
public:
    // A node at the point on the water, registered for animation in the
    // update zone; paused: whether the session stands still.
    TCoinSpot(TSceneNode* parent, const TVec3& at, double lastCollection, std::function<bool()> paused);
    ~TCoinSpot() override;
    TCoinSpot(const TCoinSpot&) = delete;
    TCoinSpot& operator=(const TCoinSpot&) = delete;

    // The coin of the type, a copy of its graphic (none: an invisible
    // coin), standing its radius + 0.3 above the water.
    void Show(int type, const TGraphicObjectAbstract* prototype);
    // The coin goes; the time is remembered.
    void Hide(double clock);
    // Active, or having shown a coin, or collected less than 7 s ago.
    bool IsOccupied(double clock) const;
    TVec3 GetPosition() const;
    // The coin's bounding radius; 0 without a coin.
    float CoinRadius() const;
    TSceneNode* GetCoinNode() const { return CoinNode; }

    // Turning and bobbing, while the session runs.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    bool Active = false;
    bool Shown = false;         // has shown a coin
    int Type = 0;               // 1-3 while active
    double LastCollection = 0;  // session clock
    float BobPhase = 0;         // rad

private:
    TSceneNode* Node;      // owned by its parent; freed here
    TSceneNode* CoinNode;  // child of Node, carrying the coin
    TGraphicObjectAbstract* Coin = nullptr;
    std::function<bool()> Paused;
    TAnimableReserved* Reserved = nullptr;
};

class TSailor final : public TPortBoatJob {
public:
    static constexpr int CoinTypes = 3;
    // The coin type of a uniform draw: the largest whose threshold (0.0,
    // 0.4, 0.7) lies below it, else 1.
    static int CoinType(float draw);
    // 25, 50, 100; 0 for no type.
    static int CoinValue(int type);

    // usePortBoat: the free ride's switch to the port's boat (true) and back.
    TSailor(IChallengeHost& host, THumanPlayer& human, std::function<void(bool)> usePortBoat);
    ~TSailor() override;

    int GetKind() const override { return ckSailor; }
    // The port marked, the port's boat, the coin graphics and the spots
    // (over the engine's terrain, the scene's zones and the first collision
    // layer).
    void Start() override;
    // The coins the boat touches are collected; then perhaps a new one.
    void Update(float step) override;
    std::string GetTask() const override;
    std::string GetProgress() const override;
    std::string GetResult() const override;

    // One random point in each 100 x 100 cell of the terrain (x, then y);
    // a spot where the zone is neither 1 nor 2, the terrain lies at least
    // 1.5 below the water and a sphere of radius 4 there touches nothing
    // in the layer (none: nothing to touch).
    void PlaceCoinSpots(const IPhysicalGround& ground, const std::function<int(const TVec3&)>& zoneOf,
                        TCollisionLayer* layer);
    // At most one new coin, while no more than a quarter of the spots hold
    // one (see Sailor.cpp).
    void SpawnCoins();
    // The spot's coin: counted, paid, hidden.
    void Collect(TCoinSpot& spot);

    int GetCoinSpotCount() const { return static_cast<int>(Spots.size()); }
    TCoinSpot& GetCoinSpot(int index) const { return *Spots.at(static_cast<size_t>(index)); }

    int ActiveCoins = 0;
    int Collected = 0;
    int MoneyTotal = 0;

private:
    std::vector<std::unique_ptr<TCoinSpot>> Spots;
    std::array<std::unique_ptr<TSceneNode>, CoinTypes> CoinGraphics;  // each carries its coin's graphic
    std::array<const TGraphicObjectAbstract*, CoinTypes> Coins{};
};
