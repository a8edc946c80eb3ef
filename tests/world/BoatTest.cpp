// The boat on a demo powerboat body under a game scene: what body it takes,
// the parts and seats it finds on its model, and the docking springs that
// shrink once per physics step, not once per transform update.
#include "world/Boat.h"

#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "environment/ParticleSystem.h"
#include "physics/PhysicsBodyFormat.h"
#include "physics/PhysicsSolver.h"
#include "physics/PowerBoat.h"
#include "physics/Spring.h"
#include "platform/Application.h"
#include "render/GraphicObject.h"
#include "sound/HornSound.h"
#include "sound/SoundSource.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "support/DemoWorldCopy.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

class TLines final : public IConsoleOutListener {
public:
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    bool Has(const std::string& text) const
    {
        for (const std::string& line : Lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> Lines;
};

class TBoatTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(World.RootPath());
        Files->SetDefaultPaths();
        ConsoleObject = std::make_unique<TConsole>(false);
        ConsoleObject->SetOutputListener(&Lines);
        Window = MakeTestWindow("boat", 64, 64);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>(World.Path("Engine.ini"));
        EngineObject->Initialize(Window.get());
        EngineObject->Quadtree->Initialize(*EngineObject->EngineIni);
        SceneObject = std::make_unique<TGameScene>();
        Scene = SceneObject.get();
        EngineObject->RootNode = Scene;
    }

    void TearDown() override
    {
        SceneObject.reset();
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        ConsoleObject->SetOutputListener(nullptr);
        ConsoleObject.reset();
        Files.reset();
    }

    TBoat* MakeBoat(int seats, bool withModel)
    {
        auto* boat = new TBoat(Scene, TBoatSetup{"Tern", seats, 0, 2}, false);
        if (withModel) boat->SetGraphic(new TGraphicObjectAbstract(boat, true, "Boat.ent"));
        boat->SetPhysic(CreatePhysicalObject(boat, FileServices->FindFile("Physics\\Boat.phys")));
        boat->UpdateWorld(true);
        return boat;
    }

    TDemoWorldCopy World{"boat"};
    std::unique_ptr<TFileServices> Files;
    TLines Lines;
    std::unique_ptr<TConsole> ConsoleObject;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
    std::unique_ptr<TGameScene> SceneObject;  // the engine's scene slot only borrows it
    TGameScene* Scene = nullptr;
};

TEST_F(TBoatTest, TakesOnlyAPowerboatBody)
{
    auto* boat = new TBoat(Scene, TBoatSetup{"Tern", 1, 0, 0}, false);
    TBuoyObject* buoy = CreatePhysicalObject(boat, FileServices->FindFile("Physics\\Buoy.phys"));
    EXPECT_EQ(ErrorOf<EEngineError>([&] { boat->SetPhysic(buoy); }), "TBoat.SetPhysic: FPhysic must be boat");
    EXPECT_EQ(boat->GetPhysic(), nullptr);

    TBuoyObject* body = CreatePhysicalObject(boat, FileServices->FindFile("Physics\\Boat.phys"));
    boat->SetPhysic(body);
    const auto* powerBoat = dynamic_cast<TPowerBoat*>(body);
    ASSERT_NE(powerBoat, nullptr);
    ASSERT_GT(powerBoat->GetPropulsionCount(), 0);
    EXPECT_EQ(boat->PropulsionCount, powerBoat->GetPropulsionCount());
    EXPECT_EQ(boat->MaxThrust, powerBoat->GetPropulsion(0)->MaxThrust);

    boat->SetPhysic(nullptr);
    EXPECT_EQ(boat->GetPowerBoat(), nullptr);
    EXPECT_EQ(boat->PropulsionCount, 0);
}

TEST_F(TBoatTest, BindsSeatsAndStopsAtTheFirstMissingPart)
{
    TBoat* boat = MakeBoat(3, false);
    for (const char* name :
         {"character", "passenger1", "BoatPart_Rudder1", "BoatPart_Propeller0", "BoatPart_Propeller1"})
        new TSceneNode(boat, name);
    boat->BindParts();

    EXPECT_EQ(boat->Seats[0], boat->FindChild("character", false));
    EXPECT_EQ(boat->Seats[1], boat->FindChild("passenger1", false));
    EXPECT_EQ(boat->Seats[2], nullptr);
    EXPECT_TRUE(Lines.Has("Boat: Passenger node not found on boat Tern"));
    EXPECT_TRUE(boat->Rudders.empty()) << "no rudder 0, so rudder 1 is not looked for";
    EXPECT_EQ(boat->Propellers.size(), 2u);
    EXPECT_EQ(boat->PropellerSpray.size(), 2u);
    EXPECT_EQ(boat->PropellerFoam.size(), 2u);

    // Binding again replaces the spray systems instead of adding to them.
    boat->SetGraphic(nullptr);
    boat->BindParts();
    EXPECT_EQ(boat->PropellerSpray.size(), 2u);
    boat->StopParticles();
    for (TParticleSystem* system : boat->PropellerSpray) EXPECT_FALSE(system->Emitting);
}

TEST_F(TBoatTest, SeatsDriverAndPassengersUntilFull)
{
    // The driver is a cube here; the passenger is the demo mascot.
    const std::filesystem::path cube = Files->FindFile("Cube.am");
    for (const char* extension : {".am", ".obo"})
        std::filesystem::copy_file(cube.parent_path() / (std::string("Cube") + extension),
                                   cube.parent_path() / ("character1" + std::string(extension)),
                                   std::filesystem::copy_options::overwrite_existing);
    TBoat* boat = MakeBoat(2, false);
    new TSceneNode(boat, "character");
    new TSceneNode(boat, "passenger1");
    boat->BindParts();
    EXPECT_EQ(boat->GetFreeSeatCount(), 2);

    boat->SeatDriver(1);
    EXPECT_NE(ErrorOf<EAssertionFailed>([&] { boat->SeatDriver(1); }).find("Boat: Driver already here"),
              std::string::npos);
    boat->SeatPassenger(1);
    EXPECT_EQ(boat->GetFreeSeatCount(), 0);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { boat->SeatPassenger(1); }), "Boat: No free seat");

    boat->RemoveAllPassengers();
    EXPECT_EQ(boat->GetFreeSeatCount(), 1) << "the driver stays";

    // A copy shows only its "sit" sub-meshes; the demo hull has none.
    TSceneNode prototypeNode("prototype");
    auto* prototype = new TGraphicObjectAbstract(&prototypeNode, true, "Boat.ent");
    boat->SeatCopy(*prototype);
    TGraphicSubObject* sub = nullptr;
    auto* copy = dynamic_cast<TGraphicObjectAbstract*>(boat->Seats[1]->GetAttached(0));
    ASSERT_NE(copy, nullptr);
    int shown = 0;
    while (copy->NextSubObject(sub)) shown += sub->Visible ? 1 : 0;
    EXPECT_EQ(shown, 0);
    boat->RemoveLastPassenger();
    EXPECT_EQ(boat->GetFreeSeatCount(), 1);
}

TEST_F(TBoatTest, ASeatedDriverShowsOnlyItsSittingPose)
{
    // The scene's "Character" prototype, hidden as the scene keeps it.
    TGameScene::TResource character;
    character.Key = "gCharacter";
    character.Node = std::make_unique<TSceneNode>("Character");
    auto* prototype = new TGraphicObjectAbstract(character.Node.get(), true, "character2.am");
    prototype->SetVisible(false);
    character.Object = prototype;
    Scene->Resources.push_back(std::move(character));

    for (const int number : {3, -1}) {
        SCOPED_TRACE(number);
        TBoat* boat = MakeBoat(1, false);
        new TSceneNode(boat, "character");
        boat->BindParts();
        boat->SeatDriver(number);
        auto* driver = dynamic_cast<TGraphicObjectAbstract*>(boat->Seats[0]->GetAttached(0));
        ASSERT_NE(driver, nullptr);
        std::vector<std::string> shown, hidden;
        TGraphicSubObject* sub = nullptr;
        while (driver->NextSubObject(sub)) (sub->Visible ? shown : hidden).push_back(sub->SubMesh->GetName());
        EXPECT_EQ(shown, std::vector<std::string>{"sit"});
        EXPECT_EQ(hidden.size(), 2u) << "stand and steer";
        EXPECT_TRUE(driver->GetGraphicObject(0)->Visible) << "the copy of a hidden prototype shows";

        boat->SetDriverVisible(false);
        EXPECT_FALSE(driver->GetGraphicObject(0)->Visible);
        boat->SetDriverVisible(true);
        EXPECT_TRUE(driver->GetGraphicObject(0)->Visible);
        delete boat;
    }
}

TEST_F(TBoatTest, DockingSpringsShrinkOncePerPhysicsStep)
{
    TBoat* boat = MakeBoat(1, true);
    const TVec3 bow = boat->LocalToWorldPoint(boat->GetBowPoint());
    const TVec3 stern = boat->LocalToWorldPoint(boat->GetSternPoint());
    const TVec3 pointA{bow.x, bow.y + 6, bow.z};
    const TVec3 pointB{stern.x, stern.y + 6, stern.z};
    const float rate = 2;
    boat->AttachSprings(pointA, pointB, rate);
    ASSERT_TRUE(boat->HasSprings());
    EXPECT_NEAR(boat->SpringA->RestLength, 6.25f, 1e-4f);
    EXPECT_NEAR(boat->SpringB->RestLength, 6.25f, 1e-4f);
    EXPECT_NEAR(boat->SpringSlack, 3.0f, 1e-4f) << "anchors as far apart as bow and stern";
    EXPECT_NEAR(boat->SpringA->Stiffness, boat->GetPowerBoat()->Mass * 0.1f * rate, 1e-3f);

    // Many transform updates between steps change nothing.
    for (int i = 0; i < 50; ++i) boat->UpdateWorld(true);
    EXPECT_NEAR(boat->SpringA->RestLength, 6.25f, 1e-4f);

    // Remove the body from the step so only the springs' rule is seen.
    boat->GetPowerBoat()->RemoveFromSolver();
    PhysicsSolver->Step(TEngine::PhysicsStep);
    PhysicsSolver->Step(TEngine::PhysicsStep);
    EXPECT_NEAR(boat->SpringA->RestLength, 6.25f - 2 * rate * 0.0125f, 1e-4f);

    // Each length stops at 0.45 x slack; the sum is then within the slack
    // and the next transform update docks the boat.
    for (int i = 0; i < 400; ++i) PhysicsSolver->Step(TEngine::PhysicsStep);
    EXPECT_TRUE(boat->HasSprings()) << "only a transform update removes them";
    EXPECT_LE(boat->SpringA->RestLength + boat->SpringB->RestLength, boat->SpringSlack);
    EXPECT_GT(boat->SpringA->RestLength, 0.45f * boat->SpringSlack - rate * 0.0125f);
    boat->UpdateWorld(true);
    EXPECT_FALSE(boat->HasSprings());
}

TEST_F(TBoatTest, SoundsTheCataloguesHorn)
{
    TLanguage texts;
    texts.LoadLanguageFile("Language.en");
    TGameDataBase data;
    data.LoadDataSet("Catalogue.xml");
    auto* boat = new TBoat(Scene, TBoatSetup{"Tern", 1, 0, 0}, false);
    ASSERT_NE(boat->Horn, nullptr);
    EXPECT_EQ(boat->Horn->GetParent(), boat);
    EXPECT_GT(boat->Horn->GetSource()->GetLength(), 0);
    EXPECT_FALSE(boat->HornMelodic);
    delete boat;
}

TEST_F(TBoatTest, FreeingLogsAndUnregisters)
{
    TBoat* boat = MakeBoat(1, true);
    boat->AttachSprings(TVec3{0, 5, 0}, TVec3{0, -5, 0}, 1);
    ASSERT_EQ(Scene->GetGameObjectCount(), 1);
    delete boat;
    EXPECT_EQ(Scene->GetGameObjectCount(), 0);
    EXPECT_TRUE(Lines.Has("TGameObject: Destroying GameObject: Tern"));
}

}  // namespace
