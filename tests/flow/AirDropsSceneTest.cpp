// The air drops on the demo island, flown by key presses alone: a new
// profile's free ride takes the job at the airfield, the pilot opens the
// throttle until the engine has started and the plane lifts off the water,
// flies to a target, drops a crate onto it, is paid and puts the plane back
// on the water. The physics and the session step as a frame steps them.
#include "app/InputManager.h"
#include "app/Root.h"
#include "engine/Engine.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/SingleFreeRide.h"
#include "physics/PhysicsSolver.h"
#include "physics/SeaplaneObject.h"
#include "platform/KeyCodes.h"
#include "platform/PlatformWindow.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "world/AirChallenge.h"
#include "world/GameScene.h"
#include "world/HumanPilot.h"
#include "world/Seaplane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <set>
#include <string>

namespace {

constexpr int KeyW = 'W', KeyS = 'S', KeyA = 'A', KeyD = 'D';

bool Finite(const TVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float Wrap(float angle)
{
    while (angle > std::numbers::pi_v<float>) angle -= 2 * std::numbers::pi_v<float>;
    while (angle < -std::numbers::pi_v<float>) angle += 2 * std::numbers::pi_v<float>;
    return angle;
}

class TAirDropsScene : public testing::Test {
protected:
    void SetUp() override
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->NewProfile();
        Console->ExecuteLine("selectprofile 0");
        ASSERT_NE(GameState, nullptr);
        Console->ExecuteLine("arrival");
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
        ASSERT_NE(SingleFreeRide, nullptr);
        Engine->FrameTime = 0.025;
        RideFromHomeMenu();
        ASSERT_NE(SingleFreeRide->HumanBoat(), nullptr);
    }
    void TearDown() override
    {
        for (int key : std::set<int>(Held)) Release(key);
        RootObject.reset();
    }

    // One update step as a frame makes it: two physics steps, the session.
    static void Step()
    {
        Engine->PhysicsSolver->Step(0.0125);
        Engine->PhysicsSolver->Step(0.0125);
        GameManager->UpdateGame(*Engine, 0.025);
    }
    void Key(std::uint32_t message, int key)
    {
        TWindowMessage msg;
        msg.Message = message;
        msg.WParam = static_cast<std::uint32_t>(key);
        msg.LParam = 1u | (message == WM_KEYUP ? KeyPreviouslyDownBit | KeyTransitionBit : 0u);
        msg.Time = Time += 10;
        InputManager->HandleMessage(msg);
    }
    void Press(int key)
    {
        if (Held.insert(key).second) Key(WM_KEYDOWN, key);
    }
    void Release(int key)
    {
        if (Held.erase(key) > 0) Key(WM_KEYUP, key);
    }
    void Hold(int key, bool on) { on ? Press(key) : Release(key); }

    // Keys towards a height above the water and a heading: the arrows pitch
    // (Down pulls the nose up) for a climb or sink rate that closes on the
    // height, and bank; A and D yaw.
    void Steer(const TSeaplane& plane, float height, float heading)
    {
        const float water = Engine->GetWaterHeight();
        const float altitude = plane.GetWorldPosition().z - water;
        const float climb = plane.GetBody()->LinearVelocity.z;
        const float wanted =
            altitude < 4 && height < altitude ? -0.6f : std::clamp((height - altitude) * 0.2f, -2.5f, 4.0f);
        Hold(VK_DOWN, climb < wanted - 0.3f);
        Hold(VK_UP, climb > wanted + 0.3f);
        const TVec3 x = plane.GetWorldXAxis();
        const float error = altitude > 8 ? Wrap(heading - std::atan2(x.y, x.x)) : 0.0f;
        // Damped by the turn already under way, or it weaves.
        const float yaw = altitude > 8 ? plane.GetBody()->AngularVelocity.z : 0.0f;
        const float bank = -plane.GetWorldYAxis().z;  // left wing down: positive
        const float wantedBank = std::clamp(error * 0.7f - yaw * 1.2f, -0.45f, 0.45f);
        Hold(VK_LEFT, bank < wantedBank - 0.05f);
        Hold(VK_RIGHT, bank > wantedBank + 0.05f);
        Hold(KeyA, error - yaw * 0.8f > 0.05f);
        Hold(KeyD, error - yaw * 0.8f < -0.05f);
    }

    TDemoWorldCopy World{"air-drops"};
    std::unique_ptr<TRoot> RootObject;
    std::set<int> Held;
    std::uint32_t Time = 0;
};

TEST_F(TAirDropsScene, TheEngineStartsThePlaneTakesOffDropsACrateOntoATargetIsPaidAndLandsBack)
{
    TSingleFreeRide* ride = SingleFreeRide;
    ride->StartChallenge(TSingleFreeRide::ckAirDrops);
    auto* drops = dynamic_cast<TAirDrops*>(ride->GetChallenge());
    ASSERT_NE(drops, nullptr);
    TSeaplane* plane = ride->GetPlane();
    ASSERT_NE(plane, nullptr);
    TSeaplaneObject& body = *plane->GetBody();
    const float water = Engine->GetWaterHeight();
    const int cash = GameState->Cash();

    // The throttle: the engine starts at 0.05, then takes what W asked for.
    Press(KeyW);
    int steps = 0;
    for (; steps < 40 * 30 && plane->GetStartTimer() == 0; ++steps) Step();
    EXPECT_GT(plane->GetStartTimer(), 0);
    bool sawStart = false;
    for (; steps < 40 * 30 && !(plane->GetStartTimer() == 0 && body.Throttle > 0.9f); ++steps) {
        if (plane->GetStartTimer() > 0) {
            ASSERT_LE(body.Throttle, TSeaplane::StartThrottle + 1e-6f);
            sawStart = true;
        }
        Step();
    }
    EXPECT_TRUE(sawStart);
    EXPECT_GT(body.Throttle, 0.9f);

    // The target: the active one farthest from the airfield, for a long
    // straight run.
    int target = -1;
    float farthest = 0;
    const TVec3 start = plane->GetWorldPosition();
    for (int i = 0; i < drops->GetTargetSpotCount(); ++i) {
        const TVec3 at = drops->GetTarget(i)->Node->GetWorldPosition();
        const float d = std::hypot(at.x - start.x, at.y - start.y);
        if (drops->GetTarget(i)->Active && d > farthest) {
            farthest = d;
            target = i;
        }
    }
    ASSERT_GE(target, 0);
    const TVec3 goal = drops->GetTarget(target)->Node->GetWorldPosition();

    // Take-off and the run to the target; the crate goes when its fall ends
    // on it.
    float highest = 0;
    bool dropped = false;
    for (int i = 0; i < 40 * 120 && drops->GetDeliveries() == 0; ++i) {
        const TVec3 at = plane->GetWorldPosition();
        ASSERT_TRUE(Finite(at)) << i;
        highest = std::max(highest, at.z - water);
        const float heading = std::atan2(goal.y - at.y, goal.x - at.x);
        Steer(*plane, 30, heading);
        if (!dropped && at.z - water > 15) {
            // A crate leaves with 0.95 of the plane's velocity, 3 to its left
            // and 1 up.
            const TVec3 v = body.LinearVelocity, y = plane->GetWorldYAxis(), z = plane->GetWorldZAxis();
            const TVec3 d{0.95f * v.x + 3 * y.x + z.x, 0.95f * v.y + 3 * y.y + z.y, 0.95f * v.z + 3 * y.z + z.z};
            const float fall = (d.z + std::sqrt(d.z * d.z + 2 * 9.81f * (at.z - water))) / 9.81f;
            if (std::hypot(at.x + d.x * fall - goal.x, at.y + d.y * fall - goal.y) < 12) {
                Press(VK_CONTROL);
                dropped = true;
            }
        }
        Step();
        Release(VK_CONTROL);
    }
    EXPECT_GT(highest, 20);
    EXPECT_TRUE(dropped);
    ASSERT_EQ(drops->GetDeliveries(), 1);
    EXPECT_FALSE(drops->GetTarget(target)->Active);
    EXPECT_GT(GameState->Cash(), cash);
    EXPECT_EQ(GameState->Cash() - cash, drops->GetTotalMoney());
    EXPECT_GE(drops->GetTotalMoney(), TAirDrops::MinReward);

    // Down onto the water along the east coast, throttle back once turned.
    Release(KeyW);
    int i = 0;
    for (; i < 40 * 90 && !plane->IsOnWater(); ++i) {
        const float turn =
            Wrap(-std::numbers::pi_v<float> / 2 - std::atan2(plane->GetWorldXAxis().y, plane->GetWorldXAxis().x));
        const bool turned = std::fabs(turn) < 0.2f;
        Hold(KeyS, turned && plane->GetThrottle() > 0.4f);
        Steer(*plane, turned ? 0 : 40, -std::numbers::pi_v<float> / 2);
        Step();
        ASSERT_TRUE(Finite(plane->GetWorldPosition())) << i;
    }
    EXPECT_TRUE(plane->IsOnWater());
    for (int key : std::set<int>(Held)) Release(key);
    Press(KeyS);
    for (int k = 0; k < 40 * 10; ++k) Step();
    const TVec3 at = plane->GetWorldPosition();
    EXPECT_TRUE(Finite(at));
    EXPECT_TRUE(Finite(body.LinearVelocity));
    EXPECT_NEAR(at.z, water, 3);
    EXPECT_GT(plane->GetWorldZAxis().z, 0.8f);  // upright
    // Back on the water the crates are loaded again.
    EXPECT_EQ(drops->GetCratesOnBoard(), 4);
}

}  // namespace
