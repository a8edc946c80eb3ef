// The rescuer (challenge kind 3): with the port's rescue boat the player
// picks up the swimmers drowning at the map's rescue spots ("rescue1",
// "rescue2", ...) and brings them to the port, whose dialog hands them over
// (FinishJob) and sends the boat out again (SpawnSwimmers).
//
// Made by the free ride with the human player and freed when the job ends.
// It owns its spots, their swimmers (game objects on the scene root, freed
// with their spot) and the arrow's node over the nearest swimmer; the
// spots' nodes, the scene and the player are borrowed. The destructor hands
// over what is aboard, unmarks the port and takes the player back to the
// own boat. Main thread only.
#pragma once

#include "core/VectorMath.h"
#include "world/PortBoatJob.h"

#include <functional>
#include <memory>
#include <vector>

class TGameObject;
class TGraphicObjectAbstract;
class TSceneNode;

class TRescueSpot final {
public:
    explicit TRescueSpot(TSceneNode& node) : Node(node) {}
    ~TRescueSpot();
    TRescueSpot(const TRescueSpot&) = delete;
    TRescueSpot& operator=(const TRescueSpot&) = delete;

    bool IsOccupied() const { return Swimmer != nullptr; }
    // The swimmer's world position; the spot's without one.
    TVec3 GetSwimmerPosition() const;
    // Frees the swimmer, if any.
    void FreeSwimmer();

    TSceneNode& Node;
    TGameObject* Swimmer = nullptr;  // a node of the scene, freed here
    double PickUpTime = -666.0;      // session clock
};

class TRescuer final : public TPortBoatJob {
public:
    // usePortBoat: the free ride's switch to the port's rescue boat (true)
    // and back.
    TRescuer(IChallengeHost& host, THumanPlayer& human, std::function<void(bool)> usePortBoat);
    ~TRescuer() override;

    int GetKind() const override { return ckRescue; }
    // The spots, the port marked, the rescue boat, the first swimmers.
    void Start() override;
    // The arrow over the nearest swimmer; swimmers within reach picked up.
    void Update(float step) override;
    std::string GetTask() const override;
    std::string GetProgress() const override;
    std::string GetResult() const override;

    int GetRescueSpotCount() const { return static_cast<int>(Spots.size()); }
    TRescueSpot& GetRescueSpot(int index) const { return *Spots.at(static_cast<size_t>(index)); }
    // A new run: the run's counters 0, swimmers on free spots until three
    // (or every spot, with fewer) hold one.
    void SpawnSwimmers();
    // Once per run: the run's rescued go to the statistics and leave the
    // boat. The number rescued since the last hand-over; 0 the second time.
    int FinishJob();
    // Picked up since the last hand-over (the HUD's seats).
    int GetSwimmersOnBoard() const { return RescuedSinceHandOver; }

    TSceneNode* GetArrowNode() const { return ArrowNode; }
    bool IsArrowShown() const { return ArrowShown; }

    int RescuedRun = 0;
    int RescuedSinceHandOver = 0;
    int RescuedTotal = 0;
    int PopularityTotal = 0;
    float BobPhase = 0;      // 0 .. 1.2
    float BobDirection = 1;  // +1 or -1
    bool Finished = false;

private:
    void PlaceSwimmer(TRescueSpot& spot);
    void MoveArrow(const TRescueSpot* over, float frameTime);
    void PickUpSwimmers();

    std::vector<std::unique_ptr<TRescueSpot>> Spots;
    TSceneNode* ArrowNode = nullptr;  // a child of the scene, freed here
    TGraphicObjectAbstract* Arrow = nullptr;
    bool ArrowShown = false;
};
