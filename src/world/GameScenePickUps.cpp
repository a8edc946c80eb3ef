// The game scene's crates: one at every pick-up spot of a race, back at its
// spot a while after a boat took it.
#include "world/GameScene.h"

#include "environment/ParticleManager.h"
#include "physics/CollisionApprox.h"
#include "world/Boat.h"
#include "world/PickUp.h"
#include "world/Player.h"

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

void TGameScene::CollectPickUps()
{
    const ISceneSession& session = GetSession();
    for (size_t i = 0; i < PickUps.size();) {
        TPickUp* pickUp = PickUps[i];
        TPlayer* taker = nullptr;
        if (pickUp->IsAvailable() && pickUp->CollisionApprox != nullptr)
            for (int index = 0; index < session.GetPlayerCount() && taker == nullptr; ++index) {
                TPlayer* player = session.GetPlayer(index);
                TCollisionApprox* hull =
                    player != nullptr && player->Boat != nullptr ? player->Boat->CollisionApprox : nullptr;
                if (hull == nullptr) continue;
                hull->UpdateWorldCentre();
                if (hull->Intersects(*pickUp->CollisionApprox)) taker = player;
            }
        if (taker == nullptr) {
            ++i;
            continue;
        }
        taker->PickUp(pickUp->Kind);
        pickUp->Take(session.GetSessionTime());
        delete pickUp;  // which takes it off the list
    }
}
