// The preset effects fired over a host with a root node and a time manager:
// how many systems each builds, where, with which bursts, and how they end.
#include "environment/ParticleManager.h"

#include "environment/ParticleSystemTestSupport.h"
#include "environment/ParticlesTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace particles_test;

namespace {

class TParticleEffectsTest : public testing::Test {
protected:
    TStorePath MemoryPath{false};
    TSystemRig Rig;

    // The systems under the root, in firing order.
    std::vector<TParticleSystem*> Systems() const
    {
        std::vector<TParticleSystem*> result;
        for (int i = 0; i < Rig.Host.Root->GetChildCount(); ++i) {
            TSceneNode* node = Rig.Host.Root->GetChild(i);
            EXPECT_TRUE(node->GetName().empty());
            EXPECT_EQ(node->GetAttachedCount(), 2);
            result.push_back(dynamic_cast<TParticleSystem*>(node->GetAttached(0)));
        }
        return result;
    }
    std::vector<int32_t> Bursts() const
    {
        std::vector<int32_t> result;
        for (TParticleSystem* system : Systems()) result.push_back(system->GetEmitter().GetPending());
        return result;
    }
    void ClearRoot() { Rig.Host.Root = std::make_unique<TSceneNode>("root"); }
};

}  // namespace

TEST_F(TParticleEffectsTest, ASplashRoundsItsBurstsByTheStrengthTakenUpToOne)
{
    struct TCase {
        float Strength;
        std::vector<int32_t> Bursts;  // ring spray, column, low spray, flash
    };
    const TCase cases[] = {
        {0, {}},
        {-1, {}},
        {1, {28, 128, 256, 2}},
        {5, {28, 128, 256, 2}},
        {0.5f, {14, 64, 128, 2}},
        {0.01f, {0, 1, 3, 2}},
    };
    for (const TCase& c : cases) {
        Rig.Manager.EmitSplash(TVec3{1, 2, 3}, 1.5f, c.Strength);
        EXPECT_EQ(Bursts(), c.Bursts) << c.Strength;
        ClearRoot();
    }
}

TEST_F(TParticleEffectsTest, ASplashPlacesItsSystemsFromTheWaterAndThePointAndScalesBySize)
{
    Rig.Host.Water = 2;
    Rig.Manager.EmitSplash(TVec3{1, 2, 3}, 2, 1);
    const std::vector<TParticleSystem*> s = Systems();
    ASSERT_EQ(s.size(), 4u);
    const float heights[] = {2.1f, 3 + 1.5f * 2, 3 + 2.0f, 4.5f};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(s[i]->GetNode()->GetWorldPosition().z, heights[i]) << i;
        EXPECT_EQ(s[i]->GetEmitter().GetBaseStep(), 0.025f);
    }
    const float k = 1.2f;
    EXPECT_FLOAT_EQ(s[0]->GetParticlesPerSecond(), 128);
    EXPECT_FLOAT_EQ(s[0]->GetRemainingLifetime(), 1.5f);
    EXPECT_FLOAT_EQ(s[0]->GetEmitter().ParticleLife, 1.5f * k);
    EXPECT_FLOAT_EQ(s[0]->GetEmitter().Resistance, 0.0001f);
    EXPECT_FLOAT_EQ(s[1]->GetEmitter().Velocity.z, 15 * k);
    EXPECT_FLOAT_EQ(s[1]->GetEmitter().Resistance, 0.00014f / 1.6f);
    EXPECT_FLOAT_EQ(s[1]->GetEmitter().UpScale, 1.5f);
    EXPECT_TRUE(s[2]->GetEmitter().ClipByWater);
    EXPECT_FLOAT_EQ(s[2]->GetEmitter().UpScale, 2);
    EXPECT_FLOAT_EQ(s[3]->GetEmitter().ParticleLife, 0.075f);
    EXPECT_TRUE(s[3]->GetEmitter().BlendAdditive);
}

TEST_F(TParticleEffectsTest, AnExplosionOnGroundAddsDebrisFromTheTerrainHeightThatFalls)
{
    Rig.Host.Ground = 4.5f;
    Rig.Manager.EmitExplosion(TVec3{10, 20, 7}, false);
    EXPECT_EQ(Bursts(), (std::vector<int32_t>{32, 2}));
    for (TParticleSystem* system : Systems()) EXPECT_FLOAT_EQ(system->GetNode()->GetWorldPosition().z, 8);
    ClearRoot();

    Rig.Manager.EmitExplosion(TVec3{10, 20, 7}, true);
    EXPECT_EQ(Bursts(), (std::vector<int32_t>{64, 32, 2}));
    TParticleSystem* debris = Systems()[0];
    EXPECT_FLOAT_EQ(debris->GetNode()->GetWorldPosition().z, 4.5f);
    EXPECT_EQ(debris->GetEmitter().Acceleration.z, -9.8f);  // the emitter's gravity
    EXPECT_FALSE(debris->GetEmitter().Blending);
    EXPECT_FLOAT_EQ(Systems()[2]->GetEmitter().ParticleLife, 0.075f);
    ClearRoot();

    // The flash's life is that of three update steps as the clock runs now.
    Rig.Host.Time.SetPaused(true);
    Rig.Manager.EmitSmoke(TVec3{0, 0, 0});
    EXPECT_EQ(Bursts(), (std::vector<int32_t>{6, 2}));
    EXPECT_EQ(Systems()[1]->GetEmitter().ParticleLife, 0);
}

TEST_F(TParticleEffectsTest, EveryPresetEndsByFreeingItsNodesOnceItsParticlesAreGone)
{
    Rig.Manager.EmitSplash(TVec3{0, 0, 5}, 1.5f, 0.1f);
    Rig.Manager.EmitExplosion(TVec3{0, 0, 5}, true);
    Rig.Manager.EmitSmoke(TVec3{0, 0, 5});
    Rig.Manager.EmitBubbles(TVec3{0, 0, 5});
    Rig.Manager.EmitWaterRing(0, 0);
    EXPECT_EQ(Rig.Nodes(), 4 + 3 + 2 + 2 + 1);
    // The longest: smoke of 15 s.
    Rig.Steps(static_cast<int>(16 / 0.025f));
    EXPECT_EQ(Rig.Nodes(), 0);
    EXPECT_TRUE(Rig.Manager.EmitterList.empty());
}

TEST_F(TParticleEffectsTest, AWaterRingGivesOneRingAtOnceAndOneMoreAtHalfASecond)
{
    Rig.Host.Water = 1;
    Rig.Manager.EmitWaterRing(3, 4);
    ASSERT_EQ(Systems().size(), 1u);
    TParticleSystem* ring = Systems()[0];
    TParticles& p = ring->GetEmitter();
    EXPECT_FLOAT_EQ(ring->GetNode()->GetWorldPosition().z, 1.1f);
    EXPECT_EQ(p.GetLiveCount(), 1);
    EXPECT_FALSE(p.ScreenAligned);
    EXPECT_FLOAT_EQ(p.InitSize, 0.01f);  // for the rings the rate adds
    Rig.Steps(19);
    EXPECT_EQ(p.GetLiveCount(), 1);
    Rig.Steps(2);
    EXPECT_EQ(p.GetLiveCount(), 2);
    Rig.Steps(20);
    EXPECT_EQ(p.GetLiveCount(), 2);
    // The second ring, born at 0.5 s, fades out 5 s later: still there at
    // 5.4 s, gone by 5.65 s.
    Rig.Steps(216 - 41);
    EXPECT_EQ(Rig.Nodes(), 1);
    Rig.Steps(10);
    EXPECT_EQ(Rig.Nodes(), 0);
}

TEST_F(TParticleEffectsTest, PresetsWhilePausedStandStillAndWithoutTexturesDrawUntextured)
{
    Rig.Manager.EmitBubbles(TVec3{1, 1, 1});
    const std::vector<TParticleSystem*> s = Systems();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0]->GetEmitter().GetPending(), 16);
    for (TParticleSystem* system : s) EXPECT_FALSE(system->GetEmitter().Texture);
    Rig.Steps(4);
    const int live = s[0]->GetEmitter().GetLiveCount();
    Rig.Manager.Paused = true;
    Rig.Steps(400);
    EXPECT_EQ(Rig.Nodes(), 2);
    EXPECT_EQ(s[0]->GetEmitter().GetLiveCount(), live);
    Rig.Manager.Paused = false;
    Rig.Steps(400);
    EXPECT_EQ(Rig.Nodes(), 0);
}

TEST(TParticleEffectsWithoutHost, PresetsBuildNothingWithoutARootNode)
{
    TParticleManager manager;
    manager.EmitSplash(TVec3{}, 1, 1);
    manager.EmitExplosion(TVec3{}, true);
    manager.EmitWaterRing(0, 0);
    EXPECT_TRUE(manager.EmitterList.empty());
}
