#include "physics/PhysicsBodyFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"
#include "physics/CollisionApprox.h"
#include "support/ErrorOf.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

class TPhysicsBodyFormatTest : public TFloatingFixture {
protected:
    // The file must fail with a message holding every one of the parts,
    // and leave nothing behind.
    void ExpectRefused(const char* file, std::initializer_list<std::string> parts)
    {
        SCOPED_TRACE(file);
        TSceneNode* node = MakeNode({0, 0, 0}, file);
        const size_t bodies = Solver.Bodies.size();
        const std::string message = ErrorOf<std::runtime_error>([&] { CreatePhysicalObject(node, Fixture(file)); });
        for (const std::string& part : parts) EXPECT_NE(std::string::npos, message.find(part)) << message;
        EXPECT_EQ(bodies, Solver.Bodies.size());
        EXPECT_EQ(0, node->GetAttachedCount());
        EXPECT_TRUE(Water().GetCandidates().empty());
    }
};

}  // namespace

TEST_F(TPhysicsBodyFormatTest, BuoyObjectFile)
{
    TSceneNode* node = MakeNode({1, 2, 3});
    TBuoyObject* body = CreatePhysicalObject(node, Fixture("cube_buoy.phys"));
    ASSERT_NE(nullptr, body);
    EXPECT_EQ(nullptr, dynamic_cast<TPowerBoat*>(body));
    EXPECT_EQ(node, body->GetNode());
    EXPECT_EQ(1, node->GetAttachedCount());
    EXPECT_TRUE(body->InSolver());
    EXPECT_FLOAT_EQ(400, body->Mass);
    EXPECT_FLOAT_EQ(70, body->Inertia.m[2][2]);
    ASSERT_EQ(1, body->GetBuoyCount());
    EXPECT_NEAR(1, body->TotalVolume, 1e-5f);
    ExpectVec({0.9f, 0.8f, 0.7f}, body->WaterAngularDamping, 0);
}

TEST_F(TPhysicsBodyFormatTest, BoatFileInMixedCase)
{
    TBuoyObject* body = CreatePhysicalObject(MakeNode({0, 0, 0}), Fixture("boat.phys"));
    auto* boat = dynamic_cast<TPowerBoat*>(body);
    ASSERT_NE(nullptr, boat);
    EXPECT_FLOAT_EQ(1500, boat->Mass);
    EXPECT_EQ(1, boat->GetBuoyCount());

    // Rudders and propulsions in file order.
    ASSERT_EQ(2, boat->GetRudderCount());
    EXPECT_FLOAT_EQ(0.1f, boat->GetRudder(0)->Area);
    EXPECT_FLOAT_EQ(1, boat->GetRudder(0)->ReturnRate);  // factor 0
    EXPECT_FLOAT_EQ(20 * 0.017453292f, boat->GetRudder(1)->MaxAngle);
    EXPECT_FLOAT_EQ(4, boat->GetRudder(1)->ReturnRate);
    ExpectVec({-2, -0.5f, -0.4f}, boat->GetRudder(1)->Position, 0);

    ASSERT_EQ(2, boat->GetPropulsionCount());
    EXPECT_FLOAT_EQ(0.1f, boat->GetPropulsion(0)->IdlingTurns);
    const TBoatPropulsion& full = *boat->GetPropulsion(1);
    EXPECT_FLOAT_EQ(0.2f, full.IdlingTurns);
    EXPECT_FLOAT_EQ(0.8f, full.Inertia);
    EXPECT_FLOAT_EQ(0.3f, full.ClutchTurns);
    EXPECT_FLOAT_EQ(0.75f, full.MaxLoadTurns);
    EXPECT_FLOAT_EQ(0.9f, full.MaxNitroTurns);
    EXPECT_FLOAT_EQ(0.2f, full.PropellerRadius);
    EXPECT_FLOAT_EQ(3, full.PropellerInertia);
    ExpectVec({1, 0, 0}, full.ThrustDirection, 0);  // normalised
    ExpectVec({-2, 0.3f, -0.5f}, full.PropellerPosition, 0);
    EXPECT_FLOAT_EQ(6000, full.MaxThrust);
    EXPECT_FLOAT_EQ(7000, full.UpgradedMaxThrust);
    EXPECT_FLOAT_EQ(0.2f, full.ThrustRudderTransform);
    EXPECT_FLOAT_EQ(0.4f, full.UpgradedThrustRudderTransform);

    ExpectVec({0.5f, 1, 1.5f}, boat->AirBoxFactor, 0);
    ExpectVec({0.02f, 1.5f, 0.8f}, boat->WaterBoxFactorAtRest, 0);
    ExpectVec({0.05f, 3, 1.6f}, boat->WaterBoxFactorSubmerged, 0);
    // Only the submerged Y has an upgraded value in the file.
    ExpectVec({0.02f, 1.5f, 0.8f}, boat->UpgradedWaterBoxFactorAtRest, 0);
    ExpectVec({0.05f, 4, 1.6f}, boat->UpgradedWaterBoxFactorSubmerged, 0);
}

TEST_F(TPhysicsBodyFormatTest, DemoWorldFiles)
{
    TBuoyObject* boat = CreatePhysicalObject(MakeNode({0, 0, 0}), DemoFile("Boat.phys"));
    ASSERT_NE(nullptr, dynamic_cast<TPowerBoat*>(boat));
    EXPECT_EQ(2, boat->GetBuoyCount());
    ExpectVec({6, 2.2f, 1.1f}, boat->ProbeBoundsSize, 1e-4f);
    TCollisionApprox* hull = BuildCollisionApprox(boat->GetNode(), 0, boat, DemoFile("Boat.coll"));
    EXPECT_TRUE(hull->GetGroundCollision());

    TBuoyObject* buoy = CreatePhysicalObject(MakeNode({10, 0, 0}), DemoFile("Buoy.phys"));
    EXPECT_EQ(1, buoy->GetBuoyCount());
    EXPECT_EQ(wrSimple, buoy->GetBuoy(0)->WaterResistanceType);
    BuildCollisionApprox(buoy->GetNode(), 0, buoy, DemoFile("Buoy.coll"));
    EXPECT_EQ(3u, Water().GetCandidates().size());
}

TEST_F(TPhysicsBodyFormatTest, LaterKindsAreParsed)
{
    const TPhysicalObjectDocument torpedo = LoadPhysicalObject(Fixture("torpedo.phys"));
    EXPECT_EQ("Torpedo", torpedo.Root.Type());
    EXPECT_FLOAT_EQ(0.05f, torpedo.Root.Torpedo().StabilizerArea());
    EXPECT_FLOAT_EQ(0.02f, torpedo.Root.Torpedo().RollStabilizerArea());
    // The extended types answer the floating body's values as well.
    EXPECT_FLOAT_EQ(300, torpedo.Root.Torpedo().Mass());
    EXPECT_EQ(1u, torpedo.Root.Torpedo().Buoy().size());

    const TParsed seaplane = Parse(
        PhysicalObjectXml("Seaplane", "<SeaplaneObject><WingArea>12.5</WingArea>" + Vector("PropThrust", {3000, 0, 0}) +
                                          Vector("LeftWingCenter", {0, 4, 1}) + "</SeaplaneObject>"));
    EXPECT_FLOAT_EQ(12.5f, seaplane.Root.SeaplaneObject().WingArea());
    ExpectVec({3000, 0, 0}, Vec3FromXml(seaplane.Root.SeaplaneObject().PropThrust()), 0);
    ExpectVec({0, 4, 1}, Vec3FromXml(seaplane.Root.SeaplaneObject().LeftWingCenter()), 0);
    EXPECT_THROW(seaplane.Root.SeaplaneObject().FlapsDragCoef(), EEngineError);
}

TEST_F(TPhysicsBodyFormatTest, BadFilesLeaveNoBody)
{
    ExpectRefused("unknown_type.phys", {"Unknown physical object type: \"submarine\" (", "unknown_type.phys)"});
    ExpectRefused("rocket_no_probe.phys", {"rocket_no_probe.phys", "a rocket needs at least one <Buoy>"});
    ExpectRefused("missing_mass.phys", {"missing_mass.phys", "/PhysicalObject/BuoyObject", "<Mass>"});
    ExpectRefused("zero_mass.phys", {"zero_mass.phys", "<Mass> must be a positive number"});
    // The first probe was read and registered before the second failed.
    ExpectRefused("inverted_second_probe.phys",
                  {"inverted_second_probe.phys", "/PhysicalObject/BuoyObject/Buoy[2]", "counter-clockwise"});
    ExpectRefused("missing_box_resistance.phys",
                  {"missing_box_resistance.phys", "/PhysicalObject/Boat", "<BoundingBoxResistance>"});
    ExpectRefused("missing_prop_position.phys", {"/PhysicalObject/Boat/Propulsion", "<PropPosition>"});
    ExpectRefused("truncated.phys", {"truncated.phys", "XML error"});
    ExpectRefused("no_such_file.phys", {"File not found: ", "no_such_file.phys"});
}

TEST_F(TPhysicsBodyFormatTest, BodiesGoOnTopLevelNodesOnly)
{
    TSceneNode* child = new TSceneNode(MakeNode({0, 0, 0}), "child");
    EXPECT_EQ("Physical object may be placed only on Top-Level SceneNode",
              ErrorOf<EEngineError>([&] { CreatePhysicalObject(child, Fixture("cube_buoy.phys")); }));
    EXPECT_TRUE(Solver.Bodies.empty());
    EXPECT_EQ(0, child->GetAttachedCount());
}

TEST_F(TPhysicsBodyFormatTest, LoaderChecksTheRootElement)
{
    EXPECT_THROW(LoadPhysicalObject(DemoFile("Boat.coll")), EEngineError);
}
