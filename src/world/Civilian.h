// The driver of one civil boat: it keeps the boat moored at an anchorage,
// casts off when the anchorage says so, cruises its civil track, pulls in at
// the entry's anchorages it can stop at, or takes the boat out of the game,
// or brings a new one.
//
// Owned by its proxy (TCivilianProxy), which it borrows. It owns the boat it
// drives (a node of the game scene, freed with the civilian) and a scratch
// copy of the boat's body, off the solver, on which it measures how far the
// boat would coast. The track is the navigation registry's.
#pragma once

#include "world/Cybernetes.h"

#include <cstdint>
#include <memory>

class TAnchorage;
class TCivilianProxy;
class TNavCivilTrack;
class TPowerBoat;
class TSceneNode;

class TCivilian final : public TCybernetes {
public:
    enum : uint8_t { csMoored = 2, csApproaching = 3, csCruising = 4 };

    // Looks up the track (an unknown one is the navigation's fatal error),
    // makes the boat and moors it at the first anchorage: "<name> has must
    // have at least one anchorage!" without one.
    explicit TCivilian(TCivilianProxy& proxy);
    ~TCivilian() override;
    TCivilian(const TCivilian&) = delete;
    TCivilian& operator=(const TCivilian&) = delete;

    // One update step; false when the boat leaves the game.
    bool Update(float dt);
    // How far the boat would coast from now with rudder and throttle at 0 and
    // the brake's damping, until its speed is 1 or less; the count stops at
    // 50, where an anchorage is refused anyway. Runs on the scratch body and
    // allocates nothing.
    float MeasureStoppingDistance();

    TCivilianProxy& Proxy;
    const TNavCivilTrack* Track = nullptr;  // nullptr for "<static>"
    uint8_t State = csMoored;
    TAnchorage* MooredAt = nullptr;  // while moored
    TAnchorage* Target = nullptr;    // while approaching
    TAnchorage* LastLeft = nullptr;
    double TimeStamp = 0;  // session clock of the last arrival (or start)
    float StoppingDistance = 0;
    uint32_t TrackFlags = 0;  // at the last projection
    int TrackHint = -1;
    bool Braking = false;

private:
    void MakeBoat();
    void FreeBoat();
    void PlaceAtFirstAnchorage();
    void TieTo(TAnchorage& anchorage);
    void Steer();
    void KeepMoored();
    bool TimeToLeave() const;
    void Depart();
    void Cruise();
    void Approach();
    double Now() const;

    std::unique_ptr<TSceneNode> ScratchNode;  // owns the scratch body
    TPowerBoat* Scratch = nullptr;
};
