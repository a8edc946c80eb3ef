// The computer drivers on Pine Bay's race "race1" (russia_map3): from every
// draw of the grid that a five-boat race can make, each opponent sails off
// its start slot and through the first three gates on their passing side
// within the countdown and 45 s of racing, past an idle human boat (all but
// the one that starts behind it on its lane and pushes it). A boat that
// passes a buoy on its wrong side has lost that gate until the next lap,
// which takes longer than that. Every slot lies on its driver's lane, a full
// grid sets off without a touch, and a lone boat on each lane, nitro and
// all, passes every gate of a lap.
#include "app/Language.h"
#include "physics/PhysicsSolver.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"
#include "world/MachinePlayer.h"

#include <gtest/gtest.h>

#include "world/RaceSceneRig.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

class TPineBayRaceScene : public TRaceSceneRig {
protected:
    TPineBayRaceScene() : TRaceSceneRig("russia_map3") {}

    std::vector<int> PassedBy(const TPlayer* player) const
    {
        std::vector<int> gates;
        for (const auto& [who, gate] : Race.Passed)
            if (who == player) gates.push_back(gate);
        return gates;
    }
};

}  // namespace

TEST_F(TPineBayRaceScene, FromEveryDrawOfTheGridEachComputerBoatPassesTheFirstThreeGates)
{
    // The race draws the human's slot; the opponents, in player order, take
    // the others from the front. Each boat model sails from every slot.
    for (int humanSlot = 0; humanSlot < 5; ++humanSlot) {
        for (const std::array<int, 4>& boats :
             {std::array{2, 2, 2, 2}, std::array{1, 3, 1, 3}, std::array{3, 1, 3, 1}}) {
            SCOPED_TRACE("human on slot " + std::to_string(humanSlot) + ", first boat " + std::to_string(boats[0]));
            Race.Passed.clear();
            Race.Clock = 0;
            Scene->ClearItems();
            Scene->ResetPickUps();
            THumanPlayer* human = AddRacer<THumanPlayer>(0, 1);
            std::vector<TMachinePlayer*> drivers;
            for (int number = 1; number <= 4; ++number)
                drivers.push_back(AddRacer<TMachinePlayer>(number, boats[static_cast<size_t>(number - 1)]));
            Scene->Settle();
            human->Reset(humanSlot);
            int next = 0;
            std::vector<int> slots;
            for (TMachinePlayer* driver : drivers) {
                if (next == humanSlot) ++next;
                slots.push_back(next);
                driver->Reset(next++);
            }
            // The countdown and 45 s of racing.
            for (int step = 0; step < 2000; ++step) StepRace();
            for (size_t i = 0; i < drivers.size(); ++i) {
                const TMachinePlayer* driver = drivers[i];
                std::vector<int> gates = PassedBy(driver);
                // The boat that starts behind the idle one on its lane runs
                // into it and pushes it along (the drivers move out to pass
                // computer boats only): hulls that touch, whose gates after
                // the first are left to chance.
                const bool pushing = slots[i] == humanSlot + Scene->RaceLaneCount;
                gates.resize(std::min<size_t>(gates.size(), pushing ? 1 : 3));
                const TVec3 at = driver->BoatPosition();
                EXPECT_EQ(gates, (pushing ? std::vector<int>{1} : std::vector<int>{1, 2, 3}))
                    << "player " << driver->Slot << " on lane " << driver->Lane << " at " << at.x << ", " << at.y;
            }
            ClearRacers();
        }
    }
}

// Each boat sets off along its own lane: none crosses another's way, and
// none touches a neighbour, whichever boat models share the rows.
TEST_F(TPineBayRaceScene, EverySlotOfTheGridLiesOnItsLaneAndTheBoatsSetOffWithoutTouching)
{
    ExpectTheGridToSetOffAlongItsLanesUntouched();
}

// A boat that takes a turn at nitro speed swings wide and comes back past the
// next buoy on its wrong side, lap after lap: the crates' nitro, used on the
// straights, is spent before the turns, by every boat model on every lane.
TEST_F(TPineBayRaceScene, ALoneComputerBoatOnEachLaneWithItsNitroPassesEveryGateOfALap)
{
    ExpectALoneBoatOnEachLaneToPassEveryGateOfALap();
}
