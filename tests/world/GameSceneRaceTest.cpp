// The race "race1" of the demo island with its field of boats: eight boats
// of both assemblies on the start slots float level through a minute of
// simulated time, and the first gate counts a boat driven through on its
// passing side, never one driven by on the wrong side of its marker.
#include "world/GameScene.h"

#include "app/Language.h"
#include "engine/Engine.h"
#include "physics/PowerBoat.h"
#include "world/Boat.h"
#include "world/CheckPoint.h"

#include <gtest/gtest.h>

#include "world/GameSceneRig.h"

#include <string>
#include <vector>

namespace {

TVec3 Plus(const TVec3& a, const TVec3& b) { return TVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
TVec3 Minus(const TVec3& a, const TVec3& b) { return TVec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
TVec3 Times(const TVec3& v, float f) { return TVec3{v.x * f, v.y * f, v.z * f}; }

class TGameSceneRaceTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
        Scene->Load("Island", "race1");
        Water = EngineObject->GetWaterHeight();
    }

    // A boat of the catalogue with its driver, at rest on the matrix.
    TBoat* Launch(int assembly, int skin, int character, const TMat4& placement)
    {
        TBoat* boat = Scene->CreateBoatByName(assembly, skin, character);
        boat->LocalMatrix() = placement;
        boat->UpdateWorld(true);
        boat->ResetMotion();
        return boat;
    }

    void StepPhysics(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            EngineObject->PhysicsAccumulator += TEngine::PhysicsStep;
            EngineObject->StepPhysics();
        }
    }

    TLanguage Texts;  // the catalogue's titles are translated
    float Water = 0;
};

TEST_F(TGameSceneRaceTest, EightBoatsOnTheStartSlotsFloatLevelForAMinute)
{
    ASSERT_GE(Scene->HarbourSlots.size(), 8u);
    std::vector<TBoat*> boats;
    for (int slot = 0; slot < 8; ++slot)
        boats.push_back(Launch(slot % 2 + 1, slot / 2 % 2 + 1, slot + 1, Scene->GetBoatSlot(slot)));
    Scene->Settle();
    StepPhysics(60 * 80);
    for (int slot = 0; slot < 8; ++slot) {
        SCOPED_TRACE(slot);
        const TBoat& boat = *boats[static_cast<size_t>(slot)];
        const TMat4& start = Scene->GetBoatSlot(slot);
        EXPECT_GT(boat.GetWorldZAxis().z, 0.99f) << "level: tilted by less than 8 degrees";
        EXPECT_NEAR(Water, boat.GetCenter().z, 1.0f) << "afloat at the surface";
        EXPECT_LT(Vec3DistanceXY(boat.GetWorldPosition(), TVec3{start.m[3][0], start.m[3][1], 0}), 5.0f)
            << "still on its slot";
        EXPECT_GT(Vec3Dot(boat.GetWorldXAxis(), TVec3{start.m[0][0], start.m[0][1], 0}), 0.98f) << "facing as placed";
    }
}

TEST_F(TGameSceneRaceTest, TheFirstGateCountsABoatDrivenThroughOnItsSideOnly)
{
    const TCheckPoint& gate = *Scene->GetCheckPoint(1);
    // Along the gate's direction towards it, 4 m to either side of its
    // marker: on the passing side the boat goes through, on the other it
    // goes by.
    const TVec3 dir = Times(gate.Direction, 1 / Vec3Length(gate.Direction));
    const TVec3 passingSide = Times(gate.Side, -1);  // passed where Side . v < 0
    const auto placement = [&](float side) {
        TMat4 m = IdentityMat4;
        const TVec3 y = TVec3{-dir.y, dir.x, 0};
        for (int c = 0; c < 3; ++c) {
            m.m[0][c] = dir[c];
            m.m[1][c] = y[c];
        }
        const TVec3 at = Plus(Minus(gate.Position, Times(dir, 25)), Times(passingSide, side));
        m.m[3][0] = at.x;
        m.m[3][1] = at.y;
        m.m[3][2] = Water;
        return m;
    };
    TBoat* through = Launch(1, 1, 1, placement(4));
    TBoat* by = Launch(2, 2, 2, placement(-4));
    Scene->Settle();
    for (TBoat* boat : {through, by}) {
        boat->GetPowerBoat()->StartEngines();
        boat->GetPowerBoat()->SetThrottle(0.6f);
    }
    // How far ahead of the gate's cross line a point lies.
    const auto ahead = [&](const TVec3& p) { return Vec3Dot(Minus(p, gate.Position), dir); };
    const auto bow = [](const TBoat& boat) {
        return Plus(boat.GetCenter(), Times(boat.GetWorldXAxis(), boat.GetRadius()));
    };

    int passedAt = -1;
    bool passedBy = false;
    for (int step = 0; step < 30 * 80 && ahead(through->GetCenter()) < 30; ++step) {
        StepPhysics(1);
        const bool passed = gate.IsPassedBy(*through, true);
        if (passedAt < 0 && passed) passedAt = step;
        if (passed) EXPECT_GT(ahead(bow(*through)), 0) << "only once the bow is beyond the gate";
        if (passedAt >= 0) EXPECT_TRUE(passed) << "and from then on, at step " << step;
        passedBy = passedBy || gate.IsPassedBy(*by, true) || gate.IsPassedBy(*by, false);
    }
    EXPECT_GE(ahead(through->GetCenter()), 30) << "the boats ran past the gate";
    EXPECT_GT(ahead(by->GetCenter()), 20);
    EXPECT_GE(passedAt, 0);
    EXPECT_FALSE(passedBy);
    // Each stayed on its own side of the marker.
    EXPECT_GT(Vec3Dot(Minus(through->GetCenter(), gate.Position), passingSide), 1);
    EXPECT_LT(Vec3Dot(Minus(by->GetCenter(), gate.Position), passingSide), -1);
}

}  // namespace
