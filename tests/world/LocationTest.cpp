// Locations: their kinds, the marker that hides while the player is inside,
// the white highlight, and the hints by facility.
#include "world/Location.h"
#include "world/Seaplane.h"

#include "app/Language.h"
#include "core/FileServices.h"
#include "physics/PowerBoat.h"
#include "physics/RigidBody.h"
#include "render/GraphicObject.h"
#include "render/RenderableMesh.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "scene/GameSceneFormat.h"
#include "world/Boat.h"
#include "world/GameObject.h"

#include "support/ErrorOf.h"

#include <cmath>

#include "world/GameSceneRig.h"

namespace {

TEST(TLocationType, NamesMapToTheirKindsAndAnythingElseIsZero)
{
    const std::pair<const char*, int> cases[] = {
        {"airport", 1}, {"residence", 2}, {"hotel", 3},   {"race", 4}, {"shop", 5}, {"drydock", 6}, {"sponsor", 7},
        {"port", 8},    {"taxi", 9},      {"rescue", 10}, {"Port", 0}, {"", 0},     {"garage", 0},
    };
    for (const auto& [name, type] : cases) EXPECT_EQ(type, LocationTypeFromName(name)) << name;
}

// Locations of every kind on spots of one layer, over the generic layer's
// marker prototype, with a language table whose line n reads "line n".
class TLocationTest : public TGameSceneRig {
protected:
    void SetUp() override
    {
        TGameSceneRig::SetUp();
        std::string table;
        for (int n = 0; n < 400; ++n)
            table +=
                "L" + std::to_string(n) + "=" + (n == 260 ? "A room for @num" : "line " + std::to_string(n)) + "\n";
        table += "loci_port=Port\n";
        World.Write("Data/Language.test", table);
        LanguageObject.LoadLanguageFile("Language.test");
        LanguageObject.LoadLanguageFile("Language.en");  // the catalogue's boat names; the lines above come first

        std::string entries, spots;
        for (const char* facility :
             {"residence", "hotel", "sponsor", "taxi", "shop", "drydock", "port", "airport", "race", "rescue"}) {
            entries += std::string("<Entity Instance='") + facility + "'><Str Attrib='Facility' Val='" + facility +
                       "'/><Int Attrib='Price' Val='5000'/><Int Attrib='SponsorId' Val='1'/>" + Extras(facility) +
                       "</Entity>";
            spots += std::string("<LocationSpot LocName='") + facility + "' X='100' Y='200'/>";
        }
        // The nodes the kinds with objects of their own stand them on.
        Node("taxi_stand", {110, 210, EngineObject->GetWaterHeight() + 1}, 0);
        Node("display_a", {130, 150, EngineObject->GetWaterHeight()}, 90);
        Node("display_b", {150, 150, EngineObject->GetWaterHeight()}, 0);
        Node("port_civ", {170, 150, EngineObject->GetWaterHeight()}, 45);
        Node("port_rescue", {190, 150, EngineObject->GetWaterHeight()}, 0);
        Node("airport_slot", {230, 150, EngineObject->GetWaterHeight() - 3}, 30);
        Scene->Random = [this] { return Draws.empty() ? 0.0 : Next(); };
        World.Write("Data/Kinds.xml",
                    "<DataSet><Entity Instance='Kinds'><List Attrib='Passangers'>"
                    "<Int Attrib='a' Val='1'/><Int Attrib='b' Val='2'/></List>"
                    "<List Attrib='Locations'>" +
                        entries +
                        "</List></Entity><Entity Instance='Sponsoring'><List Attrib='Sponsors'>"
                        "<Entity Instance='A'><Str Attrib='Name' Val='First'/></Entity>"
                        "<Entity Instance='B'><Str Attrib='Name' Val='Second'/></Entity>"
                        "</List></Entity></DataSet>");
        DataBase.LoadDataSet("Kinds.xml");
        DataBase.LoadDataSet("Catalogue.xml");  // after the test's sponsors, which come first
        // The minimap colours of the world's data, for the kinds it lacks.
        Scene->MapName = "Kinds";
        Scene->LoadGameSceneFile("generic");
        Layer("Kinds", "<LocationSpots>" + spots + "</LocationSpots>");
        Scene->LoadGameSceneFile("Kinds");
    }

    static std::string Extras(const std::string& facility)
    {
        if (facility == "shop")
            return "<List Attrib='Offer'><Int Attrib='display_a' Val='1'/><Int Attrib='display_b' Val='2'/></List>";
        if (facility == "port")
            return "<Int Attrib='CivBoat' Val='2'/><Int Attrib='CivSkin' Val='2'/><Str Attrib='CivSlot' "
                   "Val='port_civ'/>"
                   "<Int Attrib='RescueBoat' Val='1'/><Str Attrib='RescueSlot' Val='port_rescue'/>";
        if (facility == "airport")
            return "<Str Attrib='Seaplane' Val='Seaplane'/><Int Attrib='Skin' Val='1'/>"
                   "<Str Attrib='Slot' Val='airport_slot'/>";
        return "";
    }

    // A node under the scene at the position, turned by degrees about Z.
    TSceneNode* Node(const std::string& name, const TVec3& at, float degrees)
    {
        auto* node = new TSceneNode(Scene, name);
        node->RotateLocalZ(degrees * 3.14159265f / 180);
        node->SetLocalPosition(at);
        node->UpdateWorld(true);
        return node;
    }

    // The injected random numbers, in turn.
    double Next()
    {
        const double value = Draws.front();
        Draws.erase(Draws.begin());
        return value;
    }

    TLocation& Place(const std::string& name) { return *Scene->FindLocationByName(name); }
    static bool MarkerShows(const TLocation& location) { return location.Marker->GetGraphicObject(0)->Visible; }

    TLanguage LanguageObject;
    std::vector<double> Draws;
};

TEST_F(TLocationTest, TheMarkerStandsOnTheWaterAndHidesWhileThePlayerIsInside)
{
    TLocation& taxi = Place("taxi");
    EXPECT_EQ(TLocation::ftTaxi, taxi.Facility);
    EXPECT_NE(nullptr, dynamic_cast<TTaxiSpot*>(&taxi));
    EXPECT_EQ(3, taxi.Index);
    EXPECT_EQ("taxi", taxi.MarkerNode->GetName());
    EXPECT_FLOAT_EQ(EngineObject->GetWaterHeight(), taxi.MarkerNode->GetWorldPosition().z);
    EXPECT_TRUE(MarkerShows(taxi));

    // No boat: never inside.
    EXPECT_FALSE(taxi.CheckPlayerInside());
    auto* boat = new TGameObject(Scene, "Boat");  // radius 0
    Session.Boat = boat;
    const struct {
        float Distance;
        bool Inside;
    } path[] = {
        {8, false},    {6, false},  // outside: enters only within 5
        {4.9f, true},  {7, true},   // inside: leaves only beyond 7.5
        {7.6f, false}, {6, false},
    };
    for (const auto& step : path) {
        SCOPED_TRACE(step.Distance);
        boat->SetLocalPosition({100 + step.Distance, 200, 0});
        boat->UpdateWorld(true);
        EXPECT_EQ(step.Inside, taxi.CheckPlayerInside());
        EXPECT_EQ(!step.Inside, MarkerShows(taxi));
    }

    taxi.SetVisible(false);
    EXPECT_FALSE(MarkerShows(taxi));
    EXPECT_FALSE(taxi.CheckPlayerInside());
    Scene->SetLocationsActive(true);
    EXPECT_TRUE(MarkerShows(taxi));
}

TEST_F(TLocationTest, AWhiteColourShowsTheSecondTexture)
{
    TLocation& taxi = Place("taxi");
    const auto texture = [&] {
        const ITexture* shown = taxi.Marker->GetGraphicObject(0)->GetLodSubObject(0)->Textures[0].Get();
        for (const char* name : {"location_1.tga", "location_2.tga"})
            if (EngineObject->TextureManager->FindOrLoadTexture(name).Get() == shown) return std::string(name);
        return std::string("another texture");
    };
    EXPECT_FALSE(taxi.Highlighted);
    EXPECT_EQ("location_1.tga", texture());
    Session.FreeSeats = 0;  // a taxi stand with nowhere to seat a fare
    const TVec4 white = taxi.GetMinimapColor();
    EXPECT_EQ(1, white.x * white.y * white.z * white.w);
    taxi.UpdateMarker(false);
    EXPECT_TRUE(taxi.Highlighted);
    EXPECT_EQ("location_2.tga", texture());
    taxi.SetJobTarget(true);  // a job target keeps its colour
    EXPECT_FALSE(taxi.Highlighted);
    EXPECT_EQ("location_1.tga", texture());

    // A residence the player cannot pay for is white too, until bought.
    TLocation& home = Place("residence");
    EXPECT_TRUE(home.Highlighted);
    Session.Cash = 5000;
    home.UpdateMarker(false);
    EXPECT_FALSE(home.Highlighted);
}

TEST_F(TLocationTest, HintsAndCaptionsComeFromTheLanguageTable)
{
    const struct {
        const char* Name;
        std::string Hint;
    } cases[] = {
        {"residence", "line 289 $5000"},
        {"hotel", "A room for $5000"},
        {"sponsor", "Second"},
        {"taxi", "line 323"},
        {"shop", "line 305"},
        {"drydock", "line 240"},
        {"port", "line 269"},
        {"airport", "line 225"},
        {"race", "line 277"},
        {"rescue", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.Hint, Place(c.Name).GetHint()) << c.Name;
    Session.OwnsResidence = true;
    EXPECT_EQ("line 293", Place("residence").GetHint());

    // A job target speaks of the running job.
    TLocation& port = Place("port");
    port.SetJobTarget(true);
    const std::pair<ISceneSession::TChallengeKind, std::string> jobs[] = {{ISceneSession::ckTaxi, "line 320"},
                                                                          {ISceneSession::ckRescue, "line 281"},
                                                                          {ISceneSession::ckSailor, "line 264"}};
    for (const auto& [kind, hint] : jobs) {
        Session.Challenge = kind;
        EXPECT_EQ(hint, port.GetHint());
    }
    EXPECT_EQ("Port", port.GetCaption());
}

TEST_F(TLocationTest, EachKindPutsItsObjectsOutAndResetPutsThemBack)
{
    const float water = EngineObject->GetWaterHeight();
    const auto near = [](const TVec3& a, const TVec3& b) { return std::hypot(a.x - b.x, a.y - b.y) < 1e-3f; };
    const auto bearing = [](const TVec3& axis) { return std::atan2(axis.y, axis.x) * 180 / 3.14159265f; };
    const auto heading = [&](const TSceneNode& node) { return bearing(node.GetWorldXAxis()); };

    // The shop: a boat per offer, empty, facing along its node's Y axis,
    // moored, asleep while the camera is far.
    auto& shop = dynamic_cast<TBoatShop&>(Place("shop"));
    ASSERT_EQ(2u, shop.Boats.size());
    const char* const displays[] = {"display_a", "display_b"};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(displays[i]);
        const TBoat& boat = *shop.Boats[i];
        const TSceneNode& display = *Scene->FindChild(displays[i], false);
        EXPECT_TRUE(near(display.GetWorldPosition(), boat.GetWorldPosition()));
        EXPECT_NEAR(bearing(display.GetWorldYAxis()), heading(boat), 0.01f);
        EXPECT_EQ(boat.GetSeatCount(), boat.GetFreeSeatCount());
        EXPECT_EQ(2u, boat.GetPowerBoat()->AnchorageRopes.size());
        EXPECT_EQ(stCameraFar, boat.GetPhysic()->SleepTestMode);
    }

    // The port: its boats without nitros, the driver aboard but hidden; a
    // reset brings a boat that drifted off back to its slot.
    auto& port = dynamic_cast<TPort&>(Place("port"));
    ASSERT_NE(nullptr, port.CivBoat);
    ASSERT_NE(nullptr, port.RescueBoat);
    EXPECT_EQ(0, port.CivBoat->Setup.NitroSlots);
    auto* driver = dynamic_cast<TGraphicObjectAbstract*>(port.CivBoat->Seats[0]->GetAttached(0));
    ASSERT_NE(nullptr, driver);
    EXPECT_FALSE(driver->GetGraphicObject(0)->Visible);
    port.CivBoat->SetLocalPosition({400, 400, water});
    port.CivBoat->UpdateWorld(true);
    port.Reset();
    EXPECT_TRUE(near(port.CivSlot->GetWorldPosition(), port.CivBoat->GetWorldPosition()));
    EXPECT_NEAR(heading(*port.CivSlot), heading(*port.CivBoat), 0.01f);
    EXPECT_EQ(2u, port.CivBoat->GetPowerBoat()->AnchorageRopes.size());

    // The airport: the plane upright on the water at its slot, at rest.
    auto& airport = dynamic_cast<TAirport&>(Place("airport"));
    ASSERT_NE(nullptr, airport.Seaplane);
    EXPECT_EQ("Seaplane", airport.Seaplane->GetName());
    airport.Seaplane->GetPhysic()->SetVelocity({5, 0, 3});
    airport.Seaplane->SetLocalPosition({300, 300, water + 8});
    airport.Seaplane->UpdateWorld(true);
    airport.Reset();
    const TVec3 at = airport.Seaplane->GetWorldPosition();
    EXPECT_TRUE(near(TVec3{230, 150, 0}, at));
    EXPECT_FLOAT_EQ(water + 1.35f, at.z);
    EXPECT_NEAR(heading(*Scene->FindChild("airport_slot", false)), heading(*airport.Seaplane), 0.01f);
    EXPECT_NEAR(1, airport.Seaplane->GetWorldZAxis().z, 1e-5f);
    EXPECT_EQ(0, Vec3Length(airport.Seaplane->GetPhysic()->LinearVelocity));

    // The taxi stand: a random fare standing on it; a reset brings another
    // in its place, and the fare can be hidden.
    auto& taxi = dynamic_cast<TTaxiSpot&>(Place("taxi"));
    EXPECT_EQ("passenger1_v1", taxi.PassengerName);
    Draws = {0.6, 0.9};  // the second of the map's two people, variant 4
    taxi.Reset();
    EXPECT_EQ("passenger2_v4", taxi.PassengerName);
    EXPECT_EQ(1, taxi.Stand->GetChildCount());
    ASSERT_NE(nullptr, taxi.Passenger);
    int standing = 0;
    TGraphicSubObject* sub = nullptr;
    while (taxi.Passenger->NextSubObject(sub)) {
        EXPECT_EQ(sub->SubMesh->GetName() == "stand", sub->Visible) << sub->SubMesh->GetName();
        standing += sub->Visible;
    }
    EXPECT_GT(standing, 0);
    taxi.HidePassenger();
    EXPECT_FALSE(taxi.Passenger->GetGraphicObject(0)->Visible);
}

TEST_F(TLocationTest, TheHotelHidesWhileThePlayerOwnsAResidence)
{
    TLocation& hotel = Place("hotel");
    EXPECT_TRUE(MarkerShows(hotel));
    Session.OwnsResidence = true;
    hotel.UpdateMarker(true);
    EXPECT_FALSE(hotel.Active);
    EXPECT_FALSE(MarkerShows(hotel));
    Session.OwnsResidence = false;
    hotel.UpdateMarker(true);
    EXPECT_TRUE(MarkerShows(hotel));
}

// One location per case, each missing what its kind needs.
class TLocationNeeds : public TGameSceneRig {
protected:
    TLanguage Texts;
};

TEST_F(TLocationNeeds, AMissingNodeOrPlaneFailsNamingWhatIsMissing)
{
    Texts.LoadLanguageFile("Language.en");
    DataBase.LoadDataSet("Catalogue.xml");
    Scene->LoadGameSceneFile("generic");
    new TSceneNode(Scene, "present");
    const struct {
        const char* Facility;
        const char* Extras;
        const char* Message;
    } cases[] = {
        {"shop", "<List Attrib='Offer'><Int Attrib='present' Val='1'/><Int Attrib='absent' Val='1'/></List>",
         "Location: Missing node in boatshop"},
        {"port", "<Int Attrib='CivBoat' Val='1'/><Str Attrib='CivSlot' Val='absent'/>", "CivSlot missing"},
        {"port", "<Int Attrib='RescueBoat' Val='1'/><Str Attrib='RescueSlot' Val='absent'/>", "RescueSlot missing"},
        {"airport", "", "Location: No plane in airport"},
        {"airport", "<Str Attrib='Seaplane' Val='Seaplane'/><Str Attrib='Slot' Val='absent'/>",
         "Location: Slot node for airport missing"},
        {"taxi", "", "TaxiSpot: No stand node for spot5"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string map = "Needs" + std::to_string(i), spot = "spot" + std::to_string(i);
        SCOPED_TRACE(map);
        World.Write("Data/" + map + ".xml", "<DataSet><Entity Instance='" + map +
                                                "'><List Attrib='Locations'><Entity Instance='" + spot +
                                                "'><Str Attrib='Facility' Val='" + cases[i].Facility + "'/>" +
                                                cases[i].Extras + "</Entity></List></Entity></DataSet>");
        DataBase.LoadDataSet(map + ".xml");
        Scene->MapName = map;
        Layer(map, "<LocationSpots><LocationSpot LocName='" + spot + "' X='1' Y='2'/></LocationSpots>");
        const std::string error = ErrorOf([&] { Scene->LoadGameSceneFile(map); });
        EXPECT_EQ(0u, error.find(cases[i].Message)) << error;
    }
}

}  // namespace

namespace {

// The demo world's language table: each line the locations take by number
// says what that line is for.
TEST(TLocationTexts, EveryNumberedLineTheLocationsUseHoldsItsOwnText)
{
    TFileServices files(std::string(SEAWAY_DEMO_DIR) + "/");
    files.SetDefaultPaths();
    TLanguage language;
    language.LoadLanguageFile("Language.en");
    const std::pair<int, const char*> lines[] = {
        {225, "Airport"}, {240, "Drydock"},  {260, "@num"},      {264, "sailor"},    {269, "Port"},      {277, "Race"},
        {281, "rescued"}, {289, "for sale"}, {293, "Your home"}, {305, "Boat shop"}, {320, "passenger"}, {323, "Taxi"},
    };
    for (const auto& [line, part] : lines)
        EXPECT_NE(std::string::npos, language.GetTextByIndex(line).find(part)) << line;
    for (const char* facility :
         {"airport", "residence", "hotel", "race", "shop", "drydock", "sponsor", "port", "taxi", "rescue"})
        EXPECT_FALSE(language.Translate(std::string("loci_") + facility).empty()) << facility;
}

}  // namespace
