// Boat-assembly files through their binding: the demo boat's file with every
// element, the optional parts and their presence tests, elements that are
// read only on demand, and the errors that name the file.
#include "scene/BoatAssemblyFormat.h"

#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace XMLBoatAssembly;

namespace {

std::string DemoData(const std::string& name) { return std::string(SEAWAY_DEMO_DIR) + "/Data/" + name; }

void ExpectVector(const TXMLVector3Type& element, float x, float y, float z, const char* what)
{
    EXPECT_FLOAT_EQ(element.X(), x) << what;
    EXPECT_FLOAT_EQ(element.Y(), y) << what;
    EXPECT_FLOAT_EQ(element.Z(), z) << what;
}

TBoatAssemblyDocument Text(const std::string& body)
{
    return LoadBoatAssemblyFromText("<BoatAssembly>" + body + "</BoatAssembly>", "boat9assembly.xml");
}

}  // namespace

TEST(BoatAssemblyFormat, TheDemoBoatsFileGivesEveryElement)
{
    EXPECT_EQ(BoatAssemblyFileName(1), "boat1assembly.xml");
    const TBoatAssemblyDocument file = LoadBoatAssembly(DemoData(BoatAssemblyFileName(1)));
    const TXMLBoatAssemblyType& boat = file.Root;
    ASSERT_TRUE(boat.HasAI());
    EXPECT_FLOAT_EQ(boat.AI().SteerCoef(), 1.4f);
    ASSERT_TRUE(boat.AI().HasStartSteerCoef());
    EXPECT_FLOAT_EQ(boat.AI().StartSteerCoef(), 12);
    EXPECT_EQ(boat.GraphicObject().Filename(), "Boat.ent");
    EXPECT_EQ(boat.PhysicalObject().Filename(), "Physics\\Boat.phys");
    ASSERT_TRUE(boat.HasCollisionObject());
    EXPECT_EQ(boat.CollisionObject().Filename(), "Physics\\Boat.coll");
    EXPECT_EQ(boat.CollisionObject().Layer(), 0);
    ASSERT_TRUE(boat.HasSound());
    EXPECT_EQ(boat.Sound(), "Boat1.sound");

    const TXMLWaterTrailType trail = boat.WaterTrail();
    ExpectVector(trail.TrailSourceFrontLeft(), 1.2f, 0.95f, 0, "front left");
    ExpectVector(trail.TrailSourceFrontRight(), 1.2f, -0.95f, 0, "front right");
    ExpectVector(trail.TrailSourceBackLeft(), -3, 0.9f, 0, "back left");
    ExpectVector(trail.TrailSourceBackRight(), -3, -0.9f, 0, "back right");
    EXPECT_EQ(trail.CentralTrailTexture(), "WakeTrail.tga");
    EXPECT_EQ(trail.PropelerTrailTexture(), "WakeTrail.tga");
    EXPECT_EQ(trail.SideTrailTexture(), "WakeTrail.tga");

    ASSERT_TRUE(boat.HasParticlesClipBox());
    const TXMLParticlesClipBoxType spray = boat.ParticlesClipBox();
    EXPECT_FALSE(spray.HasRotation());
    ExpectVector(spray.Pos(), -0.1f, 0, 0.1f, "spray pos");
    ExpectVector(spray.HalfSize(), 3, 1.1f, 0.6f, "spray half size");
    ASSERT_TRUE(spray.HasSoftClipDist());
    ExpectVector(spray.SoftClipDist(), 0.3f, 0.2f, 0.2f, "spray soft clip");

    ASSERT_TRUE(boat.HasBuoySwash());
    const TXMLBuoySwashType swash = boat.BuoySwash();
    ASSERT_TRUE(swash.HasMaxPlanes());
    EXPECT_EQ(swash.MaxPlanes(), 768);
    EXPECT_EQ(swash.Texture(), "Swash.tga");
    EXPECT_EQ(swash.TextureMask(), "SwashMask.tga");
    EXPECT_FLOAT_EQ(swash.EmitTimeMult(), 1.5f);
    EXPECT_FLOAT_EQ(swash.HullOffset(), 0.1f);
    ASSERT_TRUE(swash.HasClipBox());
    const TXMLParticlesClipBoxType box = swash.ClipBox();
    ASSERT_TRUE(box.HasRotation());
    ExpectVector(box.Rotation(), 0, 1, 0, "swash rotation");
    EXPECT_FLOAT_EQ(box.Rotation().Angle(), 0.08f);
    ExpectVector(box.Pos(), -0.2f, 0, 0.15f, "swash pos");
    ExpectVector(box.HalfSize(), 2.9f, 1.05f, 0.5f, "swash half size");
    ExpectVector(box.SoftClipDist(), 0.25f, 0.15f, 0.15f, "swash soft clip");

    ASSERT_TRUE(boat.HasStickers());
    EXPECT_EQ(boat.Stickers(), "boat1stickers.xml");
}

TEST(BoatAssemblyFormat, OptionalPartsReportTheirAbsence)
{
    const TBoatAssemblyDocument bare = Text(
        "<GraphicObject Filename=\"Boat.ent\"/><PhysicalObject Filename=\"b\"/>"
        "<BuoySwash><ClipBox><Pos X=\"0\" Y=\"0\" Z=\"0\"/></ClipBox></BuoySwash>");
    const TXMLBoatAssemblyType& boat = bare.Root;
    EXPECT_FALSE(boat.HasAI());
    EXPECT_FALSE(boat.HasCollisionObject());
    EXPECT_FALSE(boat.HasSound());
    EXPECT_FALSE(boat.HasParticlesClipBox());
    EXPECT_FALSE(boat.HasStickers());
    EXPECT_FALSE(boat.BuoySwash().HasMaxPlanes());
    EXPECT_FALSE(boat.BuoySwash().ClipBox().HasRotation());
    EXPECT_FALSE(boat.BuoySwash().ClipBox().HasSoftClipDist());

    const TBoatAssemblyDocument steer = Text("<AI><SteerCoef>2.5</SteerCoef></AI>");
    EXPECT_FLOAT_EQ(steer.Root.AI().SteerCoef(), 2.5f);
    EXPECT_FALSE(steer.Root.AI().HasStartSteerCoef());

    // No collision shape: "Layer" is never asked for.
    const TBoatAssemblyDocument noShape = Text("<CollisionObject Filename=\"\"/>");
    ASSERT_TRUE(noShape.Root.HasCollisionObject());
    EXPECT_EQ(noShape.Root.CollisionObject().Filename(), "");
}

TEST(BoatAssemblyFormat, AMalformedElementMattersOnlyWhenItIsRead)
{
    const TBoatAssemblyDocument file = Text(
        "<BuoySwash MaxPlanes=\"many\"><EmitTimeMult>fast</EmitTimeMult></BuoySwash>"
        "<WaterTrail><TrailSourceFrontLeft X=\"1\" Y=\"2\" Z=\"3\"/>"
        "<CentralTrailTexture>c.tga</CentralTrailTexture>"
        "<PropelerTrailTexture>p.tga</PropelerTrailTexture></WaterTrail>");
    ExpectVector(file.Root.WaterTrail().TrailSourceFrontLeft(), 1, 2, 3, "front left");
    EXPECT_EQ(file.Root.WaterTrail().CentralTrailTexture(), "c.tga");
    EXPECT_EQ(file.Root.WaterTrail().PropelerTrailTexture(), "p.tga");
    // A required file name that is absent reads as empty text.
    EXPECT_EQ(file.Root.WaterTrail().SideTrailTexture(), "");
    EXPECT_EQ(ErrorOf([&] { file.Root.BuoySwash().EmitTimeMult(); }),
              "boat9assembly.xml: /BoatAssembly/BuoySwash: element <EmitTimeMult>: \"fast\" is not a number");
    EXPECT_EQ(ErrorOf([&] { file.Root.BuoySwash().MaxPlanes(); }),
              "boat9assembly.xml: /BoatAssembly/BuoySwash: attribute \"MaxPlanes\": \"many\" is not an integer");
}

TEST(BoatAssemblyFormat, BadFilesAndMissingNumbersNameTheFile)
{
    const TTempFolder folder("assembly");
    folder.Write("wrongroot.xml", "<Stickers/>");
    folder.Write("truncated.xml", "<BoatAssembly><AI>");
    const struct {
        std::string File;
        const char* Message;
    } files[] = {
        {folder.Path("wrongroot.xml"), "wrongroot.xml: root element is <Stickers>, expected <BoatAssembly>"},
        {folder.Path("truncated.xml"), "truncated.xml: XML error"},
        {folder.Path("none.xml"), "File not found: "},
    };
    for (const auto& f : files) {
        const std::string error = ErrorOf([&] { LoadBoatAssembly(f.File); });
        EXPECT_NE(error.find(f.Message), std::string::npos) << error;
        EXPECT_NE(error.find(f.File.substr(folder.Root.size())), std::string::npos) << error;
    }
    const TBoatAssemblyDocument file = Text("<AI/><CollisionObject Filename=\"a.coll\"/><WaterTrail/>");
    EXPECT_EQ(ErrorOf([&] { file.Root.AI().SteerCoef(); }),
              "boat9assembly.xml: /BoatAssembly/AI: missing element <SteerCoef>");
    EXPECT_EQ(ErrorOf([&] { file.Root.CollisionObject().Layer(); }),
              "boat9assembly.xml: /BoatAssembly/CollisionObject: missing attribute \"Layer\"");
    EXPECT_EQ(ErrorOf([&] { file.Root.WaterTrail().TrailSourceBackLeft(); }),
              "boat9assembly.xml: /BoatAssembly/WaterTrail: missing element <TrailSourceBackLeft>");
}
