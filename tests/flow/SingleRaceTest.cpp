// The single race's tables with a random source that plays back given
// draws: the items by place and at random, and the start slots.
#include "flow/SingleRace.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <vector>

namespace {

// Plays the draws back in order, then keeps giving the last one.
TGameSession::TRandom Draws(std::initializer_list<double> draws)
{
    auto values = std::make_shared<std::vector<double>>(draws);
    auto next = std::make_shared<size_t>(0);
    return [values, next] {
        const double value = (*values)[std::min(*next, values->size() - 1)];
        ++*next;
        return value;
    };
}

// The item types of the table's entries 1 to 8.
constexpr int Entry[] = {0, 1, 3, 8, 5, 6, 2, 7, 4};

}  // namespace

TEST(TSingleRaceItems, TheLeaderGetsTheFirstThreeEntriesAndTheTailTheLastThree)
{
    const double low = 0.2, high = 0.7;  // r2 gives 0 and 1
    struct TCase {
        int Place;
        double First, Second;
        int Item;
    };
    const TCase cases[] = {
        {1, low, low, Entry[1]},   {1, low, high, Entry[2]}, {1, high, low, Entry[2]},
        {1, high, high, Entry[3]}, {7, low, low, Entry[6]},  {7, high, low, Entry[7]},
        {7, high, high, Entry[8]}, {12, low, low, Entry[6]}, {12, high, high, Entry[8]},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TSingleRace::ItemByPlace(c.Place, Draws({c.First, c.Second})), c.Item)
            << c.Place << " " << c.First << " " << c.Second;
}

TEST(TSingleRaceItems, TheMiddlePlacesRoundTheirFormulaTiesToEven)
{
    struct TCase {
        int Place;
        double U1, U2;
        int Item;
    };
    const TCase cases[] = {
        {2, 0, 0, Entry[1]},          // 0 + 1
        {3, 0, 0, Entry[2]},          // 0 + 2
        {3, 0.5, 0, Entry[3]},        // 2.75
        {3, 0.5, 0.5, Entry[4]},      // 3.5 goes to 4
        {2, 0.5, 0.5, Entry[2]},      // 2.5 goes to 2
        {6, 0.999, 0.999, Entry[8]},  // 7.997
        {4, 0.25, 0.25, Entry[4]},    // 3.75
    };
    for (const TCase& c : cases)
        EXPECT_EQ(TSingleRace::ItemByPlace(c.Place, Draws({c.U1, c.U2})), c.Item) << c.Place << " " << c.U1;

    // Whatever the draws, the leader never gets entries 4 to 8 and the
    // seventh never entries 1 to 5.
    const std::set<int> leader{Entry[1], Entry[2], Entry[3]}, tail{Entry[6], Entry[7], Entry[8]};
    for (double a = 0; a < 1; a += 0.05)
        for (double b = 0; b < 1; b += 0.05) {
            EXPECT_TRUE(leader.count(TSingleRace::ItemByPlace(1, Draws({a, b}))));
            EXPECT_TRUE(tail.count(TSingleRace::ItemByPlace(7, Draws({a, b}))));
        }
}

TEST(TSingleRaceItems, ARandomItemFollowsTheThresholdsOfTheMeanOfTwoDraws)
{
    struct TCase {
        double U1, U2;
        int Item;
    };
    const TCase cases[] = {
        {0, 0, 1},       {0.05, 0.05, 1}, {0.06, 0.06, 2},   {0.3, 0.3, 2},   {0.31, 0.31, 3},
        {0.35, 0.35, 3}, {0.5, 0.5, 4},   {0.65, 0.65, 5},   {0.75, 0.75, 6}, {0.85, 0.85, 7},
        {0.9, 0.9, 7},   {0.91, 0.91, 8}, {0.999, 0.999, 8}, {1.0, 0.5, 6},
    };
    for (const TCase& c : cases) EXPECT_EQ(TSingleRace::RandomItem(Draws({c.U1, c.U2})), c.Item) << c.U1 << " " << c.U2;
}

TEST(TSingleRaceStart, TheOthersTakeTheSlotsInOrderAroundTheHumansDrawnSlot)
{
    constexpr int count = 8;
    for (int human = 0; human < count; ++human) {
        const std::vector<int> slots = TSingleRace::StartSlots(count, Draws({(human + 0.5) / count}));
        std::vector<int> expected{human};
        for (int slot = 0; slot < count; ++slot)
            if (slot != human) expected.push_back(slot);
        EXPECT_EQ(slots, expected) << human;
    }
    EXPECT_EQ(TSingleRace::StartSlots(3, Draws({0.9999})), (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(TSingleRace::StartSlots(1, Draws({0.5})), std::vector<int>{0});
}
