// A crate at a pick-up spot of a race: a nitro (kind 1) or an item (kind 2)
// for the first boat that touches it.
//
// Made by the game scene (ResetPickUps, RefreshPickUps) as a child of the
// scene node, which owns it like any node; the scene's list of crates only
// borrows it and frees it once it is taken or the crates are reset. On water
// it floats on a body of its own, tied to the sea floor by a short rope; on
// land, or at a spot marked static, it has no body and spins in place,
// registered in time zone 0 while it lives. Either way its collision shape
// lies on the detection layer 1 without a body: boats pass through it and
// only the scene's collection test sees the contact.
#pragma once

#include "core/TimeManager.h"
#include "world/GameObject.h"

class TGameScene;
struct TPickUpSpot;

class TPickUp final : public TGameObject, public IAnimable {
public:
    // At the spot's position with a copy of the scene's "PickUp_<kind>"
    // model, turned by a random whole number of degrees; a part whose
    // prototype the scene lacks is left out. Seen by the camera as it
    // appears, a floating crate pops up from below the surface with a
    // splash, a spinning one with a puff of smoke.
    TPickUp(TGameScene& scene, int spotIndex);
    ~TPickUp() override;

    // Whether a boat may still take it.
    bool IsAvailable() const { return !Taken; }
    // Taken by a boat at the session time: the spot is emptied (recording
    // the time), the crate hidden and no longer available. The scene frees
    // taken crates (FreeTakenPickUps, at the latest in its next
    // RefreshPickUps).
    void Take(double sessionTime);
    // On land or at a static spot: no body, turning in place.
    bool IsSpinning() const { return Spinning; }

    // IAnimable, time zone 0, only while spinning.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    const int SpotIndex;
    const int Kind;  // 1 nitro, 2 item

private:
    void MakeFloating(TGameScene& scene, bool seen);

    TPickUpSpot& Spot;
    bool Taken = false;
    bool Spinning = false;
    TAnimableReserved* Reserved = nullptr;
    TTimeManager* Timer = nullptr;  // the engine's, borrowed while registered
};
