// The emitter's two stores and its drawing on llvmpipe: the same vertices on
// both paths, the box test, the quad's shape from the orientation vectors,
// the clip box, the shared programs' lives and the manager's order. Quads
// are drawn from above, the world's X-Y plane filling a 64 x 64 window.
#include "environment/Particles.h"

#include "core/Frustum.h"
#include "environment/ParticleManager.h"
#include "environment/ParticlesTestSupport.h"
#include "render/Camera.h"
#include "render/RenderHost.h"
#include "support/GLContext.h"
#include "support/MaterialHost.h"
#include "support/TempFolder.h"

#include <GL/gl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

using namespace particles_test;

namespace {

constexpr int Side = 64;

struct TExtent {
    int Pixels = 0, Width = 0, Height = 0;
    std::array<uint8_t, 3> Centre{};
};

class TParticlesRenderTest : public TGLContextTest {
protected:
    TParticlesRenderTest() : TGLContextTest("Particles", Side, Side) {}

    void SetUp() override
    {
        TGLContextTest::SetUp();
        ASSERT_TRUE(GLExt.ARB_shader_objects && GLExt.ARB_vertex_buffer_object);
        Saved = RenderHost;
        RenderHost = &Host;
        // World x, y in [-10, 10] on screen; z towards the viewer.
        glViewport(0, 0, Side, Side);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-10, 10, -10, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        UpdateFrustumFromGL(Frustum);
    }
    void TearDown() override
    {
        RenderHost = Saved;
        TGLContextTest::TearDown();
    }

    // One opaque, untextured, unrotated particle of half size 2 at the point.
    std::unique_ptr<TParticles> Quad(const TVec3& at, const TVec4& colour, const TClipBox* clip = nullptr)
    {
        auto p = std::make_unique<TParticles>(Rig.Node(TVec3{}), 4, 0.025f, clip);
        NoScatter(*p);
        p->Random = Sequence({500});
        p->ScreenAligned = false;
        p->AlphaTest = false;
        p->Blending = false;
        p->InitSize = p->FinSize = 2;
        p->FinRotation = 0;
        p->InitColor = p->FinColor = colour;
        p->Velocity = p->Acceleration = p->ForceField = TVec3{};
        p->ParticleLife = 100;
        p->BeginEmit();
        p->DirectEmitEx(1, at, TVec3{});
        p->EndEmit();
        p->Animate(0.025f);  // the bounding box
        return p;
    }

    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The lit pixels' count and bounding size, and the centre pixel.
    static TExtent Measure()
    {
        std::vector<uint8_t> rgb(size_t(Side) * Side * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, Side, Side, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        TExtent e;
        int x0 = Side, x1 = -1, y0 = Side, y1 = -1;
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const uint8_t* p = &rgb[size_t(y * Side + x) * 3];
                if (p[0] + p[1] + p[2] == 0) continue;
                ++e.Pixels;
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
        e.Width = x1 - x0 + 1;
        e.Height = y1 - y0 + 1;
        const uint8_t* c = &rgb[size_t((Side / 2) * Side + Side / 2) * 3];
        e.Centre = {c[0], c[1], c[2]};
        return e;
    }

    TMaterialHost Host;
    IRenderHost* Saved = nullptr;
    TEmitterRig Rig;
    TFrustum Frustum;
};

}  // namespace

TEST_F(TParticlesRenderTest, BothStorePathsGiveTheSameVerticesForTheSameSeed)
{
    std::vector<TParticleVertex> stores[2];
    for (bool buffer : {true, false}) {
        TStorePath path(buffer);
        TParticles p(Rig.Node(TVec3{5, 6, 7}), 32, 0.025f);
        EXPECT_EQ(p.UsesBuffer(), buffer);
        p.Random = Seeded(11);
        p.ParticleLife = 0.2f;
        p.LifeScatter = 0.15f;
        p.QueueEmission(40);
        for (int step = 0; step < 6; ++step) p.Animate(0.025f);
        p.BeginEmit();
        p.DirectEmitEx(3, TVec3{1, 1, 1}, TVec3{0, 2, 0});
        p.EndEmit();
        stores[buffer ? 0 : 1] = p.ReadStore();
    }
    ASSERT_EQ(stores[0].size(), 128u);
    ASSERT_EQ(stores[1].size(), 128u);
    EXPECT_EQ(std::memcmp(stores[0].data(), stores[1].data(), 128 * sizeof(TParticleVertex)), 0);
}

TEST_F(TParticlesRenderTest, DirectEmitOutsideBeginAndEndOnTheBufferPathLogsAndEmitsNothing)
{
    TLogCapture log;
    TParticles p(Rig.Node(TVec3{}), 4, 0.025f);
    p.DirectEmit(2);
    p.DirectEmitEx(2, TVec3{}, TVec3{});
    EXPECT_EQ(p.GetLiveCount(), 0);
    EXPECT_EQ(log.Lines, (std::vector<std::string>{"TParticles: DirectEmit: Vertex Buffer isn't mapped",
                                                   "TParticles: DirectEmitEx: Vertex Buffer isn't mapped"}));
    p.BeginEmit();
    p.DirectEmit(2);
    p.EndEmit();
    EXPECT_EQ(p.GetLiveCount(), 2);
}

TEST_F(TParticlesRenderTest, QuadShapeBoxTestAndClipBoxOnBothPaths)
{
    TClipBox around;  // a box of half size 3 around the origin
    around.HalfSize = TVec3{3, 3, 3};
    TClipBox aside = around;
    aside.Position = TVec3{0, 0, 50};
    for (bool buffer : {true, false}) {
        SCOPED_TRACE(buffer ? "buffer" : "memory");
        TStorePath path(buffer);

        Clear();
        auto p = Quad(TVec3{}, TVec4{1, 1, 1, 1});
        p->UpScale = 2;
        EXPECT_TRUE(p->Render(Frustum));
        // Half size 2 along X is 2 / 20 x 64 = 6.4 pixels, twice that on Y.
        const TExtent tall = Measure();
        EXPECT_NEAR(tall.Width, 13, 1);
        EXPECT_NEAR(tall.Height, 26, 1);

        Clear();
        auto far = Quad(TVec3{1000, 0, 0}, TVec4{1, 1, 1, 1});
        EXPECT_FALSE(far->Render(Frustum));
        EXPECT_EQ(Measure().Pixels, 0);

        if (!buffer) continue;  // the clip box is the programs' work
        Clear();
        auto inside = Quad(TVec3{}, TVec4{1, 1, 1, 1}, &around);
        EXPECT_TRUE(inside->Render(Frustum));
        EXPECT_EQ(Measure().Pixels, 0);
        Clear();
        auto outside = Quad(TVec3{}, TVec4{1, 1, 1, 1}, &aside);
        EXPECT_TRUE(outside->Render(Frustum));
        EXPECT_NEAR(Measure().Pixels, 13 * 13, 30);
    }
}

TEST_F(TParticlesRenderTest, OnTheMemoryPathAFreeSlotInTheRangeDrawsNothing)
{
    TStorePath path(false);
    TParticles p(Rig.Node(TVec3{}), 3, 0.025f);
    NoScatter(p);
    p.ScreenAligned = false;
    p.AlphaTest = p.Blending = false;
    p.InitSize = p.FinSize = 1;
    p.InitColor = p.FinColor = TVec4{1, 1, 1, 1};
    p.Velocity = p.Acceleration = p.ForceField = TVec3{};
    // Slots 2, 1, 0 in turn; the middle one, at the centre, lives 0.1 s.
    p.ParticleLife = 1;
    p.LifeScatter = 0.9f;
    p.Random = Sequence({999, 0, 999});
    p.BeginEmit();
    p.DirectEmitEx(1, TVec3{-6, 0, 0}, TVec3{});
    p.DirectEmitEx(1, TVec3{0, 0, 0}, TVec3{});
    p.DirectEmitEx(1, TVec3{6, 0, 0}, TVec3{});
    p.EndEmit();
    for (int step = 0; step < 8; ++step) p.Animate(0.025f);
    ASSERT_EQ(p.GetLiveCount(), 2);
    ASSERT_EQ(p.GetLowestSlot(), 0);
    ASSERT_EQ(p.GetHighestSlot(), 2);
    Clear();
    EXPECT_TRUE(p.Render(Frustum));
    const TExtent e = Measure();
    EXPECT_NEAR(e.Pixels, 2 * 6.4 * 6.4, 16);
    EXPECT_EQ(e.Centre, (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST_F(TParticlesRenderTest, TheClipProgramGoesWithItsLastUserAndComesBackWithTheNext)
{
    TClipBox box;
    EXPECT_FALSE(ParticleProgramExists(true));
    auto a = std::make_unique<TParticles>(Rig.Node(TVec3{}), 1, 0.025f, &box);
    auto b = std::make_unique<TParticles>(Rig.Node(TVec3{}), 1, 0.025f, &box);
    auto plain = std::make_unique<TParticles>(Rig.Node(TVec3{}), 1, 0.025f);
    EXPECT_EQ(ParticleProgramUseCount(true), 2);
    EXPECT_EQ(ParticleProgramUseCount(false), 1);
    a.reset();
    EXPECT_TRUE(ParticleProgramExists(true));
    b.reset();
    EXPECT_FALSE(ParticleProgramExists(true));
    EXPECT_EQ(ParticleProgramUseCount(true), 0);
    EXPECT_TRUE(ParticleProgramExists(false));
    auto c = std::make_unique<TParticles>(Rig.Node(TVec3{}), 1, 0.025f, &box);
    EXPECT_TRUE(ParticleProgramExists(true));
    EXPECT_EQ(ParticleProgramUseCount(true), 1);
}

TEST_F(TParticlesRenderTest, ThePassDrawsTheNewestEmitterFirstAndLeavesTheStateAsItFoundIt)
{
    Rig.Host.Height = -50;  // the water's cut lies far below
    auto a = Quad(TVec3{}, TVec4{1, 0, 0, 1});
    auto b = Quad(TVec3{}, TVec4{0, 1, 0, 1});
    Clear();
    glDisable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    Rig.Manager.Render(Frustum);
    // A came last: its red lies over B's green.
    EXPECT_EQ(Measure().Centre, (std::array<uint8_t, 3>{255, 0, 0}));
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_EQ(depthMask, GL_TRUE);
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    GLint shade = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shade);
    EXPECT_EQ(shade, GL_SMOOTH);
}

TEST_F(TParticlesRenderTest, AMissingProgramFileFailsTheConstructionAndLeavesNothingBehind)
{
    const TTempFolder empty("particles");
    Host.Folder = empty.Path("");
    try {
        TParticles p(Rig.Node(TVec3{}), 4, 0.025f);
        ADD_FAILURE() << "built without its program files";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("particles_noclip.vs"));
    }
    EXPECT_FALSE(ParticleProgramExists(false));
    EXPECT_EQ(ParticleProgramUseCount(false), 0);
    EXPECT_TRUE(Rig.Manager.EmitterList.empty());
}

TEST_F(TParticlesRenderTest, ARotatedClipBoxCutsAlongItsOwnAxes)
{
    // Long along its right axis: along world X unrotated, along world Y when
    // its right axis is turned onto Y.
    TClipBox box;
    box.HalfSize = TVec3{8, 3, 3};
    TClipBox turned = box;
    turned.Rotated = true;
    turned.Rotation.m[0][0] = 0, turned.Rotation.m[0][1] = 1;   // right := +Y
    turned.Rotation.m[1][0] = -1, turned.Rotation.m[1][1] = 0;  // direction := -X
    for (const auto& [clip, drawn] : {std::pair{&box, true}, std::pair{&turned, false}}) {
        SCOPED_TRACE(drawn ? "unrotated" : "rotated");
        Clear();
        auto p = Quad(TVec3{0, 5, 0}, TVec4{1, 1, 1, 1}, clip);
        EXPECT_TRUE(p->Render(Frustum));
        EXPECT_EQ(Measure().Pixels > 0, drawn);
    }
}
