// The computer drivers on Pine Bay's race "race1" (russia_map3): from every
// draw of the grid that a five-boat race can make, each opponent sails off
// its start slot and through the first three gates on their passing side
// within the countdown and 45 s of racing, past an idle human boat. A boat
// that passes a buoy on its wrong side has lost that gate until the next
// lap, which takes longer than that.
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
#include <type_traits>
#include <utility>
#include <vector>

namespace {

class TPineBayRaceScene : public TRaceSceneRig {
protected:
    TPineBayRaceScene() : TRaceSceneRig("russia_map3") {}

    template <class TKind>
    TKind* Add(int number, int assembly)
    {
        TBoatOrder order;
        order.Assembly = assembly;
        order.Name = "Boat" + std::to_string(number);
        order.Seats = 1;
        order.NitroSlots = 2;
        order.Horn = -1;
        // A race's opponents come with the rudder and motor upgrades.
        order.MotorUpgrade = order.RudderUpgrade = !std::is_same_v<TKind, THumanPlayer>;
        auto player = std::make_unique<TKind>(number);
        player->Boat = Scene->CreateBoat(order, 0);
        player->Session = &Race;
        TKind* result = player.get();
        Race.Players.push_back(std::move(player));
        return result;
    }

    // One update step of 0.025 s as the race session runs it: the scene,
    // every player once the 5 s countdown is over, two physics steps.
    void Step()
    {
        Race.Clock += 0.025f;
        Scene->Update(0.025f);
        if (Race.Clock > 5)
            for (const auto& player : Race.Players) player->Update(0.025f);
        Engine->PhysicsSolver->Step(0.0125);
        Engine->PhysicsSolver->Step(0.0125);
    }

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
            THumanPlayer* human = Add<THumanPlayer>(0, 1);
            std::vector<TMachinePlayer*> drivers;
            for (int number = 1; number <= 4; ++number)
                drivers.push_back(Add<TMachinePlayer>(number, boats[static_cast<size_t>(number - 1)]));
            Scene->Settle();
            human->Reset(humanSlot);
            int next = 0;
            for (TMachinePlayer* driver : drivers) {
                if (next == humanSlot) ++next;
                driver->Reset(next++);
            }
            for (int step = 0; step < 1800; ++step) Step();
            for (const TMachinePlayer* driver : drivers) {
                std::vector<int> gates = PassedBy(driver);
                gates.resize(std::min<size_t>(gates.size(), 3));
                const TVec3 at = driver->BoatPosition();
                EXPECT_EQ(gates, (std::vector<int>{1, 2, 3}))
                    << "player " << driver->Slot << " on lane " << driver->Lane << " at " << at.x << ", " << at.y;
            }
            // The boats are the scene's: gone before the next draw's.
            std::vector<TBoat*> made;
            for (const auto& player : Race.Players) made.push_back(player->Boat);
            Race.Players.clear();
            for (TBoat* boat : made) delete boat;
        }
    }
}
