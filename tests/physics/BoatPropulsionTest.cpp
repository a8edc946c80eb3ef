#include "physics/BoatPropulsion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

class TBoatPropulsionTest : public TFloatingFixture {
protected:
    TPowerBoat* MakeBoxBoat(const std::string& propulsion)
    {
        return MakeBoat({0, 0, 0}, BodyXml("Boat", 1500, TVec3{600, 2100, 2500},
                                           BoxProbe({-2, -1, -0.5f}, {2, 1, 0.5f}) + BoatParts(propulsion)));
    }

    // The propeller depth: water plane at the given height in body space.
    static void WaterAt(TPowerBoat& boat, float level)
    {
        boat.WaterPlane = PlaneFromPointNormal(TVec3{0, 0, level}, TVec3{0, 0, -1});
    }

    // Runs the engine for the time in steps of dt; the boat's force is that
    // of the last step.
    static void Run(TBoatPropulsion& propulsion, float seconds, float dt = 0.0125f)
    {
        for (int i = 0; i < static_cast<int>(std::lround(seconds / dt)); ++i) {
            propulsion.Boat->PrepareInertia(dt);
            propulsion.Update(dt);
        }
    }
};

const char* MinimalPropulsion = "<PropPosition X=\"-2\" Y=\"0\" Z=\"-0.5\"/><MaxThrust>5000</MaxThrust>";

}  // namespace

TEST_F(TBoatPropulsionTest, DefaultsOfAMinimalPropulsion)
{
    const TBoatPropulsion& p = *MakeBoxBoat(MinimalPropulsion)->GetPropulsion(0);
    EXPECT_FLOAT_EQ(0.1f, p.IdlingTurns);
    EXPECT_FLOAT_EQ(0.1f * 2 / (1.9f * 2), p.IdleThrottle);
    EXPECT_FLOAT_EQ(0.5f, p.Inertia);
    EXPECT_FLOAT_EQ(0.2f, p.ClutchTurns);
    EXPECT_FLOAT_EQ(0.7f, p.MaxLoadTurns);
    EXPECT_FLOAT_EQ(0.7f, p.MaxNitroTurns);
    EXPECT_FLOAT_EQ((1 - 0.09f) * 2 / 0.49f - 2, p.LoadCoefficient);
    EXPECT_FLOAT_EQ(p.LoadCoefficient, p.NitroLoadCoefficient);
    EXPECT_FLOAT_EQ(0.15f, p.PropellerRadius);
    EXPECT_FLOAT_EQ(2, p.PropellerInertia);
    EXPECT_FLOAT_EQ(5000, p.MaxThrust);
    EXPECT_FLOAT_EQ(5000, p.UpgradedMaxThrust);
    EXPECT_FLOAT_EQ(0.05f, p.ThrustRudderTransform);
    EXPECT_FLOAT_EQ(0.05f, p.UpgradedThrustRudderTransform);
    // Towards the body origin.
    const float length = std::sqrt(4.25f);
    ExpectVec({2 / length, 0, 0.5f / length}, p.ThrustDirection);
    EXPECT_EQ(0, p.Turns);
    EXPECT_EQ(0, p.Throttle);
}

TEST_F(TBoatPropulsionTest, SteeringAxis)
{
    struct TCase {
        TVec3 Direction;
        TVec3 Axis;
    } cases[] = {
        {{1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {0, 0, -1}},
    };
    for (const TCase& c : cases) {
        const TBoatPropulsion& p =
            *MakeBoxBoat(std::string(MinimalPropulsion) + Vector("ThrustDirection", c.Direction))->GetPropulsion(0);
        ExpectVec(c.Axis, p.SteeringAxis);
    }
}

TEST_F(TBoatPropulsionTest, EngineSettlesAtIdleAndAtFullLoad)
{
    TPowerBoat* boat = MakeBoxBoat(MinimalPropulsion);
    TBoatPropulsion& p = *boat->GetPropulsion(0);
    WaterAt(*boat, 1);  // the propeller deep under water: full immersion

    // Idle with the clutch open: the turns hold, nothing pushes.
    boat->StartEngines();
    boat->SetThrottle(0);
    Run(p, 5);
    EXPECT_NEAR(0.1f, p.Turns, 1e-5f);
    EXPECT_NEAR(0, p.PropellerTurns, 1e-5f);
    ExpectVec({0, 0, 0}, p.Thrust, 1e-3f);
    EXPECT_TRUE(p.InWater);

    struct TCase {
        bool Nitro;
        float Turns;
    } cases[] = {{false, 0.7f}, {true, 0.9f}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Nitro);
        TBoatPropulsion& q =
            *MakeBoxBoat(std::string(MinimalPropulsion) + "<MaxNitroTurns>0.9</MaxNitroTurns>")->GetPropulsion(0);
        WaterAt(*q.Boat, 1);
        q.Boat->StartEngines();
        q.Boat->SetThrottle(1);
        q.Nitro = c.Nitro;
        Run(q, 20);
        EXPECT_NEAR(c.Turns, q.Turns, 1e-3f);
        // Full load and the thrust along the thrust direction.
        EXPECT_NEAR(5000 * c.Turns, Vec3Length(q.Thrust), 5);
        EXPECT_GT(Vec3Dot(q.Thrust, q.ThrustDirection), 0);
    }
}

TEST_F(TBoatPropulsionTest, OneStepOfTheEngine)
{
    // n = 0.5, full throttle, full load: torque (1 - 0.25) x 2 - 0.25 x (k + 2)
    // against the inertia 0.5 + 2.
    TPowerBoat* boat = MakeBoxBoat(MinimalPropulsion);
    TBoatPropulsion& p = *boat->GetPropulsion(0);
    const float k = p.LoadCoefficient;
    struct TCase {
        const char* Name;
        float Level;  // water height in body space
        bool Reverse;
        float Load;
    } cases[] = {
        {"deep", 1, false, 1},
        {"half immersed", -0.5f, false, 0.5f},
        {"out of the water", -2, false, 0.1f},
        {"reverse", 1, true, 0.5f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        WaterAt(*boat, c.Level);
        p.Turns = 0.5f;
        p.Throttle = 1;
        p.Reverse = c.Reverse;
        boat->PrepareInertia(0.1f);
        p.Update(0.1f);
        const float torque = 0.75f * 2 - 0.25f * (k * c.Load + 2);
        const float turns = 0.5f + torque / (0.5f + c.Load * 2) * 0.1f;
        EXPECT_NEAR(turns, p.Turns, 1e-5f);
        EXPECT_FLOAT_EQ(turns, p.PropellerTurns);  // clutch fully in
        if (c.Level < -1) {
            EXPECT_FALSE(p.InWater);
            ExpectVec({0, 0, 0}, boat->Force, 0);
        } else {
            EXPECT_TRUE(p.InWater);
            const float thrust = 5000 * turns * c.Load * (c.Reverse ? -1 : 1);
            EXPECT_NEAR(thrust, Vec3Dot(boat->Force, p.ThrustDirection), 0.5f);
        }
    }
}

TEST_F(TBoatPropulsionTest, RudderTurnsAShareOfTheThrust)
{
    TPowerBoat* boat = MakeBoxBoat(std::string(MinimalPropulsion) + Vector("ThrustDirection", {1, 0, 0}) +
                                   "<ThrustRudderTransform>0.2</ThrustRudderTransform>");
    TBoatPropulsion& p = *boat->GetPropulsion(0);
    WaterAt(*boat, 1);
    p.Turns = 0.5f;
    p.Throttle = 1;
    boat->GetRudder(0)->Angle = 0.3f;
    boat->PrepareInertia(0.0125f);
    p.Update(0.0125f);
    const float total = Vec3Length(p.Thrust);
    // 80 % straight ahead, 20 % turned by the rudder angle.
    const float straight = 0.8f * total + 0.2f * total * std::cos(0.3f);
    EXPECT_NEAR(straight, boat->Force.x, 0.5f);
    EXPECT_NEAR(0.2f * total * std::sin(0.3f), std::fabs(boat->Force.y), 0.5f);
    EXPECT_NE(0, boat->Force.y);
}

TEST_F(TBoatPropulsionTest, WithoutABoatFailsTheAssertion)
{
    const TParsed parsed = Parse(
        PhysicalObjectXml("Boat", "<Boat><Propulsion>" + std::string(MinimalPropulsion) + "</Propulsion></Boat>"));
    EXPECT_THROW(TBoatPropulsion(nullptr, parsed.Root.Boat().Propulsion()[0]), EAssertionFailed);
}
