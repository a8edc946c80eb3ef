#include "render/GraphicObject.h"

#include "GraphicTestSupport.h"
#include "ModelTestSupport.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/Scene.h"
#include "engine/Engine.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/ModelObjectLoaders.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/PhysicsSolver.h"
#include "platform/GLExtensions.h"
#include "render/Camera.h"
#include "render/GraphicObjectLoaders.h"
#include "render/MaterialLibrary.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>

using namespace GraphicTest;
using namespace ModelTest;

namespace {

// Client-array meshes need no GL context. Models are made in memory or
// written into Models/ on the search path; the library holds "Paint",
// "Glass" (blended) and "Clip" (water clip).
class TGraphicObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder.WriteText("System.ini", "[General]\nRegionId=en\n");
        std::filesystem::create_directories(Folder.Path("Models"));
        Files = std::make_unique<TFileServices>(Folder.Root + "/");
        Files->AddPath("Models\\", true);
        Log = std::make_unique<TConsole>(false);
        Meshes = std::make_unique<TMeshManager>();
        Library = std::make_unique<TMaterialLibrary>();
        Library->Add(std::make_unique<TMaterial>(), "Paint");
        Library->Add(std::make_unique<TMaterial>(), "Glass")->Flags = TMaterial::Blended;
        Library->Add(std::make_unique<TMaterial>(), "Clip")->Flags = TMaterial::WaterClip;
        Scene = std::make_unique<TScene>("scene");
        Main = new TSceneNode(Scene.get(), "main");
    }
    void TearDown() override
    {
        Scene.reset();
        Library.reset();
        Meshes.reset();
        Log.reset();
        Files.reset();
    }

    TRenderableMeshRef Mesh(const IVectorFileData& data) { return Meshes->CreateMesh(data); }

    TGraphicObjectAbstract* Build(const IVectorFileData& data, TSceneNode* node = nullptr)
    {
        const TRenderableMeshRef mesh = Mesh(data);
        return TGraphicObjectAbstract::CreateFromMesh(node != nullptr ? node : Main, false, mesh.Get());
    }

    // A Brinovale model in Models/ whose top node references the files.
    void WriteModel(const std::string& name, const std::vector<std::string>& references)
    {
        const TModelGeometry geometry = SquareGeometry(1);  // a zero corner would mean no geometry
        const TBoundsRecord bounds = geometry.CalcBounds();
        WriteBobFile(Folder.Path("Models/" + ChangeFileExt(name, ".bob")), geometry, bounds);
        TBrinovaleModelDescription model;
        std::copy(std::begin(bounds.Mins), std::end(bounds.Mins), model.TopNode.Mins);
        std::copy(std::begin(bounds.Maxs), std::end(bounds.Maxs), model.TopNode.Maxs);
        model.TopNode.SphereRadius = bounds.SphereRadius;
        model.TopNode.ObjectFiles = references;
        model.Lods.push_back({{"Square", "", "Paint", {}, true, 0, 6}});
        WriteBrinovaleDescription(Folder.Path("Models/" + name), model);
    }

    TClientArrayMode ClientArrays;
    TModelFolder Folder;
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TConsole> Log;
    std::unique_ptr<TMeshManager> Meshes;
    std::unique_ptr<TMaterialLibrary> Library;
    std::unique_ptr<TScene> Scene;
    TSceneNode* Main = nullptr;
};

std::vector<std::string> SubMeshNames(const TGraphicObject& object)
{
    std::vector<std::string> names;
    for (const auto& sub : object.SubObjects) names.push_back(sub->SubMesh->GetName());
    return names;
}

}  // namespace

TEST_F(TGraphicObjectTest, BuildPutsParametersChildNodesAndOneGraphicObjectPerNodeWithGeometry)
{
    TMeshNodeInfo flag = Node("Flag", "Mast", {0, 0, 3});
    flag.RotationAxis[2] = 1;
    flag.RotationAngle = std::numbers::pi_v<float> / 2;
    TMeshNodeInfo empty = Node("Empty", "");
    empty.Mins[0] = empty.Mins[1] = empty.Mins[2] = 0;  // Maxs alone is not geometry
    TMeshNodeInfo mast = Node("Mast", "", {1, 0, 0}, 2);
    mast.LodFactor = 3;
    auto data = SquareModel({{"Hull", "", "Paint"},
                             {"Pole", "Mast", "Paint"},
                             {"Cloth", "Flag", "Paint"},
                             {"Ghost", "Empty", "Paint"},
                             {"Lost", "Orphan", "Paint"}},
                            1, {mast, flag, empty, Node("Orphan", "Nobody")});
    data->TopNode.Parameters = {{"Colour", "Red"}, {"Speed", "12"}};

    TGraphicObjectAbstract* model = Build(*data);

    EXPECT_EQ(Main->GetParameter("colour").AsString(), "Red");
    EXPECT_EQ(Main->GetParameter("Speed").AsString(), "12");
    ASSERT_EQ(model->GetChildNodeCount(), 4);
    TSceneNode* mastNode = model->GetChildNode(0);
    TSceneNode* flagNode = model->GetChildNode(1);
    EXPECT_EQ(mastNode->GetName(), "Mast");
    EXPECT_EQ(mastNode->GetParent(), Main);
    EXPECT_EQ(flagNode->GetParent(), mastNode);
    EXPECT_EQ(model->GetChildNode(2)->GetParent(), Main);
    EXPECT_EQ(model->GetChildNode(3)->GetParent(), nullptr) << "an unknown parent leaves the node detached";
    EXPECT_FLOAT_EQ(mastNode->GetLocalPosition().x, 1);
    TSceneNode turned("turned");
    turned.RotateAboutAxis(TVec3{0, 0, 1}, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(flagNode->GetLocalXAxis().y, turned.GetLocalXAxis().y, 1e-6);
    EXPECT_FLOAT_EQ(flagNode->GetLocalPosition().z, 3);

    // Top, Mast, Flag, Orphan; not Empty.
    ASSERT_EQ(model->GetGraphicObjectCount(), 4);
    const TGraphicObject& top = *model->GetGraphicObject(0);
    EXPECT_EQ(top.GetNode(), Main);
    EXPECT_EQ(SubMeshNames(top), std::vector<std::string>{"Hull"});
    EXPECT_FLOAT_EQ(top.Radius, 0.75f);
    const TGraphicObject& onMast = *model->GetGraphicObject(1);
    EXPECT_EQ(onMast.GetNode(), mastNode);
    EXPECT_EQ(SubMeshNames(onMast), std::vector<std::string>{"Pole"});
    EXPECT_FLOAT_EQ(onMast.Radius, 3.6f);
    EXPECT_FLOAT_EQ(onMast.LodFactor, 3);
    EXPECT_EQ(SubMeshNames(*model->GetGraphicObject(2)), std::vector<std::string>{"Cloth"});
    EXPECT_EQ(SubMeshNames(*model->GetGraphicObject(3)), std::vector<std::string>{"Lost"});
    EXPECT_TRUE(top.Visible);
}

TEST_F(TGraphicObjectTest, ATopNodeWithAZeroCornerHasNoGraphicObject)
{
    auto data = SquareModel({{"Hull", "", "Paint"}});
    data->TopNode.Mins[0] = data->TopNode.Mins[1] = data->TopNode.Mins[2] = 0;
    EXPECT_EQ(Build(*data)->GetGraphicObjectCount(), 0);
}

TEST_F(TGraphicObjectTest, SubObjectsTakeTheirMaterialByName)
{
    auto data = SquareModel({{"Hull", "", "Paint"},
                             {"Window", "", "Glass"},
                             {"Shadow", "", "shadowvolume"},
                             {"Bare", "", ""},
                             {"Far", "", "Paint", 1}},
                            2);
    const TGraphicObject& object = *Build(*data)->GetGraphicObject(0);
    ASSERT_EQ(object.SubObjects.size(), 5u);
    const TGraphicSubObject& hull = *object.SubObjects[0];
    EXPECT_EQ(hull.Material, Library->GetMaterial("Paint"));
    EXPECT_EQ(hull.Flags, Library->GetMaterial("Paint")->Flags);
    EXPECT_EQ(hull.GraphicObject, &object);
    EXPECT_EQ(object.SubObjects[1]->Flags, TMaterial::Blended);
    const TGraphicSubObject& shadow = *object.SubObjects[2];
    EXPECT_FALSE(shadow.Visible);
    EXPECT_EQ(shadow.Material, nullptr);
    EXPECT_EQ(shadow.Flags, TMaterial::Reflective);
    EXPECT_TRUE(object.SubObjects[3]->Visible);
    EXPECT_EQ(object.SubObjects[3]->Material, nullptr);
    ASSERT_EQ(object.LodSubObjects.size(), 2u);
    EXPECT_EQ(object.LodSubObjects[0].size(), 4u);
    ASSERT_EQ(object.LodSubObjects[1].size(), 1u);
    EXPECT_EQ(object.LodSubObjects[1][0], object.SubObjects[4].get());
}

TEST_F(TGraphicObjectTest, AnUnknownMaterialFailsAndLeavesNothingOnTheNode)
{
    auto data = SquareModel({{"Hull", "", "Paint"}, {"Mast", "Mast", "Nope"}}, 1, {Node("Mast", "")});
    const TRenderableMeshRef mesh = Mesh(*data);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { TGraphicObjectAbstract::CreateFromMesh(Main, false, mesh.Get()); }),
              "TMaterialLibrary.GetMaterial: material Nope not found");
    EXPECT_EQ(Main->GetAttachedCount(), 0);
    EXPECT_EQ(Main->GetChildCount(), 0);
}

TEST_F(TGraphicObjectTest, ReferencesThatLoopOrHaveAnUnknownTypeFail)
{
    WriteModel("Self.ent", {"Self.ent"});
    WriteModel("A.ent", {"B.ent"});
    WriteModel("B.ent", {"A.ent"});
    WriteModel("Odd.ent", {"Parts\\Thing.XYZ"});
    const struct {
        const char* File;
        const char* Message;
    } cases[] = {
        {"Self.ent", "TGraphicObjectAbstract.Build: dependency loop Filename=Self.ent"},
        {"A.ent", "TGraphicObjectAbstract.Build: dependency loop Filename=B.ent"},
        {"Odd.ent", "TGraphicObjectAbstract.Build LoadObject: Unsupported object type \".xyz\" (Parts\\Thing.XYZ)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ErrorOf<EEngineError>([&] { new TGraphicObjectAbstract(Main, false, c.File); }), c.Message) << c.File;
        EXPECT_EQ(Main->GetAttachedCount(), 0) << c.File;
        EXPECT_EQ(Main->GetChildCount(), 0) << c.File;
    }

    // Nested references that do not loop still load, each on its node.
    WriteModel("Leaf.ent", {});
    WriteModel("Outer.ent", {"Leaf.ent", "Leaf.ent"});
    auto* outer = new TGraphicObjectAbstract(Main, false, "Outer.ent");
    // The outer model, each leaf with its graphic object, the outer graphic object.
    ASSERT_EQ(Main->GetAttachedCount(), 6);
    EXPECT_EQ(Main->GetAttached(0), outer);
    EXPECT_NE(dynamic_cast<TGraphicObjectAbstract*>(Main->GetAttached(1)), nullptr);
    EXPECT_NE(dynamic_cast<TGraphicObjectAbstract*>(Main->GetAttached(3)), nullptr);
    EXPECT_EQ(Main->GetAttached(5), outer->GetGraphicObject(0));
}

TEST_F(TGraphicObjectTest, AFailedReferenceDoesNotStayInProgress)
{
    WriteModel("Leaf.ent", {});
    WriteModel("Holder.ent", {"Leaf.ent", "Missing.ent"});
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { new TGraphicObjectAbstract(Main, false, "Holder.ent"); }),
              "File not found: Missing.ent");
    // The holder's mesh went with the failure; the same file loads again
    // and may refer to other models without a loop being seen.
    WriteModel("Holder.ent", {"Leaf.ent"});
    EXPECT_NO_THROW(new TGraphicObjectAbstract(Main, false, "Holder.ent"));
}

TEST_F(TGraphicObjectTest, ReferencedObjectsGoThroughTheLoadersAndShareTheCurrentBody)
{
    static std::vector<std::string> calls;
    calls.clear();
    static TRigidBody* const bodyA = reinterpret_cast<TRigidBody*>(0x10);
    static TRigidBody* const bodyB = reinterpret_cast<TRigidBody*>(0x20);
    const TGraphicObjectLoader savedPhys = FindGraphicObjectLoader(".phys");
    const TGraphicObjectLoader savedColl = FindGraphicObjectLoader(".coll");
    RegisterGraphicObjectLoader(".phys", [](TSceneNode* node, const std::string& file, TObjectLoadState& state) {
        calls.push_back(node->GetName() + " " + file);
        state.CurrentBody = file == "A.phys" ? bodyA : bodyB;
    });
    RegisterGraphicObjectLoader(".coll", [](TSceneNode* node, const std::string& file, TObjectLoadState& state) {
        const char* body = state.CurrentBody == bodyA ? "A" : (state.CurrentBody == bodyB ? "B" : "none");
        calls.push_back(node->GetName() + " " + file + " body " + body);
    });

    TMeshNodeInfo first = Node("First", "");
    first.ObjectFiles = {"First.COLL", "", "B.Phys", "Second.coll"};
    TMeshNodeInfo second = Node("Second", "First");
    second.ObjectFiles = {"Third.coll", "", "", ""};
    auto data = SquareModel({{"Hull", "", "Paint"}}, 1, {first, second});
    data->TopNode.ObjectFiles = {"Top.coll", "A.phys", "", "Top2.coll"};
    Build(*data);

    RegisterGraphicObjectLoader(".phys", savedPhys);
    RegisterGraphicObjectLoader(".coll", savedColl);
    const std::vector<std::string> expected = {"main Top.coll body none", "main A.phys",  "main Top2.coll body A",
                                               "First First.COLL body A", "First B.Phys", "First Second.coll body B",
                                               "Second Third.coll body B"};
    EXPECT_EQ(calls, expected) << "the body carries over to later nodes, before they get their parents";
}

TEST_F(TGraphicObjectTest, ThePhysicsLoadersPutTheBodyAndItsShapeOnTheNode)
{
    // The engine registers them; this test stands in for it.
    struct TLoaders {
        TLoaders() { RegisterPhysicsObjectLoaders(); }
        ~TLoaders() { UnregisterPhysicsObjectLoaders(); }
    } loaders;
    const std::string physics = std::string(SEAWAY_FIXTURES_DIR) + "/physics/";
    Files->AddPath(physics, false);
    Files->AddPath(physics + "phys/", false);
    TPhysicsSolver solver;
    TPhysicalEnvironment environment;
    auto data = SquareModel({{"Hull", "", "Paint"}});
    data->TopNode.ObjectFiles = {"cube_buoy.phys", "Full.coll", "", ""};
    Build(*data);

    ASSERT_EQ(Main->GetAttachedCount(), 4);  // the model, body, shape, its graphic object
    auto* body = dynamic_cast<TBuoyObject*>(Main->GetAttached(1));
    auto* shape = dynamic_cast<TCollisionApprox*>(Main->GetAttached(2));
    ASSERT_NE(body, nullptr);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Body, body);
    EXPECT_EQ(shape->LayerId, 0);
    Scene.reset();  // before the solver
}

TEST_F(TGraphicObjectTest, SetSubMeshTextureMatchesTheNameAtTheEndOfItsFirstOccurrence)
{
    auto data = SquareModel({{"hull_skin", "", "Paint"},
                             {"skinny", "", "Paint"},
                             {"skin_skin", "", "Paint"},
                             {"skin", "", "Paint"},
                             {"clip_skin", "", "Clip"},
                             {"far_skin", "", "", 1}},
                            2);
    TGraphicObjectAbstract* model = Build(*data);
    TFakeTexture texture("t");
    model->SetSubMeshTexture("skin", &texture, 1);

    const struct {
        const char* Name;
        bool Textured;
    } cases[] = {{"hull_skin", true}, {"skinny", false},    {"skin_skin", false},
                 {"skin", true},      {"clip_skin", false}, {"far_skin", true}};
    const TGraphicObject& object = *model->GetGraphicObject(0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TGraphicSubObject& sub = *object.SubObjects[i];
        ASSERT_EQ(sub.SubMesh->GetName(), cases[i].Name);
        EXPECT_EQ(sub.GetTexture(1), cases[i].Textured ? &texture : nullptr) << cases[i].Name;
        EXPECT_EQ(sub.TextureCount, cases[i].Textured ? 2 : 0) << cases[i].Name;
    }
    EXPECT_EQ(texture.References, 3);
    Scene.reset();
    EXPECT_EQ(texture.References, 0) << "the sub-objects let their textures go";
}

TEST(TGraphicSubObject, SetTextureTrimsTrailingEmptyUnits)
{
    TFakeTexture a("a"), b("b");
    TGraphicSubObject sub(nullptr);
    EXPECT_EQ(sub.Flags, TMaterial::Reflective);
    sub.SetTexture(3, &a);
    EXPECT_EQ(sub.TextureCount, 4);
    EXPECT_EQ(sub.GetTexture(3), &a);
    EXPECT_EQ(sub.GetTexture(0), nullptr);
    EXPECT_EQ(sub.GetTexture(4), nullptr);
    sub.SetTexture(3, nullptr);
    EXPECT_EQ(sub.TextureCount, 0);
    sub.SetTexture(1, &b);
    sub.SetTexture(3, &a);
    sub.SetTexture(3, nullptr);
    EXPECT_EQ(sub.TextureCount, 2);
    EXPECT_EQ(a.References, 0);
    EXPECT_EQ(b.References, 1);
    sub.SetTexture(1, nullptr);
    EXPECT_EQ(b.References, 0);
}

TEST(TGraphicObject, LevelOfDetailFollowsTheApparentSize)
{
    // k = (distance - radius) x camera factor; t = radius x factor x
    // quality / k; level = round((levels - 1) x (1 - t)), half to even.
    const struct {
        float Distance, Radius, LodFactor, CameraFactor, Quality;
        int Levels, Expected;
    } cases[] = {
        {100, 10, 1, 1, 0, 3, 0},    // quality 0: always the finest
        {5, 10, 1, 1, 1, 3, 0},      // camera inside the sphere
        {10, 10, 1, 1, 1, 3, 0},     // on the sphere: k = 0
        {50, 10, 1, 1, 1, 3, 2},     // t = 0.25: round(1.5) = 2
        {30, 10, 1, 1, 1, 3, 1},     // t = 0.5
        {14, 10, 1, 1, 1, 3, 0},     // t clamped to 1
        {10010, 10, 1, 1, 1, 3, 2},  // far away: the coarsest
        {50, 10, 1, 1, 1, 1, 0},     // one level only
        {50, 10, 2, 1, 1, 3, 1},     // a larger LOD factor keeps detail longer
        {90, 10, 1, 0.5f, 1, 5, 3},  // the camera's factor: k = 40, t = 0.25
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TGraphicObject::ChooseLod(c.Distance, c.Radius, c.LodFactor, c.CameraFactor, c.Quality, c.Levels),
                  c.Expected)
            << c.Distance << " " << c.Radius << " " << c.Quality;
    }
}

TEST_F(TGraphicObjectTest, SelectLodMeasuresFromTheCameraToTheWorldCentre)
{
    auto data = SquareModel({{"Near", "", "Paint", 0}, {"Mid", "", "Paint", 1}, {"Far", "", "Paint", 2}}, 3);
    TGraphicObject& object = *Build(*data)->GetGraphicObject(0);
    Main->SetLocalPosition(TVec3{0, 100, 0});
    Main->UpdateWorld(true);
    EXPECT_FLOAT_EQ(object.WorldCentre.y, 100);

    TCamera camera(nullptr, "camera");
    camera.UpdateWorld(true);
    camera.LodFactor = 1;
    object.SelectLod(&camera);
    EXPECT_EQ(object.CurrentLod, 2);
    ASSERT_EQ(object.GetLodSubObjectCount(), 1);
    EXPECT_EQ(object.GetLodSubObject(0)->SubMesh->GetName(), "Far");
    camera.SetLocalPosition(TVec3{0, 99.5f, 0});
    camera.UpdateWorld(true);
    object.SelectLod(&camera);
    EXPECT_EQ(object.CurrentLod, 0);
    object.SelectLod(nullptr);
    EXPECT_EQ(object.CurrentLod, 0) << "no camera";
}

TEST_F(TGraphicObjectTest, TheWorldCentreFollowsTheNode)
{
    auto data = SquareModel({{"Hull", "", "Paint"}});
    data->TopNode.Mins[0] = 1;
    data->TopNode.Maxs[0] = 3;  // local centre (2, 0, 0)
    TGraphicObject& object = *Build(*data)->GetGraphicObject(0);
    EXPECT_FLOAT_EQ(object.LocalCentre.x, 2);
    Main->RotateLocalZ(std::numbers::pi_v<float> / 2);
    Main->SetLocalPosition(TVec3{10, 20, 30});
    Main->UpdateWorld(true);
    TVec3 expected = Main->LocalToWorldPoint(TVec3{2, 0, 0});
    EXPECT_NEAR(object.GetCenter().x, expected.x, 1e-5);
    EXPECT_NEAR(object.GetCenter().y, expected.y, 1e-5);
    EXPECT_NEAR(object.GetCenter().z, 30, 1e-5);
    ASSERT_NE(object.GetNodeMatrix(), nullptr);
    EXPECT_EQ(object.GetNodeMatrix(), &Main->WorldMatrix());
    EXPECT_EQ(object.GetQuadtreeCell(), nullptr) << "no engine, no quadtree";
}

TEST_F(TGraphicObjectTest, NextSubObjectVisitsEverySubObjectOfEveryLevelOnce)
{
    auto data = SquareModel({{"a", "", "Paint", 0},
                             {"b", "", "Paint", 1},
                             {"c", "Empty", ""},
                             {"d", "Mast", "Glass"},
                             {"e", "Mast", "Paint", 1}},
                            2, {Node("Empty", ""), Node("Mast", "")});
    TGraphicObjectAbstract* model = Build(*data);
    ASSERT_EQ(model->GetGraphicObjectCount(), 3);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::string> names;
        TGraphicSubObject* sub = nullptr;
        while (model->NextSubObject(sub)) names.push_back(sub->SubMesh->GetName());
        EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "round " << round;
        EXPECT_EQ(sub, nullptr);
    }
    model->SetVisible(false);
    for (int i = 0; i < model->GetGraphicObjectCount(); ++i) EXPECT_FALSE(model->GetGraphicObject(i)->Visible);
}

TEST_F(TGraphicObjectTest, FreeingTheModelOrItsNodeFreesItsPartsOnce)
{
    WriteModel("Leaf.ent", {});
    TMeshNodeInfo mast = Node("Mast", "");
    mast.ObjectFiles = {"Leaf.ent", "", "", ""};
    auto data = SquareModel({{"Hull", "", "Paint"}, {"Pole", "Mast", "Paint"}}, 1, {mast, Node("Top", "Mast")});
    TRenderableMeshRef mesh = Mesh(*data);
    TGraphicObjectAbstract* model = TGraphicObjectAbstract::CreateFromMesh(Main, false, mesh.Get());
    TSceneNode* extra = new TSceneNode(model->GetChildNode(1), "extra");  // game code hangs a node below
    (void)extra;
    EXPECT_EQ(Meshes->GetCount(), 1) << "Leaf";
    delete model;
    EXPECT_EQ(Main->GetChildCount(), 0);
    EXPECT_EQ(Main->GetAttachedCount(), 0);
    EXPECT_EQ(Meshes->GetCount(), 0) << "the referenced model went with its node";

    TGraphicObjectAbstract::CreateFromMesh(Main, false, mesh.Get());
    TGraphicObjectAbstract::CreateCopy(Main, false, *static_cast<TGraphicObjectAbstract*>(Main->GetAttached(0)));
    delete Main;  // the node frees its models, which free their nodes
    Main = nullptr;
    EXPECT_EQ(Scene->GetChildCount(), 0);
}
