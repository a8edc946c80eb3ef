// The navigation registry: lanes by the tenth name character, civil tracks
// from both files, the fatal unknown civil name, and the files a map and
// race name.
#include "world/Navi.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

class TLogLines final : public IConsoleOutListener {
public:
    TLogLines() { Console->SetOutputListener(this); }
    ~TLogLines() { Console->SetOutputListener(nullptr); }
    void OutputLine(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

class TNaviTest : public testing::Test {
protected:
    TNaviTest()
    {
        if (Console == nullptr) OwnConsole = std::make_unique<TConsole>(false);
    }

    TNavTracksDocument Document(const std::string& body)
    {
        const std::string name = "t" + std::to_string(++Count) + ".nav";
        Folder.Write(name, "<NavTracks>" + body + "</NavTracks>");
        return LoadNavTracks(Folder.Path(name));
    }

    static std::string Race(const std::string& name, float x = 0)
    {
        return "<NavRaceTrack Name=\"" + name + "\"><NP X=\"" + std::to_string(x) + "\" Y=\"0\"/></NavRaceTrack>";
    }

    std::unique_ptr<TConsole> OwnConsole;
    TTempFolder Folder{"navi"};
    int Count = 0;
};

}  // namespace

TEST_F(TNaviTest, RaceLanesByTheTenthCharacterAndCivilTracksFromBothFiles)
{
    TNavi navi;
    navi.AddTracks(Document("<NavRaceTrack Name=\"RaceLane_9\"/>"
                            "<NavCivilTrack Name=\"loop\"><NP X=\"1\" Y=\"2\"/><NP X=\"3\" Y=\"4\"/>"
                            "<NavInfoSection><Interval First=\"0\" Last=\"1\"/><Info>6</Info><Param>9</Param>"
                            "</NavInfoSection></NavCivilTrack>"),
                   false);
    EXPECT_EQ(navi.GetRaceTrackCount(), 0) << "race tracks of the civil file are ignored";
    navi.AddTracks(Document(Race("RaceLane_2", 20) + Race("RaceLane_1x", 10) + Race("LaneThree3", 30) +
                            "<NavCivilTrack Name=\"ferry\"/>"),
                   true);
    ASSERT_EQ(navi.GetRaceTrackCount(), 4);
    EXPECT_EQ(navi.GetRaceTrack(0), nullptr);
    for (int lane = 1; lane <= 3; ++lane) {
        ASSERT_NE(navi.GetRaceTrack(lane), nullptr) << lane;
        EXPECT_EQ(navi.GetRaceTrack(lane)->Lane, lane);
        EXPECT_FLOAT_EQ(navi.GetRaceTrack(lane)->PointAt(0).x, lane * 10.0f);
        EXPECT_TRUE(navi.GetRaceTrack(lane)->Race);
    }
    EXPECT_EQ(navi.GetRaceTrack(4), nullptr);
    EXPECT_EQ(navi.GetRaceTrack(-1), nullptr);

    const TNavCivilTrack* loop = navi.FindCivilTrack("LOOP");
    ASSERT_EQ(loop->PointCount(), 2);
    EXPECT_FLOAT_EQ(loop->PointAt(1).y, 4);
    ASSERT_EQ(loop->Sections.size(), 1u);
    EXPECT_EQ(loop->Sections[0].Info, 6u);
    EXPECT_EQ(loop->Sections[0].Param, 9);
    EXPECT_FALSE(loop->Race);
    EXPECT_TRUE(navi.FindCivilTrack("ferry")->Race);
}

TEST_F(TNaviTest, ALaneOutsideTheArrayIsLeftOutAndNamed)
{
    TLogLines log;
    TNavi navi;
    navi.AddTracks(Document(Race("RaceLane_0") + Race("RaceLane_7") + Race("RaceLane_3")), true);
    EXPECT_EQ(navi.GetTrackCount(), 1);
    EXPECT_NE(navi.GetRaceTrack(3), nullptr);
    EXPECT_EQ(navi.GetRaceTrack(0), nullptr);
    int named = 0;
    for (const std::string& line : log.Lines)
        if (line.find("RaceLane_0") != std::string::npos || line.find("RaceLane_7") != std::string::npos) ++named;
    EXPECT_EQ(named, 2);
}

TEST_F(TNaviTest, ANameWithoutALaneDigitFailsTheConversion)
{
    for (const char* name : {"Lane_2", "RaceLane_x", ""}) {
        TNavi navi;
        EXPECT_NE(ErrorOf([&] { navi.AddTracks(Document(Race(name)), true); }), "(no error)") << name;
    }
}

TEST_F(TNaviTest, AnUnknownCivilTrackIsFatal)
{
    TNavi navi;
    navi.AddTracks(Document(Race("RaceLane_1")), true);
    std::vector<std::string> fatal;
    navi.FatalError = [&](const std::string& text) { fatal.push_back(text); };
    EXPECT_EQ(ErrorOf<EEngineError>([&] { navi.FindCivilTrack("RaceLane_1"); }),
              "TNavi: Unknown civil track name RaceLane_1");
    EXPECT_EQ(fatal, std::vector<std::string>{"TNavi: Unknown civil track name RaceLane_1"});
}

TEST_F(TNaviTest, LoadsTheMapsFileThenTheRacesAndNeedsBoth)
{
    Folder.Write("System.ini", "[General]\n");
    Folder.Write("Maps/Sea.nav", "<NavTracks><NavCivilTrack Name=\"a\"/></NavTracks>");
    Folder.Write("Maps/Sea.cup.nav", "<NavTracks>" + Race("RaceLane_1") + "</NavTracks>");
    TFileServices files(Folder.Root);
    files.AddPath(Folder.Path("Maps/"), false);
    {
        TNavi navi;
        navi.Load("Sea", "cup");
        EXPECT_NE(navi.FindCivilTrack("a"), nullptr);
        EXPECT_NE(navi.GetRaceTrack(1), nullptr);
    }
    TNavi navi;
    EXPECT_NE(ErrorOf([&] { navi.Load("Sea", "gone"); }).find("File not found: "), std::string::npos);
}
