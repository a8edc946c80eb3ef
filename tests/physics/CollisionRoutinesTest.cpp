#include "physics/CollisionRoutines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr float Root2 = 1.41421356f;

TMat4 Placement(const TVec3& position, const TVec3& axis = ZAxis, float angle = 0)
{
    TMat4 m;
    Mat4Rotation(axis, m, angle);
    m.m[3][0] = position.x;
    m.m[3][1] = position.y;
    m.m[3][2] = position.z;
    return m;
}

// A shape together with the node world matrix its head points at.
struct TSphereFixture {
    TMat4 World;
    TCollisionSphere Sphere;
    TSphereFixture(const TVec3& centre, float radius, const TMat4& world = TMat4{}) : World(world)
    {
        Sphere.Centre = centre;
        Sphere.Radius = radius;
        Sphere.WorldMatrix = &World;
    }
};

struct TBoxFixture {
    TMat4 World;
    TCollisionBox Box;
    TBoxFixture(const TMat4& local, const TVec3& half, const TMat4& world = TMat4{}) : World(world)
    {
        Box.LocalMatrix = local;
        Box.HalfSize = half;
        Box.WorldMatrix = &World;
    }
};

void ExpectVec(const TVec3& expected, const TVec3& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

struct TSphereCase {
    const char* Name;
    TVec3 CentreA;
    float RadiusA;
    TVec3 CentreB;
    float RadiusB;
    bool Hit;
    float Depth;
    TVec3 Point, Normal;
};

}  // namespace

TEST(CollisionRoutines, SphereSphereTable)
{
    const std::vector<TSphereCase> cases = {
        {"touching counts", {0, 0, 0}, 1, {2, 0, 0}, 1, true, 0, {1, 0, 0}, {-1, 0, 0}},
        {"overlap", {0, 0, 0}, 1, {1.5f, 0, 0}, 1, true, 0.5f, {0.75f, 0, 0}, {-1, 0, 0}},
        {"point split by radii", {0, 0, 0}, 2, {0, 0, 2.5f}, 1, true, 0.5f, {0, 0, 5.0f / 3}, {0, 0, -1}},
        {"apart", {0, 0, 0}, 1, {2.1f, 0, 0}, 1, false, 0, {}, {}},
    };
    for (const TSphereCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSphereFixture a(c.CentreA, c.RadiusA), b(c.CentreB, c.RadiusB);
        TVec3 point, normal;
        float depth = -1;
        ASSERT_EQ(c.Hit, CollideSpheres(a.Sphere, b.Sphere, point, normal, depth));
        if (!c.Hit) continue;
        EXPECT_NEAR(c.Depth, depth, 1e-5f);
        ExpectVec(c.Point, point);
        ExpectVec(c.Normal, normal);
    }
}

TEST(CollisionRoutines, SphereCentreFollowsTheNodeWorldMatrix)
{
    // Node turned a quarter about Z and moved: the node-space centre (1, 0, 0)
    // lies at (10, -1, 0) in the world.
    TSphereFixture a({1, 0, 0}, 0.5f, Placement({10, 0, 0}, ZAxis, 1.5707963f));
    ExpectVec({10, -1, 0}, SphereWorldCentre(a.Sphere));
    TSphereFixture b({10, -1.8f, 0}, 0.5f);
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideSpheres(a.Sphere, b.Sphere, point, normal, depth));
    EXPECT_NEAR(0.2f, depth, 1e-5f);
    ExpectVec({0, 1, 0}, normal);
}

struct TSphereBoxCase {
    const char* Name;
    TVec3 Centre;
    float Radius;
    bool Hit;
    float Depth;
    TVec3 Point, Normal;
};

TEST(CollisionRoutines, SphereBoxTable)
{
    // The unit box (half size 1) at the origin.
    const float edge = 1 - std::sqrt(0.5f);
    const float corner = 1 - std::sqrt(0.75f);
    const float s = std::sqrt(0.5f), t = std::sqrt(1.0f / 3);
    const std::vector<TSphereBoxCase> cases = {
        {"face", {1.5f, 0, 0}, 1, true, 0.5f, {1, 0, 0}, {1, 0, 0}},
        {"face below", {0.2f, -0.3f, -1.25f}, 0.5f, true, 0.25f, {0.2f, -0.3f, -1}, {0, 0, -1}},
        {"edge: contact on the edge", {1.5f, 1.5f, 0.3f}, 1, true, edge, {1, 1, 0.3f}, {s, s, 0}},
        {"corner", {-1.5f, 1.5f, 1.5f}, 1, true, corner, {-1, 1, 1}, {-t, t, t}},
        {"corner region but too far", {1.7f, 1.7f, 1.7f}, 1, false, 0, {}, {}},
        {"edge region but too far", {1.8f, 1.8f, 0}, 1, false, 0, {}, {}},
        {"outside a slab", {3, 0, 0}, 1, false, 0, {}, {}},
        {"centre inside, nearest face +X", {0.6f, 0.2f, -0.1f}, 0.5f, true, 0.9f, {1, 0.2f, -0.1f}, {1, 0, 0}},
        {"centre inside, nearest face -Y", {0.1f, -0.8f, 0.3f}, 0.25f, true, 0.45f, {0.1f, -1, 0.3f}, {0, -1, 0}},
    };
    for (const TSphereBoxCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSphereFixture sphere(c.Centre, c.Radius);
        TBoxFixture box(TMat4{}, {1, 1, 1});
        TVec3 point, normal;
        float depth;
        ASSERT_EQ(c.Hit, CollideSphereBox(sphere.Sphere, box.Box, point, normal, depth));
        if (!c.Hit) continue;
        EXPECT_NEAR(c.Depth, depth, 1e-5f);
        ExpectVec(c.Point, point);
        ExpectVec(c.Normal, normal);

        // The same pair the other way round: only the normal turns.
        TVec3 point2, normal2;
        float depth2;
        ASSERT_TRUE(CollideBoxSphere(box.Box, sphere.Sphere, point2, normal2, depth2));
        EXPECT_FLOAT_EQ(depth, depth2);
        ExpectVec(point, point2, 0);
        ExpectVec({-normal.x, -normal.y, -normal.z}, normal2, 0);
    }
}

TEST(CollisionRoutines, SphereBoxWorksInTheTurnedBoxFrame)
{
    // A long box (half 2 x 1 x 1) turned a quarter about Z by its local
    // matrix, on a node moved to (0, 0, 5): its X axis runs along world -Y.
    TBoxFixture box(Placement({0, 0, 0}, ZAxis, 1.5707963f), {2, 1, 1}, Placement({0, 0, 5}));
    TSphereFixture sphere({0, -2.5f, 5}, 1);
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideSphereBox(sphere.Sphere, box.Box, point, normal, depth));
    EXPECT_NEAR(0.5f, depth, 1e-5f);
    ExpectVec({0, -1, 0}, normal);
    ExpectVec({0, -2, 5}, point);
    EXPECT_FALSE(box.Box.Dirty);
}

TEST(CollisionRoutines, BoxWorldMatrixIsCachedUntilDirty)
{
    TBoxFixture box(Placement({1, 0, 0}), {1, 1, 1}, Placement({0, 0, 5}));
    EXPECT_FLOAT_EQ(5, BoxWorldMatrix(box.Box).m[3][2]);
    EXPECT_FLOAT_EQ(1, BoxWorldMatrix(box.Box).m[3][0]);
    box.World.m[3][2] = 7;  // the node moved, nobody told the box
    EXPECT_FLOAT_EQ(5, BoxWorldMatrix(box.Box).m[3][2]);
    box.Box.Dirty = true;
    EXPECT_FLOAT_EQ(7, BoxWorldMatrix(box.Box).m[3][2]);
}

TEST(CollisionRoutines, BoxesTouchingFaceToFaceDoNotHit)
{
    TBoxFixture a(TMat4{}, {1, 1, 1}), b(Placement({2, 0, 0}), {1, 1, 1});
    TVec3 point, normal;
    float depth;
    EXPECT_FALSE(CollideBoxes(a.Box, b.Box, point, normal, depth));
    TBoxFixture c(Placement({0, 0, 3}), {1, 1, 1});
    EXPECT_FALSE(CollideBoxes(a.Box, c.Box, point, normal, depth));
}

TEST(CollisionRoutines, BoxesFaceToFace)
{
    // B, smaller across, pushed 0.2 into A's +X face: A must move along -X.
    TBoxFixture a(TMat4{}, {1, 1, 1}), b(Placement({1.8f, 0, 0}), {1, 0.5f, 0.5f});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideBoxes(a.Box, b.Box, point, normal, depth));
    EXPECT_NEAR(0.2f, depth, 1e-5f);
    ExpectVec({-1, 0, 0}, normal);
    // B's four corners inside A and its four long edges crossing A's face.
    ExpectVec({0.9f, 0, 0}, point);

    // Swapped roles: the normal turns, the contact stays in the overlap.
    ASSERT_TRUE(CollideBoxes(b.Box, a.Box, point, normal, depth));
    EXPECT_NEAR(0.2f, depth, 1e-5f);
    ExpectVec({1, 0, 0}, normal);
    ExpectVec({0.9f, 0, 0}, point);
}

TEST(CollisionRoutines, TurnedBoxRestingOnAPlate)
{
    // A cube turned 30 degrees about Z sinks 0.05 into a wide plate.
    TBoxFixture plate(TMat4{}, {2, 2, 0.5f});
    TBoxFixture cube(Placement({0, 0, 0.95f}, ZAxis, 0.5235988f), {0.5f, 0.5f, 0.5f});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideBoxes(cube.Box, plate.Box, point, normal, depth));
    EXPECT_NEAR(0.05f, depth, 1e-5f);
    ExpectVec({0, 0, 1}, normal);
    ExpectVec({0, 0, 0.475f}, point);
}

TEST(CollisionRoutines, BoxesEdgeToEdge)
{
    // A turned 45 degrees about X (a top edge along X at z = sqrt 2), B turned
    // 45 degrees about Y (a bottom edge along Y), the edges crossed 0.1 deep.
    TBoxFixture a(Placement({0, 0, 0}, XAxis, 0.7853982f), {1, 1, 1});
    TBoxFixture b(Placement({0, 0, 2 * Root2 - 0.1f}, YAxis, 0.7853982f), {1, 1, 1});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideBoxes(a.Box, b.Box, point, normal, depth));
    EXPECT_NEAR(0.1f, depth, 1e-4f);
    ExpectVec({0, 0, -1}, normal, 1e-5f);
    // The contact lies where the edges cross.
    EXPECT_NEAR(0, point.x, 1e-4f);
    EXPECT_NEAR(0, point.y, 1e-4f);
    EXPECT_GE(point.z, Root2 - 0.1f - 1e-4f);
    EXPECT_LE(point.z, Root2 + 1e-4f);
}

TEST(CollisionRoutines, CoincidentBoxesTakeTheFirstFaceAxis)
{
    TBoxFixture a(Placement({3, 4, 5}), {1, 1, 1}), b(Placement({3, 4, 5}), {1, 1, 1});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideBoxes(a.Box, b.Box, point, normal, depth));
    EXPECT_FLOAT_EQ(2, depth);
    ExpectVec({1, 0, 0}, normal, 0);
}

TEST(CollisionRoutines, BoxContainedInAnotherGetsItsCentreRegion)
{
    // A small box deep inside a big one: every feature of the small box
    // counts, so the contact is its centre.
    TBoxFixture big(TMat4{}, {5, 5, 5}), small(Placement({1, 2, -1}, ZAxis, 0.3f), {0.5f, 0.5f, 0.5f});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideBoxes(small.Box, big.Box, point, normal, depth));
    ExpectVec({1, 2, -1}, point, 1e-4f);
    // Shallowest way out: through +Y, 3.5 + the small box's reach along Y.
    ExpectVec({0, 1, 0}, normal, 1e-5f);
}

TEST(CollisionRoutines, DispatchTableOrder)
{
    TSphereFixture s1({0, 0, 0}, 1), s2({1.5f, 0, 0}, 1);
    TBoxFixture b1(Placement({1.5f, 0, 0}), {1, 1, 1}), b2(TMat4{}, {1, 1, 1});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollisionRoutines[ckSphere * 2 + ckSphere](s1.Sphere, s2.Sphere, point, normal, depth));
    ExpectVec({-1, 0, 0}, normal);
    ASSERT_TRUE(CollisionRoutines[ckSphere * 2 + ckBox](s1.Sphere, b1.Box, point, normal, depth));
    ExpectVec({-1, 0, 0}, normal);
    ASSERT_TRUE(CollisionRoutines[ckBox * 2 + ckSphere](b1.Box, s1.Sphere, point, normal, depth));
    ExpectVec({1, 0, 0}, normal);
    ASSERT_TRUE(CollisionRoutines[ckBox * 2 + ckBox](b1.Box, b2.Box, point, normal, depth));
    ExpectVec({1, 0, 0}, normal);
}

TEST(CollisionRoutines, CentresOnTheOtherShapeGetADefinedNormal)
{
    // Unguarded, each of these normalises a zero vector: NaN normals that
    // would move the nodes by NaN.
    struct TCase {
        const char* Name;
        TVec3 Centre;  // of a sphere of radius 0.5; the box is the unit box
        TVec3 Normal;
    };
    const std::vector<TCase> cases = {
        {"on the +X face", {1, 0.3f, -0.2f}, {1, 0, 0}},
        {"on the -Y face", {0.1f, -1, 0.4f}, {0, -1, 0}},
        {"on an edge", {-1, 1, 0.5f}, {-1, 0, 0}},
        {"on a corner", {1, -1, 1}, {1, 0, 0}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TSphereFixture sphere(c.Centre, 0.5f);
        TBoxFixture box(TMat4{}, {1, 1, 1});
        TVec3 point, normal;
        float depth;
        ASSERT_TRUE(CollideSphereBox(sphere.Sphere, box.Box, point, normal, depth));
        ExpectVec(c.Normal, normal, 0);
        EXPECT_FLOAT_EQ(0.5f, depth);
        ExpectVec(c.Centre, point);
    }

    TSphereFixture a({2, 3, 4}, 1), b({2, 3, 4}, 0.5f);
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideSpheres(a.Sphere, b.Sphere, point, normal, depth));
    ExpectVec(ZAxis, normal, 0);  // A leaves upwards
    EXPECT_FLOAT_EQ(1.5f, depth);
}

TEST(CollisionRoutines, AlignedBoxesMeetAtTheMiddleOfTheirFaces)
{
    // One unit cube sunk 0.01 into another of the same size: every edge of
    // either that spans the other's face from plane to plane gives both
    // ends, so nothing pulls the point off the vertical axis.
    TBoxFixture lower(Placement({50, 50, 0.5f}), {0.5f, 0.5f, 0.5f});
    TBoxFixture upper(Placement({50, 50, 1.49f}), {0.5f, 0.5f, 0.5f});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideBoxes(upper.Box, lower.Box, point, normal, depth));
    ExpectVec(ZAxis, normal, 1e-6f);
    EXPECT_NEAR(0.01f, depth, 1e-5f);
    EXPECT_NEAR(50, point.x, 1e-5f);
    EXPECT_NEAR(50, point.y, 1e-5f);
    EXPECT_GE(point.z, 0.99f);  // within the overlap
    EXPECT_LE(point.z, 1.0f);
}

TEST(CollisionRoutines, BoxesWithoutAClippingPointMeetBetweenTheirCentres)
{
    // A node scaled 2 makes A's box 4 m across, and the clipping works in
    // the unscaled frame: neither box finds a feature inside the other,
    // although the separating axes overlap.
    TMat4 scaled;
    for (int i = 0; i < 3; ++i) scaled.m[i][i] = 2;
    scaled.m[3][0] = 10;
    TBoxFixture a(TMat4{}, {1, 1, 1}, scaled);
    TBoxFixture b(Placement({11.5f, 0, 0}), {0.25f, 0.25f, 0.25f});
    TVec3 point, normal;
    float depth;
    ASSERT_TRUE(CollideBoxes(a.Box, b.Box, point, normal, depth));
    ExpectVec({10.75f, 0, 0}, point);
}
