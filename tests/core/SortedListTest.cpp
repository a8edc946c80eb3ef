#include "core/SortedList.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct TItem {
    int Key;
    int Serial;
};

int CompareKeys(const void* listed, const void* newItem)
{
    return static_cast<const TItem*>(listed)->Key - static_cast<const TItem*>(newItem)->Key;
}

std::vector<int> Serials(const TSortedList& list)
{
    std::vector<int> result;
    for (int i = 0; i < list.Count(); ++i) result.push_back(static_cast<const TItem*>(list.GetItem(i))->Serial);
    return result;
}

}  // namespace

TEST(TSortedList, SortsAndPutsEqualKeysBeforeExistingOnes)
{
    struct Case {
        const char* name;
        std::vector<TItem> added;
        std::vector<int> serials;
    };
    const std::vector<Case> cases = {
        {"distinct keys", {{3, 0}, {1, 1}, {2, 2}}, {1, 2, 0}},
        {"new equal items go first", {{2, 0}, {2, 1}, {2, 2}}, {2, 1, 0}},
        {"equal keys among others", {{1, 0}, {5, 1}, {3, 2}, {3, 3}, {5, 4}, {0, 5}}, {5, 0, 3, 2, 4, 1}},
        {"descending input", {{9, 0}, {8, 1}, {7, 2}, {6, 3}}, {3, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TItem> items = c.added;
        TSortedList list(CompareKeys);
        for (TItem& item : items) list.Add(&item);
        EXPECT_EQ(c.serials, Serials(list));
    }
}

TEST(TSortedList, WithoutCompareAppends)
{
    TItem items[] = {{3, 0}, {1, 1}, {2, 2}};
    TSortedList list;
    for (TItem& item : items) list.Add(&item);
    EXPECT_EQ((std::vector<int>{0, 1, 2}), Serials(list));
}

TEST(TSortedList, GrowsBy32AndClearsWithOrWithoutReleasingMemory)
{
    std::vector<TItem> items(65);
    for (int i = 0; i < 65; ++i) items[i] = {64 - i, i};
    TSortedList list(CompareKeys);
    EXPECT_EQ(0, list.Capacity());
    for (int i = 0; i < 32; ++i) list.Add(&items[i]);
    EXPECT_EQ(32, list.Capacity());
    list.Add(&items[32]);
    EXPECT_EQ(64, list.Capacity());
    EXPECT_EQ(33, list.Count());
    // The items survived the move into the grown array, still sorted.
    for (int i = 0; i < 33; ++i) EXPECT_EQ(32 - i, static_cast<TItem*>(list.GetItem(i))->Serial);

    list.Clear(false);
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(64, list.Capacity());
    for (int i = 0; i < 65; ++i) list.Add(&items[i]);
    EXPECT_EQ(96, list.Capacity());
    EXPECT_EQ(0, static_cast<TItem*>(list.GetItem(0))->Key);
    EXPECT_EQ(64, static_cast<TItem*>(list.GetItem(64))->Key);

    list.Clear(true);
    EXPECT_EQ(0, list.Count());
    EXPECT_EQ(0, list.Capacity());
    list.Add(&items[0]);
    EXPECT_EQ(32, list.Capacity());

    TSortedList never;
    never.Clear(true);
    EXPECT_EQ(0, never.Capacity());
}
