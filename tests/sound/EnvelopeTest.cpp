// The box envelope: clamping and containment in the box's own orientation,
// following its node's transform.
#include "sound/Envelope.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

void ExpectNear(const TVec3& expected, const TVec3& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

}  // namespace

TEST(TBoxEnvelope, ClampsAndContainsAroundItsPosition)
{
    TSceneNode root("root");
    auto* box = new TBoxEnvelope(&root, TVec3{2, 4, 6});
    box->SetLocalPosition({10, 0, 0});
    box->UpdateWorld(true);

    struct TCase {
        TVec3 Point;
        bool Inside;
        TVec3 Clamped;
    } cases[] = {
        {{10, 0, 0}, true, {10, 0, 0}},    {{10.5f, -1.5f, 2}, true, {10.5f, -1.5f, 2}},
        {{11, 2, 3}, true, {11, 2, 3}},  // on a corner: inside
        {{20, 0, 0}, false, {11, 0, 0}},   {{0, -9, 1}, false, {9, -2, 1}},
        {{12, 5, -8}, false, {11, 2, -3}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Point.x << ", " << c.Point.y << ", " << c.Point.z);
        EXPECT_EQ(c.Inside, box->Contains(c.Point));
        TVec3 point = c.Point;
        box->ClampPoint(point);
        ExpectNear(c.Clamped, point);
    }
}

TEST(TBoxEnvelope, FollowsItsNodesRotationAndSize)
{
    TSceneNode root("root");
    auto* box = new TBoxEnvelope(&root, TVec3{10, 2, 2});
    box->SetLocalPosition({0, 5, 0});
    box->UpdateWorld(true);
    EXPECT_TRUE(box->Contains({4, 5, 0}));
    EXPECT_FALSE(box->Contains({0, 9, 0}));

    // A quarter turn about Z lays the long side along Y.
    box->RotateAboutAxis({0, 0, 1}, std::numbers::pi_v<float> / 2);
    box->UpdateWorld(true);
    EXPECT_FALSE(box->Contains({4, 5, 0}));
    EXPECT_TRUE(box->Contains({0, 9, 0}));
    TVec3 point{0, 20, 0};
    box->ClampPoint(point);
    ExpectNear({0, 10, 0}, point);

    box->SetSize({2, 2, 2});
    EXPECT_FALSE(box->Contains({0, 9, 0}));
}

// The free envelopes clamp along their own rules: the box axis by axis, the
// sphere along the ray from its centre; the box's surface is inside, the
// sphere's outside.
TEST(TFreeEnvelopes, ClampAndContain)
{
    TAABoxEnvelope box({1, 2, 3}, {2, 2, 4});
    TSphereEnvelope sphere({0, 0, 10}, 2);
    struct TCase {
        const IEnvelope* Envelope;
        TVec3 Point;
        bool Inside;
        TVec3 Clamped;
    } cases[] = {
        {&box, {1, 2, 3}, true, {1, 2, 3}},       {&box, {2, 1, 5}, true, {2, 1, 5}},  // a corner
        {&box, {2, 2.5f, 3}, true, {2, 2.5f, 3}},                                      // on a face
        {&box, {5, 2, 3}, false, {2, 2, 3}},      {&box, {-4, 9, -9}, false, {0, 3, 1}},
        {&sphere, {0, 0, 10}, true, {0, 0, 10}},  {&sphere, {1, 1, 9}, true, {1, 1, 9}},
        {&sphere, {0, 2, 10}, false, {0, 2, 10}},  // on the surface: outside, unmoved
        {&sphere, {0, 0, 0}, false, {0, 0, 8}},   {&sphere, {3, 4, 10}, false, {1.2f, 1.6f, 10}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.Envelope == &box ? "box " : "sphere ") << c.Point.x << ", " << c.Point.y
                                        << ", " << c.Point.z);
        EXPECT_EQ(c.Inside, c.Envelope->Contains(c.Point));
        TVec3 point = c.Point;
        c.Envelope->ClampPoint(point);
        ExpectNear(c.Clamped, point);
    }

    box.SetSize({0, 0, 0});
    EXPECT_TRUE(box.Contains({1, 2, 3}));
    EXPECT_FALSE(box.Contains({1, 2, 3.01f}));
}
