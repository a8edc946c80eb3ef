// The game scene's crates: one at every pick-up spot of a race, back at its
// spot a while after a boat took it.
#include "world/GameScene.h"

#include "environment/ParticleManager.h"
#include "world/PickUp.h"

namespace {

constexpr double RespawnDelay = 2.3;  // s of session time

}  // namespace

void TGameScene::ResetPickUps()
{
    // Each crate leaves the list as it is freed.
    while (!PickUps.empty()) delete PickUps.back();
    if (!IsRace()) return;
    const double now = GetSession().GetSessionTime();
    for (int i = 0; i < GetPickUpSpotCount(); ++i) {
        PickUps.push_back(new TPickUp(*this, i));  // the tree owns it
        GetPickUpSpot(i)->SetOccupied(true, now);
    }
}

void TGameScene::RefreshPickUps()
{
    FreeTakenPickUps();
    if (!IsRace() || GetPickUpCount() == GetPickUpSpotCount()) return;
    const double now = GetSession().GetSessionTime();
    for (int i = 0; i < GetPickUpSpotCount(); ++i) {
        TPickUpSpot* spot = GetPickUpSpot(i);
        if (spot->Occupied || !(spot->EmptiedAt + RespawnDelay < now)) continue;
        PickUps.push_back(new TPickUp(*this, i));
        spot->SetOccupied(true, now);
    }
}

void TGameScene::FreeTakenPickUps()
{
    for (size_t i = 0; i < PickUps.size();)
        if (!PickUps[i]->IsAvailable())
            delete PickUps[i];  // which takes it off the list
        else
            ++i;
}

void TGameScene::Splash(const TVec3& position)
{
    if (ParticleManager != nullptr) ParticleManager->EmitWaterRing(position.x, position.y);
}
