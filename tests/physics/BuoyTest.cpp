#include "physics/Buoy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "FloatingTestSupport.h"
#include "core/EngineError.h"
#include "support/ErrorOf.h"

using namespace floating_test;
using physics_test::ExpectVec;

namespace {

class TBuoyTest : public TFloatingFixture {
protected:
    // A body at the origin, level, with one probe: the box [low, high].
    TBuoy* MakeProbe(const TVec3& low, const TVec3& high, const std::string& settings = "", float mass = 400)
    {
        Body = MakeBuoyObject({0, 0, 0}, BodyXml("BuoyObject", mass, TVec3{70, 70, 70}, BoxProbe(low, high, settings)));
        return Body->GetBuoy(0);
    }

    // Flat water at height level (body space = world space here).
    static TPlane WaterAt(float level) { return PlaneFromPointNormal(TVec3{0, 0, level}, TVec3{0, 0, -1}); }

    // The probe cut by the plane as a step does it; returns the volume.
    static float Immerse(TBuoy& probe, const TPlane& plane)
    {
        probe.WaterPlane = plane;
        probe.ClipTriangles();
        probe.UpdateWaterlinePoint();
        probe.SubmergedVolume = probe.GetSubmergedVolume(probe.BuoyancyCentre);
        return probe.SubmergedVolume;
    }

    static float CutArea(const TBuoy& probe)
    {
        float area = 0;
        for (int i = 0; i < probe.CutTriangleCount; ++i) area += probe.GetTriangle(i).Area;
        return area;
    }

    TBuoyObject* Body = nullptr;
};

const TVec3 CubeLow{-0.5f, -0.5f, -0.5f};
const TVec3 CubeHigh{0.5f, 0.5f, 0.5f};

}  // namespace

TEST(THullTriangle, NormalPointsIntoACounterClockwiseHull)
{
    // Seen from +Z (outside of a hull below it) the points run
    // counter-clockwise: the normal points down into the hull.
    const THullTriangle t = MakeHullTriangle({0, 0, 0}, {2, 0, 0}, {0, 2, 0});
    ExpectVec({0, 0, -1}, t.Normal);
    ExpectVec({2.0f / 3, 2.0f / 3, 0}, t.Centroid);
    EXPECT_FLOAT_EQ(2, t.Area);
    const THullTriangle piece = MakeHullPiece({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, t.Normal);
    ExpectVec(t.Normal, piece.Normal, 0);
    EXPECT_FLOAT_EQ(0.5f, piece.Area);
}

TEST_F(TBuoyTest, UnitCubeHull)
{
    const TBuoy& probe = *MakeProbe(CubeLow, CubeHigh);
    EXPECT_NEAR(1, probe.Volume, 1e-5f);
    ExpectVec({0, 0, 0}, probe.VolumeCentre);
    ExpectVec({1, 1, 1}, probe.HullSize, 0);
    ExpectVec({0, 0, 0}, probe.HullCentre, 0);
    EXPECT_FLOAT_EQ(1, probe.Size);
    EXPECT_EQ(12, probe.GetTriangleCount());
    // At load the cut list holds the whole hull, with room for twice as much.
    EXPECT_EQ(12, probe.CutTriangleCount);
    EXPECT_EQ(24u, probe.CutTriangles.size());
    EXPECT_EQ(probe.WaterResistanceType, wrComplex);
    EXPECT_EQ(probe.AirResistanceType, arNone);
    ExpectVec({0.997f, 0.997f, 0.997f}, probe.WaterResistanceFactor, 0);
    ExpectVec({0.3926991f, 1.2f, 0.5f}, probe.AirResistanceFactor, 0);
    EXPECT_EQ(1u, Water().GetCandidates().size());
}

TEST_F(TBuoyTest, HullBoxAlwaysReachesTheBodyOrigin)
{
    const TBuoy& probe = *MakeProbe({1, 0, 0}, {2, 1, 1});
    EXPECT_NEAR(1, probe.Volume, 1e-5f);
    ExpectVec({1.5f, 0.5f, 0.5f}, probe.VolumeCentre);
    ExpectVec({2, 1, 1}, probe.HullSize, 0);
    ExpectVec({1, 0.5f, 0.5f}, probe.HullCentre, 0);
    EXPECT_FLOAT_EQ(2, probe.Size);
    EXPECT_FLOAT_EQ(1, probe.FaceAreas[0]);  // y x z
    EXPECT_FLOAT_EQ(2, probe.FaceAreas[1]);  // x x z
    EXPECT_FLOAT_EQ(2, probe.FaceAreas[2]);  // x x y
}

TEST_F(TBuoyTest, SubmergedVolumeAndCentreOfTheUnitCubeByDepth)
{
    TBuoy& probe = *MakeProbe(CubeLow, CubeHigh);
    struct TCase {
        float Level;
        float Volume;
        float CentreZ;
        int Pieces;
    } cases[] = {
        {-0.6f, 0, 0, 0},     // dry
        {-0.495f, 0, 0, 14},  // 0.005 m^3 counts as none
        {-0.25f, 0.25f, -0.375f, 14},
        {0, 0.5f, -0.25f, 14},  // the bottom's 2, and 3 pieces of each side
        {0.25f, 0.75f, -0.125f, 14},
        {0.6f, 1, 0, 12},  // wholly under: the hull itself
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Level);
        EXPECT_NEAR(c.Volume, Immerse(probe, WaterAt(c.Level)), 1e-5f);
        EXPECT_EQ(c.Pieces, probe.CutTriangleCount);
        ExpectVec({0, 0, c.CentreZ}, probe.BuoyancyCentre);
    }
    // Wholly under water no vertex lies on the plane.
    ExpectVec({0, 0, 0}, probe.WaterlinePoint, 0);
}

TEST_F(TBuoyTest, TiltedWaterPlaneThroughTheCentreHalvesTheCube)
{
    TBuoy& probe = *MakeProbe(CubeLow, CubeHigh);
    TVec3 normal{0.3f, 0.2f, -1};
    Vec3NormalizeInPlace(normal);
    EXPECT_NEAR(0.5f, Immerse(probe, PlaneFromPointNormal(TVec3{}, normal)), 1e-4f);
    // The centre lies on the wet side, along the plane's normal.
    EXPECT_GT(Vec3Dot(probe.BuoyancyCentre, normal), 0.1f);
    EXPECT_NEAR(0, PlaneEvaluate(probe.WaterPlane, probe.WaterlinePoint), 1e-4f);
}

TEST_F(TBuoyTest, ClippingOneTriangle)
{
    TBuoy& probe = *MakeProbe(CubeLow, CubeHigh);
    struct TCase {
        const char* Name;
        TVec3 A, B, C;
        int Pieces;
        float WetArea;
    } cases[] = {
        {"dry", {0, 0, 1}, {2, 0, 1}, {0, 2, 1}, 0, 0},
        {"one vertex under", {0, 0, -1}, {2, 0, 1}, {0, 2, 1}, 1, 0.8660254f},
        {"two vertices under", {0, 0, -1}, {2, 0, -1}, {0, 2, 1}, 2, 2.0f * 1.4142135f - 0.5f * 1.4142135f},
        {"all under", {0, 0, -1}, {2, 0, -1}, {0, 2, -1}, 1, 2},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const THullTriangle triangle = MakeHullTriangle(c.A, c.B, c.C);
        probe.Triangles = {triangle};
        probe.WaterPlane = WaterAt(0);
        probe.ClipTriangles();
        ASSERT_EQ(c.Pieces, probe.CutTriangleCount);
        EXPECT_NEAR(c.WetArea, CutArea(probe), 1e-5f);
        for (int i = 0; i < c.Pieces; ++i) {
            const THullTriangle& piece = probe.GetTriangle(i);
            ExpectVec(triangle.Normal, piece.Normal, 0);
            for (const TVec3& p : {piece.A, piece.B, piece.C}) EXPECT_LE(p.z, 1e-6f);
            TVec3 sum;
            Vec3Add(piece.A, piece.B, sum);
            Vec3AddInPlace(sum, piece.C);
            Vec3ScaleInPlace(sum, 1.0f / 3);
            ExpectVec(sum, piece.Centroid);
        }
    }
    // One vertex under: the wet vertex and the two crossings, in walk order.
    probe.Triangles = {MakeHullTriangle({0, 0, -1}, {2, 0, 1}, {0, 2, 1})};
    probe.ClipTriangles();
    ExpectVec({0, 0, -1}, probe.GetTriangle(0).A);
    ExpectVec({1, 0, 0}, probe.GetTriangle(0).B);
    ExpectVec({0, 1, 0}, probe.GetTriangle(0).C);
}

TEST_F(TBuoyTest, ResistanceTypesAndFactorsFromTheElement)
{
    struct TCase {
        const char* Settings;
        TWaterResistanceType Water;
        TAirResistanceType Air;
    } cases[] = {
        {"", wrComplex, arNone},
        {"<ResistanceType>COMPLEX</ResistanceType>", wrComplex, arNone},
        {"<ResistanceType>Simple</ResistanceType><AirResistanceType>DAMPING</AirResistanceType>", wrSimple, arDamping},
        {"<ResistanceType>damping</ResistanceType><AirResistanceType>simple</AirResistanceType>", wrDamping, arSimple},
        {"<ResistanceType>viscous</ResistanceType><AirResistanceType>thick</AirResistanceType>", wrComplex, arNone},
        {"<AirResistanceType>None</AirResistanceType>", wrComplex, arNone},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Settings);
        const TBuoy& probe = *MakeProbe(CubeLow, CubeHigh, c.Settings);
        EXPECT_EQ(c.Water, probe.WaterResistanceType);
        EXPECT_EQ(c.Air, probe.AirResistanceType);
    }
    const TBuoy& probe =
        *MakeProbe(CubeLow, CubeHigh,
                   Vector("ResistanceFactor", {0.9f, 0.8f, 0.7f}) + Vector("AirResistanceFactor", {0.1f, 0.2f, 0.3f}));
    ExpectVec({0.9f, 0.8f, 0.7f}, probe.WaterResistanceFactor, 0);
    ExpectVec({0.1f, 0.2f, 0.3f}, probe.AirResistanceFactor, 0);
}

TEST_F(TBuoyTest, HullsWithoutVolumeAreRefusedNamingTheFileAndProbe)
{
    struct TCase {
        const char* Name;
        std::string Probe;
    } cases[] = {
        {"inverted winding", "<Buoy>" + BoxTriangles(CubeLow, CubeHigh, true) + "</Buoy>"},
        {"flat", "<Buoy>" + BoxTriangles({0, 0, 0}, {1, 1, 0}) + "</Buoy>"},
        {"too small", BoxProbe({0, 0, 0}, {0.2f, 0.2f, 0.2f})},
        {"no triangles", "<Buoy/>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const TParsed parsed = Parse(PhysicalObjectXml("BuoyObject", BodyXml("BuoyObject", 100, TVec3{1, 1, 1},
                                                                             BoxProbe(CubeLow, CubeHigh) + c.Probe)),
                                     "hulls.phys");
        TBuoyObject body(MakeNode({0, 0, 0}));
        const std::string message = ErrorOf<EEngineError>([&] { body.ReadFromXml(parsed.Root.BuoyObject()); });
        EXPECT_EQ(0u, message.find("hulls.phys: /PhysicalObject/BuoyObject/Buoy[2]: TBuoy.Create:")) << message;
        EXPECT_NE(std::string::npos, message.find("counter-clockwise")) << message;
        // Neither the refused probe nor the good one before it stays.
        EXPECT_EQ(0, body.GetBuoyCount());
        EXPECT_TRUE(Water().GetCandidates().empty());
    }
}

TEST_F(TBuoyTest, BuoyancyPushesUpAtTheCentreOfTheSubmergedVolume)
{
    TBuoy& probe = *MakeProbe(CubeLow, CubeHigh);
    // Tilted body: buoyancy still acts along the world's up.
    Body->GetNode()->RotateLocalX(0.3f);
    Body->GetNode()->SetLocalPosition({0, 0, 0.1f});
    Body->GetNode()->UpdateWorld(true);
    Body->PrepareInertia(physics_test::StepTime);
    Body->UpVector = Body->VectorToLocal(ZAxis);
    probe.ApplyBuoyancy();
    EXPECT_GT(probe.SubmergedVolume, 0.3f);
    EXPECT_LT(probe.SubmergedVolume, 0.5f);
    const TVec3 lift = Body->VectorToWorld(Body->Force);
    ExpectVec({0, 0, 9.8f * 998 * probe.SubmergedVolume}, lift, 0.5f);
    // The plane is the still water: the body origin lies 0.1 m above it.
    EXPECT_NEAR(-0.1f, PlaneEvaluate(probe.WaterPlane, TVec3{}), 1e-5f);
}

TEST_F(TBuoyTest, WaterModels)
{
    // A half-submerged cube moving along +X at 2 m/s and down at 1 m/s.
    const auto prepare = [&](const char* settings) -> TBuoy& {
        TBuoy& probe = *MakeProbe(CubeLow, CubeHigh, settings);
        Body->PrepareInertia(physics_test::StepTime);
        Immerse(probe, WaterAt(0));
        Body->SetVelocity({2, 0, -1});
        return probe;
    };

    {
        SCOPED_TRACE("complex");
        TBuoy& probe = prepare("");
        probe.ApplyResistance();
        ExpectVec({-2, 0, 1}, probe.FlowVelocity, 0);
        // The flow meets the wet half of the front (0.5 m^2, head on) and
        // the bottom (1 m^2 at cos 1 / sqrt 5); the box is half full.
        const float fill = 0.5f;
        const float front = 5 * 0.5f * 499 * fill * (2 / std::sqrt(5.0f));
        const float bottom = 5 * 1 * 499 * fill * (1 / std::sqrt(5.0f));
        ExpectVec({-front, 0, bottom}, Body->Force, 0.05f);
        EXPECT_NEAR(3, probe.WettedArea, 1e-5f);
        ExpectVec({0, 0, -0.25f}, probe.SubmergedBoxCentre);
        ExpectVec({1, 1, 0.5f}, probe.SubmergedBoxSize);
    }
    {
        SCOPED_TRACE("simple");
        TBuoy& probe =
            prepare(("<ResistanceType>simple</ResistanceType>" + Vector("ResistanceFactor", {1, 1, 2})).c_str());
        probe.ApplyResistance();
        // 499 x R x cross-section x |u| u per axis.
        ExpectVec({-499 * 1 * 0.5f * 4, 0, 499 * 2 * 1 * 1}, Body->Force, 0.05f);
    }
    {
        SCOPED_TRACE("damping in water and air");
        TBuoy& probe = prepare(
            ("<ResistanceType>damping</ResistanceType>" + Vector("ResistanceFactor", {0.9f, 0.9f, 0.9f}) +
             "<AirResistanceType>damping</AirResistanceType>" + Vector("AirResistanceFactor", {0.5f, 0.5f, 0.5f}))
                .c_str());
        Body->AngularVelocity = TVec3{1, 1, 1};
        probe.ApplyResistance();
        // Half under: 0.5 + (0.9 - 0.5) / 2 = 0.7, once for water, once for air.
        ExpectVec({2 * 0.49f, 0, -0.49f}, Body->LinearVelocity);
        ExpectVec({0.49f, 0.49f, 0.49f}, Body->AngularVelocity);
        ExpectVec({0, 0, 0}, Body->Force, 0);
    }
    {
        SCOPED_TRACE("simple air, dry");
        TBuoy& probe = prepare("<AirResistanceType>simple</AirResistanceType>");
        Immerse(probe, WaterAt(-1));
        Body->PrepareInertia(physics_test::StepTime);
        Body->SetVelocity({10, 0, 0});
        probe.ApplyResistance();
        ExpectVec({-100 * 1.2f * 0.6f, 0, 0}, Body->Force, 1e-3f);
        EXPECT_EQ(0, probe.WettedArea);
    }
}

TEST_F(TBuoyTest, CopyHasTheHullButNoCutPieces)
{
    const TBuoy& source = *MakeProbe({1, 0, 0}, {2, 1, 1}, "<ResistanceType>simple</ResistanceType>");
    TBuoy copy(Body, source);
    EXPECT_EQ(source.GetTriangleCount(), copy.GetTriangleCount());
    EXPECT_EQ(0, copy.CutTriangleCount);
    EXPECT_EQ(24u, copy.CutTriangles.size());
    EXPECT_EQ(source.Volume, copy.Volume);
    ExpectVec(source.HullCentre, copy.HullCentre, 0);
    EXPECT_EQ(wrSimple, copy.WaterResistanceType);
    EXPECT_EQ(source.FaceAreas[2], copy.FaceAreas[2]);
    EXPECT_EQ(2u, Water().GetCandidates().size());
}

TEST_F(TBuoyTest, ProbeWithoutOwnerFailsTheAssertion)
{
    const TParsed parsed =
        Parse(PhysicalObjectXml("BuoyObject", BodyXml("BuoyObject", 1, {1, 1, 1}, BoxProbe(CubeLow, CubeHigh))));
    EXPECT_THROW(TBuoy(nullptr, parsed.Root.BuoyObject().Buoy()[0]), EAssertionFailed);
    EXPECT_TRUE(Water().GetCandidates().empty());
}
