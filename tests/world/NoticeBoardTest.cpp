// The notice board: which kinds a position sees, and when notices go.
#include "world/NoticeBoard.h"

#include <gtest/gtest.h>

namespace {

TEST(TNoticeBoard, QueryOrsTheKindsWithinTheirRadii)
{
    double now = 0;
    TNoticeBoard board([&] { return now; });
    board.Post(1, {0, 0, 0});     // 35 m
    board.Post(2, {100, 0, 50});  // 150 m; height does not count
    board.Post(4, {5000, 0, 0});  // 6666 m
    const struct {
        float X, Y;
        uint8_t Flags;
    } cases[] = {
        {0, 35, 1 | 2 | 4},                 // on the first's rim
        {0, 35.1f, 2 | 4},                  // just outside it
        {250, 0, 2 | 4},                    // on the second's rim
        {251, 0, 4},        {-1667, 0, 0},  // beyond even the widest
    };
    for (const auto& c : cases) EXPECT_EQ(c.Flags, board.Query({c.X, c.Y, 0})) << c.X << ", " << c.Y;
}

TEST(TNoticeBoard, NoticesExpireWhenTheirTimeIsReached)
{
    double now = 10;
    TNoticeBoard board([&] { return now; });
    const TNotice* lane = board.Post(1, {0, 0, 0});
    EXPECT_DOUBLE_EQ(13, lane->ExpiresAt);
    board.Post(4, {0, 0, 0});
    board.Post(2, {0, 0, 0});

    now = 12.99;
    board.Expire();
    EXPECT_EQ(3, board.GetCount());
    now = 13;  // ExpiresAt <= now goes
    board.Expire();
    EXPECT_EQ(2 | 4, board.Query({0, 0, 0}));
    now = 15;
    board.Expire();
    EXPECT_EQ(2, board.Query({0, 0, 0}));
    now = 25;
    board.Expire();
    EXPECT_EQ(0, board.GetCount());
}

TEST(TNoticeBoard, HasAllFlagsWantsEveryBitOfTheMask)
{
    EXPECT_TRUE(TNoticeBoard::HasAllFlags(1 | 2 | 4, 1 | 4));
    EXPECT_TRUE(TNoticeBoard::HasAllFlags(2, 0));
    EXPECT_FALSE(TNoticeBoard::HasAllFlags(1 | 2, 1 | 4));
    EXPECT_FALSE(TNoticeBoard::HasAllFlags(0, 2));
}

}  // namespace
