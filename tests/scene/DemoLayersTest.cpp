// The demo world's map layers: every game-scene, camera, set-piece and
// script file of the map "Island" and its race "race1" reads whole, the
// resources they name are found and cover the handles the game looks up,
// the shots' cameras exist, the location spots match the map's "Locations"
// in the game data base, and the scene files of the map and the race load
// with the map's set piece read onto its node.
#include "core/Conversions.h"
#include "core/FileServices.h"
#include "core/QuadtreeScene.h"
#include "engine/Engine.h"
#include "platform/Application.h"
#include "scene/FunkyFormat.h"
#include "scene/GameSceneFormat.h"
#include "scene/SceneFormat.h"
#include "scene/ScriptFormat.h"
#include "scene/VideoCameraFormat.h"
#include "world/GameScene.h"

#include <gtest/gtest.h>

#include "scene/SceneEngineRig.h"
#include "support/DemoWorldCopy.h"
#include "support/GLContext.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Reading is what counts; the values are checked elsewhere.
void Read(std::initializer_list<float>) {}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The layers in the order the game reads them.
const char* const Layers[] = {"generic", "Island", "Island.free", "Island.race1"};

// The set pieces of the map and its race, the nodes that carry them (of
// Island.xml, then Island.race1.xml), their scripts and their scripts'
// triggers. A piece without a detector zone has a collision box instead.
struct TSetPiece {
    const char* File;
    const char* Node;
    const char* Script;
    bool Zone;
    std::set<std::string> Triggers;
};
const TSetPiece SetPieces[] = {
    {"HarbourMouth.fun", "HarbourMouth", "HarbourMouth", true, {"always", "time"}},
    {"RampLip.fun", "RampLip", "RampJump", false, {"always", "distance", "time", "view"}},
};

class TDemoLayersTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(Demo);
        Files->SetDefaultPaths();
        Files->AddScenePaths("Island");
    }

    std::string MapFile(const std::string& name) const { return Demo + "Data/Maps/" + name; }

    // Every value of a layer, read as the game scene reads it.
    static void ReadAll(const XMLGameScenes::TXMLGameSceneType& root)
    {
        for (int i = 0; i < root.Harbour().Count(); ++i) {
            const auto slot = root.Harbour().Item(i);
            Read({slot.Rotation(), slot.Pos().X(), slot.Pos().Y()});
        }
        for (int i = 0; i < root.CheckPoints().Count(); ++i) {
            const auto point = root.CheckPoints().Item(i);
            point.Index();
            if (point.HasVisible()) point.Visible();
            Read({point.Pos().X(), point.Pos().Y(), point.Dir().X(), point.Dir().Y()});
        }
        for (int i = 0; i < root.RespawnPoints().Count(); ++i) {
            const auto point = root.RespawnPoints().Item(i);
            Read({point.Pos().X(), point.Pos().Y(), point.Dir().X(), point.Dir().Y()});
        }
        for (int i = 0; i < root.PickUpSpots().Count(); ++i) {
            const auto spot = root.PickUpSpots().Item(i);
            Read({spot.X(), spot.Y(), spot.Z()});
            if (spot.HasNitro()) spot.Nitro();
            if (spot.HasStatic()) spot.Static();
        }
        for (int i = 0; i < root.LocationSpots().Count(); ++i)
            Read({root.LocationSpots().Item(i).X(), root.LocationSpots().Item(i).Y()});
    }

    static void ReadAll(const XMLVideoCameras::TXMLCamerasType& root)
    {
        for (int i = 0; i < root.Count(); ++i) {
            const auto camera = root.Item(i);
            if (camera.HasMatrix())
                for (int row = 0; row < 4; ++row) {
                    const auto col = camera.Matrix().Item(row);
                    Read({col.X(), col.Y(), col.Z(), col.W()});
                }
            if (camera.HasFOV()) camera.FOV();
            if (camera.HasTracking()) camera.Tracking().Composition();
            if (camera.HasMotion())
                Read({camera.Motion().Dest().X(), camera.Motion().Dest().Y(), camera.Motion().Dest().Z(),
                      camera.Motion().Speed()});
        }
    }

    // The lower-case names of every camera of the layers.
    std::set<std::string> CameraNames() const
    {
        std::set<std::string> names;
        for (const char* layer : Layers) {
            const TCamerasDocument file = LoadCameras(MapFile(std::string(layer) + ".cams"));
            for (int i = 0; i < file.Root.Count(); ++i) names.insert(Lower(file.Root.Item(i).Name()));
        }
        return names;
    }

    const std::string Demo = std::string(SEAWAY_DEMO_DIR) + "/";
    std::unique_ptr<TFileServices> Files;
};

}  // namespace

TEST_F(TDemoLayersTest, EveryLayerFileOfTheMapAndTheRaceReadsWhole)
{
    for (const char* layer : Layers) {
        SCOPED_TRACE(layer);
        EXPECT_NO_THROW(ReadAll(LoadGameScene(MapFile(std::string(layer) + ".gs")).Root));
        EXPECT_NO_THROW(ReadAll(LoadCameras(MapFile(std::string(layer) + ".cams")).Root));
    }
    for (const TSetPiece& piece : SetPieces) {
        SCOPED_TRACE(piece.File);
        const TFunkyDocument funky = LoadFunky(Files->FindFile(piece.File));
        ASSERT_EQ(piece.Zone, funky.Root.HasDetector());
        if (piece.Zone) {
            EXPECT_GT(funky.Root.Detector().Radius(), 0);
            funky.Root.Detector().Translation().X();
        }
        funky.Root.Align();
        EXPECT_EQ(piece.Script, funky.Root.Script());
        const TScriptDocument script = LoadScript(Files->FindFile(funky.Root.Script() + ".script"));
        const XMLScripts::TXMLShotTypeList shots = script.Root.Shot();
        ASSERT_GT(shots.Count(), 0);
        std::set<std::string> triggers;
        for (int i = 0; i < shots.Count(); ++i) {
            const XMLScripts::TXMLShotType shot = shots.Item(i);
            triggers.insert(shot.Trigger());
            if (shot.Trigger() == "time") EXPECT_GE(shot.StartTime(), 0);
            if (shot.HasDuration()) EXPECT_GT(shot.Duration(), 0);
            if (shot.HasSpeed()) EXPECT_GE(shot.Speed(), 0);
        }
        EXPECT_EQ(triggers, piece.Triggers);
    }
}

// The trigger-object files of a scene file's nodes and game objects at any
// depth, each followed by its node's name.
void CollectSetPieces(const XMLScenes::TXMLRootType& parent, std::vector<std::string>& found)
{
    const auto visit = [&](const XMLScenes::TXMLNodeType& node) {
        for (const XMLScenes::TXMLObjectType& object : node.Object())
            if (Lower(std::filesystem::path(object.Filename()).extension().string()) == ".fun")
                found.insert(found.end(), {object.Filename(), node.Name()});
        CollectSetPieces(node, found);
    };
    for (const XMLScenes::TXMLNodeType& node : parent.Node()) visit(node);
    for (const XMLScenes::TXMLGameObjectType& node : parent.GameObject()) visit(node);
}

TEST_F(TDemoLayersTest, TheMapsSceneFileCarriesEachSetPieceOnItsNodeAndTheRaceHasItsSceneFile)
{
    std::vector<std::string> found;
    CollectSetPieces(LoadScene(MapFile("Island.xml")).Root.Root(), found);
    CollectSetPieces(LoadScene(MapFile("Island.race1.xml")).Root.Root(), found);
    std::vector<std::string> expected;
    for (const TSetPiece& piece : SetPieces) expected.insert(expected.end(), {piece.File, piece.Node});
    EXPECT_EQ(expected, found);
    EXPECT_EQ(2u, LoadScene(MapFile("Island.race1.xml")).Root.Root().GameObject().size());
}

TEST_F(TDemoLayersTest, ThePrerequisitiesAreFoundAndRegisterEveryHandleTheGameLooksUp)
{
    // The registry's kind prefix by list and lower-case extension.
    const std::map<std::string, char> modelKinds{{".am", 'g'}, {".ent", 'g'}, {".phys", 'p'}, {".coll", 'c'}};
    const std::map<std::string, char> dataKinds{{".am", 'v'},  {".ent", 'v'}, {".vs", 't'}, {".fs", 't'},
                                                {".txt", 't'}, {".jpg", 'i'}, {".tga", 'i'}};
    std::set<std::string> registered;
    const auto registerList = [&](const XMLGameScenes::TXMLResourceTypeList& list,
                                  const std::map<std::string, char>& kinds) {
        for (int i = 0; i < list.Count(); ++i) {
            const XMLGameScenes::TXMLResourceType item = list.Item(i);
            std::string found;
            EXPECT_NO_THROW(found = Files->FindFile(item.Filename())) << item.Filename();
            const auto kind = kinds.find(Lower(std::filesystem::path(found).extension().string()));
            if (kind != kinds.end()) registered.insert(Lower(std::string(1, kind->second) + item.Handle()));
        }
    };
    for (const char* layer : {"generic", "Island", "Island.race1"}) {
        const TGameSceneDocument file = LoadGameScene(MapFile(std::string(layer) + ".gs"));
        registerList(file.Root.Prerequisities().Model(), modelKinds);
        registerList(file.Root.Prerequisities().Data(), dataKinds);
    }
    // Sound samples ("s") come with the sound scenes.
    for (const char* name :
         {"gPackage",         "gPlaneSpot",       "gSwimmerArrow",     "gNavArrow",          "gLocationSpot",
          "gCheckPoint_next", "gItem_bomb",       "gCheckPoint_right", "gCheckPoint_left",   "gPickUp_1",
          "gPickUp_2",        "gNavNode",         "pPackage",          "pcheckpoint",        "pPickUp_1",
          "pPickUp_2",        "cPackage",         "ccheckpoint",       "cPickUp_1",          "cPickUp_2",
          "vItem_balloon",    "tItem_balloon_vs", "tItem_balloon_fs",  "iItem_torpedo_trail"})
        EXPECT_TRUE(registered.count(Lower(name))) << name;
}

TEST_F(TDemoLayersTest, TheRaceCheckpointsAreNumberedOneToNAndPassedOnAKnownSide)
{
    const TGameSceneDocument file = LoadGameScene(MapFile("Island.race1.gs"));
    const XMLGameScenes::TXMLCheckPointsType points = file.Root.CheckPoints();
    std::set<int> indices;
    for (int i = 0; i < points.Count(); ++i) {
        indices.insert(points.Item(i).Index());
        EXPECT_TRUE(points.Item(i).Passing() == "right" || points.Item(i).Passing() == "left");
    }
    ASSERT_GE(points.Count(), 3);
    EXPECT_EQ(int(indices.size()), points.Count());
    EXPECT_EQ(*indices.begin(), 1);
    EXPECT_EQ(*indices.rbegin(), points.Count());
    // The map and free layers leave the race's table alone; the free ride
    // has the bay's eight harbour slots, the race its grid of eight and the
    // map none, which would come first in either.
    EXPECT_EQ(LoadGameScene(MapFile("Island.gs")).Root.CheckPoints().Count(), 0);
    EXPECT_EQ(LoadGameScene(MapFile("Island.free.gs")).Root.CheckPoints().Count(), 0);
    EXPECT_EQ(LoadGameScene(MapFile("Island.gs")).Root.Harbour().Count(), 0);
    EXPECT_EQ(LoadGameScene(MapFile("Island.free.gs")).Root.Harbour().Count(), 8);
    EXPECT_EQ(file.Root.Harbour().Count(), 8);
}

TEST_F(TDemoLayersTest, EveryShotsCameraAndEveryLocationCameraIsInALayersCameras)
{
    const std::set<std::string> cameras = CameraNames();
    for (const char* name : {"location/boatshop", "location/drydock", "location/residence", "location/hotel"})
        EXPECT_TRUE(cameras.count(name)) << name;
    for (const TSetPiece& piece : SetPieces) {
        const TFunkyDocument funky = LoadFunky(Files->FindFile(piece.File));
        const TScriptDocument script = LoadScript(Files->FindFile(funky.Root.Script() + ".script"));
        for (int i = 0; i < script.Root.Shot().Count(); ++i) {
            const std::string name = std::string(piece.Node) + "/" + script.Root.Shot().Item(i).Camera();
            EXPECT_TRUE(cameras.count(Lower(name))) << name;
        }
    }
}

TEST_F(TDemoLayersTest, EveryLocationSpotMatchesOneLocationsEntryOfTheMap)
{
    TDataBase dataBase;
    dataBase.LoadDataSet("GameWorld.xml");
    const TDataAttrib& locations = dataBase.GetEntity("Island").GetAttrib("Locations");
    std::map<std::string, std::string> facilities;  // entry name -> facility
    for (int32_t i = 0; i < locations.GetCount(); ++i) {
        const auto& entry = dynamic_cast<const TDataEntity&>(locations.GetItem(i));
        EXPECT_TRUE(facilities.emplace(entry.Name, entry.GetAttrib("Facility").AsString()).second) << entry.Name;
    }
    std::set<std::string> kinds;
    const TGameSceneDocument file = LoadGameScene(MapFile("Island.free.gs"));
    const XMLGameScenes::TXMLLocationSpotsType spots = file.Root.LocationSpots();
    for (int i = 0; i < spots.Count(); ++i) {
        const auto entry = facilities.find(spots.Item(i).LocName());
        ASSERT_NE(entry, facilities.end()) << spots.Item(i).LocName();
        kinds.insert(entry->second);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"airport", "drydock", "hotel", "port", "race", "residence", "shop",
                                            "sponsor", "taxi"}));
}

// The game scene building the map and its race on a copy of the demo world
// (the environment writes its precomputed files there).
class TDemoLayersLoadTest : public TSceneEngineTest {
protected:
    void SetUp() override
    {
        StartEngine(World.RootPath(), World.Path("Engine.ini"), "demo layers");
        Scene = new TGameScene;
        SceneRoot.reset(Scene);
        EngineObject->RootNode = Scene;
    }

    void TearDown() override { StopEngine(); }

    TDemoWorldCopy World{"demo-layers"};
    TGameScene* Scene = nullptr;  // SceneRoot, in the engine's scene slot
};

TEST_F(TDemoLayersLoadTest, TheMapAndItsRaceLoadAndTheSetPieceIsReadOntoItsNode)
{
    Scene->Load("Island", "race1");
    EXPECT_NE(nullptr, Scene->FindChild("StartSouthBuoy", false));
    EXPECT_NE(nullptr, Scene->FindChild("StartNorthBuoy", false));

    ASSERT_EQ(std::size(SetPieces), Scene->Funkies.size());
    for (size_t i = 0; i < std::size(SetPieces); ++i) {
        const TFunky& funky = *Scene->Funkies[i];
        ASSERT_NE(nullptr, funky.Node);
        EXPECT_EQ(SetPieces[i].Node, funky.Node->GetName());
        EXPECT_EQ(SetPieces[i].File, std::filesystem::path(funky.FileName).filename().string());
        EXPECT_EQ(SetPieces[i].Script, funky.ScriptName);
        EXPECT_EQ(SetPieces[i].Zone, funky.Radius > 0);
    }
}
