#include "physics/CollisionApproxFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "PhysicsTestSupport.h"
#include "core/EngineError.h"
#include "physics/CollisionLayer.h"
#include "support/ErrorOf.h"

using namespace physics_test;

namespace {

std::string Fixture(const std::string& name) { return std::string(SEAWAY_FIXTURES_DIR) + "/physics/" + name; }

class TCollisionApproxFormatTest : public TPhysicsFixture {};

}  // namespace

TEST_F(TCollisionApproxFormatTest, BuildsShapesHardpointsAndFactorsFromTheFile)
{
    TSceneNode* node = MakeNode({10, 20, 0});
    auto* body = new TTestBody(node);
    TCollisionApprox* approx = BuildCollisionApprox(node, 0, body, Fixture("Full.coll"));
    ASSERT_NE(nullptr, approx);
    EXPECT_EQ(node, approx->GetNode());
    EXPECT_EQ(body, approx->Body);
    EXPECT_EQ(0, approx->LayerId);
    EXPECT_FLOAT_EQ(0.3f, approx->ReflectionFactor);
    EXPECT_FLOAT_EQ(0.7f, approx->FrictionFactor);
    EXPECT_EQ("Wood", approx->GetParameter("SoundMaterial").AsString());

    // Sphere, box, sphere in the file: box, sphere, sphere here.
    ASSERT_EQ(3, approx->GetShapeCount());
    ASSERT_EQ(ckBox, approx->GetShape(0).Kind);
    const auto& box = static_cast<const TCollisionBox&>(approx->GetShape(0));
    ExpectVec({1, 0.5f, 1.5f}, box.HalfSize);  // Dimensions X = -2 is 2 long
    // Angle 90 about Z turns by -90 degrees: the X axis becomes +Y.
    ExpectVec({0, 1, 0}, {box.LocalMatrix.m[0][0], box.LocalMatrix.m[0][1], box.LocalMatrix.m[0][2]});
    ExpectVec({-1, 0, 0}, {box.LocalMatrix.m[1][0], box.LocalMatrix.m[1][1], box.LocalMatrix.m[1][2]});
    ExpectVec({0, 0, 1}, {box.LocalMatrix.m[2][0], box.LocalMatrix.m[2][1], box.LocalMatrix.m[2][2]});
    ExpectVec({0, 0, 1}, {box.LocalMatrix.m[3][0], box.LocalMatrix.m[3][1], box.LocalMatrix.m[3][2]});
    EXPECT_EQ(1, box.LocalMatrix.m[3][3]);
    ASSERT_EQ(ckSphere, approx->GetShape(1).Kind);
    const auto& first = static_cast<const TCollisionSphere&>(approx->GetShape(1));
    ExpectVec({1, 0, 0}, first.Centre);
    EXPECT_EQ(0.5f, first.Radius);
    const auto& second = static_cast<const TCollisionSphere&>(approx->GetShape(2));
    ExpectVec({0, 2, 0}, second.Centre);
    EXPECT_EQ(0.25f, second.Radius);

    // Normals are normalised when read.
    ASSERT_EQ(2, approx->GetHardpointCount());
    ExpectVec({0, 0, -1}, approx->GetHardpoint(0).Point);
    ExpectVec({0, 0, 1}, approx->GetHardpoint(0).Normal);
    ExpectVec({0, 0.6f, 0.8f}, approx->GetHardpoint(1).Normal);

    // Bounds computed, in the ground list of its layer.
    EXPECT_GT(approx->BoundingRadius, 1.5f);
    EXPECT_TRUE(approx->GetGroundCollision());
    TCollisionLayer& layer = *Solver.GetCollisionLayer(0);
    EXPECT_EQ(std::vector<TCollisionApprox*>{approx}, layer.GroundList);
    EXPECT_EQ(std::vector<TCollisionApprox*>{approx}, layer.DynamicList);
}

TEST_F(TCollisionApproxFormatTest, GroundCollisionNeedsAHardpoint)
{
    TSceneNode* node = MakeNode({0, 0, 0});
    TCollisionApprox* approx = BuildCollisionApprox(node, 0, nullptr, Fixture("NoHardpoint.coll"));
    EXPECT_FALSE(approx->GetGroundCollision());
    EXPECT_TRUE(Solver.GetCollisionLayer(0)->GroundList.empty());
    EXPECT_EQ(std::vector<TCollisionApprox*>{approx}, Solver.GetCollisionLayer(0)->StaticList);
    // A zero rotation axis is no rotation, whatever the angle; no sound
    // material, no parameter.
    const auto& box = static_cast<const TCollisionBox&>(approx->GetShape(0));
    ExpectVec({1, 0, 0}, {box.LocalMatrix.m[0][0], box.LocalMatrix.m[0][1], box.LocalMatrix.m[0][2]});
    EXPECT_EQ(nullptr, approx->GetParameters());

    // A prototype joins no layer.
    TCollisionApprox* prototype = BuildCollisionApprox(MakeNode({0, 0, 0}), -1, nullptr, Fixture("Full.coll"));
    EXPECT_EQ(-1, prototype->LayerId);
    EXPECT_EQ(std::vector<TCollisionApprox*>{approx}, Solver.GetCollisionLayer(0)->StaticList);
    EXPECT_TRUE(prototype->GetGroundCollision());
}

TEST_F(TCollisionApproxFormatTest, BadFilesRaiseAndLeaveNothingRegistered)
{
    struct TCase {
        const char* File;
        std::string Message;  // after the file name
    };
    const TCase cases[] = {
        {"MissingFriction.coll", ": /CollisionApproximation: missing element <FrictionFactor>"},
        {"MissingGroundCollision.coll", ": /CollisionApproximation: missing element <GroundCollision>"},
        {"BadSecondBox.coll", ": /CollisionApproximation/Box[2]/Dimensions: attribute \"Y\": \"1,5\" is not a number"},
        {"MissingAttribute.coll", ": /CollisionApproximation/Sphere/Position: missing attribute \"Z\""},
        {"WrongRoot.coll", ": root element is <PhysicalObject>, expected <CollisionApproximation>"},
        {"Truncated.coll", ": XML error: "},
    };
    for (const TCase& c : cases) {
        const std::string file = Fixture(c.File);
        SCOPED_TRACE(file);
        TSceneNode* node = MakeNode({0, 0, 0});
        const std::string message = ErrorOf<EEngineError>([&] {
            // Layer 3 would create layers 1 to 3.
            BuildCollisionApprox(node, 3, new TTestBody(node), file);
        });
        EXPECT_EQ(0u, message.find(file + c.Message)) << message;
        EXPECT_EQ(1, Solver.GetCollisionLayerCount());
        EXPECT_TRUE(Solver.GetCollisionLayer(0)->IsEmpty());
        EXPECT_EQ(1, node->GetAttachedCount());  // only the body
    }

    EXPECT_EQ("File not found: " + Fixture("Missing.coll"), ErrorOf<std::runtime_error>([&] {
                  BuildCollisionApprox(MakeNode({0, 0, 0}), 0, nullptr, Fixture("Missing.coll"));
              }));

    // An invalid layer is refused by the solver before anything joins.
    TSceneNode* node = MakeNode({0, 0, 0});
    EXPECT_THROW(BuildCollisionApprox(node, 16, nullptr, Fixture("Full.coll")), EEngineError);
    EXPECT_EQ(0, node->GetAttachedCount());
    EXPECT_TRUE(Solver.GetCollisionLayer(0)->IsEmpty());
}
