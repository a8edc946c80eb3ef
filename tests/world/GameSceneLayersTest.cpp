// The game scene reading its layers: the demo map with its race, the
// registry, harbour slots, gates, respawn zones, location spots, billboards
// and "checkscene", each on small layer files where the case needs one.
#include "world/GameScene.h"

#include "app/Language.h"

#include "core/ImageFileData.h"
#include "environment/Environment.h"
#include "physics/RigidBody.h"
#include "render/GraphicObject.h"
#include "sound/SoundManager.h"
#include "world/GameObject.h"

#include "support/ErrorOf.h"
#include "world/GameSceneRig.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

// The map's boats (the shop's, the port's, the civil ones) come from the
// catalogue, whose titles are translated.
class TGameSceneLayers : public TGameSceneRig {
protected:
    // Before the map loads; a test with sponsors of its own leaves it out,
    // since the catalogue brings the world's.
    void LoadCatalogue()
    {
        Texts.LoadLanguageFile("Language.en");
        DataBase.LoadDataSet("Catalogue.xml");
    }

    TLanguage Texts;
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST_F(TGameSceneLayers, TheMapAndItsRaceFillSlotsGatesAndLocationsAndSettleCalmsTheFloats)
{
    LoadCatalogue();
    Scene->Load("Island", "race1");
    EXPECT_EQ("Island.race1", Scene->GetName());
    // The map's scene before its race layer, then the game-scene layers.
    const auto at = [this](const std::string& line) {
        return std::find_if(Lines.begin(), Lines.end(), [&](const std::string& l) { return Contains(l, line); }) -
               Lines.begin();
    };
    EXPECT_LT(at("=== BuildScene Island.xml"), at("=== BuildScene Island.race1.xml"));

    const float water = EngineObject->GetWaterHeight();
    // The race's grid, facing east behind the start line; the bay's slots
    // are the free ride's.
    ASSERT_EQ(8u, Scene->HarbourSlots.size());
    const TMat4& first = Scene->GetBoatSlot(0);
    EXPECT_FLOAT_EQ(1030, first.m[3][0]);
    EXPECT_FLOAT_EQ(210, first.m[3][1]);
    EXPECT_FLOAT_EQ(water, first.m[3][2]);
    EXPECT_FLOAT_EQ(1, first.m[0][0]);
    EXPECT_EQ(3, Scene->RaceLaneCount);
    EXPECT_NE("(no error)", ErrorOf([&] { Scene->GetBoatSlot(8); }));

    ASSERT_EQ(8, Scene->CheckPointCount);
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(i, Scene->GetCheckPoint(i)->Index);
    EXPECT_EQ(Scene->GetCheckPoint(8), Scene->GetCheckPoint(0));
    EXPECT_EQ(Scene->GetCheckPoint(1), Scene->GetCheckPoint(9));
    for (int i = 1; i <= 8; ++i) EXPECT_TRUE(Scene->GetCheckPoint(i)->PassRight);
    EXPECT_FALSE(Scene->GetCheckPoint(8)->Visible);
    EXPECT_FLOAT_EQ(water, Scene->GetCheckPoint(1)->GetWorldPosition().z);
    EXPECT_EQ(Scene->FindChild("CP_3", false), Scene->GetCheckPoint(3));

    EXPECT_EQ(4u, Scene->RespawnPoints.size());
    ASSERT_EQ(6, Scene->GetPickUpSpotCount());
    const int kinds[] = {1, 1, 1, 2, 2, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(kinds[i], Scene->GetPickUpSpot(i)->Kind) << i;
    EXPECT_TRUE(Scene->GetPickUpSpot(5)->Static);
    // The static crate sits on the top of the race's rock inside the loop,
    // above the water.
    const TSceneNode* rock = Scene->FindChild("LoopRock", false);
    ASSERT_NE(nullptr, rock);
    const TPickUpSpot& onRock = *Scene->GetPickUpSpot(5);
    EXPECT_LT(Vec3DistanceXY(rock->GetWorldPosition(), onRock.Position), 1);
    const float top = rock->GetWorldPosition().z + 6 * Vec3Length(rock->GetWorldZAxis());  // the model's apex
    EXPECT_NEAR(top + 0.3f, onRock.Position.z, 0.1f) << "the crate's bottom on the apex";
    EXPECT_GT(top, water);

    // A race shows no locations.
    EXPECT_EQ(0, Scene->GetLocationCount());

    // The race layer's cameras know it; the others do not.
    bool raceCamera = false, otherCamera = false;
    for (const auto& camera : Scene->SceneCameras) (camera->RaceLayer ? raceCamera : otherCamera) = true;
    EXPECT_TRUE(raceCamera);
    EXPECT_TRUE(otherCamera);
    EXPECT_NE(nullptr, Scene->FindCamera("LOCATION/HOTEL"));
    EXPECT_EQ("GameScene: Unknown camera name nowhere", ErrorOf([&] { Scene->FindCamera("nowhere"); }));
    EXPECT_NE(nullptr, Scene->FindGraphic("Character"));
    // Of the free ride's traffic only the "_" entries race; the race's own
    // file comes whole.
    ASSERT_EQ(2, Scene->Traffic->GetCount());
    EXPECT_EQ("_ferry", Scene->Traffic->GetProxy(0)->Name);
    EXPECT_EQ("spectator", Scene->Traffic->GetProxy(1)->Name);
    // The map's civil loop and the race's three lanes.
    EXPECT_NE(nullptr, Scene->Navigation->FindCivilTrack("harbourloop"));
    ASSERT_EQ(4, Scene->Navigation->GetRaceTrackCount());
    for (int lane = 1; lane <= 3; ++lane) EXPECT_NE(nullptr, Scene->Navigation->GetRaceTrack(lane)) << lane;

    Scene->Settle();
    int floating = 0;
    for (int i = 0; i < Scene->GetGameObjectCount(); ++i) {
        const TRigidBody* body = Scene->GetGameObject(i)->GetPhysic();
        if (body == nullptr) continue;
        ++floating;
        SCOPED_TRACE(Scene->GetGameObject(i)->GetName());
        // Riding the waves, no longer falling or drifting; the gates out in
        // the open sea ride a longer swell than the floats by the shore.
        EXPECT_LT(Vec3Length(body->LinearVelocity), 1.5f);
        EXPECT_NEAR(water, Scene->GetGameObject(i)->GetWorldPosition().z, 1.0f);
    }
    EXPECT_GT(floating, 0);
    EXPECT_EQ(-1, Scene->NearestTaxiSpot);
}

TEST_F(TGameSceneLayers, WithoutARaceTheMapLoadsAloneOnTheFreeRideData)
{
    LoadCatalogue();
    Scene->Load("Island", "");
    EXPECT_EQ(0, Scene->CheckPointCount);
    EXPECT_NE(nullptr, Scene->RespawnMap);
    ASSERT_NE(nullptr, Scene->Traffic->FindProxy("yacht"));  // the free ride's file, whole
}

TEST_F(TGameSceneLayers, TheFreeRideHasTheBaysSlotsAndTheLocations)
{
    LoadCatalogue();
    Scene->Load("Island", "free");
    const float water = EngineObject->GetWaterHeight();
    ASSERT_EQ(8u, Scene->HarbourSlots.size());
    const TMat4& first = Scene->GetBoatSlot(0);
    EXPECT_FLOAT_EQ(930, first.m[3][0]);
    EXPECT_FLOAT_EQ(540, first.m[3][1]);
    EXPECT_FLOAT_EQ(water, first.m[3][2]);
    // Turned as a scene file turns a node by 90 degrees about Z: the bow
    // (X) south, to the bay's mouth.
    TSceneNode turned("turned");
    turned.RotateAboutAxis({0, 0, 1}, std::numbers::pi_v<float> / 2);
    EXPECT_NEAR(-1, first.m[0][1], 1e-6) << "facing south";
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(turned.LocalMatrix().m[r][c], first.m[r][c], 1e-6) << r << c;
    EXPECT_NE("(no error)", ErrorOf([&] { Scene->GetBoatSlot(8); }));
    EXPECT_EQ(0, Scene->CheckPointCount);

    ASSERT_EQ(11, Scene->GetLocationCount());
    EXPECT_NE(nullptr, dynamic_cast<TPort*>(Scene->GetLocation(0)));
    EXPECT_NE(nullptr, dynamic_cast<THotel*>(Scene->GetLocation(1)));
    EXPECT_NE(nullptr, dynamic_cast<TBoatShop*>(Scene->GetLocation(2)));
    EXPECT_NE(nullptr, dynamic_cast<TAirport*>(Scene->GetLocation(3)));
    EXPECT_NE(nullptr, dynamic_cast<TTaxiSpot*>(Scene->GetLocation(4)));
    EXPECT_EQ(Scene->GetLocation(4), Scene->FindLocationByType(TLocation::ftTaxi));
    EXPECT_EQ(Scene->GetLocation(5), Scene->FindLocationByType(TLocation::ftRace));
    EXPECT_EQ(Scene->GetLocation(1), Scene->FindLocationByName("Harbour Hotel"));
    EXPECT_EQ(nullptr, Scene->FindLocationByName("harbour hotel"));
    const TSceneNode* marker = Scene->FindChild("Harbour Hotel", false);
    ASSERT_NE(nullptr, marker);
    EXPECT_FLOAT_EQ(water, marker->GetWorldPosition().z);
    EXPECT_NE(nullptr, dynamic_cast<TTaxiSpot*>(Scene->GetLocation(6)));  // the jetty's
    EXPECT_NE(nullptr, dynamic_cast<TAirport*>(Scene->GetLocation(7)));   // the relief airstrip
    // The drydock, the sponsor's office and the residence after it.
    EXPECT_EQ(Scene->GetLocation(8), Scene->FindLocationByType(TLocation::ftDrydock));
    EXPECT_EQ(Scene->GetLocation(9), Scene->FindLocationByType(TLocation::ftSponsor));
    EXPECT_EQ(Scene->GetLocation(10), Scene->FindLocationByType(TLocation::ftResidence));
    EXPECT_NE("(no error)", ErrorOf([&] { Scene->GetLocation(11); }));
}

TEST_F(TGameSceneLayers, RespawnZonesFollowRedThenGreenAndAnythingOffTheImageIsForbidden)
{
    LoadCatalogue();
    Scene->Load("Island", "free");
    // The demo's image: the bay is open water, the sea by the map's edge the
    // warning band, and so is the island's middle: in the free ride the
    // ground stops a boat, and land only warns.
    EXPECT_EQ(0, Scene->GetRespawnZone({1000, 400, 0}));
    EXPECT_EQ(1, Scene->GetRespawnZone({1024, 1024, 0}));
    EXPECT_EQ(1, Scene->GetRespawnZone({50, 1024, 0}));

    // 2 x 2 pixels over the 2048 m map, bytes B, G, R, bottom row first.
    auto image = std::make_unique<TImageFileData>();
    image->Format = ImageFormatBGR;
    image->Width = image->Height = 2;
    image->Pixels = {0, 255, 0, /**/ 0, 255, 6,   // green; red 6 over green
                     0, 255, 0, /**/ 0, 0,   5};  // green; red 5 alone
    Scene->RespawnMap = std::move(image);
    ASSERT_FLOAT_EQ(2048, EngineObject->Environment->Ground->GetSideLength());
    const struct {
        float X, Y;
        int Zone;
    } cases[] = {
        {100, 100, 0},    // green alone
        {1100, 100, 1},   // red above 5 wins over green
        {1100, 1100, 2},  // red 5 is no red: black
        {2100, 100, 2},   // just past the right edge, not the next row's green
        {-1100, 100, 2},  // left of the image
        {100, 2100, 2},   // above it
        {100, -1100, 2},  // below it
        {100, 1100, 0},   // the top row's green
    };
    for (const auto& c : cases) EXPECT_EQ(c.Zone, Scene->GetRespawnZone({c.X, c.Y, 0})) << c.X << ", " << c.Y;
}

TEST_F(TGameSceneLayers, ARespawnImageThatIsNot24BitIsRefusedNamingIt)
{
    LoadCatalogue();
    TImageFileData image;
    image.Format = ImageFormatBGRA;
    image.Width = image.Height = 4;
    image.Pixels.assign(4 * 4 * 4, 255);
    image.SaveTGA(World.Path("Island/Textures/respawn.tga"));
    const std::string error = ErrorOf<EEngineError>([&] { Scene->Load("Island", "free"); });
    EXPECT_TRUE(Contains(error, "24-bit")) << error;
    EXPECT_TRUE(Contains(error, "respawn.tga")) << error;
}

TEST_F(TGameSceneLayers, TheRegistryFindsKeysWithoutRegardToCaseAndTheFirstEntryWins)
{
    World.Write("Data/Maps/Notes.txt", "first\r\nsecond\n");
    World.Write("Data/Maps/Beep.wav", "RIFF");
    World.Write("Data/Maps/Odd.xyz", "?");
    Layer("Registry", R"(<Prerequisities>
        <Model Handle="Marker" Filename="PickUp.am"/>
        <Model Handle="MARKER" Filename="Arrow.am"/>
        <Model Handle="Float" Filename="Physics\PickUp.phys"/>
        <Model Handle="Float" Filename="Physics\PickUp.coll"/>
        <Model Handle="Odd" Filename="Odd.xyz"/>
        <Data Handle="Notes" Filename="Notes.txt"/>
        <Data Handle="Wave" Filename="water_wave.tga"/>
        <Data Handle="Shape" Filename="Balloon.am"/>
        <Data Handle="Beep" Filename="Beep.wav"/>
        <Data Handle="Odd" Filename="Odd.xyz"/>
      </Prerequisities>)");
    SoundManager->Disabled = true;
    Scene->LoadGameSceneFile("Registry");

    ASSERT_EQ(4u, Scene->Resources.size());
    EXPECT_EQ(Scene->Resources[0].Object, Scene->FindGraphic("marker"));
    EXPECT_NE(nullptr, Scene->FindGraphic("MARKER"));
    EXPECT_NE(nullptr, Scene->FindPhysics("FLOAT"));
    EXPECT_FALSE(Scene->FindPhysics("Float")->InSolver());
    EXPECT_NE(nullptr, Scene->FindCollision("float"));
    // Each kind has its own letter.
    EXPECT_EQ(nullptr, Scene->FindGraphic("Float"));
    EXPECT_EQ(nullptr, Scene->FindPhysics("Marker"));

    ASSERT_NE(nullptr, Scene->FindTextList("NOTES"));
    EXPECT_EQ((std::vector<std::string>{"first", "second"}), *Scene->FindTextList("notes"));
    EXPECT_NE(nullptr, Scene->FindTexture("wave"));
    EXPECT_NE(nullptr, Scene->FindModelData("shape"));
    // With sound off the sample is not even asked for; other extensions go
    // nowhere.
    EXPECT_EQ(nullptr, Scene->FindSound("Beep"));
    EXPECT_EQ(3u, Scene->SharedData.size());

    // With sound on the sample is loaded and held.
    SoundManager->Disabled = false;
    Layer("Samples", R"(<Prerequisities><Data Handle="Horn" Filename="Horn.wav"/></Prerequisities>)");
    Scene->LoadGameSceneFile("Samples");
    EXPECT_NE(nullptr, Scene->FindSound("horn"));
}

TEST_F(TGameSceneLayers, SlotsSetTheLaneCountAndAreAppendedFileByFile)
{
    EXPECT_EQ(0, Scene->RaceLaneCount);
    Layer("NoSlots", "<Harbour/>");
    Scene->LoadGameSceneFile("NoSlots");
    EXPECT_EQ(0, Scene->RaceLaneCount);
    EXPECT_EQ("GameScene: Trying to place boat into nonexisting slot",
              ErrorOf([&] { Scene->GetBoatSlot(0); }).substr(0, 53));

    Layer("Slots", R"(<Harbour><Slot Rotation="90"><Pos X="10" Y="20"/></Slot></Harbour>)");
    Scene->LoadGameSceneFile("Slots");
    Scene->LoadGameSceneFile("Slots");
    EXPECT_EQ(3, Scene->RaceLaneCount);
    ASSERT_EQ(2u, Scene->HarbourSlots.size());
    EXPECT_NEAR(0, Scene->GetBoatSlot(1).m[0][0], 1e-6);
    EXPECT_NEAR(1, std::fabs(Scene->GetBoatSlot(1).m[0][1]), 1e-6);
    EXPECT_FLOAT_EQ(20, Scene->GetBoatSlot(1).m[3][1]);
}

TEST_F(TGameSceneLayers, CheckpointIndicesMustCoverTheGatesAndALaterFileReplacesTheSet)
{
    const auto gate = [](int index, const char* passing = "right") {
        return "<CheckPoint Index='" + std::to_string(index) + "' Passing='" + passing +
               "' Visible='false'><Pos X='0' Y='0'/><Dir X='1' Y='0'/></CheckPoint>";
    };
    const struct {
        const char* Name;
        std::string Gates;
        std::string Error;
    } cases[] = {
        {"Twice", gate(1) + gate(1), "Bad CheckPoint index"},
        {"Zero", gate(0) + gate(1), "Bad CheckPoint index"},
        {"Beyond", gate(1) + gate(3), "Bad CheckPoint index"},
        {"Middle", gate(1, "middle"), "TCheckPoint.Create: Unknown type of checkpoint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Layer(c.Name, "<CheckPoints>" + c.Gates + "</CheckPoints>");
        const std::string error = ErrorOf([&] { Scene->LoadGameSceneFile(c.Name); });
        EXPECT_EQ(c.Error, error.substr(0, c.Error.size())) << error;
    }

    Layer("Three", "<CheckPoints>" + gate(3) + gate(1) + gate(2) + "</CheckPoints>");
    Layer("Two", "<CheckPoints>" + gate(2) + gate(1) + "</CheckPoints>");
    Scene->LoadGameSceneFile("Three");
    EXPECT_EQ(3, Scene->CheckPointCount);
    Scene->LoadGameSceneFile("Two");
    EXPECT_EQ(2, Scene->CheckPointCount);
    ASSERT_EQ(3u, Scene->CheckPoints.size());
    EXPECT_EQ(nullptr, Scene->CheckPoints[0]);
    EXPECT_EQ(2, Scene->GetCheckPoint(0)->Index);
}

TEST_F(TGameSceneLayers, ALocationSpotNeedsExactlyOneEntryOfItsName)
{
    World.Write("Data/Twins.xml", R"(<DataSet><Entity Instance="Twins" ClassName="TMap"><List Attrib="Locations">
        <Entity Instance="Twin"><Str Attrib="Facility" Val="port"/></Entity>
        <Entity Instance="Twin"><Str Attrib="Facility" Val="port"/></Entity>
      </List></Entity></DataSet>)");
    DataBase.LoadDataSet("Twins.xml");
    Scene->LoadGameSceneFile("generic");
    Layer("Spots", R"(<LocationSpots><LocationSpot LocName="Nowhere" X="1" Y="2"/></LocationSpots>)");
    Layer("TwinSpot", R"(<LocationSpots><LocationSpot LocName="Twin" X="1" Y="2"/></LocationSpots>)");

    Scene->MapName = "Island";
    std::string error = ErrorOf<EEngineError>([&] { Scene->LoadGameSceneFile("Spots"); });
    EXPECT_TRUE(Contains(error, "\"Nowhere\"") && Contains(error, "Island")) << error;
    Scene->MapName = "Twins";
    error = ErrorOf<EEngineError>([&] { Scene->LoadGameSceneFile("TwinSpot"); });
    EXPECT_TRUE(Contains(error, "\"Twin\"") && Contains(error, "Twins")) << error;
    EXPECT_EQ(0, Scene->GetLocationCount());
}

TEST_F(TGameSceneLayers, BillboardsTakeTheAdTypesOfTheSponsorsAndTwoSponsorsSkinNothing)
{
    Scene->LoadGameSceneFile("generic");
    for (const char* name : {"billboard_s01", "billboard_s02", "billboard_s04"})
        TGraphicObjectAbstract::CreateCopy(new TSceneNode(Scene, name), true, *Scene->FindGraphic("LocationSpot"));
    const auto sponsors = [this](int count) {
        std::string list;
        for (int i = 0; i < count; ++i)
            list += "<Entity Instance='S" + std::to_string(i) + "'><Str Attrib='Name' Val='S'/></Entity>";
        World.Write(
            "Data/Sponsors" + std::to_string(count) + ".xml",
            "<DataSet><Entity Instance='Sponsoring'><List Attrib='Sponsors'>" + list + "</List></Entity></DataSet>");
        DataBase.LoadDataSet("Sponsors" + std::to_string(count) + ".xml");
    };
    Layer("Empty", "");

    sponsors(2);
    Lines.clear();
    Scene->LoadGameSceneFile("Empty");
    EXPECT_TRUE(Logged("GameScene: Billboards not skinned: 2 sponsors, at least 3 needed")) << Lines.size();
    DataBase.UnloadFile("Sponsors2.xml");

    // Four sponsors: two ad types; the third billboard is missing, so the
    // fourth is never reached.
    sponsors(4);
    ASSERT_TRUE(World.Exists("Data/Textures/billboard_skin2.jpg"));  // the demo's second ad
    Lines.clear();
    Scene->LoadGameSceneFile("Empty");
    EXPECT_TRUE(Logged("GameScene: Billboard billboard_s01 skined by ad type 2"));
    EXPECT_TRUE(Logged("GameScene: Billboard billboard_s02 skined by ad type 1"));
    EXPECT_FALSE(Logged("GameScene: Billboard billboard_s04 skined by ad type 1"));
}

TEST_F(TGameSceneLayers, CheckSceneLogsTheMissingNodesAndCamerasOfTheLocations)
{
    LoadCatalogue();
    World.Write("Data/Places.xml", R"(<DataSet><Entity Instance="Places" ClassName="TMap"><List Attrib="Locations">
        <Entity Instance="Shop"><Str Attrib="Facility" Val="shop"/>
          <List Attrib="Offer"><Int Attrib="ShopBoat1" Val="1"/><Int Attrib="ShopBoat2" Val="2"/></List></Entity>
        <Entity Instance="Dock"><Str Attrib="Facility" Val="drydock"/></Entity>
        <Entity Instance="Home"><Str Attrib="Facility" Val="residence"/><Int Attrib="Price" Val="1"/></Entity>
      </List></Entity></DataSet>)");
    DataBase.LoadDataSet("Places.xml");
    Scene->MapName = "Places";
    Scene->LoadGameSceneFile("generic");
    Layer("Places", R"(<LocationSpots><LocationSpot LocName="Shop" X="1" Y="2"/>
        <LocationSpot LocName="Dock" X="3" Y="4"/><LocationSpot LocName="Home" X="5" Y="6"/></LocationSpots>)");
    // The map's own location cameras, the drydock's not among them.
    World.Write("Data/Maps/Places.cams",
                R"(<Cameras><Camera Name="location/boatshop"/><Camera Name="location/residence"/></Cameras>)");
    // The shop puts its boats out at load, so both display nodes are there
    // then; one goes afterwards.
    TSceneNode* present = new TSceneNode(Scene, "ShopBoat1");
    TSceneNode* gone = new TSceneNode(Scene, "ShopBoat2");
    Scene->LoadGameSceneFile("Places");
    delete gone;

    // Through the console, as the start-up batch binds the command.
    ConsoleObject->RunBatch(Files->FindFile("Commands.batch"));
    ConsoleObject->ExecuteLine("checkscene false");
    EXPECT_EQ(0, present->GetAttachedCount());
    Lines.clear();
    ConsoleObject->ExecuteLine("checkscene true");
    const std::vector<std::string> expected = {"> checkscene true",
                                               "- Checking for compulsary objects...",
                                               "GameScene: SceneNode ShopBoat2 is missing",
                                               "GameScene: SceneNode drydock is missing",
                                               "GameScene: VideoCamera location/drydock is missing",
                                               "- Done"};
    EXPECT_EQ(expected, Lines);
    // Marked: the node that is there carries a visible guide.
    EXPECT_GT(present->GetAttachedCount(), 0);
}

}  // namespace
