// The track queries: nearest point with and without a hint, wrap-around,
// projection, direction, info flags over sections and the straightness
// test, on small tracks whose geometry shows each rule.
#include "world/NavTrack.h"

#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TNavCivilTrack Track(const std::vector<TVec2>& points)
{
    TNavCivilTrack track("t", false);
    for (const TVec2& p : points) track.Points.push_back(TNavPoint{TVec3{p.x, p.y, 0}});
    return track;
}

// A straight run along X, one point every step.
TNavCivilTrack Line(int count, float step)
{
    std::vector<TVec2> points;
    for (int i = 0; i < count; ++i) points.push_back(TVec2{i * step, 0});
    return Track(points);
}

}  // namespace

TEST(TNavTrack, PointAtWrapsOneRingEitherWay)
{
    const TNavCivilTrack track = Track({{0, 0}, {10, 0}, {20, 0}});
    EXPECT_FLOAT_EQ(track.PointAt(-1).x, 20);
    EXPECT_FLOAT_EQ(track.PointAt(3).x, 0);
    EXPECT_FLOAT_EQ(track.PointAt(5).x, 20);
    EXPECT_NE(ErrorOf([&] { track.PointAt(6); }), "(no error)");
    EXPECT_NE(ErrorOf([&] { Track({}).PointAt(0); }), "(no error)");
}

TEST(TNavTrack, NearestPointScanAndHint)
{
    // Points at x = 0, 10, ..., 490: the scan stops at the first one nearer
    // than 15 even when a later one is nearer still.
    const TNavCivilTrack track = Line(50, 10);
    struct TCase {
        TVec3 Position;
        int Hint;
        int Expected;
        const char* Why;
    };
    const TCase cases[] = {
        {{14, 0, 0}, -1, 0, "the first point within 15 answers at once"},
        {{26, 40, 0}, -1, 3, "no point within 15: the nearest by the scan"},
        {{26, 0, 0}, 2, 3, "the hint's neighbourhood answers"},
        {{301, 0, 0}, 30, 30, "equal distances keep the first looked at (hint + 3 down)"},
        {{400, 0, 0}, 2, 39, "a neighbourhood more than 200 away falls back to the scan"},
        {{490, 0, 0}, 48, 49, "the local search wraps and normalises its index"},
        {{5, 0, 100000}, -1, 0, "heights are ignored"},
    };
    for (const TCase& c : cases) EXPECT_EQ(track.FindNearestPoint(c.Position, c.Hint), c.Expected) << c.Why;
    EXPECT_EQ(Track({}).FindNearestPoint(TVec3{0, 0, 0}, -1), -1);
    EXPECT_EQ(Track({}).FindNearestPoint(TVec3{0, 0, 0}, 3), -1);
    // A hint on a ring shorter than the five looked at stays inside it.
    EXPECT_EQ(Track({{0, 0}, {100, 0}}).FindNearestPoint(TVec3{90, 0, 0}, 1), 1);
}

TEST(TNavTrack, ProjectOntoTheLineThroughTheNearerNeighbour)
{
    // Two points: the line through them, not the segment.
    const TNavCivilTrack two = Track({{0, 0}, {100, 0}});
    uint32_t flags = 99;
    TVec3 point;
    int hint = -1;
    ASSERT_TRUE(two.Project(TVec3{-50, 30, 7}, flags, point, hint));
    EXPECT_FLOAT_EQ(point.x, -50);
    EXPECT_FLOAT_EQ(point.y, 0);
    EXPECT_EQ(hint, 0);
    EXPECT_EQ(flags, 0u);

    // An L: near the corner the nearer neighbour decides the line.
    TNavCivilTrack corner = Track({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
    corner.Sections = {{0, 1, 16, 0}, {1, 2, 32, 0}};
    hint = -1;
    ASSERT_TRUE(corner.Project(TVec3{90, 20, 0}, flags, point, hint));
    EXPECT_EQ(hint, 1);
    EXPECT_FLOAT_EQ(point.x, 100);  // towards point 2, which is nearer than point 0
    EXPECT_FLOAT_EQ(point.y, 20);
    EXPECT_EQ(flags, 32u);
    ASSERT_TRUE(corner.Project(TVec3{80, -5, 0}, flags, point, hint));
    EXPECT_FLOAT_EQ(point.y, 0);
    EXPECT_EQ(flags, 16u);  // the stretch 0..1 towards the previous point

    // One point answers itself; an empty track gives no projection and
    // leaves everything as it was.
    hint = -1;
    ASSERT_TRUE(Track({{5, 6}}).Project(TVec3{50, 60, 0}, flags, point, hint));
    EXPECT_FLOAT_EQ(point.x, 5);
    EXPECT_FLOAT_EQ(point.y, 6);
    point = TVec3{1, 2, 3};
    hint = 7;
    flags = 5;
    EXPECT_FALSE(Track({}).Project(TVec3{0, 0, 0}, flags, point, hint));
    EXPECT_FLOAT_EQ(point.x, 1);
    EXPECT_EQ(hint, 7);
    EXPECT_EQ(flags, 5u);
    // A neighbour on top of the point gives no line either.
    hint = -1;
    ASSERT_TRUE(Track({{0, 0}, {0, 0}}).Project(TVec3{3, 4, 0}, flags, point, hint));
    EXPECT_FLOAT_EQ(point.x, 0);
    EXPECT_FLOAT_EQ(point.y, 0);
}

TEST(TNavTrack, DirectionToTheNextPoint)
{
    const TNavCivilTrack ring = Track({{0, 0}, {100, 0}, {100, 100}});
    const TVec3 along = ring.DirectionAt(TVec3{95, 5, 0}, -1);
    EXPECT_FLOAT_EQ(along.x, 0);
    EXPECT_FLOAT_EQ(along.y, 1);
    const TVec3 closing = ring.DirectionAt(TVec3{100, 99, 0}, -1);  // the last point leads to the first
    EXPECT_NEAR(closing.x, -0.7071f, 1e-4);
    EXPECT_NEAR(closing.y, -0.7071f, 1e-4);
    EXPECT_NE(ErrorOf([] {
                  Track({}).DirectionAt(TVec3{0, 0, 0}, -1);
              }).find("No navpoint found in TNavTrack.DirectionAt"),
              std::string::npos);
}

TEST(TNavTrack, InfoFlagsOfTheSectionsCoveringAStretch)
{
    TNavCivilTrack track = Line(10, 10);
    track.Sections = {{0, 3, 2, 0}, {2, 5, 4, 7}, {0, 9, 64, 0}, {8, 9, 8, 0}};
    struct TCase {
        int From, To;
        uint32_t Expected;
    };
    const TCase cases[] = {
        {0, 1, 2 | 64},  {2, 3, 2 | 4 | 64}, {3, 4, 4 | 64}, {6, 7, 64}, {-1, 0, 2 | 64},  // from below 0 counts as 0
        {8, 10, 8 | 64},  // to past the last counts as the last
        {0, 9, 64},       // only a section over the whole stretch
    };
    for (const TCase& c : cases) EXPECT_EQ(track.GetInfoFlags(c.From, c.To), c.Expected) << c.From << ".." << c.To;
}

TEST(TNavTrack, StraightAheadOverTheNext50)
{
    // A straight run of 10-long segments, then a right angle at a chosen
    // point, then on again.
    const auto bentAt = [](int corner) {
        std::vector<TVec2> points;
        for (int i = 0; i <= corner; ++i) points.push_back(TVec2{i * 10.0f, 0});
        for (int i = 1; i <= 10; ++i) points.push_back(TVec2{corner * 10.0f, i * 10.0f});
        return Track(points);
    };
    EXPECT_TRUE(Line(20, 10).IsStraightAhead(0));
    EXPECT_FALSE(bentAt(3).IsStraightAhead(0)) << "a 90 degree turn within the first 50";
    EXPECT_TRUE(bentAt(5).IsStraightAhead(0)) << "the turn in the last segment taken is not tested";
    EXPECT_FALSE(bentAt(5).IsStraightAhead(-1));
    EXPECT_FALSE(Track({}).IsStraightAhead(0));

    // Rings that never cover 50, or have no length at all, end: a gentle
    // ring after one round, a square at its first corner, a point stack at
    // once.
    std::vector<TVec2> gentle;
    for (int i = 0; i < 36; ++i) gentle.push_back(TVec2{std::cos(i * 0.1745f) * 5, std::sin(i * 0.1745f) * 5});
    EXPECT_TRUE(Track(gentle).IsStraightAhead(0));
    EXPECT_FALSE(Track({{0, 0}, {10, 0}, {10, 10}, {0, 10}}).IsStraightAhead(0));
    EXPECT_FALSE(Track({{3, 3}, {3, 3}, {3, 3}}).IsStraightAhead(1));
    // Repeated points on a straight run are stepped over.
    EXPECT_TRUE(Track({{0, 0}, {0, 0}, {20, 0}, {20, 0}, {40, 0}, {60, 0}, {80, 0}}).IsStraightAhead(0));
    EXPECT_FALSE(Track({{0, 0}, {20, 0}, {20, 0}, {20, 20}, {20, 40}, {20, 60}}).IsStraightAhead(0));
}
