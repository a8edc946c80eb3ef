// Boat-assembly files read the way boat creation reads them: every element
// behind its presence test, each in its own step so that a bad value stops
// only its own part.
#include "FuzzSupport.h"

#include "scene/BoatAssemblyFormat.h"

using namespace XMLBoatAssembly;

namespace {

void ReadClipBox(const TXMLParticlesClipBoxType& box)
{
    Fuzz::Expect([&] {
        if (box.HasRotation()) box.Rotation().Value(), box.Rotation().Angle();
    });
    Fuzz::Expect([&] { box.Pos().Value(), box.HalfSize().Value(); });
    Fuzz::Expect([&] {
        if (box.HasSoftClipDist()) box.SoftClipDist().Value();
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "boat1assembly.xml");
    Fuzz::Expect([&] {
        const TBoatAssemblyDocument file = LoadBoatAssembly(path);
        const TXMLBoatAssemblyType& boat = file.Root;
        Fuzz::Expect([&] { boat.GraphicObject().Filename(); });
        Fuzz::Expect([&] { boat.Stickers(); });
        Fuzz::Expect([&] { boat.PhysicalObject().Filename(); });
        Fuzz::Expect([&] {
            if (boat.HasCollisionObject() && !boat.CollisionObject().Filename().empty()) boat.CollisionObject().Layer();
        });
        Fuzz::Expect([&] {
            if (!boat.HasBuoySwash()) return;
            const TXMLBuoySwashType swash = boat.BuoySwash();
            if (swash.HasMaxPlanes()) swash.MaxPlanes();
            swash.Texture(), swash.TextureMask(), swash.EmitTimeMult(), swash.HullOffset();
            if (swash.HasClipBox()) ReadClipBox(swash.ClipBox());
        });
        Fuzz::Expect([&] {
            const TXMLWaterTrailType trail = boat.WaterTrail();
            trail.TrailSourceFrontLeft().Value(), trail.TrailSourceFrontRight().Value();
            trail.TrailSourceBackLeft().Value(), trail.TrailSourceBackRight().Value();
            trail.CentralTrailTexture(), trail.PropelerTrailTexture(), trail.SideTrailTexture();
        });
        Fuzz::Expect([&] {
            if (boat.HasParticlesClipBox()) ReadClipBox(boat.ParticlesClipBox());
        });
        Fuzz::Expect([&] {
            if (boat.HasSound()) boat.Sound();
        });
        Fuzz::Expect([&] {
            if (!boat.HasAI()) return;
            boat.AI().SteerCoef();
            if (boat.AI().HasStartSteerCoef()) boat.AI().StartSteerCoef();
        });
    });
    return 0;
}
