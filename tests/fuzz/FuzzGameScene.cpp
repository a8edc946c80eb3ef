// ".gs" game-scene files, every value of every section read as the game
// scene reads it; each read on its own, so one bad value does not hide the
// rest.
#include "FuzzSupport.h"

#include "scene/GameSceneFormat.h"

using namespace XMLGameScenes;

namespace {

void ReadList(const TXMLResourceTypeList& list)
{
    for (int i = 0; i < list.Count(); ++i) {
        list.Item(i).Handle();
        list.Item(i).Filename();
    }
}

void ReadVector(const TXMLVector2Type& v)
{
    Fuzz::Expect([&] { v.X(); });
    Fuzz::Expect([&] { v.Y(); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.gs");
    Fuzz::Expect([&] {
        const TGameSceneDocument file = LoadGameScene(path);
        const TXMLGameSceneType& root = file.Root;
        root.Name();
        root.Scene();
        root.RespawnMap();
        if (root.HasPrerequisities()) {
            ReadList(root.Prerequisities().Model());
            ReadList(root.Prerequisities().Data());
        }
        for (int i = 0; i < root.Harbour().Count(); ++i) {
            const TXMLSlotType slot = root.Harbour().Item(i);
            Fuzz::Expect([&] { slot.Rotation(); });
            Fuzz::Expect([&] { slot.Pos().X(); });
            Fuzz::Expect([&] { slot.Pos().Y(); });
        }
        for (int i = 0; i < root.CheckPoints().Count(); ++i) {
            const TXMLCheckPointType point = root.CheckPoints().Item(i);
            Fuzz::Expect([&] { point.Index(); });
            point.Passing();
            if (point.HasVisible()) Fuzz::Expect([&] { point.Visible(); });
            ReadVector(point.Pos());
            ReadVector(point.Dir());
        }
        for (int i = 0; i < root.RespawnPoints().Count(); ++i) {
            ReadVector(root.RespawnPoints().Item(i).Pos());
            ReadVector(root.RespawnPoints().Item(i).Dir());
        }
        for (int i = 0; i < root.PickUpSpots().Count(); ++i) {
            const TXMLPickUpSpotType spot = root.PickUpSpots().Item(i);
            Fuzz::Expect([&] { return spot.X() + spot.Y() + spot.Z(); });
            if (spot.HasNitro()) Fuzz::Expect([&] { spot.Nitro(); });
            if (spot.HasStatic()) Fuzz::Expect([&] { spot.Static(); });
        }
        for (int i = 0; i < root.LocationSpots().Count(); ++i) {
            const TXMLLocationSpotType spot = root.LocationSpots().Item(i);
            spot.LocName();
            Fuzz::Expect([&] { return spot.X() + spot.Y(); });
        }
    });
    return 0;
}
