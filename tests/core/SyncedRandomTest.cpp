#include "core/SyncedRandom.h"

#include <gtest/gtest.h>
#include <set>
#include <vector>

namespace {

class SyncedRandomTest : public testing::Test {
protected:
    void TearDown() override { SetNetworkSessionActive(false); }
};

}  // namespace

TEST_F(SyncedRandomTest, NetworkPlayGivesHalfTruncatedTowardsZero)
{
    SetNetworkSessionActive(true);
    EXPECT_TRUE(IsNetworkSessionActive());
    struct Case {
        int n, expected;
    };
    const Case cases[] = {{7, 3}, {-7, -3}, {8, 4}, {1, 0}, {0, 0}, {-1, 0}, {360, 180}};
    for (const Case& c : cases) EXPECT_EQ(c.expected, SyncedRandom(c.n)) << "n = " << c.n;
}

TEST_F(SyncedRandomTest, OtherwiseDrawsFromTheRange)
{
    RandomSeed(12345);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int value = SyncedRandom(7);
        ASSERT_GE(value, 0);
        ASSERT_LT(value, 7);
        seen.insert(value);
    }
    EXPECT_EQ(7u, seen.size());
    for (int i = 0; i < 100; ++i) EXPECT_EQ(0, SyncedRandom(1));
    // An empty or negative range has nothing to draw: 0.
    for (const int n : {0, -1, -7}) EXPECT_EQ(0, SyncedRandom(n));

    // Leaving network play returns to random values.
    SetNetworkSessionActive(true);
    SetNetworkSessionActive(false);
    EXPECT_FALSE(IsNetworkSessionActive());
    std::set<int> after;
    for (int i = 0; i < 200; ++i) after.insert(SyncedRandom(1000));
    EXPECT_GT(after.size(), 1u);
}

TEST_F(SyncedRandomTest, SameSeedRepeatsTheSequence)
{
    const auto draw = [] {
        std::vector<int> values;
        for (int i = 0; i < 20; ++i) values.push_back(SyncedRandom(1000000));
        return values;
    };
    RandomSeed(42);
    const std::vector<int> first = draw();
    RandomSeed(42);
    EXPECT_EQ(first, draw());
    RandomSeed(43);
    EXPECT_NE(first, draw());
    Randomize();
    EXPECT_NE(first, draw());
}
