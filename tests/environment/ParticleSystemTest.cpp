// Particle systems stepped through the time manager: the rate accumulator,
// the lifetime that frees the node or the system, and the manager's pause.
#include "environment/ParticleSystem.h"

#include "environment/ParticleSystemTestSupport.h"
#include "environment/ParticlesTestSupport.h"

#include <gtest/gtest.h>

using namespace particles_test;

namespace {

class TParticleSystemTest : public testing::Test {
protected:
    TStorePath MemoryPath{false};
    TSystemRig Rig;

    TParticleSystem* Make(int32_t slots, float life = 100)
    {
        auto* system = new TParticleSystem(Rig.Node(), 1, slots);
        system->GetEmitter().Random = Sequence({500});
        NoScatter(system->GetEmitter());
        system->GetEmitter().ParticleLife = life;
        return system;
    }
};

}  // namespace

TEST_F(TParticleSystemTest, TheRateQueuesWholeParticlesPerStepAndDropsTheRemainder)
{
    struct TCase {
        float Rate;
        int Steps;
        int Live;
    };
    // Update steps of 0.025 s: 80/s gives 2 a step, 20/s one every second
    // step, 60/s rounds 1.5 up to 2 a step and drops the rest.
    for (const TCase c :
         {TCase{80, 1, 2}, TCase{80, 5, 10}, TCase{20, 1, 0}, TCase{20, 2, 1}, TCase{20, 5, 2}, TCase{60, 3, 6}}) {
        TParticleSystem* system = Make(256);
        system->SetParticlesPerSecond(c.Rate);
        Rig.Steps(c.Steps);
        EXPECT_EQ(system->GetEmitter().GetLiveCount(), c.Live) << c.Rate << "/s after " << c.Steps;
        delete system->GetNode();
    }
}

TEST_F(TParticleSystemTest, TheRateIsReadBackAndZeroStopsTheEmission)
{
    TParticleSystem* system = Make(64);
    EXPECT_EQ(system->GetEmitter().GetBaseStep(), 0.025f);
    system->SetParticlesPerSecond(40);
    EXPECT_FLOAT_EQ(system->GetParticlesPerSecond(), 40);
    system->SetParticlesPerSecond(0);
    EXPECT_EQ(system->GetParticlesPerSecond(), 0);
    Rig.Steps(10);
    EXPECT_EQ(system->GetEmitter().GetLiveCount(), 0);

    system->SetParticlesPerSecond(40);
    system->Emitting = false;
    Rig.Steps(10);
    EXPECT_EQ(system->GetEmitter().GetLiveCount(), 0);
}

TEST_F(TParticleSystemTest, AZeroLifetimeBurstFreesTheNodeAtTheStepAfterTheLastParticleDied)
{
    // Life 0.1 s: four update steps.
    TParticleSystem* system = Make(8, 0.1f);
    system->SetParticlesPerSecond(80);  // the lifetime stops the rate at once
    system->SetLifetime(true, 0);
    system->GetEmitter().QueueEmission(3);
    TParticles* emitter = &system->GetEmitter();
    Rig.Steps(1);
    EXPECT_EQ(emitter->GetLiveCount(), 3);
    int steps = 1;
    while (emitter->GetLiveCount() > 0 && steps < 100) {
        Rig.Steps(1);
        ++steps;
        ASSERT_EQ(Rig.Nodes(), 1);
    }
    EXPECT_EQ(emitter->GetLiveCount(), 0);
    Rig.Steps(1);
    EXPECT_EQ(Rig.Nodes(), 0);
    EXPECT_TRUE(Rig.Manager.EmitterList.empty());
}

TEST_F(TParticleSystemTest, ALifetimeWithoutFreeNodeFreesTheSystemAloneAndRestartsWhenSetAgain)
{
    TParticleSystem* system = Make(8, 0.05f);
    TSceneNode* node = system->GetNode();
    system->SetParticlesPerSecond(40);
    system->SetLifetime(false, 0.1f);
    Rig.Steps(2);
    system->SetLifetime(false, 0.1f);  // restarts
    Rig.Steps(3);
    EXPECT_NEAR(system->GetRemainingLifetime(), 0.025f, 1e-6f);
    EXPECT_EQ(node->GetAttachedCount(), 2);
    // The rate ends with the lifetime, the particles die within two steps.
    Rig.Steps(5);
    ASSERT_EQ(Rig.Nodes(), 1);
    EXPECT_EQ(node->GetAttachedCount(), 0);
    EXPECT_TRUE(Rig.Manager.EmitterList.empty());
}

TEST_F(TParticleSystemTest, SystemsFreeingTheirNodesInOnePassLeaveTheOthersSteppedAndNothingDangling)
{
    // Two ending in the same step, around one that lives on, on nodes that
    // own or only detach their objects: the sanitizers watch the frees.
    TParticleSystem* first = Make(4, 0.05f);
    TParticleSystem* middle = Make(8);
    TParticleSystem* last = Make(4, 0.05f);
    last->GetNode()->OwnsAttached = false;
    for (TParticleSystem* system : {first, last}) {
        system->SetLifetime(true, 0);
        system->GetEmitter().QueueEmission(1);
    }
    middle->SetParticlesPerSecond(40);
    Rig.Steps(6);
    EXPECT_EQ(Rig.Nodes(), 1);
    EXPECT_EQ(Rig.Manager.EmitterList.size(), 1u);
    EXPECT_EQ(middle->GetEmitter().GetLiveCount(), 6);
}

TEST_F(TParticleSystemTest, WhilePausedLifetimeEmissionAndParticlesStandStill)
{
    TParticleSystem* system = Make(64, 0.2f);
    system->SetParticlesPerSecond(40);
    system->SetLifetime(true, 0.1f);
    Rig.Steps(2);
    const int live = system->GetEmitter().GetLiveCount();
    const std::vector<TParticleVertex> store = system->GetEmitter().ReadStore();
    Rig.Manager.Paused = true;
    Rig.Steps(100);
    ASSERT_EQ(Rig.Nodes(), 1);
    EXPECT_FLOAT_EQ(system->GetRemainingLifetime(), 0.05f);
    EXPECT_EQ(system->GetEmitter().GetLiveCount(), live);
    const std::vector<TParticleVertex> paused = system->GetEmitter().ReadStore();
    for (size_t i = 0; i < store.size(); ++i) ASSERT_EQ(paused[i].Life, store[i].Life) << i;

    Rig.Manager.Paused = false;
    Rig.Steps(40);
    EXPECT_EQ(Rig.Nodes(), 0);
}
