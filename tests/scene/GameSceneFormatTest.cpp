// ".gs" files through their binding: empty and absent sections, every value
// of a layer, the errors of missing numbers and the lists' order and edits.
#include "scene/GameSceneFormat.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace XMLGameScenes;
using testing::AllOf;
using testing::HasSubstr;

namespace {

class TGameSceneFormatTest : public testing::Test {
protected:
    TGameSceneDocument Load(const std::string& text)
    {
        const std::string name = "layer" + std::to_string(++Count) + ".gs";
        Dir.Write(name, text);
        return LoadGameScene(Dir.Path(name));
    }

    TTempFolder Dir{"gamescene"};
    int Count = 0;
};

}  // namespace

TEST_F(TGameSceneFormatTest, AnEmptyRootReadsAsEmptyListsAndReadingAddsNothing)
{
    const TGameSceneDocument file = Load("<GameScene/>");
    const std::string before = file.Document->SaveText();
    const TXMLGameSceneType& root = file.Root;
    EXPECT_EQ(root.Name(), "");
    EXPECT_EQ(root.Scene(), "");
    EXPECT_EQ(root.RespawnMap(), "");
    EXPECT_FALSE(root.HasPrerequisities());
    EXPECT_EQ(root.Prerequisities().Model().Count(), 0);
    EXPECT_EQ(root.Prerequisities().Data().Count(), 0);
    EXPECT_EQ(root.Harbour().Count(), 0);
    EXPECT_EQ(root.CheckPoints().Count(), 0);
    EXPECT_EQ(root.RespawnPoints().Count(), 0);
    EXPECT_EQ(root.PickUpSpots().Count(), 0);
    EXPECT_EQ(root.LocationSpots().Count(), 0);
    EXPECT_EQ(file.Document->SaveText(), before);
}

TEST_F(TGameSceneFormatTest, OnlyChildrenWithTheItemNameAreItems)
{
    const TGameSceneDocument file =
        Load("<GameScene><Harbour><slot Rotation='1'/><Pos X='1' Y='2' Z='3'/>text</Harbour></GameScene>");
    const TXMLHarbourType harbour = file.Root.Harbour();
    EXPECT_EQ(harbour.Count(), 0);
    EXPECT_THAT(ErrorOf<EEngineError>([&] { harbour.Item(0); }),
                AllOf(HasSubstr(Dir.Path("layer1.gs")), HasSubstr("/GameScene/Harbour"),
                      HasSubstr("List index out of bounds (0)")));
}

TEST_F(TGameSceneFormatTest, EveryValueOfALayerReadsAsWritten)
{
    const TGameSceneDocument file = Load(R"(<?xml version="1.0"?>
<GameScene Name="Island" Scene="Island.xml">
  <RespawnMap>respawn.tga</RespawnMap>
  <LocationSpots><LocationSpot LocName="Harbour office" X="1010.5" Y="480"/></LocationSpots>
  <Harbour>
    <Slot Rotation="90"><Pos X="1000" Y="500" Z="7"/></Slot>
    <Other/>
    <Slot Rotation="-45.5"><Pos X="1010" Y="505" Z="0"/></Slot>
  </Harbour>
  <CheckPoints>
    <CheckPoint Index="2" Passing="left" Visible="FALSE"><Pos X="1" Y="2"/><Dir X="0" Y="-1"/></CheckPoint>
    <CheckPoint Index="1" Passing="right"><Pos X="3" Y="4"/><Dir X="1" Y="0"/></CheckPoint>
  </CheckPoints>
  <RespawnPoints><RespawnPoint><Pos X="5" Y="6"/><Dir X="0.6" Y="0.8"/></RespawnPoint></RespawnPoints>
  <PickUpSpots>
    <PickUpSpot X="7" Y="8" Z="9" Nitro="false"/>
    <PickUpSpot X="1" Y="2" Z="3" Nitro="True" Static="1"/>
    <PickUpSpot X="4" Y="5" Z="6"/>
  </PickUpSpots>
</GameScene>)");
    const TXMLGameSceneType& root = file.Root;
    EXPECT_EQ(root.Name(), "Island");
    EXPECT_EQ(root.Scene(), "Island.xml");
    EXPECT_EQ(root.RespawnMap(), "respawn.tga");

    const TXMLHarbourType harbour = root.Harbour();
    ASSERT_EQ(harbour.Count(), 2);
    EXPECT_FLOAT_EQ(harbour.Item(0).Rotation(), 90);
    EXPECT_FLOAT_EQ(harbour.Item(0).Pos().Z(), 7);
    EXPECT_FLOAT_EQ(harbour.Item(1).Rotation(), -45.5f);
    EXPECT_FLOAT_EQ(harbour.Item(1).Pos().X(), 1010);
    EXPECT_FLOAT_EQ(harbour.Item(1).Pos().Y(), 505);

    const TXMLCheckPointsType checkPoints = root.CheckPoints();
    ASSERT_EQ(checkPoints.Count(), 2);
    EXPECT_EQ(checkPoints.Item(0).Index(), 2);
    EXPECT_EQ(checkPoints.Item(0).Passing(), "left");
    ASSERT_TRUE(checkPoints.Item(0).HasVisible());
    EXPECT_FALSE(checkPoints.Item(0).Visible());
    EXPECT_FLOAT_EQ(checkPoints.Item(0).Dir().Y(), -1);
    EXPECT_FALSE(checkPoints.Item(1).HasVisible());
    EXPECT_FLOAT_EQ(checkPoints.Item(1).Pos().X(), 3);

    ASSERT_EQ(root.RespawnPoints().Count(), 1);
    EXPECT_FLOAT_EQ(root.RespawnPoints().Item(0).Pos().Y(), 6);
    EXPECT_FLOAT_EQ(root.RespawnPoints().Item(0).Dir().X(), 0.6f);

    const TXMLPickUpSpotsType pickUps = root.PickUpSpots();
    ASSERT_EQ(pickUps.Count(), 3);
    EXPECT_TRUE(pickUps.Item(0).HasNitro());
    EXPECT_FALSE(pickUps.Item(0).Nitro());
    EXPECT_FALSE(pickUps.Item(0).HasStatic());
    EXPECT_TRUE(pickUps.Item(1).Nitro());
    EXPECT_TRUE(pickUps.Item(1).Static());
    EXPECT_FALSE(pickUps.Item(2).HasNitro());
    EXPECT_FLOAT_EQ(pickUps.Item(2).Z(), 6);

    ASSERT_EQ(root.LocationSpots().Count(), 1);
    EXPECT_EQ(root.LocationSpots().Item(0).LocName(), "Harbour office");
    EXPECT_FLOAT_EQ(root.LocationSpots().Item(0).X(), 1010.5f);
}

TEST_F(TGameSceneFormatTest, AMissingOrBadNumberNamesTheFileTheElementAndTheAttribute)
{
    struct TCase {
        const char* Body;
        const char* Path;
        const char* Attribute;
    };
    const TCase cases[] = {
        {"<Harbour><Slot Rotation='0'><Pos Y='1' Z='2'/></Slot></Harbour>", "/GameScene/Harbour/Slot/Pos", "\"X\""},
        {"<Harbour><Slot><Pos X='1' Y='1'/></Slot></Harbour>", "/GameScene/Harbour/Slot", "\"Rotation\""},
        {"<CheckPoints><CheckPoint Index='one'/></CheckPoints>", "/GameScene/CheckPoints/CheckPoint", "\"Index\""},
        {"<CheckPoints><CheckPoint Index='1' Visible='seen'/></CheckPoints>", "/GameScene/CheckPoints/CheckPoint",
         "\"Visible\""},
        {"<PickUpSpots><PickUpSpot X='1' Z='1'/></PickUpSpots>", "/GameScene/PickUpSpots/PickUpSpot", "\"Y\""},
        {"<LocationSpots><LocationSpot LocName='a' X='' Y='1'/></LocationSpots>",
         "/GameScene/LocationSpots/LocationSpot", "\"X\""},
    };
    for (const TCase& c : cases) {
        const TGameSceneDocument file = Load(std::string("<GameScene>") + c.Body + "</GameScene>");
        const TXMLGameSceneType& root = file.Root;
        const std::string error = ErrorOf<EEngineError>([&] {
            if (root.Harbour().Count() > 0) {
                root.Harbour().Item(0).Pos().X();
                root.Harbour().Item(0).Rotation();
            }
            if (root.CheckPoints().Count() > 0) {
                root.CheckPoints().Item(0).Index();
                root.CheckPoints().Item(0).Visible();
            }
            if (root.PickUpSpots().Count() > 0) root.PickUpSpots().Item(0).Y();
            if (root.LocationSpots().Count() > 0) root.LocationSpots().Item(0).X();
        });
        EXPECT_THAT(error, AllOf(HasSubstr(Dir.Path("layer" + std::to_string(Count) + ".gs")), HasSubstr(c.Path),
                                 HasSubstr(c.Attribute)))
            << c.Body;
    }
}

TEST_F(TGameSceneFormatTest, ModelAndDataListsKeepDocumentOrderEachOverItsOwnName)
{
    const TGameSceneDocument file = Load(R"(<GameScene><Prerequisities>
      <Model Handle="b" Filename="B.am"/>
      <Data Handle="x" Filename="X.txt"/>
      <Model Handle="a" Filename="A.phys"/>
      <Data Handle="y"/>
      <Model Handle="c" Filename="C.coll"/>
    </Prerequisities></GameScene>)");
    ASSERT_TRUE(file.Root.HasPrerequisities());
    const TXMLResourceTypeList models = file.Root.Prerequisities().Model();
    const TXMLResourceTypeList data = file.Root.Prerequisities().Data();
    ASSERT_EQ(models.Count(), 3);
    ASSERT_EQ(data.Count(), 2);
    EXPECT_EQ(models.Item(0).Handle() + models.Item(1).Handle() + models.Item(2).Handle(), "bac");
    EXPECT_EQ(models.Item(1).Filename(), "A.phys");
    EXPECT_EQ(data.Item(0).Handle() + data.Item(1).Handle(), "xy");
    EXPECT_EQ(data.Item(1).Filename(), "");
    EXPECT_THAT(ErrorOf<EEngineError>([&] { models.Item(3); }), HasSubstr("List index out of bounds (3)"));
    EXPECT_THAT(ErrorOf<EEngineError>([&] { models.Item(-1); }), HasSubstr("List index out of bounds (-1)"));
}

TEST_F(TGameSceneFormatTest, AddAndInsertPlaceNewItemsAmongTheItemsOnly)
{
    const TGameSceneDocument file = Load("<GameScene><Harbour><Note/><Slot Rotation='1'/></Harbour></GameScene>");
    const TXMLHarbourType harbour = file.Root.Harbour();
    harbour.Add().SetRotation(3);
    harbour.Insert(0).SetRotation(0);
    harbour.Insert(2).SetRotation(2);
    ASSERT_EQ(harbour.Count(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(harbour.Item(i).Rotation(), float(i));
    EXPECT_THAT(ErrorOf<EEngineError>([&] { harbour.Insert(6); }), HasSubstr("List index out of bounds (6)"));
    // An absent section has nowhere to add to.
    EXPECT_THAT(ErrorOf<EEngineError>([&] { file.Root.CheckPoints().Add(); }), HasSubstr("<CheckPoint>"));
}
