// The emitter's simulation on the memory store, with fixed generators: the
// pool and the pending queue, the scatter draws, the force model, the water
// cut, the slot range and the events.
#include "environment/Particles.h"

#include "core/Frustum.h"
#include "environment/ParticleManager.h"
#include "environment/ParticlesTestSupport.h"
#include "render/Camera.h"
#include "render/RenderHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace particles_test;

namespace {

class TParticlesTest : public testing::Test {
protected:
    TStorePath MemoryPath{false};
    TEmitterRig Rig;

    std::unique_ptr<TParticles> Make(int32_t slots, float baseStep = 0.025f, const TVec3& at = {})
    {
        auto emitter = std::make_unique<TParticles>(Rig.Node(at), slots, baseStep);
        emitter->Random = Sequence({500});
        return emitter;
    }
    static float LifeOf(TParticles& p, int32_t slot) { return p.ReadStore()[static_cast<size_t>(slot) * 4].Life; }
};

}  // namespace

TEST_F(TParticlesTest, APoolTakesWhatFitsAndKeepsTheRestPendingFromTheTopSlotDown)
{
    const auto p = Make(8);
    EXPECT_FALSE(p->UsesBuffer());
    p->QueueEmission(20);
    p->Animate(0.025f);
    EXPECT_EQ(p->GetLiveCount(), 8);
    EXPECT_EQ(p->GetPending(), 12);
    // The stack pops from the top: the first particle took slot 7, the
    // newest (head of the list) slot 0.
    const std::vector<int32_t> slots = p->LiveSlots();
    ASSERT_EQ(slots.size(), 8u);
    EXPECT_EQ(slots.back(), 7);
    EXPECT_EQ(slots.front(), 0);

    // A freed slot is the next one taken.
    p->Clear();
    EXPECT_EQ(p->GetLiveCount(), 0);
    EXPECT_EQ(p->GetPending(), 12);
    p->BeginEmit();
    p->DirectEmit(1);
    p->EndEmit();
    EXPECT_EQ(p->LiveSlots(), std::vector<int32_t>{7});
}

TEST_F(TParticlesTest, QuadCornersAndAFirstParticleAtTheNode)
{
    const auto p = Make(2, 0.025f, TVec3{1, 2, 3});
    NoScatter(*p);
    p->BeginEmit();
    p->DirectEmit(1);
    p->EndEmit();
    const std::vector<TParticleVertex> store = p->ReadStore();
    const TParticleVertex* quad = &store[4];
    const float signs[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(quad[i].InitSize, signs[i][0] * 0.25f);
        EXPECT_FLOAT_EQ(quad[i].FinSize, signs[i][1] * 5.0f);
        EXPECT_FLOAT_EQ(quad[i].Position.x, 1);
        EXPECT_FLOAT_EQ(quad[i].Position.z, 3);
        EXPECT_EQ(quad[i].Life, 1.0f);
    }
    // Slot 0 is still free.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(store[static_cast<size_t>(i)].Life, -1.0f);
}

TEST_F(TParticlesTest, LifetimeDrawsAndAgeing)
{
    struct TCase {
        const char* name;
        float life, scatter;
        int draw;
        float baseStep;
        float lifeAfterOneStep;  // after a step of 0.025 s
    };
    const TCase cases[] = {
        // s(6) with draw 0 is -6: a lifetime of exactly 0 becomes ParticleLife.
        {"zero draw gives ParticleLife", 6, 6, 0, 0.025f, 1 - 0.025f / 6},
        {"scatter widens the lifetime", 1, 0.5f, 999, 0.025f, 1 - 0.025f / (1 + LerpSingle(-0.5f, 0.5f, 0.999f))},
        // A base step of 0 (made in zone 0 before the first frame) is 0.025.
        {"base step 0 stands for 0.025", 1, 0, 0, 0, 0.975f},
        {"negative base step too", 1, 0, 0, -1, 0.975f},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = Make(1, c.baseStep);
        NoScatter(*p);
        p->ParticleLife = c.life;
        p->LifeScatter = c.scatter;
        p->Random = Sequence({c.draw});
        p->BeginEmit();
        p->DirectEmit(1);
        p->EndEmit();
        p->Animate(0.025f);
        EXPECT_NEAR(LifeOf(*p, 0), c.lifeAfterOneStep, 1e-6f);
        EXPECT_FLOAT_EQ(p->GetBaseStep(), c.baseStep > 0 ? c.baseStep : 0.025f);
    }
}

TEST_F(TParticlesTest, AParticleWithoutLifetimeDiesAtItsFirstStepEvenOfLengthZero)
{
    for (float dt : {0.025f, 0.0f}) {
        for (float life : {0.0f, -2.0f}) {
            SCOPED_TRACE(testing::Message() << "dt " << dt << " life " << life);
            const auto p = Make(2);
            NoScatter(*p);
            p->ParticleLife = life;
            p->QueueEmission(1);
            p->Animate(0.025f);  // born
            EXPECT_EQ(p->GetLiveCount(), 1);
            p->Animate(dt);
            EXPECT_EQ(p->GetLiveCount(), 0);
            EXPECT_EQ(LifeOf(*p, 1), -1.0f);
        }
    }
}

TEST_F(TParticlesTest, ScatterDrawsFollowTheOrderAndColoursAreClampedUpwards)
{
    // 19 draws here, in order: life, position x y z, velocity x y z,
    // initial colour RGBA, final colour RGBA, two sizes, two rotations; the
    // weight's scatter is 0 and draws nothing.
    const auto p = Make(1);
    p->LifeScatter = 1;
    p->PositionScatter = TVec3{1, 1, 1};
    p->VelocityScatter = TVec3{1, 1, 1};
    p->WeightScatter = 0;
    p->ForceField = TVec3{};
    p->ColorScatter = TVec4{1, 1, 1, 1};
    p->InitColor = TVec4{0, 0, 0, 0};
    p->FinColor = TVec4{0, 0, 0, 0};
    p->SizeScatter = 1;
    p->RotationScatter = 1;
    std::vector<int> draws;
    for (int i = 0; i < 22; ++i) draws.push_back(i * 40);
    p->Random = Sequence(draws);
    p->BeginEmit();
    p->DirectEmit(1);
    p->EndEmit();
    const auto s = [&](int i) { return LerpSingle(-1, 1, float(draws[size_t(i)]) * 0.001f); };
    const TParticleVertex v = p->ReadStore()[2];  // vertex 2 has no signs turned
    EXPECT_FLOAT_EQ(v.Position.x, s(1));
    EXPECT_FLOAT_EQ(v.Position.y, s(2));
    EXPECT_FLOAT_EQ(v.Position.z, s(3));
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(v.InitColor[c], std::fabs(s(7 + c)));
        EXPECT_FLOAT_EQ(v.FinColor[c], std::fabs(s(11 + c)));
    }
    EXPECT_FLOAT_EQ(v.InitSize, 0.25f + s(15));
    EXPECT_FLOAT_EQ(v.FinSize, 5 + s(16));
    EXPECT_FLOAT_EQ(v.InitRotation, s(17));
    EXPECT_FLOAT_EQ(v.FinRotation, 3.14159265f + s(18));

    // 0.9 with scatter 0.3 over every draw: between 0.9 and 1, both reached.
    const auto q = Make(1000);
    NoScatter(*q);
    q->InitColor.x = 0.9f;
    q->ColorScatter.x = 0.3f;
    std::vector<int> all;
    for (int i = 0; i < 1000; ++i) all.insert(all.end(), {i, 0});  // initial R, then final R
    q->Random = Sequence(all);
    q->BeginEmit();
    q->DirectEmit(1000);
    q->EndEmit();
    float lowest = 2, highest = -1;
    const std::vector<TParticleVertex> store = q->ReadStore();
    for (size_t i = 0; i < store.size(); i += 4) {
        lowest = std::min(lowest, store[i].InitColor.x);
        highest = std::max(highest, store[i].InitColor.x);
    }
    EXPECT_FLOAT_EQ(lowest, 0.9f);
    EXPECT_FLOAT_EQ(highest, 1.0f);
}

TEST_F(TParticlesTest, ForcesDragAndMotionOfOneStep)
{
    const auto p = Make(1, 0.05f);
    NoScatter(*p);
    p->Velocity = TVec3{10, 0, 0};
    p->ForceField = TVec3{0, 1, 0};  // over weight 0.5: 2 along y
    p->Acceleration = TVec3{0, 0, -10};
    p->Resistance = 0.001f;
    p->QueueEmission(1);
    p->Animate(0.05f);
    p->Animate(0.1f);  // twice the base step
    // v := (10, 0, 0) + (0, 2, -10) x 0.05 x 2 = (10, 0.2, -1); drag factor
    // 1 - |v|^2 x 0.001 x 2.
    const float speed2 = 100 + 0.04f + 1;
    const float drag = 1 - speed2 * 0.001f * 2;
    const TParticleVertex v = p->ReadStore()[0];
    EXPECT_NEAR(v.Position.x, 10 * drag * 0.1f, 1e-5f);
    EXPECT_NEAR(v.Position.y, 0.2f * drag * 0.1f, 1e-6f);
    EXPECT_NEAR(v.Position.z, -1 * drag * 0.1f, 1e-6f);
}

TEST_F(TParticlesTest, ClipByWaterKillsAParticleSunkDeeperThanItsFinalSize)
{
    Rig.Host.Height = 10;
    const auto p = Make(1, 0.025f, TVec3{0, 0, 10});
    EXPECT_EQ(p->GetWaterHeight(), 10);
    NoScatter(*p);
    p->ClipByWater = true;
    p->FinSize = 1;
    p->Acceleration = TVec3{};
    p->ForceField = TVec3{};
    p->Velocity = TVec3{0, 0, -10};  // 0.25 down per step
    p->QueueEmission(1);
    p->Animate(0.025f);
    for (int step = 1; step <= 4; ++step) {  // down to 9.0: 9 + 1 is not below 10
        p->Animate(0.025f);
        ASSERT_EQ(p->GetLiveCount(), 1) << "step " << step;
    }
    p->Animate(0.025f);  // 8.75 + 1 < 10
    EXPECT_EQ(p->GetLiveCount(), 0);

    // Without the flag it goes on under the water.
    p->ClipByWater = false;
    p->QueueEmission(1);
    for (int step = 0; step < 10; ++step) p->Animate(0.025f);
    EXPECT_EQ(p->GetLiveCount(), 1);
}

TEST_F(TParticlesTest, AfterRandomDeathsTheSlotRangeIsExactlyTheLiveSlotsAndTheBoxHoldsThem)
{
    const auto p = Make(64);
    p->Random = Seeded(7);
    p->ParticleLife = 0.5f;
    p->LifeScatter = 0.45f;
    p->VelocityScatter = TVec3{5, 5, 5};
    p->QueueEmission(64);
    p->Animate(0.025f);
    bool sawGaps = false;
    for (int step = 0; step < 30 && p->GetLiveCount() > 0; ++step) {
        p->Animate(0.025f);
        const std::vector<int32_t> live = p->LiveSlots();
        if (live.empty()) break;
        EXPECT_EQ(p->GetLowestSlot(), *std::min_element(live.begin(), live.end()));
        EXPECT_EQ(p->GetHighestSlot(), *std::max_element(live.begin(), live.end()));
        sawGaps = sawGaps || int(live.size()) < p->GetHighestSlot() - p->GetLowestSlot() + 1;
        const std::vector<TParticleVertex> store = p->ReadStore();
        const TVec3 c = p->GetBoxCentre(), h = p->GetBoxHalfExtents();
        for (int32_t slot : live) {
            const TVec3& at = store[size_t(slot) * 4].Position;
            for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(at[k] - c[k]), h[k]);
        }
    }
    EXPECT_TRUE(sawGaps);
}

TEST_F(TParticlesTest, EventsOfAnIdleStepOfAStepAndOfClear)
{
    const auto p = Make(4);
    std::vector<std::pair<bool, float>> steps;
    int cleared = 0;
    p->OnAnimate = [&](bool active, float dt) { steps.emplace_back(active, dt); };
    p->OnClear = [&](TParticles& emitter) {
        EXPECT_EQ(&emitter, p.get());
        ++cleared;
    };
    p->Animate(0.025f);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0], std::make_pair(false, 0.025f));
    EXPECT_EQ(p->GetLiveCount(), 0);

    p->QueueEmission(2);
    p->Animate(0.03f);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[1], std::make_pair(true, 0.03f));

    p->Clear();
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(p->GetLiveCount(), 0);
    EXPECT_EQ(p->GetHighestSlot() - p->GetLowestSlot() + 1, 0);
}

TEST_F(TParticlesTest, AnEmitterWithoutSlotsNeverEmitsNorLogs)
{
    TLogCapture log;
    const auto p = Make(0);
    p->QueueEmission(5);
    p->Animate(0.025f);
    p->BeginEmit();
    p->DirectEmit(3);
    p->DirectEmitEx(3, TVec3{}, TVec3{});
    p->EndEmit();
    p->Clear();
    EXPECT_EQ(p->GetLiveCount(), 0);
    EXPECT_TRUE(p->ReadStore().empty());
    EXPECT_TRUE(log.Lines.empty());
    TFrustum all;
    EXPECT_FALSE(p->Render(all));
}

TEST_F(TParticlesTest, EmittersRegisterInOrderAndLeaveTheListWhenFreed)
{
    auto a = Make(1);
    auto b = Make(1);
    EXPECT_EQ(Rig.Manager.EmitterList, (std::vector<TParticles*>{a.get(), b.get()}));
    a.reset();
    EXPECT_EQ(Rig.Manager.EmitterList, std::vector<TParticles*>{b.get()});
    EXPECT_THROW(TParticleManager second, EEngineError);
}

namespace {

// A camera that sees nothing, or everything, for the off-screen steps.
class TCameraHost : public IRenderHost {
public:
    TCameraHost() : Camera(nullptr, "camera") { SetSeesAll(false); }
    void SetSeesAll(bool all)
    {
        for (TPlane& plane : Camera.Frustum.Planes) plane = TPlane{0, 0, 0, all ? 1.0f : -1.0f};
    }
    TCamera* GetCamera() const override { return const_cast<TCamera*>(&Camera); }
    TQuadtreeScene* GetQuadtree() const override { return nullptr; }
    IRenderEnvironment* GetRenderEnvironment() const override { return nullptr; }
    TTextureManager* GetTextureManager() const override { return nullptr; }
    TGraphicRenderer* GetRenderer() const override { return nullptr; }
    TPlatformWindow* GetWindow() const override { return nullptr; }
    const std::string& GetMaterialPath() const override { return Folder; }

    TCamera Camera;
    std::string Folder;
};

}  // namespace

TEST_F(TParticlesTest, OffScreenAnEmitterStepsOnlyOncePerFifthOfASecondOfItsSteps)
{
    TCameraHost host;
    IRenderHost* const saved = RenderHost;
    RenderHost = &host;
    const auto p = Make(4);
    std::vector<float> steps;
    p->OnAnimate = [&](bool active, float dt) {
        if (active) steps.push_back(dt);
    };
    p->QueueEmission(1);
    p->Animate(0.1f);  // pending: steps whatever the camera sees
    p->Animate(0.1f);  // had no live particle at its last step
    EXPECT_EQ(steps, (std::vector<float>{0.1f, 0.1f}));
    p->Animate(0.1f);  // 0.1 s off screen: no step
    EXPECT_EQ(steps.size(), 2u);
    p->Animate(0.1f);  // 0.2 s: one step of 0.2 s
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_FLOAT_EQ(steps[2], 0.2f);
    host.SetSeesAll(true);
    p->Animate(0.025f);
    p->Animate(0.025f);
    EXPECT_EQ(steps.size(), 5u);
    RenderHost = saved;
}
