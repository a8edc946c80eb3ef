#include "VideoRig.h"

#include "support/ErrorOf.h"

#include <cmath>

namespace {

class TFunkyTest : public TVideoRig {};

TEST_F(TFunkyTest, TheDirectionIsTheNodesXAxisTurnedClockwiseByAlign)
{
    auto* turned = new TSceneNode(Scene, "Turned");
    // The node's X axis points along +Y.
    turned->LocalMatrix().m[0][0] = 0, turned->LocalMatrix().m[0][1] = 1;
    turned->LocalMatrix().m[1][0] = -1, turned->LocalMatrix().m[1][1] = 0;
    struct TCase {
        bool Updated;  // the node's world transform is up to date
        float Align;
        TVec3 Direction;
    } cases[] = {
        {false, 0, {1, 0, 0}}, {false, 90, {0, -1, 0}}, {false, -90, {0, 1, 0}},
        {true, 0, {0, 1, 0}},  {true, 90, {1, 0, 0}},   {true, -90, {-1, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Align);
        if (c.Updated) turned->UpdateWorld(true);
        ExpectNear(c.Direction, TFunky(turned, "s", c.Align).Direction);
    }
}

TEST_F(TFunkyTest, DetectsABoatFastEnoughHeadingItsWayAndAirborneInsideTheZone)
{
    TBoat* boat = MakeBoat();
    TFunky& funky = AddFunky("none", 10);
    funky.Bind(nullptr);
    const float air = Water() + 1;
    struct TCase {
        const char* What;
        float Speed, Degrees, Height, X;
        bool Detected;
    } cases[] = {
        {"passing", 20, 0, air, 0, true},
        {"at 13", 13, 0, air, 0, false},
        {"just above 13", 13.05f, 0, air, 0, true},
        {"heading . direction below 0.4", 20, 67, air, 0, false},
        {"heading . direction above 0.4", 20, 65, air, 0, true},
        {"going the other way", 20, 180, air, 0, false},
        {"0.5 above the water", 20, 0, Water() + 0.5f, 0, false},
        {"0.6 above the water", 20, 0, Water() + 0.6f, 0, true},
        {"on the radius", 20, 0, air, 10, true},
        {"past the radius", 20, 0, air, 10.1f, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Place(boat, TVec3{c.X, 0, c.Height}, c.Speed, c.Degrees);
        EXPECT_EQ(c.Detected, funky.Detects(*boat));
    }
}

TEST_F(TFunkyTest, ACollisionApproximationOnTheNodeIsTheDetectorWhateverTheHeight)
{
    TBoat* boat = MakeBoat();
    boat->CollisionApprox = new TCollisionApprox(boat, &Body(boat), -1);
    boat->CollisionApprox->AddBox(TMat4{}, TVec3{4, 2, 1});
    boat->CollisionApprox->ComputeBounds();
    TFunky& funky = AddFunky("none", 0);
    auto* detector = new TCollisionApprox(funky.Node, nullptr, 2);
    detector->AddBox(TMat4{}, TVec3{2, 2, 2});
    detector->ComputeBounds();
    // Detector and boat away from where their boxes were made: nothing in
    // their layers brings the boxes' bounds along.
    funky.Node->SetLocalPosition(TVec3{50, 0, 0});
    funky.Node->UpdateWorld(true);
    funky.Bind(nullptr);
    ASSERT_NE(nullptr, funky.Approx);
    // Touching on the water counts; being airborne inside a zone does not.
    Place(boat, TVec3{51, 0, 0}, 20);
    EXPECT_TRUE(funky.Detects(*boat));
    Place(boat, TVec3{58, 0, Water() + 1}, 20);
    EXPECT_FALSE(funky.Detects(*boat));
    // Still only fast enough.
    Place(boat, TVec3{51, 0, 0}, 12);
    EXPECT_FALSE(funky.Detects(*boat));
}

TEST_F(TFunkyTest, BindCarriesTheZoneIntoTheWorldAndSharesTheScriptThroughTheDirector)
{
    WriteScript("Shared", "<Shot><Trigger>always</Trigger><Camera>c</Camera></Shot>");
    TVideoDirector& director = MakeDirector();
    TFunky& first = AddFunky("Shared", 5, "First");
    first.Node->SetLocalPosition(TVec3{100, 50, 0});
    first.Node->UpdateWorld(true);
    first.Centre = TVec3{1, 2, 3};
    TFunky& second = AddFunky("SHARED", 5, "Second");
    first.Bind(&director);
    second.Bind(&director);
    ExpectNear(TVec3{101, 52, 3}, first.Centre);
    // Binding again when the scene settles anew does not move it twice.
    first.Bind(&director);
    ExpectNear(TVec3{101, 52, 3}, first.Centre);
    ASSERT_NE(nullptr, first.Script);
    EXPECT_EQ(first.Script, second.Script);

    TFunky& bare = AddFunky("Shared", 0, "Bare");
    EXPECT_THAT(ErrorOf([&] { bare.Bind(&director); }),
                testing::StartsWith("TFunky: Detector position or coll aprox not assigned"));
    TFunky& lost = AddFunky("Nowhere", 5, "Lost");
    EXPECT_THAT(ErrorOf([&] { lost.Bind(&director); }), testing::HasSubstr("File not found"));
}

}  // namespace
