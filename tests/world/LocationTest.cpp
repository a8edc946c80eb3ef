// Locations: their kinds, the marker that hides while the player is inside,
// the white highlight, and the hints by facility.
#include "world/Location.h"

#include "app/Language.h"
#include "core/FileServices.h"
#include "render/GraphicObject.h"
#include "render/Texture.h"
#include "render/TextureManager.h"
#include "scene/GameSceneFormat.h"
#include "world/GameObject.h"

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

        std::string entries, spots;
        for (const char* facility :
             {"residence", "hotel", "sponsor", "taxi", "shop", "drydock", "port", "airport", "race", "rescue"}) {
            entries += std::string("<Entity Instance='") + facility + "'><Str Attrib='Facility' Val='" + facility +
                       "'/><Int Attrib='Price' Val='5000'/><Int Attrib='SponsorId' Val='1'/></Entity>";
            spots += std::string("<LocationSpot LocName='") + facility + "' X='100' Y='200'/>";
        }
        World.Write("Data/Kinds.xml", "<DataSet><Entity Instance='Kinds'><List Attrib='Locations'>" + entries +
                                          "</List></Entity><Entity Instance='Sponsoring'><List Attrib='Sponsors'>"
                                          "<Entity Instance='A'><Str Attrib='Name' Val='First'/></Entity>"
                                          "<Entity Instance='B'><Str Attrib='Name' Val='Second'/></Entity>"
                                          "</List></Entity></DataSet>");
        DataBase.LoadDataSet("Kinds.xml");
        // The minimap colours of the world's data, for the kinds it lacks.
        Scene->MapName = "Kinds";
        Scene->LoadGameSceneFile("generic");
        Layer("Kinds", "<LocationSpots>" + spots + "</LocationSpots>");
        Scene->LoadGameSceneFile("Kinds");
    }

    TLocation& Place(const std::string& name) { return *Scene->FindLocationByName(name); }
    static bool MarkerShows(const TLocation& location) { return location.Marker->GetGraphicObject(0)->Visible; }

    TLanguage LanguageObject;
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
