#include "render/StencilShadows.h"

#include "EffectsTestSupport.h"
#include "ShadowTestSupport.h"
#include "core/EngineError.h"
#include "core/SceneNode.h"
#include "environment/Environment.h"
#include "render/Camera.h"
#include "render/ModelFile.h"
#include "render/RenderableMesh.h"
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using EffectsTest::ReadRGB;
using EffectsTest::TRGB;
using EffectsTest::WindowHeight;
using EffectsTest::WindowWidth;
using ShadowTest::MakeShadows;

class TStencilShadowsGL : public EffectsTest::TEffectsGLTest {};

TEST_F(TStencilShadowsGL, OneInstanceAndTheEngineIniSwitches)
{
    {
        const auto shadows = MakeShadows();
        EXPECT_EQ(StencilShadows, shadows.get());
        EXPECT_EQ(ErrorOf<EEngineError>([&] { TStencilShadows second; }),
                  "TStencilShadows.Create: multiple singleton creation. ");
        EXPECT_EQ(StencilShadows, shadows.get());
    }
    EXPECT_EQ(StencilShadows, nullptr);

    struct TCase {
        std::vector<std::pair<std::string, std::string>> Keys;
        bool Disabled;
        float Distance, Offset;
    };
    const TCase cases[] = {
        {{}, false, 1000.0f, -0.07f},
        {{{"EnableShadows", "False"}}, true, 1000.0f, -0.07f},
        {{{"ShadowsDistance", "0"}, {"ShadowVolumeOffset", "-0.2"}}, true, 0.0f, -0.2f},
        {{{"ShadowsDistance", "-5"}}, true, -5.0f, -0.07f},
        {{{"ShadowsDistance", "250.5"}, {"EnableShadows", "1"}}, false, 250.5f, -0.07f},
    };
    for (const TCase& c : cases) {
        const auto shadows = MakeShadows(c.Keys);
        EXPECT_EQ(shadows->ShadowsDisabled, c.Disabled);
        EXPECT_EQ(shadows->ShadowsDistance, c.Distance);
        EXPECT_EQ(shadows->ShadowVolumeOffset, c.Offset);
        EXPECT_EQ(shadows->QuadList != 0, !c.Disabled);

        // Off: no shadow data at all.
        const auto data = ShadowTest::BoxData({0, 0, 0}, {1, 1, 1});
        TSceneNode node("caster");
        auto* volumes = new TObjectShadowVolumes(&node, *data);
        EXPECT_EQ(volumes->Nodes.empty(), c.Disabled);
        EXPECT_EQ(shadows->ObjectVolumes.size(), 1u);
    }
}

TEST_F(TStencilShadowsGL, WhichInstancesGetShadowData)
{
    const auto shadows = MakeShadows();
    const auto casting = ShadowTest::BoxData({0, 0, 0}, {1, 1, 1});
    auto silent = ShadowTest::BoxData({0, 0, 0}, {1, 1, 1});
    silent->Objects[0][0]->CastShadow = false;
    TRenderableMeshRef castingMesh(new TRenderableMesh(*casting));
    TRenderableMeshRef silentMesh(new TRenderableMesh(*silent));

    struct TCase {
        const char* What;
        TVariant Own, Parent;  // SuppressShadows, Empty: not set
        bool Casting;
        bool Expected;
    };
    const TCase cases[] = {
        {"plain", {}, {}, true, true},
        {"no casting sub-mesh", {}, {}, false, false},
        {"suppressed", true, {}, true, false},
        {"suppressed by an ancestor", {}, true, true, false},
        {"suppressed as text", TVariant("True"), {}, true, false},
        {"not suppressed", false, TVariant("False"), true, true},
        {"Null", TVariant::Null(), {}, true, true},
    };
    for (const TCase& c : cases) {
        TSceneNode parent("parent");
        auto* node = new TSceneNode(&parent, "instance");
        if (!c.Own.IsEmpty()) node->SetParameter(TVariant("SuppressShadows"), c.Own);
        if (!c.Parent.IsEmpty()) parent.SetParameter(TVariant("SuppressShadows"), c.Parent);
        TObjectShadowVolumes* volumes =
            CreateObjectShadowVolumes(node, c.Casting ? castingMesh.Get() : silentMesh.Get());
        EXPECT_EQ(volumes != nullptr, c.Expected) << c.What;
        if (volumes != nullptr) {
            EXPECT_EQ(volumes->GetNode(), node) << c.What;
            ASSERT_EQ(volumes->Nodes.size(), 1u) << c.What;
            EXPECT_EQ(volumes->Nodes[0]->Lists[0].size(), 1u) << c.What;
        }
    }
    EXPECT_TRUE(shadows->ObjectVolumes.empty());
}

TEST_F(TStencilShadowsGL, VolumesPerModelNodeAndLevelAndTheirLifetime)
{
    const auto shadows = MakeShadows();
    std::vector<TVec3> points;
    std::vector<uint32_t> indices;
    ShadowTest::Box({0, 0, 0}, {1, 1, 1}, points, indices);  // 0-36: hull, detailed
    ShadowTest::Box({0, 0, 2}, {1, 1, 3}, points, indices);  // 36-72: mast
    ShadowTest::Box({0, 0, 0}, {1, 1, 1}, points, indices);  // 72-108: hull, coarse
    const auto data = ShadowTest::MakeData(points, indices,
                                           {{"", true, 0, 0, 36},
                                            {"Mast", true, 0, 36, 72},
                                            {"Flag", false, 0, 36, 72},
                                            {"", true, 1, 72, 108},
                                            {"Missing", true, 1, 0, 36}},
                                           2);
    TMeshNodeInfo mast;
    mast.Name = "Mast";
    mast.LodFactor = 2;
    mast.Maxs[0] = mast.Maxs[1] = 1;
    mast.Mins[2] = 2;
    mast.Maxs[2] = 4;
    mast.SphereRadius = 1.5f;
    TMeshNodeInfo missing;
    missing.Name = "Missing";
    data->Nodes = {mast, missing};
    data->NodeCount = 2;

    auto root = std::make_unique<TSceneNode>("boat");
    TSceneNode* mastNode = new TSceneNode(new TSceneNode(root.get(), "Deck"), "Mast");
    root->UpdateWorld(true);
    auto* volumes = new TObjectShadowVolumes(root.get(), *data);
    ASSERT_EQ(volumes->Nodes.size(), 2u);  // the missing node's record is skipped
    const TNodeShadowVolumes& mastVolumes = *volumes->Nodes[0];
    EXPECT_EQ(mastVolumes.Node, mastNode);
    EXPECT_EQ(mastVolumes.LodFactor, 2.0f);
    EXPECT_EQ(mastVolumes.Radius, 1.5f);
    EXPECT_EQ(mastVolumes.LocalCentre.z, 3.0f);
    EXPECT_EQ(mastVolumes.LodCount, 2);
    EXPECT_EQ(mastVolumes.Lists[0].size(), 1u);
    EXPECT_TRUE(mastVolumes.Lists[1].empty());
    const TNodeShadowVolumes& hull = *volumes->Nodes[1];
    EXPECT_EQ(hull.Node, root.get());
    ASSERT_EQ(hull.Lists[0].size(), 1u);
    ASSERT_EQ(hull.Lists[1].size(), 1u);
    EXPECT_EQ(hull.Lists[0][0]->TriangleCount, 12);
    EXPECT_EQ(mastNode->GetAttachedCount(), 1);

    // A volume that goes leaves its list; a model node that goes (graphic
    // objects free their child nodes first) takes its volumes along and is
    // not touched by the selection afterwards; the scene going frees the rest.
    delete hull.Lists[1][0];
    EXPECT_TRUE(hull.Lists[1].empty());
    delete mastNode;
    EXPECT_TRUE(mastVolumes.Lists[0].empty());
    TShadowFrame frame;
    frame.CameraPosition = TVec3{0, -10, 5};
    shadows->SelectVolumes(frame);
    EXPECT_EQ(shadows->VisibleVolumes.size(), 1u);
    root.reset();
    EXPECT_TRUE(shadows->ObjectVolumes.empty());
}

TEST_F(TStencilShadowsGL, EachVolumeIsFreedOnceWhateverGoesFirst)
{
    // The volumes belong to their TNodeShadowVolumes whether or not the model
    // node owns its attached objects, and whichever of the two goes first
    // (the sanitized build sees a second free or a leak).
    const auto shadows = MakeShadows();
    std::vector<TVec3> points;
    std::vector<uint32_t> indices;
    ShadowTest::Box({0, 0, 0}, {1, 1, 1}, points, indices);
    const auto data = ShadowTest::MakeData(points, indices, {{"", true, 0, 0, 36}}, 1);
    for (const bool nodeOwns : {true, false})
        for (const bool nodeFirst : {true, false}) {
            SCOPED_TRACE(std::string(nodeOwns ? "owning" : "not owning") + (nodeFirst ? ", node first" : ""));
            auto node = std::make_unique<TSceneNode>("boat");
            node->OwnsAttached = nodeOwns;
            node->UpdateWorld(true);
            auto volumes = std::make_unique<TObjectShadowVolumes>(node.get(), *data);
            ASSERT_EQ(volumes->Nodes.size(), 1u);
            ASSERT_EQ(volumes->Nodes[0]->Lists[0].size(), 1u);
            EXPECT_EQ(node->GetAttachedCount(), 2);
            if (nodeOwns) static_cast<void>(volumes.release());  // the node frees it
            if (nodeFirst) {
                node.reset();
                if (volumes) EXPECT_TRUE(volumes->Nodes[0]->Lists[0].empty() == nodeOwns);
                volumes.reset();
            } else {
                if (volumes) {
                    volumes.reset();
                    EXPECT_EQ(node->GetAttachedCount(), 0) << "the volume went with its owner";
                }
                node.reset();
            }
            EXPECT_TRUE(shadows->ObjectVolumes.empty());
        }
}

TEST_F(TStencilShadowsGL, LevelOfDetailAndDistance)
{
    const auto shadows = MakeShadows();
    TNodeShadowVolumes node(nullptr, 3);
    node.Radius = 2;
    node.LodFactor = 1;
    TShadowFrame frame;
    frame.CameraLodFactor = 0.5f;
    struct TCase {
        float Distance;
        int32_t Level;
    };
    // k = (d - 2) * 0.5, t = 2 / k, level = round(sqrt(1 - t) * 2).
    const TCase cases[] = {{1, 0}, {2, 0}, {6, 0}, {8, 1}, {10, 1}, {12, 2}, {22, 2}, {1000, 2}};
    for (const TCase& c : cases) EXPECT_EQ(node.LevelAt(c.Distance, frame), c.Level) << c.Distance;
    frame.LodQuality = 4;
    EXPECT_EQ(node.LevelAt(22, frame), 1);

    // A small caster 1200 away is left out; the same at 900 is drawn.
    const auto data = ShadowTest::BoxData({-1, -1, 0}, {1, 1, 2});
    TSceneNode caster("caster");
    caster.SetLocalPosition(TVec3{0, 1200, 5});
    caster.UpdateWorld(true);
    new TObjectShadowVolumes(&caster, *data);
    TShadowFrame far;
    far.CameraPosition = TVec3{0, 0, 5};
    shadows->SelectVolumes(far);
    EXPECT_TRUE(shadows->VisibleVolumes.empty());
    caster.SetLocalPosition(TVec3{0, 900, 5});
    caster.UpdateWorld(true);
    shadows->SelectVolumes(far);
    EXPECT_EQ(shadows->VisibleVolumes.size(), 1u);
}

// A light grey quad at z = 1 over [-half, half]^2, facing up.
void DrawGroundQuad(float half)
{
    glBegin(GL_QUADS);
    glColor3ub(200, 200, 200);
    glVertex3f(-half, -half, 1);
    glVertex3f(half, -half, 1);
    glVertex3f(half, half, 1);
    glVertex3f(-half, half, 1);
    glEnd();
}

// A ground quad at z = 1 over [-10, 10]^2 and a box over it, lit from
// straight above, the shadow plane just below the ground.
class TShadowScene {
public:
    TShadowScene() : Camera(nullptr, "camera")
    {
        Environment.SetSunDirection(TVec3{0, 0, 1});
        Environment.WaterLevel.SetLevel(Environment.WaterLevel.ExtentX, Environment.WaterLevel.ExtentY, 1.0f);
        Caster.UpdateWorld(true);
        new TObjectShadowVolumes(&Caster, *BoxMesh);
        Camera.SetAspect(float(WindowWidth) / float(WindowHeight));
        Camera.SetNearClip(0.1f);
        Camera.SetFarClip(100);
    }

    void LookFrom(const TVec3& position, const TVec3& forward, const TVec3& up, float fovy)
    {
        Camera.SetFovy(fovy);
        Camera.SetLocalPosition(position);
        Camera.SetOrientationYZ(forward, up);
        Camera.UpdateWorld(true);
    }

    void MoveCaster(const TVec3& position)
    {
        Caster.SetLocalPosition(position);
        Caster.UpdateWorld(true);
    }

    void Draw()
    {
        glClearColor(0.2f, 0.3f, 0.8f, 1);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        Camera.Apply();
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        glEnable(GL_CULL_FACE);
        DrawGroundQuad(10);
        // The box in its node's place.
        glPushMatrix();
        glMultMatrixf(&Caster.WorldMatrix().m[0][0]);
        glBegin(GL_TRIANGLES);
        for (size_t i = 0; i < BoxIndices.size(); ++i) {
            glColor3ub(static_cast<GLubyte>(120 + 20 * (i / 6)), 60, 40);
            const TVec3& p = BoxPoints[BoxIndices[i]];
            glVertex3f(p.x, p.y, p.z);
        }
        glEnd();
        glPopMatrix();
        glColor4f(1, 1, 1, 1);
    }

    // The window pixel of a world point.
    TRGB At(const TVec3& p, int* px = nullptr, int* py = nullptr)
    {
        GLdouble model[16], projection[16];
        GLint viewport[4];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLdouble x = 0, y = 0, z = 0;
        gluProject(p.x, p.y, p.z, model, projection, viewport, &x, &y, &z);
        const int ix = int(x), iy = int(y);
        if (px != nullptr) *px = ix;
        if (py != nullptr) *py = iy;
        EXPECT_TRUE(ix >= 0 && ix < WindowWidth && iy >= 0 && iy < WindowHeight) << p.x << ", " << p.y;
        return ReadRGB(ix, iy);
    }

    static void Points(std::vector<TVec3>& points, std::vector<uint32_t>& indices)
    {
        ShadowTest::Box({-0.5f, -0.5f, 1}, {0.5f, 0.5f, 2}, points, indices);
    }

    std::vector<TVec3> BoxPoints;
    std::vector<uint32_t> BoxIndices;
    std::unique_ptr<TVectorFileData> BoxMesh = [this] {
        Points(BoxPoints, BoxIndices);
        auto data = ShadowTest::MakeData(BoxPoints, BoxIndices);
        data->TopNode.Maxs[0] = data->TopNode.Maxs[1] = 0.5f;
        data->TopNode.Mins[0] = data->TopNode.Mins[1] = -0.5f;
        data->TopNode.Mins[2] = 1;
        data->TopNode.Maxs[2] = 2;
        data->TopNode.SphereRadius = 1;
        return data;
    }();
    TSceneNode Caster{"box"};  // the box at z 2 .. 3 once moved up by 1
    TCamera Camera;
    TEnvironment Environment;
};

TEST_F(TStencilShadowsGL, DarkensTheGroundUnderABoxAndLeavesTheStencilClear)
{
    const auto shadows = MakeShadows();
    TShadowScene scene;
    scene.MoveCaster(TVec3{0, 0, 1});
    const TRGB lit{200, 200, 200}, shaded{140, 140, 140};  // 200 x (1 - 0.3)

    struct TView {
        const char* What;
        TVec3 Position, Forward, Up;
        float Fovy;
        bool Inside;
        std::vector<TVec3> Shaded, Lit;
    };
    const float s = 1.0f / std::sqrt(85.0f);
    const TView views[] = {
        {"outside, from above and -y",
         {0, -6, 8},
         {0, 6 * s, -7 * s},
         {0, 7 * s, 6 * s},
         45,
         false,
         {{0, -0.3f, 1}, {0.3f, -0.4f, 1}},
         {{2, -0.3f, 1}, {0, -2, 1}, {-1.5f, 1.5f, 1}}},
        {"inside the volume, looking down",
         {0, 0, 1.5f},
         {0, 0, -1},
         {0, 1, 0},
         120,
         true,
         {{0, 0, 1}, {0.3f, 0.2f, 1}},
         {{0.8f, 0, 1}, {-0.8f, 0, 1}}},
    };
    for (const TView& view : views) {
        scene.LookFrom(view.Position, view.Forward, view.Up, view.Fovy);
        scene.Draw();
        shadows->Render(scene.Camera, scene.Environment);
        EffectsTest::SaveFrame(std::string("shadow-") + view.What);
        ASSERT_EQ(shadows->VisibleVolumes.size(), 1u) << view.What;
        EXPECT_EQ(shadows->VisibleVolumes[0]->ContainsPoint(view.Position), view.Inside) << view.What;
        EXPECT_EQ(shadows->VisibleVolumes[0]->HasCaps, view.Inside) << view.What;
        for (const TVec3& p : view.Shaded) {
            const TRGB c = scene.At(p);
            EXPECT_TRUE(EffectsTest::Near(c, shaded))
                << view.What << " shaded " << p.x << ", " << p.y << ": " << EffectsTest::ToString(c);
        }
        for (const TVec3& p : view.Lit) {
            const TRGB c = scene.At(p);
            EXPECT_TRUE(EffectsTest::Near(c, lit))
                << view.What << " lit " << p.x << ", " << p.y << ": " << EffectsTest::ToString(c);
        }
        EXPECT_EQ(EffectsTest::MaxStencil(), 0) << view.What;
    }

    // The shadow follows the caster.
    scene.MoveCaster(TVec3{3, 0, 1});
    scene.LookFrom({0, -6, 8}, {0, 6 * s, -7 * s}, {0, 7 * s, 6 * s}, 60);
    scene.Draw();
    shadows->Render(scene.Camera, scene.Environment);
    EffectsTest::SaveFrame("shadow-moved");
    EXPECT_TRUE(EffectsTest::Near(scene.At({3, -0.3f, 1}), shaded)) << EffectsTest::ToString(scene.At({3, -0.3f, 1}));
    EXPECT_TRUE(EffectsTest::Near(scene.At({0, -0.3f, 1}), lit)) << EffectsTest::ToString(scene.At({0, -0.3f, 1}));
    EXPECT_EQ(EffectsTest::MaxStencil(), 0);
}

TEST_F(TStencilShadowsGL, NothingIsDrawnWhileShadowsAreOff)
{
    const auto shadows = MakeShadows({{"EnableShadows", "False"}});
    TShadowScene scene;
    scene.MoveCaster(TVec3{0, 0, 1});
    const float s = 1.0f / std::sqrt(85.0f);
    scene.LookFrom({0, -6, 8}, {0, 6 * s, -7 * s}, {0, 7 * s, 6 * s}, 45);
    scene.Draw();
    shadows->Render(scene.Camera, scene.Environment);
    EXPECT_TRUE(shadows->VisibleVolumes.empty());
    EXPECT_TRUE(EffectsTest::Near(scene.At({0, -0.3f, 1}), TRGB{200, 200, 200}));
}

TEST_F(TStencilShadowsGL, TheDemoBoatCastsAShadow)
{
    const auto shadows = MakeShadows();
    const TVectorFileDataRef data = LoadModelFile(std::string(SEAWAY_DEMO_DIR) + "/generic/Models/Boat.ent");
    TRenderableMeshRef mesh(new TRenderableMesh(*data));
    TBoundsRecord bounds;
    data->GetBounds(bounds);

    TSceneNode boat("boat");
    // Half a metre above the ground at z = 1.
    boat.SetLocalPosition(TVec3{0, 0, 1.5f - bounds.Mins[2]});
    boat.UpdateWorld(true);
    TObjectShadowVolumes* volumes = CreateObjectShadowVolumes(&boat, mesh.Get());
    ASSERT_NE(volumes, nullptr);
    ASSERT_EQ(volumes->Nodes.size(), 1u);
    const TNodeShadowVolumes& hull = *volumes->Nodes[0];
    ASSERT_EQ(hull.LodCount, 2);
    ASSERT_EQ(hull.Lists[0].size(), 1u);
    ASSERT_EQ(hull.Lists[1].size(), 1u);
    EXPECT_GT(hull.Lists[0][0]->TriangleCount, hull.Lists[1][0]->TriangleCount);

    // Lit from +x and seen from above: the shadow reaches past the stern
    // onto the ground, none falls ahead of the bow.
    TShadowScene scene;
    scene.MoveCaster(TVec3{50, 50, 1});  // the test box out of the way
    scene.Environment.SetSunDirection(TVec3{0.6f, 0, 0.8f});
    scene.LookFrom({0, 0, 25}, {0, 0, -1}, {0, 1, 0}, 45);
    glClearColor(0.2f, 0.3f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    scene.Camera.Apply();
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_TEXTURE_2D);
    DrawGroundQuad(30);
    glColor4f(1, 1, 1, 1);
    shadows->Render(scene.Camera, scene.Environment);
    EffectsTest::SaveFrame("shadow-demo-boat");
    EXPECT_EQ(shadows->VisibleVolumes.size(), 1u);
    const float stern = bounds.Mins[0], bow = bounds.Maxs[0];
    EXPECT_TRUE(EffectsTest::Near(scene.At({stern - 0.6f, 0, 1}), TRGB{140, 140, 140}))
        << EffectsTest::ToString(scene.At({stern - 0.6f, 0, 1}));
    EXPECT_TRUE(EffectsTest::Near(scene.At({bow + 0.6f, 0, 1}), TRGB{200, 200, 200}));
    EXPECT_TRUE(EffectsTest::Near(scene.At({0, bounds.Maxs[1] + 3, 1}), TRGB{200, 200, 200}));
    EXPECT_EQ(EffectsTest::MaxStencil(), 0);
}

}  // namespace
