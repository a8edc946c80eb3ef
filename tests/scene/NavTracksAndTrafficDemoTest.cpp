// The demo world's navigation tracks and civil traffic: the files that the
// Island map, its free ride and "race1" read all load, the race lanes carry
// their lane digits and run straight through every gate on its passing
// side, every civil entry finds its track, catalogue entry and anchorage,
// and everything lies on the water of the demo island.
#include "app/GameDataBase.h"
#include "app/Language.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "environment/Ground.h"
#include "scene/BoatAssemblyFormat.h"
#include "scene/CivilTrafficFormat.h"
#include "scene/GameSceneFormat.h"
#include "scene/NavTracksFormat.h"
#include "scene/SceneFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// What the navigation registry and the traffic manager take from the files.
struct TTrack {
    std::string Name;
    std::vector<TVec2> Points;
    std::vector<bool> Anchoring;  // per point: a flag-1 section covers it
};

struct TEntry {
    std::string File, Name, NavTrack;
    std::vector<int> Assemblies;
    std::vector<TVec2> Anchorages;
};

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

TTrack ReadTrack(const XMLNavTracks::TXMLNavTrackType& element)
{
    TTrack track{element.Name(), {}, {}};
    const XMLNavTracks::TXMLNavPointTypeList points = element.NP();
    for (int index = 0; index < points.Count(); ++index)
        track.Points.push_back(TVec2{points.Item(index).X(), points.Item(index).Y()});
    track.Anchoring.assign(track.Points.size(), false);
    const XMLNavTracks::TXMLNavInfoSectionTypeList sections = element.NavInfoSection();
    for (int sectionIndex = 0; sectionIndex < sections.Count(); ++sectionIndex) {
        const XMLNavTracks::TXMLNavInfoSectionType section = sections.Item(sectionIndex);
        const int first = std::max(0, section.Interval().First());
        const int last = std::min(int(track.Points.size()) - 1, section.Interval().Last());
        section.Param();
        if ((section.Info() & 1) != 0)
            for (int index = first; index <= last; ++index) track.Anchoring[size_t(index)] = true;
    }
    return track;
}

// The distance of p from the stretch a..b.
float DistanceToStretch(const TVec2& p, const TVec2& a, const TVec2& b)
{
    const float dx = b.x - a.x, dy = b.y - a.y, length2 = dx * dx + dy * dy;
    const float t = length2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(p.x - (a.x + dx * t), p.y - (a.y + dy * t));
}

float DistanceToRing(const TVec2& p, const std::vector<TVec2>& ring)
{
    float nearest = INFINITY;
    for (size_t index = 0; index < ring.size(); ++index)
        nearest = std::min(nearest, DistanceToStretch(p, ring[index], ring[(index + 1) % ring.size()]));
    return nearest;
}

class TNavTracksAndTrafficDemoTest : public testing::Test {
protected:
    void SetUp() override
    {
        Files = std::make_unique<TFileServices>(Demo);
        Files->SetDefaultPaths();
        Files->AddPath(Demo + "Data/Maps/", false);
    }
    void TearDown() override { Files.reset(); }

    // The race tracks and the civil tracks of one file.
    void ReadTracks(const std::string& name, std::vector<TTrack>& race, std::vector<TTrack>& civil) const
    {
        const TNavTracksDocument file = LoadNavTracks(Files->FindFile(name));
        const XMLNavTracks::TXMLNavTrackTypeList raceTracks = file.Root.NavRaceTrack();
        for (int index = 0; index < raceTracks.Count(); ++index) race.push_back(ReadTrack(raceTracks.Item(index)));
        const XMLNavTracks::TXMLNavTrackTypeList civilTracks = file.Root.NavCivilTrack();
        for (int index = 0; index < civilTracks.Count(); ++index) civil.push_back(ReadTrack(civilTracks.Item(index)));
    }

    // The civil tracks a session sees: the map's and its race layer's.
    std::vector<TTrack> CivilTracks(const std::string& race) const
    {
        std::vector<TTrack> ignored, civil;
        ReadTracks("Island.nav", ignored, civil);
        ReadTracks("Island." + race + ".nav", ignored, civil);
        return civil;
    }

    // The entries a session takes: all of the free ride's file, and in a
    // race only its "_" entries before all of the race layer's.
    std::vector<TEntry> Entries(const std::string& race) const
    {
        std::vector<TEntry> entries;
        const auto read = [&](const std::string& name, bool takeAll) {
            const TCivilTrafficDocument file = LoadCivilTraffic(Files->FindFile(name));
            for (int index = 0; index < file.Root.Count(); ++index) {
                const XMLCivilTraffic::TXMLCivilianType civilian = file.Root.Item(index);
                if (!takeAll && civilian.Name().rfind('_', 0) != 0) continue;
                TEntry entry{name, civilian.Name(), civilian.NavTrack(), civilian.BoatAsm().Values(), {}};
                civilian.OnlySkin();
                civilian.Speed();
                const XMLCivilTraffic::TXMLAnchoragesType anchorages = civilian.Anchorages();
                for (int anchorageIndex = 0; anchorageIndex < anchorages.Count(); ++anchorageIndex) {
                    const XMLCivilTraffic::TXMLAnchorageType anchorage = anchorages.Item(anchorageIndex);
                    anchorage.WaitFor();
                    anchorage.Action();
                    anchorage.Time();
                    anchorage.Placement().Angle();
                    entry.Anchorages.push_back(TVec2{anchorage.Placement().X(), anchorage.Placement().Y()});
                }
                entries.push_back(entry);
            }
        };
        read("Island.free.civ", race == "free");
        if (race != "free") read("Island." + race + ".civ", true);
        return entries;
    }

    const std::string Demo = std::string(SEAWAY_DEMO_DIR) + "/";
    const std::vector<std::string> Sessions{"free", "race1"};
    std::unique_ptr<TFileServices> Files;
};

TEST_F(TNavTracksAndTrafficDemoTest, EveryFileOfTheMapAndItsLayersLoads)
{
    for (const std::string& race : Sessions) {
        SCOPED_TRACE(race);
        EXPECT_NO_THROW(CivilTracks(race));
        EXPECT_NO_THROW(Entries(race));
    }
    std::vector<TTrack> race, civil;
    ReadTracks("Island.nav", race, civil);
    EXPECT_EQ(1u, civil.size());
    // The map layer's race tracks would be ignored, and the free ride has none.
    EXPECT_TRUE(race.empty());
    ReadTracks("Island.free.nav", race, civil);
    EXPECT_TRUE(race.empty());
}

TEST_F(TNavTracksAndTrafficDemoTest, Race1HasLanesOneToThree)
{
    std::vector<TTrack> race, civil;
    ReadTracks("Island.race1.nav", race, civil);
    std::multiset<char> lanes;
    for (const TTrack& track : race) {
        ASSERT_GE(track.Name.size(), 10u) << track.Name;
        lanes.insert(track.Name[9]);
        EXPECT_GE(track.Points.size(), 3u) << track.Name;
    }
    EXPECT_EQ((std::multiset<char>{'1', '2', '3'}), lanes);
}

TEST_F(TNavTracksAndTrafficDemoTest, EveryEntryFindsItsTrackAndAnchorage)
{
    for (const std::string& race : Sessions) {
        const std::vector<TTrack> tracks = CivilTracks(race);
        for (const TEntry& entry : Entries(race)) {
            SCOPED_TRACE(race + ": " + entry.File + ": " + entry.Name);
            if (!entry.Assemblies.empty()) EXPECT_FALSE(entry.Anchorages.empty());
            if (entry.NavTrack == "<static>") continue;
            const auto track = std::find_if(tracks.begin(), tracks.end(),
                                            [&](const TTrack& t) { return Lower(t.Name) == Lower(entry.NavTrack); });
            ASSERT_NE(tracks.end(), track) << entry.NavTrack;
            // A cruising boat turns off only on a flag-1 stretch, to an
            // anchorage within 50 m.
            for (const TVec2& anchorage : entry.Anchorages) {
                bool reachable = false;
                for (size_t index = 0; index < track->Points.size(); ++index) {
                    const TVec2& point = track->Points[index];
                    if (track->Anchoring[index] && std::hypot(point.x - anchorage.x, point.y - anchorage.y) < 50.0f)
                        reachable = true;
                }
                EXPECT_TRUE(reachable) << anchorage.x << ", " << anchorage.y;
            }
        }
    }
}

TEST_F(TNavTracksAndTrafficDemoTest, EveryAssemblyHasItsTrafficEntryAndFile)
{
    TLanguage texts;
    texts.Initialize("en");
    TGameDataBase data;
    data.LoadDataSet("Catalogue.xml");
    const TDataAttrib& traffic = data.GetEntity("Catalogue").GetAttrib("Traffic");
    std::set<int> listed;
    for (int32_t index = 0; index < traffic.GetCount(); ++index) {
        const TDataAttrib& item = traffic.GetItem(index);
        listed.insert(item.GetAttrib("Assembly").AsInt());
        EXPECT_GE(item.GetAttrib("Skins").AsInt(), 1);
        EXPECT_GT(item.GetAttrib("MaxSpeed").AsFloat(), 0.0);
        EXPECT_GT(item.GetAttrib("HalfSpeedPwr").AsFloat(), 0.0);
    }
    for (const std::string& race : Sessions)
        for (const TEntry& entry : Entries(race))
            for (int assembly : entry.Assemblies) {
                SCOPED_TRACE(entry.Name + ": " + std::to_string(assembly));
                EXPECT_EQ(1u, listed.count(assembly));
                EXPECT_NO_THROW(LoadBoatAssembly(Files->FindFile(BoatAssemblyFileName(assembly))));
            }
}

TEST_F(TNavTracksAndTrafficDemoTest, LanesRunStraightThroughEveryGateAndTrafficKeepsClearOfTheHarbour)
{
    constexpr float Clearance = 25;
    std::vector<TTrack> lanes, civil;
    ReadTracks("Island.race1.nav", lanes, civil);
    const TGameSceneDocument race = LoadGameScene(Files->FindFile("Island.race1.gs"));
    const XMLGameScenes::TXMLCheckPointsType checkpoints = race.Root.CheckPoints();
    ASSERT_GT(checkpoints.Count(), 0);
    // Each lane has a stretch along the gate's direction that crosses the
    // gate's line at its distance from the buoy, on the side on which a boat
    // passes the buoy: the gate's left when looking along its direction
    // (the -X side of a gate node whose Y is the direction).
    const std::pair<std::string, float> offsets[] = {{"RaceLane_1", 10}, {"RaceLane_2", 3}, {"RaceLane_3", 17}};
    for (const TTrack& lane : lanes) {
        float offset = -1;
        for (const auto& [name, distance] : offsets)
            if (lane.Name == name) offset = distance;
        ASSERT_GT(offset, 0) << lane.Name;
        for (int index = 0; index < checkpoints.Count(); ++index) {
            const auto checkpoint = checkpoints.Item(index);
            TVec2 d{checkpoint.Dir().X(), checkpoint.Dir().Y()};
            Vec2NormalizeInPlace(d);
            const TVec2 through{checkpoint.Pos().X() - d.y * offset, checkpoint.Pos().Y() + d.x * offset};
            // A run of consecutive points on the line through the lane's
            // point along the direction, from before the gate to after it.
            const auto across = [&](const TVec2& p) { return (p.x - through.x) * -d.y + (p.y - through.y) * d.x; };
            const auto along = [&](const TVec2& p) { return (p.x - through.x) * d.x + (p.y - through.y) * d.y; };
            bool crosses = false;
            float first = 0, last = 0;
            bool inRun = false;
            for (size_t point = 0; point <= lane.Points.size() && !crosses; ++point) {
                const TVec2& p = lane.Points[point % lane.Points.size()];
                if (std::fabs(across(p)) >= 0.2f) {
                    inRun = false;
                    continue;
                }
                if (!inRun) first = along(p);
                inRun = true;
                last = along(p);
                crosses = first < -5 && last > 5;
            }
            EXPECT_TRUE(crosses) << lane.Name << ", checkpoint " << index + 1;
        }
    }

    // The harbour slots of the free ride and the race's grid (the map's "_"
    // entries run in races too) and what the scene files put in the water or
    // on its shores.
    std::vector<std::pair<std::string, TVec2>> obstacles;
    int slotCount = 0;
    for (const char* layer : {"Island.free.gs", "Island.race1.gs"}) {
        const TGameSceneDocument file = LoadGameScene(Files->FindFile(layer));
        const XMLGameScenes::TXMLHarbourType slots = file.Root.Harbour();
        ASSERT_GT(slots.Count(), 0) << layer;
        for (int index = 0; index < slots.Count(); ++index, ++slotCount)
            obstacles.emplace_back(std::string(layer) + " slot " + std::to_string(index),
                                   TVec2{slots.Item(index).Pos().X(), slots.Item(index).Pos().Y()});
    }
    for (const char* name : {"Island.xml", "Island.free.xml", "Island.race1.xml"}) {
        const TSceneDocument scene = LoadScene(Files->FindFile(name));
        const auto add = [&](const XMLScenes::TXMLNodeType& node) {
            if (!node.HasTranslation()) return;
            const TVec3 position = node.Translation().Value();
            obstacles.emplace_back(node.Name(), TVec2{position.x, position.y});
        };
        for (const auto& node : scene.Root.Root().Node()) add(node);
        for (const auto& node : scene.Root.Root().GameObject()) add(node);
    }
    ASSERT_GT(obstacles.size(), size_t(slotCount));
    for (const std::string& session : Sessions)
        for (const auto& [name, position] : obstacles) {
            for (const TTrack& track : CivilTracks(session))
                EXPECT_GT(DistanceToRing(position, track.Points), Clearance) << track.Name << ", " << name;
            for (const TEntry& entry : Entries(session))
                for (const TVec2& anchorage : entry.Anchorages)
                    EXPECT_GT(std::hypot(anchorage.x - position.x, anchorage.y - position.y), Clearance)
                        << entry.Name << ", " << name;
        }
}

TEST_F(TNavTracksAndTrafficDemoTest, TracksAndAnchoragesLieOnTheIslandsWater)
{
    // The island and the water level as IslandEnvironment.xml gives them;
    // a boat wants a few metres under it.
    constexpr float WaterLevel = 20, Draught = 3;
    const auto image = LoadImageFile(Demo + "Island/Textures/Heightmap.tga");
    TGround ground;
    CreateGroundFromHeightmap(ground, *image, 32, 8, 100);
    ground.PrepareGround(false, "");
    const auto depth = [&](float x, float y) { return WaterLevel - ground.GetHeight(true, x, y); };

    std::vector<TTrack> tracks;
    for (const std::string& race : Sessions) ReadTracks("Island." + race + ".nav", tracks, tracks);
    ReadTracks("Island.nav", tracks, tracks);
    for (const TTrack& track : tracks)
        for (size_t index = 0; index < track.Points.size(); ++index) {
            const TVec2& from = track.Points[index];
            const TVec2& to = track.Points[(index + 1) % track.Points.size()];
            for (int step = 0; step <= 10; ++step) {
                const float t = float(step) / 10, x = from.x + (to.x - from.x) * t, y = from.y + (to.y - from.y) * t;
                ASSERT_GT(depth(x, y), Draught) << track.Name << " after point " << index << " at " << x << ", " << y;
            }
        }
    for (const std::string& race : Sessions)
        for (const TEntry& entry : Entries(race))
            for (const TVec2& anchorage : entry.Anchorages)
                EXPECT_GT(depth(anchorage.x, anchorage.y), Draught) << entry.Name;
}

}  // namespace
