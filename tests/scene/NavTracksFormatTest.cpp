// The ".nav" binding: both track kinds in their own lists, points and
// sections in document order, and the errors of absent values and bad files.
#include "scene/NavTracksFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace XMLNavTracks;
using testing::HasSubstr;

namespace {

class TNavTracksFormatTest : public testing::Test {
protected:
    // The text as a file of its own; returns its path.
    std::string File(const std::string& text)
    {
        const std::string name = "t" + std::to_string(++Count) + ".nav";
        Folder.Write(name, text);
        return Folder.Path(name);
    }

    TTempFolder Folder{"navtracks"};
    int Count = 0;
};

// Every value the navigation registry takes from a track, as it would.
void ReadTrack(const TXMLNavTrackType& track)
{
    track.Name();
    const TXMLNavPointTypeList points = track.NP();
    for (int index = 0; index < points.Count(); ++index) {
        points.Item(index).X();
        points.Item(index).Y();
    }
    const TXMLNavInfoSectionTypeList sections = track.NavInfoSection();
    for (int index = 0; index < sections.Count(); ++index) {
        const TXMLNavInfoSectionType section = sections.Item(index);
        section.Interval().First();
        section.Interval().Last();
        section.Info();
        section.Param();
    }
}

std::vector<std::string> Names(const TXMLNavTrackTypeList& tracks)
{
    std::vector<std::string> names;
    for (int index = 0; index < tracks.Count(); ++index) names.push_back(tracks.Item(index).Name());
    return names;
}

TEST_F(TNavTracksFormatTest, EachKindComesInDocumentOrderInItsOwnList)
{
    const TNavTracksDocument file = LoadNavTracks(File(R"(<NavTracks>
        <NavCivilTrack Name="quay"/>
        <NavRaceTrack Name="RaceLane_2"/>
        <Comment Name="not a track"/>
        <NavCivilTrack Name="bay"/>
        <NavRaceTrack Name="RaceLane_1"/>
    </NavTracks>)"));
    EXPECT_EQ((std::vector<std::string>{"RaceLane_2", "RaceLane_1"}), Names(file.Root.NavRaceTrack()));
    EXPECT_EQ((std::vector<std::string>{"quay", "bay"}), Names(file.Root.NavCivilTrack()));
}

TEST_F(TNavTracksFormatTest, PointsAndSectionsInDocumentOrder)
{
    const TNavTracksDocument file = LoadNavTracks(File(R"(<NavTracks>
      <NavCivilTrack Name="loop">
        <NP X="10.5" Y="-3"/>
        <NavInfoSection><Interval First="2" Last="0"/><Info>257</Info><Param>-7</Param></NavInfoSection>
        <Marker X="99" Y="99"/>
        <NP X="20" Y="4.25"/>
        <NavInfoSection><Info>1</Info><Param>0</Param><Interval First="-1" Last="9"/></NavInfoSection>
        <NP X="1e3" Y="0"/>
      </NavCivilTrack>
    </NavTracks>)"));
    const TXMLNavTrackType track = file.Root.NavCivilTrack().Item(0);

    const TXMLNavPointTypeList points = track.NP();
    ASSERT_EQ(3, points.Count());
    EXPECT_EQ(10.5f, points.Item(0).X());
    EXPECT_EQ(-3.0f, points.Item(0).Y());
    EXPECT_EQ(4.25f, points.Item(1).Y());
    EXPECT_EQ(1000.0f, points.Item(2).X());

    // Read as written: the registry keeps the low byte of Info and clamps
    // the interval to the ring.
    const TXMLNavInfoSectionTypeList sections = track.NavInfoSection();
    ASSERT_EQ(2, sections.Count());
    EXPECT_EQ(2, sections.Item(0).Interval().First());
    EXPECT_EQ(0, sections.Item(0).Interval().Last());
    EXPECT_EQ(257, sections.Item(0).Info());
    EXPECT_EQ(-7, sections.Item(0).Param());
    EXPECT_EQ(-1, sections.Item(1).Interval().First());
    EXPECT_EQ(9, sections.Item(1).Interval().Last());
    EXPECT_EQ(1, sections.Item(1).Info());
}

TEST_F(TNavTracksFormatTest, ATrackWithOnePointOrNoneLoads)
{
    const TNavTracksDocument file = LoadNavTracks(File(R"(<NavTracks>
        <NavRaceTrack Name="RaceLane_1"><NP X="5" Y="6"/></NavRaceTrack>
        <NavRaceTrack/>
    </NavTracks>)"));
    const TXMLNavTrackTypeList tracks = file.Root.NavRaceTrack();
    ASSERT_EQ(2, tracks.Count());
    for (int index = 0; index < 2; ++index) EXPECT_EQ("(no error)", ErrorOf([&] { ReadTrack(tracks.Item(index)); }));
    ASSERT_EQ(1, tracks.Item(0).NP().Count());
    EXPECT_EQ(6.0f, tracks.Item(0).NP().Item(0).Y());
    EXPECT_EQ(0, tracks.Item(1).NP().Count());
    EXPECT_EQ(0, tracks.Item(1).NavInfoSection().Count());
    // An absent Name reads as empty text.
    EXPECT_EQ("", tracks.Item(1).Name());
    EXPECT_EQ(0, LoadNavTracks(File("<NavTracks/>")).Root.NavCivilTrack().Count());
}

TEST_F(TNavTracksFormatTest, AnAbsentOrBadValueNamesFileElementAndValue)
{
    struct TCase {
        const char* Track;  // the content of one civil track
        const char* Message;
    };
    const TCase cases[] = {
        {R"(<NP Y="1"/>)", R"(: /NavTracks/NavCivilTrack/NP: missing attribute "X")"},
        {R"(<NP X="1"/><NP X="2"/>)", R"(: /NavTracks/NavCivilTrack/NP[1]: missing attribute "Y")"},
        {R"(<NP X="1,5" Y="0"/>)", R"(: /NavTracks/NavCivilTrack/NP: attribute "X": "1,5" is not a number)"},
        {"<NavInfoSection><Interval Last=\"1\"/><Info>1</Info><Param>0</Param></NavInfoSection>",
         R"(: /NavTracks/NavCivilTrack/NavInfoSection/Interval: missing attribute "First")"},
        {"<NavInfoSection><Interval First=\"0\"/><Info>1</Info><Param>0</Param></NavInfoSection>",
         R"(: /NavTracks/NavCivilTrack/NavInfoSection/Interval: missing attribute "Last")"},
        {"<NavInfoSection><Info>1</Info><Param>0</Param></NavInfoSection>",
         ": /NavTracks/NavCivilTrack/NavInfoSection: missing element <Interval>"},
        {"<NavInfoSection><Interval First=\"0\" Last=\"1\"/><Param>0</Param></NavInfoSection>",
         ": /NavTracks/NavCivilTrack/NavInfoSection: missing element <Info>"},
        {"<NavInfoSection><Interval First=\"0\" Last=\"1\"/><Info>one</Info><Param>0</Param></NavInfoSection>",
         R"(: /NavTracks/NavCivilTrack/NavInfoSection: element <Info>: "one" is not an integer)"},
        {"<NavInfoSection><Interval First=\"0\" Last=\"1\"/><Info>1</Info><Param/></NavInfoSection>",
         R"(: /NavTracks/NavCivilTrack/NavInfoSection: element <Param>: "" is not an integer)"},
    };
    for (const TCase& c : cases) {
        const std::string path =
            File(std::string("<NavTracks><NavCivilTrack Name=\"t\">") + c.Track + "</NavCivilTrack></NavTracks>");
        SCOPED_TRACE(c.Track);
        const TNavTracksDocument file = LoadNavTracks(path);
        EXPECT_EQ(path + c.Message, ErrorOf<EEngineError>([&] { ReadTrack(file.Root.NavCivilTrack().Item(0)); }));
    }
}

TEST_F(TNavTracksFormatTest, MissingMalformedAndWrongFilesNameTheFile)
{
    const std::string missing = Folder.Path("Missing.nav");
    EXPECT_EQ("File not found: " + missing, ErrorOf<std::runtime_error>([&] { LoadNavTracks(missing); }));
    const std::string traffic = File("<CivilTraffic/>");
    EXPECT_EQ(traffic + ": root element is <CivilTraffic>, expected <NavTracks>",
              ErrorOf<EEngineError>([&] { LoadNavTracks(traffic); }));
    const std::string cut = File("<NavTracks><NavCivilTrack Name=\"a\"><NP X=\"1\"");
    EXPECT_THAT(ErrorOf<EEngineError>([&] { LoadNavTracks(cut); }), testing::StartsWith(cut + ": XML error: "));
}

}  // namespace
