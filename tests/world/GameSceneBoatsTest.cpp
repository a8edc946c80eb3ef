// The game scene building boats from the demo assemblies: clip boxes, the
// wake's source points, skins shared or baked, the swash's strip count, and
// the errors of missing and broken files, which leave no boat behind.
#include "world/GameScene.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/BuoySwash.h"
#include "environment/ClipBox.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "environment/Water.h"
#include "environment/WaterTrail.h"
#include "physics/PowerBoat.h"
#include "platform/Application.h"
#include "render/GraphicObject.h"
#include "render/TextureManager.h"
#include "scene/BoatAssemblyFormat.h"
#include "world/Boat.h"
#include "world/BoatOrder.h"
#include "world/BoatWaterTrail.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(TGameSceneBoats, ReadsClipBoxesWithAnglesInRadians)
{
    struct TCase {
        const char* Rotation;
        bool Rotated;
    };
    const TCase cases[] = {
        {"", false},
        {R"(<Rotation X="0" Y="1" Z="0" Angle="0"/>)", false},
        {R"(<Rotation X="0" Y="1" Z="0" Angle="0.0001"/>)", false},
        {R"(<Rotation X="0" Y="1" Z="0" Angle="0.5"/>)", true},
    };
    for (const TCase& c : cases) {
        const std::string text = std::string("<BoatAssembly><ParticlesClipBox>") + c.Rotation +
                                 R"(<Pos X="1" Y="2" Z="3"/><HalfSize X="4" Y="5" Z="6"/></ParticlesClipBox>)"
                                 R"(<GraphicObject Filename="a"/><PhysicalObject Filename="b"/></BoatAssembly>)";
        const TBoatAssemblyDocument file = LoadBoatAssemblyFromText(text, "clip.xml");
        const TClipBox box = TGameScene::ReadClipBox(file.Root.ParticlesClipBox());
        SCOPED_TRACE(c.Rotation);
        EXPECT_EQ(box.Rotated, c.Rotated);
        EXPECT_EQ(box.Position.z, 3);
        EXPECT_EQ(box.HalfSize.x, 4);
        EXPECT_EQ(box.SoftClip.x, 0) << "absent: none";
        if (c.Rotated) {
            // 0.5 rad about Y, not 0.5 degrees.
            EXPECT_NEAR(box.Rotation.m[0][0], std::cos(0.5f), 1e-5f);
            EXPECT_NEAR(std::fabs(box.Rotation.m[0][2]), std::sin(0.5f), 1e-5f);
        }
    }
}

class TGameSceneBoatsTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(World.RootPath());
        Files->SetDefaultPaths();
        Window = MakeTestWindow("boats", 64, 64);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>(World.Path("Engine.ini"));
        EngineObject->Initialize(Window.get());
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        SetEnvironmentProgressHook([this](const std::string& step) { Steps.push_back(step); });
        SceneObject = std::make_unique<TGameScene>();
        Scene = SceneObject.get();
        EngineObject->RootNode = Scene;
    }

    void TearDown() override
    {
        SetEnvironmentProgressHook(nullptr);
        SceneObject.reset();
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        Files.reset();
    }

    static TBoatOrder Tern(int skin, int stickers)
    {
        TBoatOrder order;
        order.Assembly = 1;
        order.Name = "Tern";
        order.Seats = 1;
        order.Skin = skin;
        order.Stickers = stickers;
        return order;
    }

    // boat<n>assembly.xml beside the demo ones, boat1's with a change.
    void WriteAssembly(int n, const std::string& from, const std::string& to) const
    {
        const std::filesystem::path demo = Files->FindFile("boat1assembly.xml");
        std::ifstream in(demo);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        std::ofstream(demo.parent_path() / ("boat" + std::to_string(n) + "assembly.xml")) << text;
    }

    static ITexture* HullTexture(TBoat& boat)
    {
        TGraphicSubObject* sub = nullptr;
        ITexture* texture = nullptr;
        while (boat.GetGraphic()->NextSubObject(sub))
            if (texture == nullptr && sub->SubMesh->GetName() == "Hullskin") texture = sub->GetTexture(0);
        return texture;
    }

    TDemoWorldCopy World{"game-scene-boats"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    std::unique_ptr<TGameScene> SceneObject;  // the engine's scene slot only borrows it
    TGameScene* Scene = nullptr;
    std::vector<std::string> Steps;
};

TEST_F(TGameSceneBoatsTest, BuildsTheDemoBoatWithItsTrailAndCoefficients)
{
    TBoat* boat = Scene->CreateBoat(Tern(0, 0), 0);
    EXPECT_EQ(Steps, std::vector<std::string>{"Boat Tern"});
    EXPECT_EQ(boat->GetParent(), Scene);
    ASSERT_NE(boat->GetPowerBoat(), nullptr);
    EXPECT_EQ(boat->GetPowerBoat()->SleepTestMode, stNone);
    EXPECT_NE(boat->CollisionApprox, nullptr);
    EXPECT_FLOAT_EQ(boat->SteerCoef, 1.4f);
    EXPECT_FLOAT_EQ(boat->StartSteerCoef, 12.0f);

    ASSERT_TRUE(boat->Trail && boat->Trail->Ready);
    struct TCase {
        int Point;
        float X, Y;
    };
    const TCase points[] = {{3, 1.2f, 0.95f}, {2, 1.2f, -0.95f}, {0, -3.0f, 0.9f}, {1, -3.0f, -0.9f}};
    for (const TCase& c : points) {
        EXPECT_FLOAT_EQ(boat->Trail->Points[static_cast<size_t>(c.Point)].x, c.X) << c.Point;
        EXPECT_FLOAT_EQ(boat->Trail->Points[static_cast<size_t>(c.Point)].y, c.Y) << c.Point;
    }
}

TEST_F(TGameSceneBoatsTest, TheSecondDemoBoatCarriesItsSeatsPartsAndMascot)
{
    TBoatOrder order = Tern(2, 0);
    order.Assembly = 2;
    order.Seats = 2;
    order.Mascot = 1;
    TBoat* boat = Scene->CreateBoat(order, 0);
    EXPECT_EQ(boat->Rudders.size(), 1u);
    EXPECT_EQ(boat->Propellers.size(), 1u);
    ASSERT_NE(boat->Seats[0], nullptr);
    ASSERT_NE(boat->Seats[1], nullptr);
    EXPECT_EQ(boat->GetFreeSeatCount(), 1) << "an empty boat with its mascot";
    EXPECT_NE(HullTexture(*boat), nullptr);
}

TEST_F(TGameSceneBoatsTest, ADrivenBoatLeavesAWakeThatStopsOnRequest)
{
    EngineObject->Environment->WaterLevel.SetLevel(2048, 2048, 20);
    TBoat* boat = Scene->CreateBoat(Tern(0, 0), 0);
    boat->SetLocalPosition(TVec3{300, 300, 20});
    boat->UpdateWorld(true);
    TPowerBoat& body = *boat->GetPowerBoat();
    body.Calm();
    body.StartEngines();
    body.SetThrottle(1);
    for (int i = 0; i < 400; ++i) {
        EngineObject->UpdateAccumulator += TEngine::PhysicsStep;
        EngineObject->PhysicsAccumulator += TEngine::PhysicsStep;
        EngineObject->StepUpdates();
        EngineObject->StepPhysics();
    }
    ASSERT_GT(body.Speed, 1.0f);
    EXPECT_GT(boat->Trail->Central->GetPointCount(), 0);
    EXPECT_GT(boat->Trail->Left->GetPointCount(), 0);
    EXPECT_GT(boat->Trail->Right->GetPointCount(), 0);
    boat->StopWaterTrail();
    EXPECT_EQ(boat->Trail->Central->GetPointCount(), 0);
}

TEST_F(TGameSceneBoatsTest, MooringTiesBowAndSternToTheGroundBelow)
{
    TBoat* boat = Scene->CreateBoat(Tern(0, 0), 0);
    boat->Moor(1);
    const std::vector<TAnchorageRope>& ropes = boat->GetPowerBoat()->AnchorageRopes;
    ASSERT_EQ(ropes.size(), 2u);
    const float halfLength = boat->GetExtent().x / 2;
    EXPECT_NEAR(ropes[0].HullPoint.x, boat->GetLocalCenter().x + halfLength, 1e-4f);
    EXPECT_NEAR(ropes[1].HullPoint.x, boat->GetLocalCenter().x - halfLength, 1e-4f);
    EXPECT_EQ(ropes[0].Anchor.z, -1) << "no terrain: -1";
    EXPECT_EQ(ropes[0].Clearance, 1);
    boat->Moor(2);
    EXPECT_EQ(ropes.size(), 2u) << "the old ropes go first";
    boat->Unmoor();
    EXPECT_TRUE(ropes.empty());
}

TEST_F(TGameSceneBoatsTest, SkinsAreSharedUnlessStickersAreBaked)
{
    TBoat* own = Scene->CreateBoat(Tern(0, 0), 0);
    ITexture* modelTexture = HullTexture(*own);
    ASSERT_NE(modelTexture, nullptr) << "the model's own file fills the empty unit";
    EXPECT_EQ(modelTexture, EngineObject->GetTextureManager()->FindOrLoadTexture("HullPaint.tga").Get());

    TBoat* plainA = Scene->CreateBoat(Tern(1, 0), 0);
    TBoat* plainB = Scene->CreateBoat(Tern(1, 0), 0);
    EXPECT_NE(HullTexture(*plainA), modelTexture);
    EXPECT_EQ(HullTexture(*plainA), HullTexture(*plainB)) << "one cached skin";

    TBoat* stickersA = Scene->CreateBoat(Tern(1, 1), 0);
    TBoat* stickersB = Scene->CreateBoat(Tern(1, 1), 0);
    ASSERT_NE(HullTexture(*stickersA), nullptr);
    EXPECT_NE(HullTexture(*stickersA), HullTexture(*plainA));
    EXPECT_NE(HullTexture(*stickersA), HullTexture(*stickersB)) << "each baked skin is the boat's own";
}

TEST_F(TGameSceneBoatsTest, TheSwashTakesItsStripCountOr1024)
{
    ASSERT_NE(CurrentWaterLevel, nullptr);
    CurrentWaterLevel->UseNewTrails = true;
    WriteAssembly(9, R"(<BuoySwash MaxPlanes="768">)", "<BuoySwash>");
    TBoat* demo = Scene->CreateBoat(Tern(0, 0), 0);
    TBoatOrder order = Tern(0, 0);
    order.Assembly = 9;
    TBoat* plain = Scene->CreateBoat(order, 0);
    ASSERT_TRUE(demo->Swash && plain->Swash);
    EXPECT_FALSE(demo->Trail);
    EXPECT_EQ(demo->Swash->GetCapacity(), 768);
    EXPECT_EQ(plain->Swash->GetCapacity(), 1024);
    EXPECT_EQ(plain->Swash->Body, plain->GetPowerBoat());
    CurrentWaterLevel->UseNewTrails = false;
}

TEST_F(TGameSceneBoatsTest, AMissingOrBrokenFileFailsWithItsNameAndLeavesNoBoat)
{
    const std::filesystem::path folder = std::filesystem::path(Files->FindFile("boat1assembly.xml")).parent_path();
    std::ofstream(folder / "Physics" / "Broken.phys") << "<PhysicalObject><Boat";
    WriteAssembly(5, R"(Filename="Physics\Boat.phys")", R"(Filename="Physics\Broken.phys")");
    WriteAssembly(6, R"(Filename="Boat.ent")", R"(Filename="Missing.ent")");
    WriteAssembly(7, "boat1stickers.xml", "missingstickers.xml");
    std::ofstream(folder / "boat8assembly.xml") << "<BoatAssembly><GraphicObject";

    struct TCase {
        int Assembly;
        int Stickers;
        const char* Names;
    };
    const TCase cases[] = {{4, 0, "boat4assembly.xml"},
                           {8, 0, "boat8assembly.xml"},
                           {5, 0, "Broken.phys"},
                           {6, 0, "Missing.ent"},
                           {7, 1, "missingstickers.xml"}};
    for (const TCase& c : cases) {
        TBoatOrder order = Tern(c.Stickers, c.Stickers);
        order.Assembly = c.Assembly;
        const std::string error = ErrorOf<std::exception>([&] { Scene->CreateBoat(order, 0); });
        EXPECT_NE(error.find(c.Names), std::string::npos) << error;
        EXPECT_EQ(Scene->GetGameObjectCount(), 0) << c.Names;
    }
}

}  // namespace
