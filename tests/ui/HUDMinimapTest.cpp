// The head-up display's minimaps, the next-checkpoint marker and the
// navigation arrow: the map-to-image rule and the arrow's blend as tables,
// then through the real root on a copy of the demo world a quick race (every
// boat on the turning map, the marker at the next gate, the arrow and its
// wrap to the first gate), the free ride's boat map with its location icons,
// the seaplane's map and the challenges' spots through stand-ins, and a real
// rescue's swimmers on the boat map with those aboard on the challenge
// panel's seats, in the frame too.
#include "ui/HUD.h"

#include "app/Root.h"
#include "core/Console.h"
#include "core/ImageFileData.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "flow/GameManager.h"
#include "flow/GameState.h"
#include "flow/SingleFreeRide.h"
#include "flow/SingleRace.h"
#include "gui/FrameSprite.h"
#include "gui/GuiFramework.h"
#include "gui/Minimap.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/TextureManager.h"
#include "support/DemoWorldCopy.h"
#include "support/HomeMenuRide.h"
#include "support/TempFolder.h"
#include "ui/GeneralWindow.h"
#include "ui/WindowManager.h"
#include "world/Boat.h"
#include "world/CheckPoint.h"
#include "world/GameScene.h"
#include "world/HumanPlayer.h"
#include "world/Location.h"
#include "world/Rescuer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

TVec3 Unit(const TVec3& v)
{
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return TVec3{v.x / length, v.y / length, v.z / length};
}

void ExpectNear(const TVec3& a, const TVec3& b, float tolerance = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// A race spot or drop target with its swimmer, for the challenge icons.
class TStandInChallenge final : public IHudChallenge {
public:
    struct TSpot {
        TVec3 Position;
        bool Open = true;
        bool Swimmer = false;
        TVec3 SwimmerAt;
    };
    int GetKind() const override { return Kind; }
    int GetSpotCount() const override { return static_cast<int>(Spots.size()); }
    TVec3 GetSpotPosition(int index) const override { return Spots[size_t(index)].Position; }
    bool IsSpotOpen(int index) const override { return Spots[size_t(index)].Open; }
    bool HasSwimmer(int index) const override { return Spots[size_t(index)].Swimmer; }
    TVec3 GetSwimmerPosition(int index) const override { return Spots[size_t(index)].SwimmerAt; }

    int Kind = 3;
    std::vector<TSpot> Spots;
};

class THudOnTheIsland : public testing::Test {
protected:
    void StartRoot()
    {
        RootObject = std::make_unique<TRoot>(World.RootPath());
        RootObject->Startup();
        GameManager->ReturnToMenu();
        GameManager->SelectProfile(GameManager->NewProfile());
    }
    void StartQuickRace()
    {
        StartRoot();
        GameManager->StartQuickRace();
        RunLoad();
        ASSERT_NE(dynamic_cast<TSingleRace*>(GameSession), nullptr);
        Hud = dynamic_cast<THUD*>(GameSession->HUD.get());
        ASSERT_NE(Hud, nullptr);
    }
    void StartFreeRide()
    {
        StartRoot();
        Console->ExecuteLine("arrival");
        RunLoad();
        ASSERT_NE(SingleFreeRide, nullptr);
        RideFromHomeMenu();
        Hud = dynamic_cast<THUD*>(GameSession->HUD.get());
        ASSERT_NE(Hud, nullptr);
    }
    static void RunLoad()
    {
        ASSERT_TRUE(Engine->OnLoadEvent);
        bool done = false;
        Engine->RunLoadEvent(done);
        Engine->FrameTime = 0.025;
    }
    void TearDown() override { RootObject.reset(); }

    static void Step(int steps = 1)
    {
        for (int i = 0; i < steps; ++i) GameManager->UpdateGame(*Engine, 0.025);
    }
    static void MoveBoat(TBoat& boat, const TVec3& at)
    {
        boat.SetLocalPosition(TVec3{at.x, at.y, boat.GetLocalPosition().z});
        boat.UpdateWorld(true);
    }
    TVec2 Image(const TVec3& at) const
    {
        const TMinimap& map = *Hud->Game.Minimap;
        return THUD::MapToImage(at.x, at.y, Engine->Environment->Ground->WorldSize, map.GetMapSizeCoord(0),
                                map.GetMapSizeCoord(1));
    }
    static float Heading(const TSceneNode& node) { return HeadingDegrees(node.GetWorldXAxis()); }

    TDemoWorldCopy World{"hud-minimap"};
    std::unique_ptr<TRoot> RootObject;
    THUD* Hud = nullptr;
};

}  // namespace

TEST(THUDMinimap, MapToImageFlipsTheRowsAndTheArrowBlendsIntoTheFollowingGate)
{
    struct TMapCase {
        float X, Y, Ground, Width, Height;
        TVec2 Image;
    };
    const TMapCase maps[] = {
        {0, 0, 2048, 256, 256, {0, 256}},
        {2048, 2048, 2048, 256, 256, {256, 0}},
        {512, 1536, 2048, 256, 256, {64, 64}},
        {1024, 256, 2048, 512, 128, {256, 112}},
        {-100, 2148, 2000, 200, 200, {-10, -14.8f}},
    };
    for (const TMapCase& c : maps) {
        const TVec2 image = THUD::MapToImage(c.X, c.Y, c.Ground, c.Width, c.Height);
        EXPECT_NEAR(image.x, c.Image.x, 1e-3f) << c.X << ", " << c.Y;
        EXPECT_NEAR(image.y, c.Image.y, 1e-3f) << c.X << ", " << c.Y;
    }

    // The approach point a until 40 off the gate line, the following gate b
    // from 30 on, and in between a + (b - a) ((40 - d) / 10)^2.
    const TVec3 a{1, 0, 0}, b{0, 1, 0};
    struct TArrowCase {
        float Distance;
        TVec3 Direction;
    };
    const TArrowCase arrows[] = {
        {80, a}, {40, a}, {35, Unit(TVec3{0.75f, 0.25f, 0})}, {32, Unit(TVec3{0.36f, 0.64f, 0})}, {30, b}, {3, b},
    };
    for (const TArrowCase& c : arrows) {
        SCOPED_TRACE(c.Distance);
        ExpectNear(THUD::ArrowDirection(c.Distance, a, b), c.Direction);
    }
}

TEST_F(THudOnTheIsland, TheRaceMapTurnsWithTheBoatAndShowsEveryBoatRebuiltOnReentry)
{
    StartQuickRace();
    Step();
    TGameSession& race = *GameSession;
    TMinimap& map = *Hud->Game.Minimap;
    EXPECT_EQ(map.GetMapImage(), "minimap_Island_race1.tga");
    EXPECT_EQ(World.Log().find("Minimap texture not found"), std::string::npos);
    ASSERT_EQ(map.GetIconCount(), race.PlayerCount());
    const TBoat& human = *race.HumanPlayer->Boat;
    for (int i = 0; i < race.PlayerCount(); ++i) {
        const TMinimapIcon& icon = map.GetIcon(i);
        const TBoat& boat = *race.Player(i)->Boat;
        SCOPED_TRACE(i);
        EXPECT_EQ(icon.Frame, race.Player(i) == race.HumanPlayer ? 0 : 1);
        EXPECT_EQ(icon.Data, &boat);
        EXPECT_FALSE(icon.EdgeClamp);
        EXPECT_TRUE(icon.Visible);
        EXPECT_FLOAT_EQ(icon.IconSize, 14);
        const TVec2 at = Image(boat.GetWorldPosition());
        EXPECT_NEAR(icon.X, at.x, 1e-3f);
        EXPECT_NEAR(icon.Y, at.y, 1e-3f);
        EXPECT_NEAR(icon.Rotation, Heading(boat), 1e-3f);
    }
    // The map turns about the human's boat, in the middle of the minimap.
    const TVec2 p = Image(human.GetWorldPosition());
    EXPECT_NEAR(map.GetMapPivotCoord(0), p.x, 1e-3f);
    EXPECT_NEAR(map.GetMapPivotCoord(1), p.y, 1e-3f);
    EXPECT_FLOAT_EQ(map.GetMapPosCoord(0), map.GetSize().x / 2);
    EXPECT_NEAR(map.GetMapRotation(), -Heading(human), 1e-3f);
    EXPECT_NEAR(Hud->Game.MinimapBg->GetRotation(), -Heading(human), 1e-3f);

    // A window over the race and back: the race's icons are made anew.
    map.GetIcon(1).Frame = 7;
    map.AddIcon(TMinimapIcon{});
    Hud->SetHudMode(HudBoat);
    Hud->SetHudMode(HudRace);
    ASSERT_EQ(map.GetIconCount(), race.PlayerCount());
    EXPECT_EQ(map.GetIcon(1).Frame, 1);
}

TEST_F(THudOnTheIsland, TheMarkerStandsAtTheNextGateAndTheArrowTurnsToTheFirstAfterTheLast)
{
    StartQuickRace();
    Step();
    THumanPlayer& human = *GameSession->HumanPlayer;
    TBoat& boat = *human.Boat;
    ASSERT_NE(human.TargetCheckPoint, nullptr);
    const TCheckPointMark& first = *human.TargetCheckPoint;
    ASSERT_EQ(first.Number, 1);
    // The marker: at the gate's place on the water, facing its direction.
    EXPECT_EQ(Hud->GetMarkedCheckPoint(), &first);
    const TSceneNode& marker = *Hud->GetMarkerNode();
    EXPECT_NEAR(marker.GetWorldPosition().x, first.Gate->GetWorldPosition().x, 1e-3f);
    EXPECT_NEAR(marker.GetWorldPosition().y, first.Gate->GetWorldPosition().y, 1e-3f);
    EXPECT_NEAR(marker.GetWorldPosition().z, Engine->GetWaterHeight(), 1e-3f);
    ExpectNear(marker.GetWorldYAxis(), first.Gate->Direction);
    EXPECT_TRUE(Hud->IsArrowShown());
    EXPECT_TRUE(Hud->IsMarkerShown());

    // Far from the gate the arrow points at its approach, 13 before it, and
    // floats ahead of the camera.
    const TCheckPoint& gate1 = *first.Gate;
    // 50 off the gate's line, behind the gate: the grid may lie along it.
    MoveBoat(boat, TVec3{first.Position.x - 60 * gate1.Direction.x - 50 * gate1.Direction.y,
                         first.Position.y - 60 * gate1.Direction.y + 50 * gate1.Direction.x, 0});
    const TVec3 grid = boat.GetWorldPosition();
    ASSERT_GE(gate1.DistanceToGateLine(TVec2{grid.x, grid.y}), 40);
    Hud->Animate(0, 0.02f);
    const TSceneNode& arrow = *Hud->GetArrowNode();
    const TVec3 approach{first.Position.x + 13 * gate1.Direction.x - grid.x,
                         first.Position.y + 13 * gate1.Direction.y - grid.y, first.Position.z - grid.z};
    ExpectNear(arrow.GetWorldYAxis(), Unit(approach));
    EXPECT_LT(Vec3Distance(arrow.GetWorldPosition(), Engine->GetCamera()->GetWorldPosition()), 40);

    // At the last gate it points on to the first.
    const int last = GameScene->CheckPointCount;
    const TCheckPoint& lastGate = *GameScene->GetCheckPoint(last);
    const TCheckPointMark* lastMark = nullptr;
    for (const TCheckPointMark& mark : GameSession->CheckPoints)
        if (mark.Number == last) lastMark = &mark;
    ASSERT_NE(lastMark, nullptr);
    human.TargetCheckPoint = lastMark;
    MoveBoat(boat,
             TVec3{lastGate.Position.x - 5 * lastGate.Direction.x, lastGate.Position.y - 5 * lastGate.Direction.y, 0});
    const TVec3 at = boat.GetWorldPosition();
    ASSERT_LT(lastGate.DistanceToGateLine(TVec2{at.x, at.y}), 30);
    Hud->Animate(0, 0.02f);
    ExpectNear(arrow.GetWorldYAxis(),
               Unit(TVec3{gate1.Position.x - at.x, gate1.Position.y - at.y, gate1.Position.z - at.z}));
    Step();
    EXPECT_EQ(Hud->GetMarkedCheckPoint(), lastMark);
    EXPECT_NEAR(marker.GetWorldPosition().x, lastGate.GetWorldPosition().x, 1e-3f);
}

TEST_F(THudOnTheIsland, AMissingMinimapPictureIsLoggedAndTheRaceGoesOn)
{
    World.Remove("Island/Textures/minimap_Island_race1.tga");
    StartQuickRace();
    Step(10);
    EXPECT_NE(World.Log().find("Minimap texture not found"), std::string::npos);
    EXPECT_EQ(Hud->Game.Minimap->GetIconCount(), GameSession->PlayerCount());
}

TEST_F(THudOnTheIsland, TheBoatMapShowsTheLocationsByTheirColourAndTheTaxiOnlyWhenItCounts)
{
    StartFreeRide();
    Step();
    ASSERT_EQ(Hud->GetHudMode(), HudBoat);
    TMinimap& map = *Hud->Game.Minimap;
    EXPECT_EQ(map.GetMapImage(), "minimap_Island.tga");
    const int locations = GameScene->GetLocationCount();
    ASSERT_GT(locations, 0);
    ASSERT_EQ(map.GetIconCount(), 1 + locations);
    EXPECT_EQ(map.GetIcon(0).Frame, 0);
    EXPECT_FALSE(map.GetIcon(0).EdgeClamp);
    int taxi = -1, other = -1;
    for (int k = 0; k < locations; ++k) {
        const TLocation& location = *GameScene->GetLocation(k);
        const TMinimapIcon& icon = map.GetIcon(k + 1);
        EXPECT_EQ(icon.Frame, location.Facility + 1);
        EXPECT_TRUE(icon.EdgeClamp);
        const TVec2 at = Image(location.Position);
        EXPECT_NEAR(icon.X, at.x, 1e-3f);
        EXPECT_NEAR(icon.Y, at.y, 1e-3f);
        if (location.Facility == TLocation::ftTaxi)
            taxi = k;
        else if (location.Active && !location.JobTarget && other < 0)
            other = k;
    }
    ASSERT_GE(other, 0);
    // Not turning: the map slides so that the boat stays in the middle.
    const TVec2 p = Image(GameSession->HumanPlayer->BoatPosition());
    EXPECT_NEAR(map.GetMapPosCoord(0), map.GetSize().x / 2 - p.x, 1e-3f);
    EXPECT_FLOAT_EQ(map.GetMapRotation(), 0);

    // An active location of exactly opaque white never shows.
    TLocation& location = *GameScene->GetLocation(other);
    location.Color = TVec4{1, 1, 0.5f, 1};
    Step();
    EXPECT_TRUE(map.GetIcon(other + 1).Visible);
    EXPECT_FLOAT_EQ(map.GetIcon(other + 1).Color.z, 0.5f);
    location.Color = TVec4{1, 1, 1, 1};
    Step();
    EXPECT_FALSE(map.GetIcon(other + 1).Visible);

    // A taxi stand shows while it is the nearest or the navigation target.
    ASSERT_GE(taxi, 0);
    {
        TLocation& stand = *GameScene->GetLocation(taxi);
        // A job's target keeps its colour whatever the boat's seats.
        stand.Active = true;
        stand.JobTarget = true;
        stand.Color = TVec4{1, 0.8f, 0, 1};
        struct TCase {
            bool Nearest, Target, Shown;
        };
        for (const TCase& c : {TCase{false, false, false}, TCase{true, false, true}, TCase{false, true, true}}) {
            GameScene->NearestTaxiSpot = c.Nearest ? stand.Index : -2;
            GameSession->HumanPlayer->NavigationTarget = c.Target ? taxi : -1;
            Hud->SetRotatingMinimap(false);
            EXPECT_EQ(map.GetIcon(taxi + 1).Visible, c.Shown) << c.Nearest << c.Target;
        }
    }

    // Turning on: about the boat, the location icons upright to the reader;
    // off again: north up.
    Hud->SetRotatingMinimap(true);
    const float h = Heading(*GameSession->HumanPlayer->Boat);
    EXPECT_NEAR(map.GetMapRotation(), -h, 1e-3f);
    EXPECT_NEAR(map.GetIcon(other + 1).Rotation, h, 1e-3f);
    Hud->SetRotatingMinimap(false);
    EXPECT_FLOAT_EQ(map.GetMapRotation(), 0);
    EXPECT_FLOAT_EQ(map.GetMapPivotCoord(0), 0);
    EXPECT_FLOAT_EQ(map.GetIcon(other + 1).Rotation, 0);
    EXPECT_FLOAT_EQ(Hud->Game.MinimapBg->GetRotation(), 0);
}

TEST_F(THudOnTheIsland, TheChallengesSpotsAndTheSeaplaneOnTheirMaps)
{
    StartFreeRide();
    Step();
    TStandInChallenge challenge;
    challenge.Spots = {{TVec3{300, 400, 0}, true, true, TVec3{310, 420, 0}}, {TVec3{900, 900, 0}, true, false, {}}};
    Hud->Hooks.Challenge = [&]() -> const IHudChallenge* { return &challenge; };
    TMinimap& map = *Hud->Game.Minimap;
    const int locations = GameScene->GetLocationCount();

    // A rescue: a pinned target per spot, at its swimmer while it has one.
    Hud->SetHudMode(HudBoat);
    ASSERT_EQ(map.GetIconCount(), 1 + locations + 2);
    Step();
    const TMinimapIcon& swimmer = map.GetIcon(1 + locations);
    EXPECT_EQ(swimmer.Frame, 15);
    EXPECT_TRUE(swimmer.EdgeClamp);
    EXPECT_TRUE(swimmer.Visible);
    EXPECT_NEAR(swimmer.X, Image(TVec3{310, 420, 0}).x, 1e-3f);
    EXPECT_FALSE(map.GetIcon(2 + locations).Visible);

    // The seaplane: its own picture, the plane's icon larger near the water,
    // and the air drop's open targets.
    challenge.Kind = 5;
    challenge.Spots[1].Open = false;
    THudPlane plane;
    plane.Position = TVec3{1000, 1000, Engine->GetWaterHeight() + 1.5f + 75};
    plane.XAxis = TVec3{0, 1, 0};
    Hud->Hooks.Plane = [&](THudPlane& reading) {
        reading = plane;
        return true;
    };
    Hud->SetHudMode(HudPlane);
    EXPECT_EQ(map.GetMapImage(), "minimap_Island_plane.tga");
    ASSERT_EQ(map.GetIconCount(), 3);
    Step();
    EXPECT_EQ(map.GetIcon(0).Frame, 2);
    EXPECT_NEAR(map.GetIcon(0).IconSize, 14 + 10.5f * 0.5f, 1e-3f);
    EXPECT_NEAR(map.GetMapRotation(), 0, 1e-3f);
    EXPECT_TRUE(map.GetIcon(1).Visible);
    EXPECT_FALSE(map.GetIcon(2).Visible);
    EXPECT_NEAR(map.GetIcon(1).X, Image(TVec3{300, 400, 0}).x, 1e-3f);
    plane.XAxis = TVec3{1, 0, 0};
    plane.Position.z = 500;
    Step();
    EXPECT_NEAR(map.GetMapRotation(), -90, 1e-3f);
    EXPECT_NEAR(map.GetIcon(0).IconSize, 14, 1e-3f);
    EXPECT_NEAR(map.GetIcon(1).Rotation, 90, 1e-3f);
}

namespace {

struct TRgb {
    int R, G, B;
};

// The HUD's 640 x 480 layout, kept to the middle of a wider screen, on the
// grabbed frame's pixels (rows bottom-up).
class TLayoutPixels {
public:
    TLayoutPixels(const TImageFileData& image, const TGuiFramework& hud)
        : Image(image), Scale(float(image.Height) / hud.Height), OffsetX((hud.Width - 640) / 2)
    {
    }
    // kept: the component keeps to the middle (else it stands where its
    // position puts it).
    TRgb At(float x, float y, bool kept = true) const
    {
        const int px = int((x + (kept ? OffsetX : 0)) * Scale), py = Image.Height - 1 - int(y * Scale);
        const uint8_t* p = &Image.Pixels[(size_t(py) * Image.Width + px) * 3];
        return {p[2], p[1], p[0]};
    }
    // Pixels of near-white text in the layout rectangle.
    int WhitePixels(float x, float y, float w, float h, bool kept = true) const
    {
        int count = 0;
        for (float v = y; v < y + h; v += 1 / Scale)
            for (float u = x; u < x + w; u += 1 / Scale) {
                const TRgb c = At(u, v, kept);
                if (c.R > 230 && c.G > 230 && c.B > 230) ++count;
            }
        return count;
    }

private:
    const TImageFileData& Image;
    float Scale, OffsetX;
};

bool IsNeedle(const TRgb& c) { return c.R > 180 && c.G < 140 && c.B < 100; }
bool IsHumanIcon(const TRgb& c) { return c.R > 200 && c.G > 160 && c.B < 120; }
bool IsBoatIcon(const TRgb& c) { return c.R > 150 && c.G < 110 && c.B < 110; }

}  // namespace

TEST_F(THudOnTheIsland, TheRaceFrameOverAClearedFrameShowsTheNeedleTheCountersAndTheBoats)
{
    StartQuickRace();
    TGameSession& race = *GameSession;
    // Fixed readings: 85 km/h at full throttle, lap 2 of 3, 1:15.3.
    Hud->Hooks.Boat = [](THudBoat& boat) {
        boat = THudBoat{85 / 3.6f, 1, 3};
        return true;
    };
    race.HumanPlayer->LapCount = 1;
    race.Laps = 3;
    // One rival well ahead, on its own spot of the map.
    TBoat& human = *race.HumanPlayer->Boat;
    TBoat& rival = *race.Player(1)->Boat;
    const TVec3 at = human.GetWorldPosition();
    MoveBoat(rival, TVec3{at.x + 150, at.y + 100, 0});
    Step(240);  // past the countdown
    race.RaceClock = 75.3f;
    Step();
    ASSERT_FALSE(Hud->Game.Countdown->Visible);

    Engine->GuiOnly = true;
    glClearColor(0, 0, 0, 1);
    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    Engine->GuiOnly = false;
    if (const std::string picture = PictureFileName("HudGame.tga"); !picture.empty()) frame->SaveTGA(picture);
    const TLayoutPixels pixels(*frame, *Hud->GetGuiFramework());

    // The needle at 85 km/h stands 9 degrees right of the top; nothing of it
    // where 9 degrees left would be.
    const float needle = 9 * 3.14159265f / 180, r = 32;
    EXPECT_TRUE(IsNeedle(pixels.At(574 + r * std::sin(needle), 410 - r * std::cos(needle))));
    EXPECT_FALSE(IsNeedle(pixels.At(574 - r * std::sin(needle), 410 - r * std::cos(needle))));
    // The counters' texts where the layout puts them.
    EXPECT_GT(pixels.WhitePixels(546, 430, 56, 24), 20);         // speed
    EXPECT_GT(pixels.WhitePixels(520 + 48, 12 + 4, 24, 20), 8);  // lap
    // The race's time panel stands at the framework's left edge.
    EXPECT_GT(pixels.WhitePixels(30 + 10, 18 + 4, 26, 20, false), 8);  // minutes
    EXPECT_GT(pixels.WhitePixels(30 + 44, 18 + 4, 26, 20, false), 8);  // seconds
    EXPECT_EQ(pixels.WhitePixels(30 + 110, 18 + 30, 30, 20, false), 0);

    // The human's icon in the middle of the minimap, the rival's where the
    // turning map puts it.
    TMinimap& map = *Hud->Game.Minimap;
    const TVec2 centre{14 + map.GetMapPosCoord(0), 346 + map.GetMapPosCoord(1)};
    EXPECT_TRUE(IsHumanIcon(pixels.At(centre.x, centre.y)));
    const TMinimapIcon& icon = map.GetIcon(1);
    const float turn = map.GetMapRotation() * 3.14159265f / 180;
    const float dx = icon.X - map.GetMapPivotCoord(0), dy = icon.Y - map.GetMapPivotCoord(1);
    const TVec2 rivalAt{centre.x + dx * std::cos(turn) - dy * std::sin(turn),
                        centre.y + dx * std::sin(turn) + dy * std::cos(turn)};
    ASSERT_GT(std::hypot(rivalAt.x - centre.x, rivalAt.y - centre.y), 16);
    EXPECT_TRUE(IsBoatIcon(pixels.At(rivalAt.x, rivalAt.y)));
    // Halfway between them is open map.
    EXPECT_FALSE(IsBoatIcon(pixels.At((centre.x + rivalAt.x) / 2, (centre.y + rivalAt.y) / 2)));
}

TEST_F(THudOnTheIsland, InTheFreeRideTheArrowLeadsToTheNavigationTargetOnly)
{
    StartFreeRide();
    Step();
    ASSERT_EQ(Hud->GetHudMode(), HudBoat);
    THumanPlayer& human = *GameSession->HumanPlayer;
    human.NavigationTarget = -1;
    Hud->Animate(0, 0.02f);
    EXPECT_FALSE(Hud->IsArrowShown());
    EXPECT_FALSE(Hud->IsMarkerShown());

    // A target: the marker at it, the arrow level and towards it.
    const TLocation& target = *GameScene->GetLocation(0);
    human.NavigationTarget = 0;
    Hud->Animate(0, 0.02f);
    EXPECT_TRUE(Hud->IsArrowShown());
    EXPECT_TRUE(Hud->IsMarkerShown());
    ExpectNear(Hud->GetMarkerNode()->GetWorldPosition(), target.Position);
    const TVec3 boat = human.BoatPosition();
    ExpectNear(Hud->GetArrowNode()->GetWorldYAxis(),
               Unit(TVec3{target.Position.x - boat.x, target.Position.y - boat.y, 0}));
    EXPECT_LT(Vec3Distance(Hud->GetArrowNode()->GetWorldPosition(), Engine->GetCamera()->GetWorldPosition()), 40);

    // A taxi job's arrow wears its own skin, and back.
    const auto skin = [&] {
        TGraphicObjectAbstract* arrow = nullptr;
        for (int i = 0; i < Hud->GetArrowNode()->GetAttachedCount() && arrow == nullptr; ++i)
            arrow = dynamic_cast<TGraphicObjectAbstract*>(Hud->GetArrowNode()->GetAttached(i));
        TGraphicSubObject* sub = nullptr;
        ITexture* texture = nullptr;
        while (arrow != nullptr && arrow->NextSubObject(sub))
            if (sub->GetTexture(0) != nullptr) texture = sub->GetTexture(0);
        return texture;
    };
    const TTextureRef plain = Engine->GetTextureManager()->FindOrLoadTexture("arrow.tga");
    const TTextureRef taxi = Engine->GetTextureManager()->FindOrLoadTexture("arrow_taxi.tga");
    EXPECT_EQ(skin(), plain.Get());
    Hud->SetTaxiArrow(true);
    EXPECT_EQ(skin(), taxi.Get());
    Hud->SetTaxiArrow(false);
    EXPECT_EQ(skin(), plain.Get());

    // The target dropped: both go.
    human.NavigationTarget = -1;
    Hud->Animate(0, 0.02f);
    EXPECT_FALSE(Hud->IsArrowShown());
    EXPECT_FALSE(Hud->IsMarkerShown());
}

namespace {

bool IsSpotIcon(const TRgb& c) { return c.R > 200 && c.G < 150 && c.B > 70 && c.B < 170; }
bool IsSwimmerIcon(const TRgb& c) { return c.R > 200 && c.G > 80 && c.G < 180 && c.B < 90; }

// The rescue through the real windows: into the port, whose dialog's "Go"
// sends the rescue boat out; the HUD back in the boat mode.
class THudRescue : public THudOnTheIsland {
protected:
    void StartRescue()
    {
        StartFreeRide();
        Step();
        ComeBackToPort();
        ASSERT_EQ(TopKind(), 13);
        Press(CodeSelect);  // "Go"
        Step(2);
        Rescuer = dynamic_cast<TRescuer*>(SingleFreeRide->GetChallenge());
        ASSERT_NE(Rescuer, nullptr);
        ASSERT_EQ(Hud->GetHudMode(), HudBoat);
        First = 1 + GameScene->GetLocationCount();
    }
    void ComeBackToPort()
    {
        const TLocation& port = *GameScene->FindLocationByType(TLocation::ftPort);
        MoveBoat(*SingleFreeRide->HumanBoat(), TVec3{port.Position.x, port.Position.y - 90, 0});
        Step();
        MoveBoat(*SingleFreeRide->HumanBoat(), port.Position);
        Step(2);
    }
    static void Press(int32_t code)
    {
        TInputReader key;
        key.Index = code;
        WindowManager->OnInputEvent(key, InputEventDown);
    }
    static int TopKind()
    {
        const TGeneralWindow* top = WindowManager->GetTopWindow();
        return top != nullptr && top->GetState() == WindowShown ? top->Kind : -1;
    }
    // Picks up the first swimmer still out; its spot's index. The HUD's
    // refresh comes before the job's in a step: it shows the pick-up at the
    // next.
    int PickUpOne()
    {
        for (int i = 0; i < Rescuer->GetRescueSpotCount(); ++i)
            if (Rescuer->GetRescueSpot(i).IsOccupied()) {
                MoveBoat(*SingleFreeRide->HumanBoat(), Rescuer->GetRescueSpot(i).GetSwimmerPosition());
                Step(2);
                return i;
            }
        return -1;
    }
    std::vector<int> Seats() const
    {
        std::vector<int> frames;
        for (const TFrameSprite* icon : Hud->Game.ChallengeIcons) frames.push_back(icon->GetActiveFrame());
        return frames;
    }
    // Every spot's icon: a pinned target at its swimmer, shown while it has one.
    void ExpectSpotIcons() const
    {
        TMinimap& map = *Hud->Game.Minimap;
        ASSERT_EQ(map.GetIconCount(), First + Rescuer->GetRescueSpotCount());
        for (int i = 0; i < Rescuer->GetRescueSpotCount(); ++i) {
            SCOPED_TRACE(i);
            const TRescueSpot& spot = Rescuer->GetRescueSpot(i);
            const TMinimapIcon& icon = map.GetIcon(First + i);
            EXPECT_EQ(icon.Frame, 15);
            EXPECT_TRUE(icon.EdgeClamp);
            EXPECT_EQ(icon.Visible, spot.IsOccupied());
            if (!spot.IsOccupied()) continue;
            const TVec2 at = Image(spot.GetSwimmerPosition());
            EXPECT_NEAR(icon.X, at.x, 1e-2f);
            EXPECT_NEAR(icon.Y, at.y, 1e-2f);
        }
    }

    TRescuer* Rescuer = nullptr;
    int First = 0;  // the first spot's icon, after the boat's and the locations'
};

}  // namespace

TEST_F(THudRescue, TheSwimmersShowOnTheBoatMapAndThoseAboardFillThePanelsSeats)
{
    StartRescue();
    EXPECT_TRUE(Hud->Game.Challenge->Visible);
    EXPECT_FALSE(Hud->Game.ChallengeSimple->Visible);
    ExpectSpotIcons();
    EXPECT_EQ(Seats(), (std::vector<int>{13, 13, 13}));

    // One picked up: its icon goes, a seat fills; on the turning map the
    // spots turn with the boat.
    const int picked = PickUpOne();
    ASSERT_GE(picked, 0);
    ASSERT_EQ(Rescuer->GetSwimmersOnBoard(), 1);
    ExpectSpotIcons();
    EXPECT_FALSE(Hud->Game.Minimap->GetIcon(First + picked).Visible);
    EXPECT_EQ(Seats(), (std::vector<int>{5, 13, 13}));
    Hud->SetRotatingMinimap(true);
    Step();
    const float heading = Heading(*SingleFreeRide->HumanBoat());
    for (int i = 0; i < Rescuer->GetRescueSpotCount(); ++i)
        EXPECT_NEAR(Hud->Game.Minimap->GetIcon(First + i).Rotation, heading, 0.5f) << i;
    PickUpOne();
    EXPECT_EQ(Seats(), (std::vector<int>{5, 5, 13}));

    // Handed over at the port and out again: the seats empty, the new
    // swimmers on the rebuilt map.
    ComeBackToPort();
    ASSERT_EQ(TopKind(), 15);
    EXPECT_EQ(Rescuer->GetSwimmersOnBoard(), 0);
    Press(CodeSelect);  // "Yes"
    Step(2);
    ASSERT_EQ(SingleFreeRide->GetChallenge(), Rescuer);
    EXPECT_EQ(Seats(), (std::vector<int>{13, 13, 13}));
    ExpectSpotIcons();

    // Ended (as the quick menu does): the spots leave the map with the job,
    // under its result, and the map comes back without them.
    const int spots = Rescuer->GetRescueSpotCount();
    SingleFreeRide->EndChallenge();
    Rescuer = nullptr;
    EXPECT_FALSE(Hud->Game.Challenge->Visible);
    Step(2);
    TMinimap& map = *Hud->Game.Minimap;
    ASSERT_EQ(map.GetIconCount(), First + spots);
    for (int i = First; i < map.GetIconCount(); ++i) EXPECT_FALSE(map.GetIcon(i).Visible) << i;
    ASSERT_NE(TopKind(), -1);
    Press(CodeSelect);
    Step(2);
    EXPECT_EQ(Hud->GetHudMode(), HudBoat);
    EXPECT_EQ(map.GetIconCount(), First);
}

// The frame during a rescue with one swimmer aboard: the panel's first seat
// holds the swimmer, the other two stand free; the minimap shows the
// swimmers still out at their spots and none where the boat picked one up.
// With SEAWAY_SAVE_IMAGES set the frame is kept as "HudRescue.tga".
TEST_F(THudRescue, TheFrameShowsTheSwimmersOnTheMapAndTheOneAboardOnThePanel)
{
    StartRescue();
    Hud->SetRotatingMinimap(false);
    ASSERT_GE(PickUpOne(), 0);
    ASSERT_EQ(Seats(), (std::vector<int>{5, 13, 13}));

    const std::unique_ptr<TImageFileData> frame = Engine->GrabFrame();
    if (const std::string picture = PictureFileName("HudRescue.tga"); !picture.empty()) frame->SaveTGA(picture);
    const TLayoutPixels pixels(*frame, *Hud->GetGuiFramework());

    // The panel's seats, 26 units square from (374, 115), 29 apart.
    const auto swimmerPixels = [&](int seat) {
        int count = 0;
        const float left = 374 + 29.0f * float(seat), top = 115;
        for (float y = top; y < top + 26; y += 0.5f)
            for (float x = left; x < left + 26; x += 0.5f)
                if (IsSwimmerIcon(pixels.At(x, y))) ++count;
        return count;
    };
    EXPECT_GT(swimmerPixels(0), 40);
    EXPECT_EQ(swimmerPixels(1), 0);
    EXPECT_EQ(swimmerPixels(2), 0);

    // The map keeps the boat in its middle: each swimmer's target where its
    // offset from the boat puts it, and the boat's own icon on top of the
    // spot it emptied.
    const TMinimap& map = *Hud->Game.Minimap;
    const TVec2 middle{14 + map.GetSize().x / 2, 346 + map.GetSize().y / 2};
    const TVec2 boat = Image(SingleFreeRide->HumanBoat()->GetWorldPosition());
    EXPECT_TRUE(IsHumanIcon(pixels.At(middle.x, middle.y)));
    int shown = 0;
    for (int i = 0; i < Rescuer->GetRescueSpotCount(); ++i) {
        if (!Rescuer->GetRescueSpot(i).IsOccupied()) continue;
        const TVec2 at = Image(Rescuer->GetRescueSpot(i).GetSwimmerPosition());
        const TVec2 pixel{middle.x + at.x - boat.x, middle.y + at.y - boat.y};
        ASSERT_LT(std::hypot(pixel.x - middle.x, pixel.y - middle.y), 45) << i;
        EXPECT_TRUE(IsSpotIcon(pixels.At(pixel.x, pixel.y))) << i;
        ++shown;
    }
    EXPECT_EQ(shown, 2);
}
