// The ".civ" binding: entries, their assembly numbers and anchorages in
// document order, what may be absent, and the errors of bad values and files.
#include "scene/CivilTrafficFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace XMLCivilTraffic;

namespace {

class TCivilTrafficFormatTest : public testing::Test {
protected:
    std::string File(const std::string& text)
    {
        const std::string name = "t" + std::to_string(++Count) + ".civ";
        Folder.Write(name, text);
        return Folder.Path(name);
    }

    // One entry of the given content.
    std::string Entry(const std::string& content)
    {
        return File("<CivilTraffic><Civilian Name=\"boat\">" + content + "</Civilian></CivilTraffic>");
    }

    TTempFolder Folder{"civiltraffic"};
    int Count = 0;
};

// Every value the traffic manager takes from an entry, as it would.
void ReadEntry(const TXMLCivilianType& civilian)
{
    civilian.Name();
    civilian.BoatAsm().Values();
    civilian.OnlySkin();
    civilian.NavTrack();
    civilian.Speed();
    const TXMLAnchoragesType anchorages = civilian.Anchorages();
    for (int index = 0; index < anchorages.Count(); ++index) {
        const TXMLAnchorageType anchorage = anchorages.Item(index);
        anchorage.Placement().X();
        anchorage.Placement().Y();
        anchorage.Placement().Angle();
        anchorage.WaitFor();
        anchorage.Action();
        anchorage.Time();
    }
}

constexpr const char* Ferry = R"(<CivilTraffic>
  <Civilian Name="_ferry">
    <BoatAsm>4</BoatAsm>
    <OnlySkin>2</OnlySkin>
    <BoatAsm> 7 </BoatAsm>
    <NavTrack>HarbourLoop</NavTrack>
    <Remark>ignored</Remark>
    <Speed>7.5</Speed>
    <BoatAsm>5</BoatAsm>
    <Anchorages>
      <Anchorage>
        <Placement X="100" Y="-20.5" Angle="90"/><WaitFor>3</WaitFor><Action>0</Action><Time>12.5</Time>
      </Anchorage>
      <Mooring/>
      <Anchorage>
        <Time>0</Time><Action>2</Action><WaitFor>300</WaitFor><Placement X="1" Y="2" Angle="-45"/>
      </Anchorage>
    </Anchorages>
  </Civilian>
  <Boat Name="not an entry"/>
  <Civilian>
    <OnlySkin>0</OnlySkin>
    <Speed>0</Speed>
  </Civilian>
</CivilTraffic>)";

TEST_F(TCivilTrafficFormatTest, EntriesAssembliesAndAnchoragesInDocumentOrder)
{
    const TCivilTrafficDocument file = LoadCivilTraffic(File(Ferry));
    ASSERT_EQ(2, file.Root.Count());

    const TXMLCivilianType ferry = file.Root.Item(0);
    EXPECT_EQ("_ferry", ferry.Name());
    EXPECT_EQ((std::vector<int>{4, 7, 5}), ferry.BoatAsm().Values());
    EXPECT_EQ(3, ferry.BoatAsm().Count());
    EXPECT_EQ(5, ferry.BoatAsm().Item(2));
    EXPECT_EQ(2, ferry.OnlySkin());
    EXPECT_EQ("HarbourLoop", ferry.NavTrack());
    EXPECT_EQ(7.5f, ferry.Speed());

    const TXMLAnchoragesType anchorages = ferry.Anchorages();
    ASSERT_EQ(2, anchorages.Count());
    EXPECT_EQ(100.0f, anchorages.Item(0).Placement().X());
    EXPECT_EQ(-20.5f, anchorages.Item(0).Placement().Y());
    EXPECT_EQ(90.0f, anchorages.Item(0).Placement().Angle());
    EXPECT_EQ(3, anchorages.Item(0).WaitFor());
    EXPECT_EQ(0, anchorages.Item(0).Action());
    EXPECT_EQ(12.5f, anchorages.Item(0).Time());
    // Read whole: the traffic manager stores WaitFor and Action as bytes.
    EXPECT_EQ(300, anchorages.Item(1).WaitFor());
    EXPECT_EQ(2, anchorages.Item(1).Action());
    EXPECT_EQ(-45.0f, anchorages.Item(1).Placement().Angle());
}

TEST_F(TCivilTrafficFormatTest, AnEntryWithoutAssembliesNameTrackOrAnchoragesLoads)
{
    const TCivilTrafficDocument file = LoadCivilTraffic(File(Ferry));
    const TXMLCivilianType bare = file.Root.Item(1);
    EXPECT_EQ("(no error)", ErrorOf([&] { ReadEntry(bare); }));
    EXPECT_EQ("", bare.Name());
    EXPECT_EQ("", bare.NavTrack());
    EXPECT_EQ(0, bare.BoatAsm().Count());
    EXPECT_TRUE(bare.BoatAsm().Values().empty());
    EXPECT_TRUE(bare.Anchorages().IsNull());
    EXPECT_EQ(0, bare.Anchorages().Count());
    EXPECT_EQ(0, LoadCivilTraffic(File("<CivilTraffic/>")).Root.Count());
}

TEST_F(TCivilTrafficFormatTest, AddedAssemblyNumbersGoWhereTheyAreInserted)
{
    const TCivilTrafficDocument file = LoadCivilTraffic(File(Ferry));
    const TXMLIntegerList numbers = file.Root.Item(0).BoatAsm();
    numbers.Insert(0, 9);
    numbers.Add(3);
    numbers.Insert(2, 8);
    numbers.Insert(6, 1);
    EXPECT_EQ((std::vector<int>{9, 4, 8, 7, 5, 3, 1}), numbers.Values());
    // The entry's other values stay where they were.
    EXPECT_EQ(2, file.Root.Item(0).OnlySkin());
    EXPECT_EQ(2, file.Root.Item(0).Anchorages().Count());
}

TEST_F(TCivilTrafficFormatTest, AnAbsentOrBadValueNamesFileElementAndValue)
{
    const std::string anchorage = "<Placement X=\"1\" Y=\"2\" Angle=\"0\"/><WaitFor>0</WaitFor><Action>0</Action>";
    struct TCase {
        std::string Content;  // of the one entry
        std::string Message;
    };
    const TCase cases[] = {
        {"<BoatAsm>1</BoatAsm><BoatAsm>two</BoatAsm><OnlySkin>0</OnlySkin><Speed>1</Speed>",
         R"(: /CivilTraffic/Civilian/BoatAsm[2]: "two" is not an integer)"},
        {"<BoatAsm/><OnlySkin>0</OnlySkin><Speed>1</Speed>",
         R"(: /CivilTraffic/Civilian/BoatAsm: "" is not an integer)"},
        {"<OnlySkin>0</OnlySkin>", ": /CivilTraffic/Civilian: missing element <Speed>"},
        {"<OnlySkin>0</OnlySkin><Speed>fast</Speed>",
         R"(: /CivilTraffic/Civilian: element <Speed>: "fast" is not a number)"},
        {"<Speed>1</Speed>", ": /CivilTraffic/Civilian: missing element <OnlySkin>"},
        {"<OnlySkin>0</OnlySkin><Speed>1</Speed><Anchorages><Anchorage>" + anchorage + "</Anchorage></Anchorages>",
         ": /CivilTraffic/Civilian/Anchorages/Anchorage: missing element <Time>"},
        {"<OnlySkin>0</OnlySkin><Speed>1</Speed><Anchorages><Anchorage><WaitFor>0</WaitFor><Action>0</Action>"
         "<Time>0</Time></Anchorage></Anchorages>",
         ": /CivilTraffic/Civilian/Anchorages/Anchorage: missing element <Placement>"},
        {"<OnlySkin>0</OnlySkin><Speed>1</Speed><Anchorages><Anchorage><Placement X=\"1\" Y=\"2\"/>"
         "<WaitFor>0</WaitFor><Action>0</Action><Time>0</Time></Anchorage></Anchorages>",
         R"(: /CivilTraffic/Civilian/Anchorages/Anchorage/Placement: missing attribute "Angle")"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Content);
        const std::string path = Entry(c.Content);
        const TCivilTrafficDocument file = LoadCivilTraffic(path);
        EXPECT_EQ(path + c.Message, ErrorOf<EEngineError>([&] { ReadEntry(file.Root.Item(0)); }));
    }

    const std::string path = Entry("<BoatAsm>1</BoatAsm>");
    const TCivilTrafficDocument file = LoadCivilTraffic(path);
    EXPECT_EQ(path + ": /CivilTraffic/Civilian: List index out of bounds (1)",
              ErrorOf<EEngineError>([&] { file.Root.Item(0).BoatAsm().Item(1); }));
}

TEST_F(TCivilTrafficFormatTest, MissingMalformedAndWrongFilesNameTheFile)
{
    const std::string missing = Folder.Path("Missing.civ");
    EXPECT_EQ("File not found: " + missing, ErrorOf<std::runtime_error>([&] { LoadCivilTraffic(missing); }));
    const std::string tracks = File("<NavTracks/>");
    EXPECT_EQ(tracks + ": root element is <NavTracks>, expected <CivilTraffic>",
              ErrorOf<EEngineError>([&] { LoadCivilTraffic(tracks); }));
    const std::string cut = File("<CivilTraffic><Civilian Name=\"a\">");
    EXPECT_THAT(ErrorOf<EEngineError>([&] { LoadCivilTraffic(cut); }), testing::StartsWith(cut + ": XML error: "));
}

}  // namespace
