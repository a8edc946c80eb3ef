#include "world/Seaplane.h"

#include "environment/Water.h"
#include "physics/Buoy.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/SeaplaneObject.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "sound/SoundManager.h"
#include "world/HumanPilot.h"

#include "world/GameSceneRig.h"

#include <cmath>
#include <cstring>

namespace {

// The demo world's seaplane over the island map, without a camera unless a
// test sets one.
class TSeaplanePlane : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        Scene->Load("Island", "");
        Plane = new TSeaplane("Seaplane", Scene, "seaplane_skin1.jpg");  // the scene owns it
        Body = Plane->GetBody();
        ASSERT_NE(Body, nullptr);
        Water = EngineObject->GetWaterHeight();
        Place({1000, 1000, Water + 40});
    }

    void Place(const TVec3& at)
    {
        Plane->SetLocalPosition(at);
        Plane->UpdateWorld(true);
    }
    // Floating: the probes hold that share of the hull's water.
    void Float(float share) const
    {
        for (int i = 0; i < Body->GetBuoyCount(); ++i)
            Body->GetBuoy(i)->SubmergedVolume = share * Body->GetBuoy(i)->Volume;
    }
    void Step(int steps = 1) const
    {
        for (int i = 0; i < steps; ++i) Plane->TransformChanged();
    }
    // A camera 40 behind and above the plane, looking at it.
    void LookAtThePlane()
    {
        Target.SetLocalPosition(Plane->GetWorldPosition());
        Target.UpdateWorld(true);
        const TVec3 at = Plane->GetWorldPosition();
        Camera.SetFarClip(3000);
        Camera.SetLocalPosition({at.x - 40, at.y, at.z + 10});
        Camera.Target = &Target;
        Camera.UpdateWorld(true);
        Camera.Apply();
        EngineObject->SetCamera(&Camera);
    }
    void TearDown() override
    {
        EngineObject->SetCamera(nullptr);
        TGameSceneRig::TearDown();
    }

    TSeaplane* Plane = nullptr;
    TSeaplaneObject* Body = nullptr;
    float Water = 0;
    TSceneNode Target{nullptr, "target"};
    TCamera Camera{nullptr, "camera"};
};

TEST_F(TSeaplanePlane, TheModelGivesEveryKindOfPartThePropellersTwoMeshesAndTheCargoSlots)
{
    EXPECT_EQ(Plane->GetName(), "Seaplane");
    EXPECT_NE(Plane->CollisionApprox, nullptr);
    for (int kind = 0; kind < TSeaplane::pkCount; ++kind)
        EXPECT_FALSE(Plane->GetParts(static_cast<TSeaplane::TPartKind>(kind)).empty()) << kind;
    // "tm_water_rudder" is no air rudder.
    EXPECT_EQ(Plane->GetParts(TSeaplane::pkRudder).size(), 1u);
    EXPECT_EQ(Plane->GetParts(TSeaplane::pkFlap).size(), 2u);
    ASSERT_NE(Plane->GetSolidPropeller(), nullptr);
    ASSERT_NE(Plane->GetPropellerDisc(), nullptr);
    EXPECT_TRUE(Plane->GetSolidPropeller()->Visible);
    EXPECT_FALSE(Plane->GetPropellerDisc()->Visible);

    THumanPilot pilot;
    pilot.SetPlane(Plane);
    ASSERT_EQ(pilot.GetCargoSlotCount(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pilot.GetCargoSlot(i)->GetName(), "tm_package" + std::to_string(i + 1));
    pilot.SetPlane(nullptr);
    EXPECT_EQ(pilot.GetCargoSlotCount(), 0);
}

TEST_F(TSeaplanePlane, OneStepOfEachControlInTheAirAndOnTheWater)
{
    enum TOperation { AileronPlus, AileronMinus, RudderMinus, RudderPlus, ElevatorPlus, ElevatorMinus };
    const struct {
        const char* Name;
        TOperation Operation;
        bool OnWater;
        float Rudder, Elevator, Ailerons;
    } cases[] = {
        {"aileron plus, air", AileronPlus, false, -0.0075f, -0.00375f, 0.0375f},
        {"aileron minus, air", AileronMinus, false, 0.0075f, -0.00375f, -0.0375f},
        {"aileron plus, water", AileronPlus, true, -0.0375f, 0, 0},
        {"aileron minus, water", AileronMinus, true, 0.0375f, 0, 0},
        {"rudder minus", RudderMinus, false, -0.0375f, 0, 0},
        {"rudder plus", RudderPlus, true, 0.0375f, 0, 0},
        {"elevator plus", ElevatorPlus, false, 0, 0.0375f, 0},
        {"elevator minus", ElevatorMinus, false, 0, -0.0375f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Float(c.OnWater ? 0.2f : 0);
        Body->RudderAngle = Body->ElevatorAngle = Body->AileronAngle = 0;
        const float x = THumanPilot::Amount;
        switch (c.Operation) {
        case AileronPlus: Plane->AileronPlus(x); break;
        case AileronMinus: Plane->AileronMinus(x); break;
        case RudderMinus: Plane->RudderMinus(x); break;
        case RudderPlus: Plane->RudderPlus(x); break;
        case ElevatorPlus: Plane->ElevatorPlus(x); break;
        case ElevatorMinus: Plane->ElevatorMinus(x); break;
        }
        EXPECT_NEAR(Body->RudderAngle, c.Rudder, 1e-6f);
        EXPECT_NEAR(Body->ElevatorAngle, c.Elevator, 1e-6f);
        EXPECT_NEAR(Body->AileronAngle, c.Ailerons, 1e-6f);
        Step();  // the touched flags go for the next step
    }
}

TEST_F(TSeaplanePlane, SurfacesStopAtTheirLimitAndReturnUnlessHeld)
{
    Float(0);
    for (int i = 0; i < 40; ++i) {
        Plane->RudderPlus(THumanPilot::Amount);
        Plane->ElevatorMinus(THumanPilot::Amount);
        Step();
    }
    EXPECT_FLOAT_EQ(Body->RudderAngle, TSeaplane::MaxDeflection);
    EXPECT_FLOAT_EQ(Body->ElevatorAngle, -TSeaplane::MaxDeflection);
    for (int i = 0; i < 40; ++i) {
        Plane->AileronMinus(THumanPilot::Amount);
        Step();
    }
    EXPECT_FLOAT_EQ(Body->AileronAngle, -TSeaplane::MaxDeflection);
    EXPECT_FLOAT_EQ(Body->RudderAngle, TSeaplane::MaxDeflection);  // the ailerons' share of the rudder

    // Held surfaces stay for the step, the others ease off by 5 %.
    Body->ElevatorAngle = 0.5f;
    Plane->AileronMinus(0);
    Step();
    EXPECT_FLOAT_EQ(Body->AileronAngle, -TSeaplane::MaxDeflection);
    EXPECT_FLOAT_EQ(Body->RudderAngle, TSeaplane::MaxDeflection);
    EXPECT_FLOAT_EQ(Body->ElevatorAngle, 0.5f);  // touched by the ailerons too
    Step();
    EXPECT_FLOAT_EQ(Body->AileronAngle, -TSeaplane::MaxDeflection * 0.95f);
    EXPECT_FLOAT_EQ(Body->RudderAngle, TSeaplane::MaxDeflection * 0.95f);
    EXPECT_FLOAT_EQ(Body->ElevatorAngle, 0.5f * 0.95f);

    // On the water a hard rudder follows the turn; a small one eases off.
    Float(0.2f);
    Body->AngularVelocity = TVec3{0, 0, -2};
    Body->RudderAngle = 0.5f;
    Step();
    EXPECT_FLOAT_EQ(Body->RudderAngle, 0.5f - 2 * 0.0075f);
    Body->RudderAngle = 0.1f;
    Step();
    EXPECT_FLOAT_EQ(Body->RudderAngle, 0.095f);
}

TEST_F(TSeaplanePlane, ARestartedEngineHoldsTheThrottleLowUntilItRuns)
{
    // Stopped: the next step arms the start, 13 s long with sound, 3 s
    // without.
    const float seconds =
        SoundManager != nullptr && !SoundManager->Disabled ? TSeaplane::StartSeconds : TSeaplane::QuietStartSeconds;
    Body->Power = 0;
    Step();
    EXPECT_FLOAT_EQ(Plane->GetStartTimer(), seconds);
    EXPECT_FLOAT_EQ(Plane->GetThrottle(), 0);
    Plane->SetThrottle(0.9f);
    EXPECT_FLOAT_EQ(Body->Throttle, TSeaplane::StartThrottle);
    // The engine turns: the body gets 0.05 for the whole start, then the
    // throttle asked for.
    Body->Power = 0.05f;
    const int startSteps = static_cast<int>(std::lround(seconds / TSeaplane::StepLength));
    for (int i = 0; i < startSteps - 1; ++i) {
        Step();
        ASSERT_FLOAT_EQ(Body->Throttle, TSeaplane::StartThrottle) << i;
        ASSERT_GT(Plane->GetStartTimer(), 0) << i;
    }
    Step();
    EXPECT_EQ(Plane->GetStartTimer(), 0);
    EXPECT_FLOAT_EQ(Body->Throttle, 0.9f);
    Plane->SetThrottle(1.5f);
    EXPECT_FLOAT_EQ(Body->Throttle, 1);

    // Reset: running at half rate, throttle 0.8, no start.
    Body->Power = 0;
    Step();
    Plane->Reset();
    EXPECT_EQ(Plane->GetStartTimer(), 0);
    EXPECT_FLOAT_EQ(Body->Power, 0.5f);
    EXPECT_FLOAT_EQ(Body->Throttle, 0.8f);
}

TEST_F(TSeaplanePlane, TheSolidPropellerAndTheDiscShareTheRatesFromAFifthToThreeTenths)
{
    LookAtThePlane();
    ASSERT_TRUE(Camera.Frustum.IsSphereVisible(Plane->GetCenter(), Plane->GetRadius()));
    Plane->Reset();  // running
    const struct {
        float Rate;
        bool Solid, Disc;
    } cases[] = {
        {0.21f, true, true}, {0.25f, true, true}, {0.29f, true, true}, {0.35f, false, true}, {0.6f, false, true}};
    for (const auto& c : cases) {
        Body->Power = c.Rate;
        Step();
        EXPECT_FLOAT_EQ(Plane->GetPropellerRate(), c.Rate);
        EXPECT_EQ(Plane->GetSolidPropeller()->Visible, c.Solid) << c.Rate;
        EXPECT_EQ(Plane->GetPropellerDisc()->Visible, c.Disc) << c.Rate;
    }
    // Idling, the propeller turns at 0.21 at least: the disc shows over the
    // blades, and the blades turn about the propeller's axis.
    const TSceneNode* propeller = Plane->GetParts(TSeaplane::pkPropeller).front().Node;
    const TVec3 before = propeller->GetLocalZAxis();
    Body->Power = 0.1f;
    Step();
    EXPECT_FLOAT_EQ(Plane->GetPropellerRate(), 0.21f);
    EXPECT_TRUE(Plane->GetPropellerDisc()->Visible);
    EXPECT_LT(Vec3Dot(before, propeller->GetLocalZAxis()), 0.9999f);
    EXPECT_NEAR(propeller->GetLocalXAxis().x, 1, 1e-4f);

    // Out of the camera's view the parts are left as they are.
    Body->RudderAngle = 0.5f;
    Body->Power = 0.6f;
    Step();
    const TSceneNode* rudder = Plane->GetParts(TSeaplane::pkRudder).front().Node;
    const TMat4 turned = rudder->LocalMatrix();
    EngineObject->SetCamera(nullptr);
    Body->RudderAngle = -0.5f;
    Body->Power = 0.25f;
    Step();
    EXPECT_EQ(std::memcmp(&turned, &rudder->LocalMatrix(), sizeof turned), 0);
    EXPECT_FALSE(Plane->GetSolidPropeller()->Visible);
}

TEST_F(TSeaplanePlane, AHardLandingSplashesOnceInTwoSeconds)
{
    Body->Power = 0.5f;
    Float(0.8f);
    Body->SetVelocity({20, 0, -12});
    Step();
    EXPECT_EQ(Plane->GetSplashCount(), 1);
    EXPECT_FLOAT_EQ(Plane->GetSplashTimer(), 2);
    Step(159);
    EXPECT_EQ(Plane->GetSplashCount(), 1);
    Step(2);
    EXPECT_EQ(Plane->GetSplashCount(), 2);
    // Slower, or barely in the water: none.
    Body->SetVelocity({20, 0, -9});
    Step(200);
    Float(0.3f);
    Body->SetVelocity({20, 0, -12});
    Step(2);
    EXPECT_EQ(Plane->GetSplashCount(), 2);
}

TEST_F(TSeaplanePlane, TheStuckPlaneIsSlowAndUpsideDownOnTheWaterOrInTheGround)
{
    THumanPilot pilot;
    pilot.SetPlane(Plane);
    const float height = Plane->GetExtent().z;
    ASSERT_GT(height, 1);
    // The demo terrain: the island's peak near the centre, open water west.
    const TVec3 sea{300, 1000, Water};
    const float ground = PhysicalEnvironment->Ground->GetHeight(false, 1024, 1024);
    ASSERT_GT(ground, Water + 10);
    const struct {
        const char* Name;
        TVec3 At;
        bool UpsideDown;
        TVec3 Velocity, Spin;
        bool Stuck;
    } cases[] = {
        {"upside down on the water", {sea.x, sea.y, Water + 0.5f}, true, {0, 0, 0}, {0, 0, 0}, true},
        {"upside down high above it", {sea.x, sea.y, Water + height + 1}, true, {0, 0, 0}, {0, 0, 0}, false},
        {"upright on the water", {sea.x, sea.y, Water + 0.5f}, false, {0, 0, 0}, {0, 0, 0}, false},
        {"moving upside down", {sea.x, sea.y, Water + 0.5f}, true, {3, 0, 0}, {0, 0, 0}, false},
        {"spinning upside down", {sea.x, sea.y, Water + 0.5f}, true, {0, 0, 0}, {0, 2, 0}, false},
        {"in the ground", {1024, 1024, ground + 0.5f * height}, false, {0, 0, 0}, {0, 0, 0}, true},
        {"above the ground", {1024, 1024, ground + height + 0.5f}, false, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const auto& c : cases) {
        TMat4 m = IdentityMat4;
        if (c.UpsideDown) {
            m.m[1][1] = -1;
            m.m[2][2] = -1;
        }
        m.m[3][0] = c.At.x;
        m.m[3][1] = c.At.y;
        m.m[3][2] = c.At.z;
        Plane->LocalMatrix() = m;
        Plane->UpdateWorld(true);
        Body->SetVelocity(c.Velocity);
        Body->Speed = Vec3Length(c.Velocity);
        Body->AngularVelocity = c.Spin;
        EXPECT_EQ(pilot.IsPlaneStuck(), c.Stuck) << c.Name;
    }

    // Back in the air: 66 above the ground under it, level on its heading,
    // at 32 along it, the engine running.
    const float heading = 0.7f;
    TMat4 m = IdentityMat4;
    m.m[0][0] = std::cos(heading) * 0.8f;
    m.m[0][1] = std::sin(heading) * 0.8f;
    m.m[0][2] = -0.6f;
    m.m[1][0] = -std::sin(heading);
    m.m[1][1] = std::cos(heading);
    m.m[2][0] = std::cos(heading) * 0.6f;
    m.m[2][1] = std::sin(heading) * 0.6f;
    m.m[2][2] = 0.8f;
    m.m[3][0] = 1024;
    m.m[3][1] = 1024;
    m.m[3][2] = ground;
    Plane->LocalMatrix() = m;
    Plane->UpdateWorld(true);
    Body->Power = 0;
    pilot.RespawnInAir();
    const TVec3 at = Plane->GetWorldPosition();
    EXPECT_FLOAT_EQ(at.z, ground + THumanPilot::RespawnHeight);
    EXPECT_NEAR(Plane->GetWorldZAxis().z, 1, 1e-5f);
    EXPECT_NEAR(std::atan2(Plane->GetWorldXAxis().y, Plane->GetWorldXAxis().x), heading, 1e-4f);
    const TVec3 v = Body->LinearVelocity;
    EXPECT_NEAR(Vec3Length(v), THumanPilot::RespawnSpeed, 0.05f);
    EXPECT_GT(Vec3Dot(v, Plane->GetWorldXAxis()), 31.9f);
    EXPECT_NEAR(Body->Power, 0.5f, 1e-3f);  // one settling force step
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
}

}  // namespace
