// A small scene of the demo world drawn by the engine's own frame: a ground
// quad, two demo boats, a glass wall in front of them and a third boat behind
// the camera. With SEAWAY_SAVE_IMAGES set, the screenshot is kept there as
// "GraphicRendererScene.bmp" for a look.
#include "render/GraphicRenderer.h"

#include "GraphicTestSupport.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/MeshManager.h"
#include "support/DemoEngineFrame.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/glu.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <set>

namespace {

// A flat quad of vertices "T2N3V3", facing normal, as one sub-mesh.
std::unique_ptr<TVectorFileData> QuadModel(const std::array<TVec3, 4>& corners, const TVec3& normal,
                                           const std::string& material)
{
    auto data = std::make_unique<TVectorFileData>();
    data->VertexType = vtT2N3V3;
    data->PrimitiveType = ptTriangleList;
    std::vector<float> floats;
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    TVec3 mins = corners[0], maxs = corners[0];
    for (int i = 0; i < 4; ++i) {
        const TVec3& c = corners[static_cast<size_t>(i)];
        floats.insert(floats.end(), {uv[i][0], uv[i][1], normal.x, normal.y, normal.z, c.x, c.y, c.z});
        for (int k = 0; k < 3; ++k) {
            mins[k] = std::min(mins[k], c[k]);
            maxs[k] = std::max(maxs[k], c[k]);
        }
    }
    data->Vertices.resize(floats.size() * sizeof(float));
    std::memcpy(data->Vertices.data(), floats.data(), data->Vertices.size());
    data->VertexCount = 4;
    data->Indices = {0, 1, 2, 0, 2, 3};
    data->IndexCount = 6;
    for (int k = 0; k < 3; ++k) {
        // Flat along one axis: a little thickness keeps both corners non-zero.
        if (mins[k] == maxs[k]) {
            mins[k] -= 0.05f;
            maxs[k] += 0.05f;
        }
        data->TopNode.Mins[k] = data->Bounds.Mins[k] = mins[k];
        data->TopNode.Maxs[k] = data->Bounds.Maxs[k] = maxs[k];
    }
    TVec3 half;
    Vec3Subtract(maxs, mins, half);
    data->TopNode.SphereRadius = data->Bounds.SphereRadius = Vec3Length(half) * 0.5f;
    data->TopNode.LodFactor = 1;
    data->LodCount = 1;
    data->ObjectCounts = {1};
    data->Objects.resize(1);
    auto object = std::make_unique<TVectorFileObject>();
    object->Name = "quad";
    object->MaterialName = material;
    object->EndIndex = 6;
    data->Objects[0].push_back(std::move(object));
    return data;
}

class TGraphicRendererSceneTest : public TDemoEngineFrameTest {
protected:
    static constexpr int Width = 320, Height = 240;

    TGraphicRendererSceneTest() : TDemoEngineFrameTest("Scene", Width, Height) {}
    // The sea's reflection pass would queue the mirrored objects too.
    void ConfigureEngine(TIniFile& ini) override { ini.WriteBool("Water", "Reflections", false); }
    void SetUp() override
    {
        TDemoEngineFrameTest::SetUp();
        BuildScene();
    }

    TSceneNode* Place(const std::string& name, const TVec3& position, float heading = 0)
    {
        auto* node = new TSceneNode(Instance->RootNode, name);
        node->RotateLocalZ(heading);
        node->SetLocalPosition(position);
        return node;
    }
    TGraphicObjectAbstract* Model(TSceneNode* node, const IVectorFileData& data)
    {
        const TRenderableMeshRef mesh = Instance->MeshManager->CreateMesh(data);
        return TGraphicObjectAbstract::CreateFromMesh(node, true, mesh.Get());
    }

    void BuildScene()
    {
        SceneRoot = std::make_unique<TScene>("scene");
        Instance->RootNode = SceneRoot.get();
        Ground = Model(Place("ground", {128, 150, 0}),
                       *QuadModel({TVec3{-100, -100, 0}, TVec3{100, -100, 0}, TVec3{100, 100, 0}, TVec3{-100, 100, 0}},
                                  TVec3{0, 0, 1}, "Cube"));
        BoatA = new TGraphicObjectAbstract(Place("boat a", {132, 140, 0.3f}), true, "Boat.ent");
        BoatB = new TGraphicObjectAbstract(Place("boat b", {120, 155, 0.3f}, 0.5f), true, "Boat.ent");
        Behind = new TGraphicObjectAbstract(Place("behind", {128, 90, 0.3f}), true, "Boat.ent");
        Glass = Model(Place("glass", {122, 128, 0}),
                      *QuadModel({TVec3{-4, 0, 0}, TVec3{4, 0, 0}, TVec3{4, 0, 5}, TVec3{-4, 0, 5}}, TVec3{0, -1, 0},
                                 "BoatGlass"));
        PlaceCamera(TVec3{128, 110, 10}, TVec3{128, 145, 0});
    }

    // One frame of the engine's loop, then a still of the same scene.
    std::unique_ptr<TImageFileData> Frame()
    {
        bool done = false;
        Instance->Idle(done);
        return Instance->GrabFrame();
    }

    static int Difference(const TColour& a, const TColour& b)
    {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
    }

    TGraphicObjectAbstract *Ground = nullptr, *BoatA = nullptr, *BoatB = nullptr, *Behind = nullptr, *Glass = nullptr;
};

}  // namespace

TEST_F(TGraphicRendererSceneTest, TheEngineFrameDrawsOpaqueThenBlendedAndCullsOutsideTheFrustum)
{
    bool done = false;
    Instance->Idle(done);
    // The selection of that frame: ground, two boats and the glass; the boat
    // behind the camera is culled. The water's refraction pass queues the one
    // object near the camera that reaches below the water as well. (Stills
    // add to the statistics.)
    TGraphicRenderer& renderer = *Instance->Renderer;
    EXPECT_EQ(renderer.QueuedObjectCount, 5);
    EXPECT_GT(renderer.DrawnCount, 4);
    const std::unique_ptr<TImageFileData> full = Instance->GrabFrame();
    const TTempFolder folder("scene");
    const std::string shot = folder.Path("GraphicRendererScene.bmp");
    Instance->TakeScreenshot(shot);
    EXPECT_TRUE(std::filesystem::exists(shot));
    if (const std::string look = PictureFileName("GraphicRendererScene.bmp"); !look.empty())
        std::filesystem::copy_file(shot, look, std::filesystem::copy_options::overwrite_existing);

    EXPECT_NE(BoatA->GetGraphicObject(0)->GetQuadtreeCell(), nullptr) << "placed at its first transform change";
    std::set<const TGraphicObject*> queued;
    std::vector<TRenderQueue*> queues = {&renderer.GetOpaqueQueue(), &renderer.GetBlendedQueue()};
    for (int32_t i = 0; i < renderer.GetMaterialQueueCount(); ++i) queues.push_back(&renderer.GetMaterialQueue(i));
    for (const TRenderQueue* queue : queues)
        for (int32_t i = 0; i < queue->GetCount(); ++i) queued.insert(queue->GetItem(i)->GraphicObject);
    EXPECT_EQ(queued.count(Behind->GetGraphicObject(0)), 0u);
    for (const TGraphicObjectAbstract* model : {Ground, BoatA, BoatB, Glass})
        EXPECT_EQ(queued.count(model->GetGraphicObject(0)), 1u);
    EXPECT_EQ(renderer.GetBlendedQueue().GetItem(0)->GraphicObject, BoatB->GetGraphicObject(0))
        << "the farthest blended glass first";

    const auto sky = std::array<int, 2>{Width / 2, Height - 2};
    const auto ground = std::array<int, 2>{Width / 2, 4};
    const auto boat = Project(TVec3{132, 140, 0.5f});
    const auto glass = Project(TVec3{120, 128, 1});
    EXPECT_EQ(At(*full, sky), (TColour{0, 0, 0})) << "nothing is drawn above the horizon";
    const TColour groundColour = At(*full, ground);
    EXPECT_GT(groundColour[0], 100) << "the lit ground";

    // Without the boats the boat pixel shows the ground; without the glass
    // the glass pixel does; with the glass alone it shows the glass over the
    // clear colour. The scene's pixel is neither: the glass is blended over
    // the ground.
    BoatA->SetVisible(false);
    BoatB->SetVisible(false);
    const std::unique_ptr<TImageFileData> noBoats = Frame();
    EXPECT_GT(Difference(At(*full, boat), At(*noBoats, boat)), 30) << "the boat is drawn over the ground";
    Glass->SetVisible(false);
    const std::unique_ptr<TImageFileData> bare = Frame();
    Ground->SetVisible(false);
    Glass->SetVisible(true);
    const std::unique_ptr<TImageFileData> glassOnly = Frame();
    const TColour scene = At(*full, glass), behind = At(*bare, glass), pane = At(*glassOnly, glass);
    EXPECT_GT(Difference(scene, behind), 20) << "the glass tints the ground";
    EXPECT_GT(Difference(scene, pane), 20) << "the ground shows through the glass";
    for (int c = 0; c < 3; ++c) {
        EXPECT_GE(scene[static_cast<size_t>(c)] + 2, pane[static_cast<size_t>(c)]) << "channel " << c;
        EXPECT_LE(scene[static_cast<size_t>(c)], behind[static_cast<size_t>(c)] + pane[static_cast<size_t>(c)] + 2)
            << "channel " << c;
    }
    EXPECT_EQ(At(*glassOnly, ground), (TColour{0, 0, 0}));
}
