// The scene builder's post-load settings on small scene files: the sleep
// and wake-up tests with their errors, what is ignored without a body or
// shapes, the collision switches, and where mooring ropes are tied. The hull
// points of the anchorage kinds are checked on a box of their own.
#include "scene/ScenePostLoad.h"

#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/SceneNode.h"
#include "engine/Engine.h"
#include "physics/BuoyObject.h"
#include "physics/CollisionApprox.h"
#include "physics/PhysicalEnvironment.h"
#include "platform/Application.h"
#include "render/GraphicObject.h"
#include "render/RenderableMesh.h"
#include "scene/SceneBuilder.h"
#include "scene/SceneEngineRig.h"
#include "world/GameScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <cmath>
#include <memory>
#include <string>

using testing::HasSubstr;

namespace {

void ExpectNear(const TVec3& expected, const TVec3& actual, float tolerance = 1e-4f)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

TEST(HullAnchoragePoint, KindsOnABoxAndAnUnknownKind)
{
    // The box from (-2, -1, 0) to (6, 1, 3).
    const TVec3 centre{2, 0, 1.5f}, size{8, 2, 3};
    struct TCase {
        const char* Kind;
        TVec3 Point;
    } cases[] = {
        {"bow", {6, 0, 0}},        {"stern", {-2, 0, 0}},  {"port", {2, 1, 0}},
        {"starboard", {2, -1, 0}}, {"central", {2, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        ExpectNear(c.Point, HullAnchoragePoint(c.Kind, centre, size), 0);
    }
    // Kinds are compared with letter case.
    EXPECT_EQ("TSceneBuilder.MoorObject: unknown anchorage type: Bow",
              ErrorOf<EEngineError>([&] { HullAnchoragePoint("Bow", centre, size); }));
}

class TScenePostLoadTest : public TSceneBuildTest {
protected:
    TScenePostLoadTest() : TSceneBuildTest("scene-post-load", "scene post-load") {}
    void Rebuild()
    {
        TearDown();
        SetUp();
    }

    template <class T>
    T* Attached(const std::string& nodeName, int which = 0) const
    {
        const TSceneNode* node = Scene->FindChild(nodeName, true);
        if (node == nullptr) return nullptr;
        for (int i = 0; i < node->GetAttachedCount(); ++i)
            if (auto* object = dynamic_cast<T*>(node->GetAttached(i)); object != nullptr && which-- == 0) return object;
        return nullptr;
    }
    TBuoyObject* Body(const std::string& nodeName) const { return Attached<TBuoyObject>(nodeName); }
};

// A floating buoy with the given PostLoadSettings content.
std::string Buoy(const std::string& settings, const std::string& transform = "", const std::string& name = "B")
{
    return "<Node Name=\"" + name + "\">" + transform +
           R"(<Object Filename="Buoy.am"/><Object Filename="Physics\Buoy.phys"/>
             <PostLoadSettings>)" +
           settings + "</PostLoadSettings></Node>";
}

TEST_F(TScenePostLoadTest, SleepAndWakeUpTestsAndTheInitialSleep)
{
    struct TCase {
        const char* Physical;
        TSleepTest Sleep;
        TWakeUpTest WakeUp;
        bool Asleep;
        const char* Error;  // "" for none
    } cases[] = {
        // The body's own sleep test stays; the wake-up test and the sleep
        // state always get a value.
        {"<Physical/>", stSlowMovement, wtCollisionOrCameraApproach, false, ""},
        {R"(<Physical InitiallySleep="true"><SleepTest>cameraFar</SleepTest><WakeUpTest>collision</WakeUpTest>
            </Physical>)",
         stCameraFar, wtCollision, true, ""},
        {R"(<Physical InitiallySleep="false"><SleepTest>none</SleepTest></Physical>)", stNone,
         wtCollisionOrCameraApproach, false, ""},
        {"<Physical><SleepTest>None</SleepTest></Physical>", stSlowMovement, wtCollisionOrCameraApproach, false,
         "TSceneBuilder.ParsePhysicalSettings: unknown SleepTest \"None\", ObjName=\"B\". "},
        {"<Physical><WakeUpTest>Collision</WakeUpTest></Physical>", stSlowMovement, wtCollisionOrCameraApproach, false,
         "TSceneBuilder.ParsePhysicalSettings: unknown WakeUpTest \"Collision\", ObjName=\"B\". "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Physical);
        Rebuild();
        const std::string error = BuildError(Buoy(c.Physical));
        EXPECT_EQ(*c.Error == 0 ? "(no error)" : c.Error, error);
        if (*c.Error != 0) continue;
        TBuoyObject* body = Body("B");
        ASSERT_NE(nullptr, body);
        EXPECT_EQ(c.Sleep, body->SleepTestMode);
        EXPECT_EQ(c.WakeUp, body->WakeUpTestMode);
        EXPECT_EQ(c.Asleep, body->Asleep);
    }
}

TEST_F(TScenePostLoadTest, CalmSettlesAFloatingBodyOnTheWater)
{
    const std::string high = R"(<Translation X="0" Y="0" Z="5"/>)";
    Build(Buoy(R"(<Physical Calm="true"/>)", high, "Calm") + Buoy(R"(<Physical Calm="false"/>)", high, "Still"));
    // Buoy.phys floats with its origin 0.39 - 0.2 m under the water.
    const float water = EngineObject->PhysicalEnvironment->WaterSurface->WaterLevel;
    EXPECT_NEAR(water - 0.19f, Scene->FindChild("Calm", false)->GetWorldPosition().z, 0.02f);
    EXPECT_FLOAT_EQ(5, Scene->FindChild("Still", false)->GetWorldPosition().z);
}

TEST_F(TScenePostLoadTest, SettingsWithoutABodyOrShapesAreIgnored)
{
    // Texts that would fail on a body, anchors that would fail without a
    // model: a node with neither body nor shapes reads none of them.
    Build(R"(<Node Name="Bare"><PostLoadSettings>
               <Physical Calm="true"><SleepTest>bogus</SleepTest><Anchor HullAnchorage="nowhere"/></Physical>
               <Collision DisableGroundCollision="true"/>
             </PostLoadSettings></Node>)");
    EXPECT_NE(nullptr, Scene->FindChild("Bare", false));
}

TEST_F(TScenePostLoadTest, CollisionSwitchesOnEveryShapeOfTheNode)
{
    Build(R"(<Node Name="Both"><Object Filename="Physics\Buoy.coll"/><Object Filename="Physics\Buoy.coll"/>
               <PostLoadSettings><Collision DisableGroundCollision="true" DisableObjectCollision="true"/>
               </PostLoadSettings></Node>
             <Node Name="Ground"><Object Filename="Physics\Buoy.coll"/>
               <PostLoadSettings><Collision DisableGroundCollision="true"/></PostLoadSettings></Node>
             <Node Name="Object"><Object Filename="Physics\Buoy.coll"/>
               <PostLoadSettings><Collision DisableObjectCollision="true"/></PostLoadSettings></Node>
             <Node Name="Back"><Object Filename="Physics\Buoy.coll"/>
               <PostLoadSettings><Collision DisableGroundCollision="false"/></PostLoadSettings></Node>)");
    struct TCase {
        const char* Node;
        int Which;
        bool Ground, Object;
    } cases[] = {{"Both", 0, true, true},
                 {"Both", 1, true, true},
                 {"Ground", 0, true, false},
                 {"Object", 0, false, true},
                 {"Back", 0, false, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Node) + " " + std::to_string(c.Which));
        TCollisionApprox* approx = Attached<TCollisionApprox>(c.Node, c.Which);
        ASSERT_NE(nullptr, approx);
        EXPECT_EQ(c.Ground, approx->DisableGroundCollision);
        EXPECT_EQ(c.Object, approx->GetDisableObjectCollision());
    }
}

TEST_F(TScenePostLoadTest, WorldPointsOfTheRopes)
{
    const std::string at100 = R"(<Translation X="100" Y="50" Z="0"/>)";
    const std::string turned = at100 + R"(<Rotation AxisX="0" AxisY="0" AxisZ="1" Angle="90"/>)";
    Build(Buoy(R"(<Physical><Anchor WorldAnchorage="relative" RopeClearance="2"><WorldAnchoragePos X="10" Y="0" Z="0"/>
                  </Anchor></Physical>)",
               at100) +
          Buoy(R"(<Physical><Anchor WorldAnchorage="fitGround"><WorldAnchoragePos X="-500" Y="-500" Z="7"/>
                  </Anchor></Physical>)",
               "", "Ground") +
          Buoy(R"(<Physical><Anchor HullAnchorage="bow" RopeClearance="1.5"/></Physical>)", turned, "Bow") +
          Buoy(R"(<Physical><Anchor WorldAnchorage="relative" RopeClearance="1"><HullAnchoragePos X="1" Y="0" Z="0"/>
                    <WorldAnchoragePos X="10" Y="0" Z="0"/></Anchor>
                  <Anchor RopeClearance="3"><HullAnchoragePos X="0" Y="1" Z="0"/></Anchor></Physical>)",
               turned, "Pos"));

    const TBuoyObject* relative = Body("B");
    ASSERT_NE(nullptr, relative);
    ASSERT_EQ(1u, relative->AnchorageRopes.size());
    ExpectNear({110, 50, 0}, relative->AnchorageRopes[0].Anchor);
    ExpectNear({0, 0, 0}, relative->AnchorageRopes[0].HullPoint);
    EXPECT_NEAR(12, relative->AnchorageRopes[0].Length, 1e-4f);  // clearance + 10 m to the body's origin

    // No terrain is loaded: everywhere lies outside the ground grid.
    const TBuoyObject* ground = Body("Ground");
    ASSERT_NE(nullptr, ground);
    ExpectNear({-500, -500, -1}, ground->AnchorageRopes.at(0).Anchor);
    EXPECT_FLOAT_EQ(0, ground->AnchorageRopes.at(0).Clearance);

    // Without world settings the rope starts at the hull point itself, slack
    // by the clearance; the node's turn carries the bow along.
    const TBuoyObject* bow = Body("Bow");
    ASSERT_NE(nullptr, bow);
    const TModelInfo* box = Attached<TGraphicObjectAbstract>("Bow")->GetGraphicObject(0)->Mesh->GetModelInfo();
    const TVec3 bowPoint{box->Centre.x + 0.5f * box->Size.x, box->Centre.y, 0};
    ExpectNear(bowPoint, bow->AnchorageRopes.at(0).HullPoint);
    ExpectNear(Scene->FindChild("Bow", false)->LocalToWorldPoint(bowPoint), bow->AnchorageRopes.at(0).Anchor);
    EXPECT_LT(bow->AnchorageRopes.at(0).Anchor.y, 50);  // the bow turned to -Y
    EXPECT_NEAR(1.5f, bow->AnchorageRopes.at(0).Length, 1e-4f);

    // A hull point by position goes through the node like one by kind, not
    // through the world origin.
    const TBuoyObject* pos = Body("Pos");
    ASSERT_NE(nullptr, pos);
    ASSERT_EQ(2u, pos->AnchorageRopes.size());
    ExpectNear({100, 40, 0}, pos->AnchorageRopes[0].Anchor);
    ExpectNear({1, 0, 0}, pos->AnchorageRopes[0].HullPoint);
    EXPECT_NEAR(1 + 9, pos->AnchorageRopes[0].Length, 1e-4f);  // the hull point sits at (100, 49, 0)
    ExpectNear({101, 50, 0}, pos->AnchorageRopes[1].Anchor);
    EXPECT_NEAR(3, pos->AnchorageRopes[1].Length, 1e-4f);
}

TEST_F(TScenePostLoadTest, AnchorsMeasureTheModelLoadedLast)
{
    // No model yet at all.
    EXPECT_EQ("TSceneBuilder.MoorObject: Graphic object not assigned! ObjName=\"Bare\"",
              BuildError(R"(<Node Name="Bare"><Object Filename="Physics\Buoy.phys"/>
                              <PostLoadSettings><Physical><Anchor HullAnchorage="bow"/></Physical></PostLoadSettings>
                            </Node>)"));

    // The bare buoy borrows the rock's box, the model loaded before it.
    Rebuild();
    Build(R"(<Node Name="Rock"><Object Filename="Rock.am"/></Node>
             <Node Name="Bare"><Object Filename="Physics\Buoy.phys"/>
               <PostLoadSettings><Physical><Anchor HullAnchorage="port"/></Physical></PostLoadSettings></Node>)");
    const TModelInfo* rock = Attached<TGraphicObjectAbstract>("Rock")->GetGraphicObject(0)->Mesh->GetModelInfo();
    const TBuoyObject* bare = Body("Bare");
    ASSERT_NE(nullptr, bare);
    ExpectNear({rock->Centre.x, rock->Centre.y + 0.5f * rock->Size.y, 0}, bare->AnchorageRopes.at(0).HullPoint);

    // An unknown kind ends the build, naming the text.
    Rebuild();
    EXPECT_THAT(BuildError(Buoy(R"(<Physical><Anchor HullAnchorage="aft"/></Physical>)")),
                HasSubstr("TSceneBuilder.MoorObject: unknown anchorage type: aft"));
}

}  // namespace
