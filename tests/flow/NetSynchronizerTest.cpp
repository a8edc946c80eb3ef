// Remote objects moved by sync messages: the lag and its clamp, the 2 s
// limit of extrapolation, the position-only kind, the 0.9 tolerance of the
// axes and the 5 m jump.
#include "flow/NetMessage.h"
#include "flow/NetSynchronizer.h"
#include "world/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TPhysicSyncMsg Sync(uint8_t kind, float stamp, const TVec3& position)
{
    TPhysicSyncMsg sync(kind);
    sync.NetId = 3;
    sync.TimeStamp = stamp;
    sync.Position = position;
    sync.AxisY = {0, 1, 0};
    sync.AxisZ = {0, 0, 1};
    return sync;
}

// A yaw of the angle: the axes turned about Z.
TPhysicSyncMsg Turned(float angle)
{
    TPhysicSyncMsg sync = Sync(1, 10, {0, 0, 0});
    sync.AxisY = {-std::sin(angle), std::cos(angle), 0};
    return sync;
}

class TNetSynchronizerTest : public testing::Test {
protected:
    void SetUp() override { Object = Synchronizer.Register(3, &Node); }
    void TearDown() override { Synchronizer.Clear(); }

    TGameObject Node{nullptr, "remote"};
    TNetSynchronizer Synchronizer;
    TNetSyncObject* Object = nullptr;
};

}  // namespace

TEST_F(TNetSynchronizerTest, RegistrationFlagsTheNode)
{
    EXPECT_TRUE(Node.Networked);
    EXPECT_EQ(Synchronizer.FindNode(3), &Node);
    EXPECT_EQ(Synchronizer.FindNode(4), nullptr);
    TPhysicSyncMsg other = Sync(2, 0, {});
    other.NetId = 9;
    EXPECT_EQ(Synchronizer.ApplyMessage(other), nullptr);
    Synchronizer.Unregister(3);
    EXPECT_FALSE(Node.Networked);
    EXPECT_EQ(Synchronizer.Count(), 0);
}

TEST_F(TNetSynchronizerTest, TheLagIsClampedToOneSecond)
{
    struct TCase {
        float Stamp;
        float Lag;
    };
    const TCase cases[] = {{12, 0}, {9.75f, 0.25f}, {7, 1}};
    Synchronizer.NetClock = 10;
    for (const TCase& c : cases) {
        TPhysicSyncMsg sync = Sync(2, c.Stamp, {0, 0, 0});
        sync.Velocity = {8, 0, 0};
        ASSERT_EQ(Synchronizer.ApplyMessage(sync), Object);
        EXPECT_FLOAT_EQ(Object->Lag, c.Lag) << c.Stamp;
        EXPECT_FLOAT_EQ(Object->Position.x, 8 * c.Lag) << "advanced by the lag, stamp " << c.Stamp;
        EXPECT_EQ(Object->TimeStamp, c.Stamp);
    }
}

TEST_F(TNetSynchronizerTest, NoExtrapolationBeforeTheFirstMessageNorFromTwoSeconds)
{
    Synchronizer.Update(0.1f);
    EXPECT_EQ(Node.GetLocalPosition().x, 0) << "no message yet";

    TPhysicSyncMsg sync = Sync(2, 10, {0, 0, 0});
    sync.Velocity = {10, 0, 0};
    Synchronizer.NetClock = 10;
    Synchronizer.ApplyMessage(sync);
    Synchronizer.NetClock = 11.9;
    Synchronizer.Update(0.1f);
    const float moved = Node.GetLocalPosition().x;
    EXPECT_GT(moved, 0) << "1.9 s old: extrapolated";
    Synchronizer.NetClock = 12;
    Synchronizer.Update(0.1f);
    EXPECT_EQ(Node.GetLocalPosition().x, moved) << "2 s old: still";
    EXPECT_FLOAT_EQ(Object->Age, 2);
}

TEST_F(TNetSynchronizerTest, PositionOnlyMovesAndNeverTurns)
{
    Node.RotateLocalZ(0.4f);
    Node.UpdateWorld(true);
    const TVec3 x = Node.GetLocalXAxis(), y = Node.GetLocalYAxis();
    TPhysicSyncMsg sync = Sync(2, 10, {20, 0, 0});
    sync.Velocity = {1, 2, 0};
    sync.AngularVelocity = {3, 3, 3};  // not on the wire for kind 2
    Synchronizer.NetClock = 10;
    Synchronizer.ApplyMessage(sync);
    for (int i = 0; i < 10; ++i) Synchronizer.Update(0.05f);
    EXPECT_NEAR(Object->Position.x, 20.5f, 1e-4f);
    EXPECT_NEAR(Object->Position.y, 1, 1e-4f);
    // The node follows the stored position, behind it.
    EXPECT_GT(Node.GetLocalPosition().x, 20.1f);
    EXPECT_LT(Node.GetLocalPosition().x, 20.5f);
    EXPECT_GT(Node.GetLocalPosition().y, 0.2f);
    EXPECT_EQ(Node.GetLocalXAxis().x, x.x);
    EXPECT_EQ(Node.GetLocalXAxis().y, x.y);
    EXPECT_EQ(Node.GetLocalYAxis().x, y.x);
}

TEST_F(TNetSynchronizerTest, AxesWithinTheToleranceStayAndOthersAreTaken)
{
    Synchronizer.NetClock = 10;
    Synchronizer.ApplyMessage(Turned(0.4f));  // cos 0.4 = 0.92
    EXPECT_EQ(Node.GetLocalXAxis().x, 1);
    EXPECT_EQ(Node.GetLocalYAxis().x, 0);

    Synchronizer.ApplyMessage(Turned(0.5f));  // cos 0.5 = 0.88
    EXPECT_NEAR(Node.GetLocalYAxis().x, -std::sin(0.5f), 1e-6f);
    EXPECT_NEAR(Node.GetLocalXAxis().y, std::sin(0.5f), 1e-6f) << "X = Y x Z";
    EXPECT_NEAR(Node.GetWorldYAxis().x, -std::sin(0.5f), 1e-6f) << "the world transform follows";
}

TEST_F(TNetSynchronizerTest, TheNodeJumpsOnlyBeyondFiveMetres)
{
    Synchronizer.NetClock = 10;
    Synchronizer.ApplyMessage(Sync(1, 10, {4.5f, 0, 0}));
    EXPECT_EQ(Node.GetLocalPosition().x, 0) << "within 5 m the extrapolation blends it in";
    Synchronizer.ApplyMessage(Sync(1, 10, {0, 5.5f, 0}));
    EXPECT_EQ(Node.GetLocalPosition().y, 5.5f);
    EXPECT_EQ(Node.GetWorldPosition().y, 5.5f);
}

TEST_F(TNetSynchronizerTest, TheFullStateTurnsByItsAngularVelocityOverTheLag)
{
    TPhysicSyncMsg sync = Sync(1, 9.5f, {0, 0, 0});
    sync.AngularVelocity = {0, 0, -2};  // half a second: a turn of +1 rad about Z
    Synchronizer.NetClock = 10;
    Synchronizer.ApplyMessage(sync);
    EXPECT_NEAR(Object->AxisX.x, std::cos(1.0f), 1e-5f);
    EXPECT_NEAR(std::fabs(Object->AxisX.y), std::sin(1.0f), 1e-5f);
    EXPECT_NEAR(std::fabs(Node.GetLocalXAxis().y), std::sin(1.0f), 1e-5f) << "beyond the tolerance: taken";
    // Extrapolation keeps the axes unit length and at right angles.
    for (int i = 0; i < 20; ++i) Synchronizer.Update(0.025f);
    const TVec3 x = Node.GetLocalXAxis(), y = Node.GetLocalYAxis(), z = Node.GetLocalZAxis();
    EXPECT_NEAR(Vec3Length(x), 1, 1e-5f);
    EXPECT_NEAR(Vec3Length(z), 1, 1e-4f);
    EXPECT_NEAR(Vec3Dot(x, y), 0, 1e-5f);
    EXPECT_NEAR(Vec3Dot(y, z), 0, 1e-5f);
}
