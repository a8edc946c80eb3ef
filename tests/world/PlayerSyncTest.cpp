// A player's boat as a physics-sync message carries it.
#include "PlayerRig.h"

#include "world/PhysicSyncState.h"

using TPlayerSyncTest = TPlayerRig;

TEST_F(TPlayerSyncTest, TheBoatsMotionFillsTheSyncAndLeavesItsHeader)
{
    TMachinePlayer* player = AddMachine(1, 12, -7);
    TPowerBoat* body = player->GetPowerBoat();
    player->Boat->RotateLocalZ(0.3f);
    player->Boat->UpdateWorld(true);
    body->LinearVelocity = {3, 4, 0.5f};
    body->AngularVelocity = {0.1f, -0.2f, 0.3f};
    body->LinearAcceleration = {1, 2, 3};
    body->AngularAcceleration = {-1, -2, -3};
    body->SetThrottle(0.75f);
    body->SetRudder(0.2f);
    player->NitroOn = true;

    TPhysicSyncState sync;
    sync.Kind = 1;
    sync.NetId = 5;
    sync.TimeStamp = 8;
    player->FillSyncMessage(sync);
    EXPECT_EQ(sync.Kind, 1);
    EXPECT_EQ(sync.NetId, 5);
    EXPECT_EQ(sync.TimeStamp, 8);
    const TVec3 position = player->Boat->GetLocalPosition();
    EXPECT_EQ(sync.Position.x, position.x);
    EXPECT_EQ(sync.Position.y, position.y);
    const TVec3 y = player->Boat->GetLocalYAxis(), z = player->Boat->GetLocalZAxis();
    EXPECT_EQ(sync.AxisY.x, y.x);
    EXPECT_EQ(sync.AxisY.y, y.y);
    EXPECT_EQ(sync.AxisZ.z, z.z);
    EXPECT_NE(sync.AxisY.x, 0) << "the turn shows in the axes";
    EXPECT_EQ(sync.Velocity.y, 4);
    EXPECT_EQ(sync.AngularVelocity.y, -0.2f);
    EXPECT_EQ(sync.LinearAcceleration.z, 3);
    EXPECT_EQ(sync.AngularAcceleration.x, -1);
    EXPECT_EQ(sync.Throttle, body->Throttle);
    EXPECT_NE(sync.Throttle, 0);
    EXPECT_EQ(sync.Steering, body->GetRudderAngle());
    EXPECT_TRUE(sync.Nitro);
}
