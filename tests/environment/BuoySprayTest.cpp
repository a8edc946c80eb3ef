// The buoy spray of the demo boat, stepped by a time manager with the
// physics: spray only at speed, runoff only leaving the water fast, the
// slowed timer out of the water, a clear that suppresses the runoff, and the
// boat's node freeing the spray with its emitter.
#include "environment/BuoyParticleSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "FloatingEffectsTestSupport.h"
#include "core/TimeManager.h"
#include "environment/ParticleManager.h"
#include "environment/Particles.h"

namespace {

class TTimeHost : public IParticleHost {
public:
    float GetWaterHeight() const override { return TFloatingEffectsTest::WaterHeight; }
    TTimeManager* GetTimeManager() const override { return Time; }
    TTimeManager* Time = nullptr;
};

class TBuoySprayTest : public TFloatingEffectsTest {
protected:
    TBuoySprayTest() { Host.Time = &Time; }

    TBuoyParticleSystem* Spray(TPowerBoat* boat)
    {
        TBuoyParticleSystem* spray = Particles.AttachBuoySpray(boat);
        spray->Random = [](int n) { return n / 2; };
        return spray;
    }

    // Update steps of 0.025 s, each after two physics steps.
    void Run(float seconds)
    {
        for (int i = 0; i < int(seconds / 0.025f + 0.5f); ++i) {
            StepPhysics(2);
            Time.UpdateTimers(1, 0.025f);
        }
    }

    // Puts the boat at height z above its calm place, going along +X.
    static void Place(TPowerBoat& boat, float z, float speed)
    {
        TSceneNode& node = *boat.GetNode();
        TVec3 p = node.GetLocalPosition();
        p.z = z;
        node.SetLocalPosition(p);
        node.UpdateWorld(true);
        boat.TransformChanged();
        boat.SetVelocity(TVec3{speed, 0, 0});
        boat.AngularVelocity = TVec3{0, 0, 0};
    }

    float TimerInterval(TBuoyParticleSystem& spray, int id)
    {
        for (const TAnimTimer& timer : spray.GetReserved()->Timers)
            if (timer.Id == id) return timer.Interval;
        return -1;
    }

    TTimeManager Time;
    TTimeHost Host;
    TParticleManager Particles{&Host};
};

}  // namespace

TEST_F(TBuoySprayTest, AHullThrowsSprayOnlyWhenItMovesFasterThanSevenMetresASecond)
{
    struct TCase {
        float Speed;
        bool Sprays;
    } cases[] = {{0, false}, {4, false}, {12, true}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Speed);
        TPowerBoat* boat = LoadDemoBoat(100, 100);
        TBuoyParticleSystem* spray = Spray(boat);
        const float calm = boat->GetNode()->GetLocalPosition().z;
        Run(0.1f);
        Place(*boat, calm, c.Speed);
        Run(0.1f);
        EXPECT_EQ(spray->GetWaterState(), 1);
        EXPECT_GT(spray->GetSources().GetCount(), 0) << "the waterline was found";
        EXPECT_EQ(spray->GetEmitter().GetLiveCount() > 0, c.Sprays);
        delete boat->GetNode();
    }
}

TEST_F(TBuoySprayTest, OutOfTheWaterTheEmissionTimerRunsTenTimesSlower)
{
    TPowerBoat* boat = LoadDemoBoat(100, 100);
    TBuoyParticleSystem* spray = Spray(boat);
    const float calm = boat->GetNode()->GetLocalPosition().z;
    Place(*boat, calm, 12);
    Run(0.1f);
    const int32_t sources = spray->GetSources().GetCount();
    ASSERT_GT(sources, 0);
    // In the water: one particle per source per firing at the spray's rate,
    // sped up by the speed (about 12 / 15 of the way to twice; the water
    // has slowed the boat a little since).
    const float boost = (std::min(boat->Speed / 15, 1.0f) + 1) * 0.5f;
    const float interval = float(sources) * 0.003f / boost;
    EXPECT_NEAR(TimerInterval(*spray, TBuoyParticleSystem::TimerEmit), interval, 0.03f * interval);
    Place(*boat, calm + 20, 0);
    Run(0.1f);
    EXPECT_NEAR(TimerInterval(*spray, TBuoyParticleSystem::TimerEmit), 10 * 0.003f, 1e-7f);
}

TEST_F(TBuoySprayTest, WaterRunsOffAHullLeavingTheWaterFasterThanFifteen)
{
    struct TCase {
        float Speed;
        bool RunsOff;
    } cases[] = {{14, false}, {25, true}};  // 14 m/s and the fall stay below 15
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Speed);
        TPowerBoat* boat = LoadDemoBoat(100, 100);
        TBuoyParticleSystem* spray = Spray(boat);
        const float calm = boat->GetNode()->GetLocalPosition().z;
        Place(*boat, calm, 5);  // wet, without spray
        Run(0.2f);
        ASSERT_EQ(spray->GetEmitter().GetLiveCount(), 0);
        Place(*boat, calm + 10, c.Speed);
        Run(0.2f);
        EXPECT_GT(spray->GetWaterState(), 0);
        EXPECT_EQ(spray->GetEmitter().GetLiveCount() > 0, c.RunsOff);
        delete boat->GetNode();
    }
}

TEST_F(TBuoySprayTest, AfterAClearNoWaterRunsOffUntilTheHullIsWetAgain)
{
    TPowerBoat* boat = LoadDemoBoat(100, 100);
    TBuoyParticleSystem* spray = Spray(boat);
    const float calm = boat->GetNode()->GetLocalPosition().z;
    Place(*boat, calm, 5);
    Run(0.2f);
    spray->GetEmitter().Clear();
    EXPECT_EQ(spray->GetWaterState(), -2);
    Place(*boat, calm + 10, 25);
    Run(0.2f);
    EXPECT_EQ(spray->GetEmitter().GetLiveCount(), 0);
    EXPECT_LT(spray->GetWaterState(), 0);

    // Wet again, then out: the runoff is back.
    Place(*boat, calm, 5);
    Run(0.2f);
    EXPECT_EQ(spray->GetWaterState(), 1);
    Place(*boat, calm + 10, 25);
    Run(0.2f);
    EXPECT_GT(spray->GetEmitter().GetLiveCount(), 0);
}

TEST_F(TBuoySprayTest, TheBoatsNodeFreesTheSprayAndItsEmitterInEitherOrder)
{
    TPowerBoat* boat = LoadDemoBoat(100, 100);
    TBuoyParticleSystem* spray = Spray(boat);
    EXPECT_TRUE(Time.IsRegistered(spray));
    ASSERT_EQ(Particles.EmitterList.size(), 1u);
    Place(*boat, boat->GetNode()->GetLocalPosition().z, 12);
    Run(0.2f);
    ASSERT_GT(spray->GetEmitter().GetLiveCount(), 0);
    // The system was attached before its emitter: the node frees it first,
    // and the emitter's clear at its own end must not reach it.
    delete boat->GetNode();
    EXPECT_TRUE(Particles.EmitterList.empty());
    Run(0.1f);
}
