// The scene builder on small scene files: the order children are made in,
// FitZ, the object kinds and their errors, the pixel-transfer mode around the
// Root, camera targets and the model carried from one file to the next.
// The engine runs on a hidden window over the demo world's search folders.
#include "scene/SceneBuilder.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "environment/Environment.h"
#include "environment/EnvironmentBuilder.h"
#include "physics/CollisionApprox.h"
#include "platform/Application.h"
#include "render/Camera.h"
#include "render/GraphicObject.h"
#include "render/TextureManager.h"
#include "scene/CameraLifter.h"
#include "scene/SceneEngineRig.h"
#include "world/GameCamera.h"
#include "world/GameObject.h"
#include "world/GameScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <memory>
#include <string>
#include <vector>

using testing::EndsWith;
using testing::HasSubstr;

namespace {

class TSceneBuilderTest : public TSceneBuildTest {
protected:
    TSceneBuilderTest() : TSceneBuildTest("scene-builder", "scene builder") {}
    void TearDown() override
    {
        SetEnvironmentProgressHook(nullptr);
        TSceneBuildTest::TearDown();
    }

    TSceneNode* Child(int index) const { return Scene->GetChild(index); }
    template <class T>
    int CountAttached(const TSceneNode* node) const
    {
        int count = 0;
        for (int i = 0; i < node->GetAttachedCount(); ++i)
            if (dynamic_cast<T*>(node->GetAttached(i)) != nullptr) ++count;
        return count;
    }
};

}  // namespace

TEST_F(TSceneBuilderTest, MakesGameObjectsThenNodesThenCamerasWhateverTheFileOrder)
{
    Build(R"(<Camera Name="C"/><CameraLifter Name="L" MinHeight="0" MaxHeight="1" StartDistance="1">
               <Size X="0" Y="0" Z="0"/></CameraLifter>
             <Node Name="N"><Camera Name="NC"/><GameObject Name="NG"/></Node>
             <GameCamera Name="GC"/><GameObject Name="G"/>)");
    ASSERT_EQ(5, Scene->GetChildCount());
    const char* names[] = {"G", "N", "GC", "C", "L"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(names[i], Child(i)->GetName());
    EXPECT_NE(nullptr, dynamic_cast<TGameObject*>(Child(0)));
    EXPECT_NE(nullptr, dynamic_cast<TGameCamera*>(Child(2)));
    EXPECT_NE(nullptr, dynamic_cast<TCamera*>(Child(3)));
    EXPECT_EQ(nullptr, dynamic_cast<TGameCamera*>(Child(3)));
    EXPECT_NE(nullptr, dynamic_cast<TCameraLifter*>(Child(4)));
    // The same grouping inside a node.
    ASSERT_EQ(2, Child(1)->GetChildCount());
    EXPECT_EQ("NG", Child(1)->GetChild(0)->GetName());
    EXPECT_EQ("NC", Child(1)->GetChild(1)->GetName());
    EXPECT_EQ(2, Scene->GetGameObjectCount());
}

TEST_F(TSceneBuilderTest, PlacesNodesByTransformAndFitZ)
{
    EngineObject->Environment->WaterLevel.Height = 5;
    Build(R"(<Node Name="water" FitZ="Water"><Translation X="1" Y="2" Z="2"/></Node>
             <Node Name="ground" FitZ="ground"><Translation X="-50" Y="0" Z="2"/></Node>
             <Node Name="either" FitZ="WaterOrGround"><Translation X="0" Y="0" Z="2"/></Node>
             <Node Name="sky" FitZ="sky"><Translation X="0" Y="0" Z="2"/></Node>
             <Node Name="still"><Rotation AxisX="0" AxisY="0" AxisZ="0" Angle="90"/></Node>
             <Node Name="turned"><Translation X="10" Y="0" Z="0"/><Scale X="2" Y="1" Z="1"/>
               <Rotation AxisX="0" AxisY="0" AxisZ="1" Angle="90"/></Node>)");
    struct TCase {
        const char* Name;
        float Z;
    } cases[] = {{"water", 7}, {"ground", 1}, {"either", 7}, {"sky", 2}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSceneNode* node = Scene->FindChild(c.Name, false);
        ASSERT_NE(nullptr, node);
        EXPECT_FLOAT_EQ(c.Z, node->GetWorldPosition().z);
    }
    EXPECT_FLOAT_EQ(1, Scene->FindChild("still", false)->GetWorldXAxis().x);
    // Scaled by 2 along X, turned a quarter about Z, then moved: a point
    // 1 m out along X ends 2 m out along Y from (10, 0, 0).
    const TVec3 p = Scene->FindChild("turned", false)->LocalToWorldPoint({1, 0, 0});
    EXPECT_NEAR(10, p.x, 1e-5f);
    EXPECT_NEAR(2, std::abs(p.y), 1e-5f);
}

TEST_F(TSceneBuilderTest, FitZBelowTheTopLevelNamesTheNode)
{
    EXPECT_THAT(BuildError(R"(<Node Name="Pier"><Node Name="Lamp" FitZ="ground"><Node/></Node></Node>)"),
                EndsWith("FitZ attribute allowed for top-level nodes only. Lamp"));
}

TEST_F(TSceneBuilderTest, ObjectKindsAndTheirErrors)
{
    struct TCase {
        const char* Root;
        const char* Error;  // "" for none
    } cases[] = {
        {R"(<Node><Object Filename="Cube.AM"/></Node>)", ""},
        {R"(<Node><Object Filename="Cube.obj"/></Node>)", "TSceneBuilder.LoadObject: Unknown object type \".obj\""},
        {R"(<Node><Object Filename="Physics\Buoy.coll"/><Object Filename="Physics\Buoy.coll"/></Node>)", ""},
        {R"(<GameObject Name="G"><Object Filename="Physics\Buoy.coll"/><Object Filename="Physics\Buoy.coll"/></GameObject>)",
         "TSceneBuilder.LoadCollisionObject: collision object already loaded for this node. "},
        // Bodies sit on top-level nodes only, so a descendant never leaves
        // one behind: the second body is the node's own.
        {R"(<Node><Object Filename="Physics\Buoy.phys"/><Object Filename="Physics\Buoy.phys"/></Node>)",
         "TSceneBuilder.LoadPhysicalObject: physical object already loaded for this node. "},
        {R"(<Node><Object Filename="Missing.particles"/></Node>)", "File not found: Missing.particles"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Root);
        TearDown();
        SetUp();
        const std::string error = BuildError(c.Root);
        if (*c.Error == 0) {
            EXPECT_EQ("(no error)", error);
        } else {
            EXPECT_THAT(error, HasSubstr(c.Error));
        }
    }
    // Both shapes stay on a plain node.
    TearDown();
    SetUp();
    Build(R"(<Node Name="N"><Object Filename="Physics\Buoy.coll"/><Object Filename="Physics\Buoy.coll"/></Node>)");
    EXPECT_EQ(2, CountAttached<TCollisionApprox>(Child(0)));
}

TEST_F(TSceneBuilderTest, TriggerObjectsAreReadWhenTheBuilderHandsThemOver)
{
    Folder.Write("piece.fun", R"(<Funky><Detector><Translation X="1" Y="2" Z="3"/><Radius>9</Radius></Detector>
                                   <Script>cut</Script><Align>45</Align></Funky>)");
    Folder.Write("bare.fun", "<Funky><Script>other</Script><Align>-90</Align></Funky>");
    Build(R"(<Node Name="N"><Object Filename="piece.fun"/><Object Filename="bare.fun"/></Node>)");
    ASSERT_EQ(2u, Scene->Funkies.size());
    const TFunky& piece = *Scene->Funkies[0];
    EXPECT_EQ(Child(0), piece.Node);
    EXPECT_EQ("cut", piece.ScriptName);
    EXPECT_FLOAT_EQ(45, piece.Align);
    EXPECT_FLOAT_EQ(9, piece.Radius);
    EXPECT_FLOAT_EQ(3, piece.Centre[2]);
    const TFunky& bare = *Scene->Funkies[1];
    EXPECT_EQ("other", bare.ScriptName);
    EXPECT_FLOAT_EQ(-90, bare.Align);
    EXPECT_FLOAT_EQ(0, bare.Radius);

    // A broken file fails the scene load, naming itself.
    const char* broken[] = {
        "<Funky><Script>s</Script></Funky>",
        "<Funky><Align>0</Align><Detector><Translation X='0' Y='0' Z='0'/></Detector></Funky>",
        "<Funky><Align>0</Align><Detector><Radius>1</Radius><Translation X='0' Y='0'/></Detector></Funky>",
        "<Scene/>",
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        Folder.Write("broken.fun", text);
        EXPECT_THAT(BuildError(R"(<Node><Object Filename="broken.fun"/></Node>)"), HasSubstr("broken.fun: "));
    }
}

TEST_F(TSceneBuilderTest, PixelTransferModeIsOnlySetWhileTheRootIsBuilt)
{
    for (const bool bloom : {false, true}) {
        SCOPED_TRACE(bloom ? "bloom" : "no bloom");
        EngineObject->EngineIni->WriteString("Environment", "Bloom", bloom ? "1" : "0");
        std::vector<int> modes;
        SetEnvironmentProgressHook(
            [&](const std::string&) { modes.push_back(EngineObject->TextureManager->PixelTransferMode); });
        Build(R"(<Node><Object Filename="Cube.am"/></Node>)");
        EXPECT_EQ(std::vector<int>{bloom ? 2 : 1}, modes);
        EXPECT_EQ(0, EngineObject->TextureManager->PixelTransferMode);

        EXPECT_THAT(BuildError(R"(<Node><Object Filename="Cube.obj"/></Node>)"), HasSubstr("Unknown object type"));
        EXPECT_EQ(0, EngineObject->TextureManager->PixelTransferMode);
    }
}

TEST_F(TSceneBuilderTest, CamerasFindTheirTargetsAnywhereInTheScene)
{
    // The boat's node is made after the cameras: lifters come last.
    Build(R"(<Camera Name="ahead" TargetNode="Boat" Fovy="60" FarClip="3000"/>
             <Camera Name="lost" TargetNode="boat"/>
             <CameraLifter MinHeight="0" MaxHeight="1" StartDistance="1"><Size X="0" Y="0" Z="0"/>
               <Node Name="Boat"/></CameraLifter>)");
    auto* ahead = dynamic_cast<TCamera*>(Scene->FindChild("ahead", false));
    auto* lost = dynamic_cast<TCamera*>(Scene->FindChild("lost", false));
    ASSERT_NE(nullptr, ahead);
    ASSERT_NE(nullptr, lost);
    EXPECT_EQ(Scene->FindChild("Boat", true), ahead->Target);
    EXPECT_FLOAT_EQ(60, ahead->Fovy);
    EXPECT_FLOAT_EQ(3000, ahead->FarClip);
    EXPECT_FLOAT_EQ(1, ahead->NearClip);  // the default kept
    EXPECT_EQ(nullptr, lost->Target);
}

TEST_F(TSceneBuilderTest, AGameObjectWithoutAModelGetsTheLastOneAcrossFiles)
{
    Build(R"(<Node Name="Rock"><Object Filename="Rock.am"/></Node>)", "Map.xml");
    ASSERT_EQ(1, CountAttached<TGraphicObjectAbstract>(Child(0)));
    Build(R"(<GameObject Name="Buoy"><Object Filename="Physics\Buoy.phys"/></GameObject>)", "Map.race.xml");
    auto* buoy = dynamic_cast<TGameObject*>(Scene->FindChild("Buoy", false));
    ASSERT_NE(nullptr, buoy);
    EXPECT_EQ(Child(0)->GetAttached(0), buoy->GetGraphic());
    EXPECT_NE(nullptr, buoy->GetPhysic());
    EXPECT_EQ(nullptr, buoy->CollisionApprox);
}
