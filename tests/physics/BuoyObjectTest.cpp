#include "physics/BuoyObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"
#include "support/ErrorOf.h"

using namespace floating_test;
using physics_test::ExpectVec;
using physics_test::StepTime;

namespace {

const TVec3 CubeLow{-0.5f, -0.5f, -0.5f};
const TVec3 CubeHigh{0.5f, 0.5f, 0.5f};

class TBuoyObjectTest : public TFloatingFixture {
protected:
    TBuoyObject* MakeCube(const TVec3& position, float mass, const TVec3& low = CubeLow, const TVec3& high = CubeHigh,
                          const std::string& extra = "")
    {
        return MakeBuoyObject(position, BodyXml("BuoyObject", mass, TVec3{70, 70, 70}, BoxProbe(low, high) + extra));
    }

    // The water's pull on the body right now: displaced mass under still
    // water, measured with the waterline through the cut.
    float DisplacedMass(TBuoyObject& body)
    {
        body.PrepareInertia(StepTime);
        body.UpVector = body.VectorToLocal(ZAxis);
        for (int i = 0; i < body.GetBuoyCount(); ++i) body.GetBuoy(i)->ApplyBuoyancy();
        return body.GetSubmergedVolume() * 998;
    }
};

}  // namespace

TEST_F(TBuoyObjectTest, ReadingMassProbesAndBounds)
{
    TBuoyObject* none = MakeBuoyObject({0, 0, 0}, BodyXml("BuoyObject", 50, {1, 2, 3}, ""));
    EXPECT_EQ(0, none->GetBuoyCount());
    ExpectVec({0, 0, 0}, none->ProbeBoundsSize, 0);
    EXPECT_EQ(0, none->TotalVolume);
    EXPECT_FLOAT_EQ(50, none->Mass);
    EXPECT_FLOAT_EQ(2, none->Inertia.m[1][1]);
    ExpectVec({1, 1, 1}, none->WaterAngularDamping, 0);
    ExpectVec({0.995f, 0.995f, 0.995f}, none->AirAngularDamping, 0);

    TBuoyObject* one =
        MakeCube({0, 0, 0}, 100, {1, 0, 0}, {2, 1, 1}, Vector("WaterAngularDamping", {0.9f, 0.8f, 0.7f}));
    ExpectVec({2, 1, 1}, one->ProbeBoundsSize, 0);
    ExpectVec({1, 0.5f, 0.5f}, one->ProbeBoundsCentre, 0);
    ExpectVec({0.9f, 0.8f, 0.7f}, one->WaterAngularDamping, 0);

    // Two probes: the box over both hull boxes (each reaching the origin).
    TBuoyObject* two = MakeCube({0, 0, 0}, 100, {1, 0, 0}, {2, 1, 1}, BoxProbe({-3, -1, -1}, {-2, 0, 0}));
    ExpectVec({5, 2, 2}, two->ProbeBoundsSize, 0);
    ExpectVec({-0.5f, 0, 0}, two->ProbeBoundsCentre, 0);
    EXPECT_NEAR(2, two->TotalVolume, 1e-5f);
    EXPECT_EQ(1 + 2, static_cast<int>(Water().GetCandidates().size()));
}

TEST_F(TBuoyObjectTest, MassMustBePositive)
{
    for (const char* mass : {"0", "-5"}) {
        SCOPED_TRACE(mass);
        const TParsed parsed = Parse("<PhysicalObject Type=\"BuoyObject\"><BuoyObject><Mass>" + std::string(mass) +
                                         "</Mass><InertiaTensor>" + Vector("Vect0", XAxis) + Vector("Vect1", YAxis) +
                                         Vector("Vect2", ZAxis) + "</InertiaTensor></BuoyObject></PhysicalObject>",
                                     "mass.phys");
        TBuoyObject body(MakeNode({0, 0, 0}));
        const std::string message = ErrorOf<EEngineError>([&] { body.ReadFromXml(parsed.Root.BuoyObject()); });
        EXPECT_EQ(0u, message.find("mass.phys: /PhysicalObject/BuoyObject: TBuoyObject.ReadFromXml: "
                                   "<Mass> must be a positive number"))
            << message;
    }
}

TEST_F(TBuoyObjectTest, WithoutProbesOnlyGravityActs)
{
    TBuoyObject* body = MakeBuoyObject({0, 0, 0}, BodyXml("BuoyObject", 50, {1, 1, 1}, ""));
    Solver.Step(StepTime);
    ExpectVec({0, 0, -9.8f * StepTime}, body->LinearVelocity);
    // Out of the water the turning dies away by 2 % per step.
    body->AngularVelocity = TVec3{1, 0, 0};
    body->PrepareInertia(StepTime);
    body->ApplyForces();
    EXPECT_FLOAT_EQ(0.98f, body->AngularVelocity.x);
}

TEST_F(TBuoyObjectTest, SubmergedCubeGetsBuoyancyMinusWeightAndWaterDamping)
{
    TBuoyObject* body = MakeCube({0, 0, -2}, 300, CubeLow, CubeHigh, Vector("WaterAngularDamping", {0.9f, 0.9f, 0.9f}));
    body->PrepareInertia(StepTime);
    body->ApplyForces();
    ExpectVec({0, 0, 9.8f * 998 - 300 * 9.8f}, body->Force, 0.05f);
    EXPECT_NEAR(1, body->GetSubmergedVolume(), 1e-5f);
    body->AngularVelocity = TVec3{1, 1, 1};
    body->ApplyVehicleForces();
    ExpectVec({0.9f, 0.9f, 0.9f}, body->AngularVelocity, 1e-6f);
}

TEST_F(TBuoyObjectTest, CalmFindsTheEquilibriumHeight)
{
    Water().WaterLevel = 2;
    struct TCase {
        const char* Name;
        float Mass;
        TVec3 Low, High;
        float Height;  // of the body origin afterwards
    } cases[] = {
        // 10 kg or less: only put on the water with the bottom touching it.
        {"light", 8, CubeLow, CubeHigh, 2.5f},
        {"300 kg", 300, CubeLow, CubeHigh, 2.5f - 300.0f / 998},
        {"500 kg", 500, CubeLow, CubeHigh, 2.5f - 500.0f / 998},
        {"900 kg", 900, CubeLow, CubeHigh, 2.5f - 900.0f / 998},
        // The origin at the bottom of the hull, far from the waterline.
        {"origin at the keel", 300, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 1}, 2 - 300.0f / 998},
        {"origin above the hull", 300, {-0.5f, -0.5f, -2}, {0.5f, 0.5f, -1}, 4 - 300.0f / 998},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TBuoyObject* body = MakeCube({3, 4, 10}, c.Mass, c.Low, c.High);
        TSceneNode* node = body->GetNode();
        node->RotateLocalX(0.4f);
        node->RotateLocalZ(1.0f);
        node->UpdateWorld(true);
        body->SetVelocity({1, 2, 3});
        body->AngularVelocity = TVec3{1, 1, 1};
        body->Calm();
        EXPECT_NEAR(c.Height, node->GetLocalPosition().z, 0.011f);
        EXPECT_FLOAT_EQ(3, node->GetLocalPosition().x);
        ExpectVec({0, 0, 1}, node->GetLocalZAxis());
        ExpectVec({0, 0, 0}, body->LinearVelocity, 0);
        ExpectVec({0, 0, 0}, body->AngularVelocity, 0);
        if (c.Mass > 10) {
            EXPECT_NEAR(c.Mass, DisplacedMass(*body), 10.5f);
        }
        delete node;
    }
}

TEST_F(TBuoyObjectTest, CalmLeavesABodyThatCannotFloatAlone)
{
    TBuoyObject* body = MakeCube({0, 0, 5}, 1100);
    body->GetNode()->RotateLocalX(0.4f);
    body->GetNode()->UpdateWorld(true);
    body->SetVelocity({1, 0, 0});
    const TMat4 before = body->GetNode()->LocalMatrix();
    body->Calm();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(before.m[r][c], body->GetNode()->LocalMatrix().m[r][c]);
    ExpectVec({1, 0, 0}, body->LinearVelocity, 0);
}

TEST_F(TBuoyObjectTest, CalmedCubeStaysAtRest)
{
    TBuoyObject* body = MakeCube({0, 0, 3}, 400);
    body->Calm();
    const float height = body->GetNode()->GetLocalPosition().z;
    Simulate(10);
    EXPECT_NEAR(height, body->GetNode()->GetLocalPosition().z, 0.011f);
    EXPECT_LT(Vec3Length(body->LinearVelocity), 0.05f);
}

TEST_F(TBuoyObjectTest, Ropes)
{
    // High above the water: only gravity and the rope act.
    TBuoyObject* body = MakeCube({0, 0, 50}, 100);
    EXPECT_EQ(0, body->AddAnchorage({0.5f, 0, 0}, {0.5f, 0, 60}, 2));
    ASSERT_EQ(1u, body->AnchorageRopes.size());
    EXPECT_FLOAT_EQ(12, body->AnchorageRopes[0].Length);

    // Slack: nothing happens.
    body->PrepareInertia(StepTime);
    body->ApplyAnchorages();
    ExpectVec({0, 0, 50}, body->GetNode()->GetLocalPosition(), 0);

    // Stretched while falling: pulled back to the rope's length and the
    // hull point's fall along the rope stopped.
    body->GetNode()->SetLocalPosition({0, 0, 46});
    body->GetNode()->UpdateWorld(true);
    body->SetVelocity({0.5f, 0, -3});
    body->PrepareInertia(StepTime);
    body->ApplyAnchorages();
    EXPECT_NEAR(48, body->GetNode()->GetLocalPosition().z, 1e-4f);
    const TVec3 hullVelocity = body->GetPointVelocity({0.5f, 0, 0});
    EXPECT_NEAR(0, hullVelocity.z, 1e-4f);
    EXPECT_NEAR(0.5f, hullVelocity.x, 1e-4f);

    // Hanging in the rope the hull point stays within its length of the
    // anchor, give or take the step's own motion after the constraint.
    for (int i = 0; i < 400; ++i) {
        Simulate(StepTime);
        ASSERT_LE(Vec3Distance(body->PointToWorld({0.5f, 0, 0}), TVec3{0.5f, 0, 60}), 12.1f);
    }
    body->ClearAnchorages();
    EXPECT_TRUE(body->AnchorageRopes.empty());
}

TEST_F(TBuoyObjectTest, AssignParamsCopiesAPrototype)
{
    TBuoyObject* prototype = MakeCube({0, 0, 0}, 300, CubeLow, CubeHigh, BoxProbe({1, 0, 0}, {2, 1, 1}));
    prototype->AddAnchorage({0.5f, 0, 0}, {0.5f, 0, 5}, 1);
    auto* copy = new TBuoyObject(MakeNode({10, 0, 0}));
    copy->AssignParams(*prototype);
    EXPECT_EQ(300, copy->Mass);
    ASSERT_EQ(2, copy->GetBuoyCount());
    EXPECT_NE(prototype->GetBuoy(0), copy->GetBuoy(0));
    EXPECT_EQ(copy, &copy->GetBuoy(1)->GetRigidBody());
    EXPECT_NEAR(prototype->TotalVolume, copy->TotalVolume, 0);
    ExpectVec(prototype->ProbeBoundsSize, copy->ProbeBoundsSize, 0);
    EXPECT_EQ(4u, Water().GetCandidates().size());
    // The anchor keeps its offset from the hull point.
    ASSERT_EQ(1u, copy->AnchorageRopes.size());
    ExpectVec({10.5f, 0, 5}, copy->AnchorageRopes[0].Anchor);

    TSceneNode* other = MakeNode({0, 0, 0});
    physics_test::TTestBody notFloating(other);
    EXPECT_EQ("TBuoyObject.AssignParams: parameter must be buoy object",
              ErrorOf<EEngineError>([&] { copy->AssignParams(notFloating); }));
}

TEST_F(TBuoyObjectTest, SolverPairsRegisterTheProbesWithTheWater)
{
    TBuoyObject* body = MakeCube({0, 0, 0}, 300, CubeLow, CubeHigh, BoxProbe({1, 0, 0}, {2, 1, 1}));
    EXPECT_EQ(2u, Water().GetCandidates().size());
    body->RemoveFromSolver();
    EXPECT_TRUE(Water().GetCandidates().empty());
    EXPECT_FALSE(body->InSolver());
    body->AddToSolver();
    EXPECT_EQ(2u, Water().GetCandidates().size());
    EXPECT_THROW(body->AddToSolver(), EEngineError);
    EXPECT_EQ(2u, Water().GetCandidates().size());
    delete body;
    EXPECT_TRUE(Water().GetCandidates().empty());
    EXPECT_TRUE(Solver.Bodies.empty());
}

TEST_F(TBuoyObjectTest, FlowWithoutAFlowMapIsZero)
{
    TBuoyObject* body = MakeCube({0, 0, 0}, 300);
    ExpectVec({0, 0, 0}, body->GetFlowAtPoint({1, 2, 3}), 0);
}

TEST_F(TBuoyObjectTest, FlatWaterPlaneInBodySpace)
{
    Water().WaterLevel = 1;
    TBuoyObject* body = MakeCube({0, 0, 3}, 300);
    body->GetNode()->RotateLocalY(1.5707964f);
    body->GetNode()->UpdateWorld(true);
    body->UpdateWaterPlane();
    // The origin is 2 m above the water; every body point's value is its
    // depth.
    EXPECT_NEAR(-2, PlaneEvaluate(body->WaterPlane, TVec3{}), 1e-5f);
    const TVec3 down = body->VectorToLocal({0, 0, -1});
    EXPECT_NEAR(1, PlaneEvaluate(body->WaterPlane, TVec3{down.x * 3, down.y * 3, down.z * 3}), 1e-5f);
}
