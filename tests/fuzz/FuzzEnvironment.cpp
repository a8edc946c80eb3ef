// Environment files read through every getter of their binding, then built
// into the engine's environments (a file naming no terrain that exists stops
// at the ground).
#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "engine/EnvironmentBuilderHost.h"
#include "environment/EnvironmentBuilder.h"
#include "environment/EnvironmentFormat.h"

using namespace XMLEnvironment;

namespace {

// Each value on its own, so that one that does not convert still lets the
// others be read.
template <class TRead>
void Read(TRead&& read)
{
    Fuzz::Expect([&] { read(); });
}

void ReadAll(const TXMLEnvironmentType& root)
{
    Read([&] { (void)(root.GroundLightmapIntensity()); });
    Read([&] { (void)(root.ShadowColor().Value()); });
    Read([&] { (void)(root.ReflectionColor().Value()); });
    Read([&] {
        const TXMLCubeMapType cube = root.CubeMap();
        (void)(cube.Left() + cube.Right() + cube.Top() + cube.Bottom() + cube.Front() + cube.Back());
    });
    Read([&] { (void)(root.FogColor().Value()); });
    Read([&] { (void)(root.FogDensity()); });
    Read([&] { (void)(root.FogModeExp2()); });
    Read([&] {
        const TXMLSunType sun = root.Sun();
        Read([&] { (void)(sun.Direction().Value()); });
        Read([&] { (void)(sun.Ambient().Light()); });
        Read([&] { (void)(sun.Diffuse().Light()); });
        Read([&] { (void)(sun.Specular().Light()); });
    });
    Read([&] { (void)(root.Sky().KeepHorizont()); });
    Read([&] {
        const TXMLGroundType ground = root.Ground();
        Read([&] { (void)(ground.TileSize() + ground.PixelSize() + ground.MaxHeight()); });
        Read([&] { (void)(ground.Color().Value()); });
        Read([&] { (void)(ground.Texture().Size()); });
        Read([&] { (void)(ground.MultiTexture().Size()); });
        Read([&] { (void)(ground.MultiTexture2().Size()); });
    });
    Read([&] {
        const TXMLWaterLevelType water = root.WaterLevel();
        Read([&] { (void)(water.Height() + float(water.Offing())); });
        Read([&] { (void)(water.SimpleMethod().Color().Value()); });
        const TXMLWaterShaderMethodType shader = water.ShaderMethod();
        Read([&] { (void)(shader.AnimationSpeed() + shader.MapSize() + shader.NormalMapAnimFps()); });
        Read([&] { (void)(shader.DefaultReflectionColor().Value()); });
        Read([&] { (void)(shader.Specular().Value()); });
        Read([&] { (void)(shader.DeepColor().Value()); });
        Read([&] { (void)(shader.Shine() + shader.MaxDepth() + shader.ObjectDeepDensity()); });
        Read([&] { (void)(shader.WaveHeight() + shader.NormalsWaveHeight() + shader.MaxDepthMaximum()); });
    });
    Read([&] {
        const TXMLPhysicalEnvironmentType physical = root.PhysicalEnvironment();
        Read([&] { (void)(physical.MaxFrictionFactor() + physical.PhysicalBushMapDensityMult()); });
        const TXMLPhysicalWaterSurfaceType sea = physical.PhysicalWaterSurface();
        Read([&] { (void)(sea.AnimSpeed() + sea.TrailAngle() + sea.FlowSpeed()); });
    });
    Read([&] {
        const TXMLLensEffectType lens = root.LensEffect();
        Read([&] { (void)(lens.FrameSizeX()); });
        Read([&] { (void)(lens.FrameSizeY()); });
        Read([&] { (void)(lens.DisableTextureCompression()); });
        Read([&] { (void)(lens.SunPosition().Value()); });
        const TXMLLensFlareTypeList flares = lens.Flare();
        for (int i = 0; i < flares.Count(); ++i) Read([&] { (void)(flares.Item(i).LengthScale()); });
    });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Fuzz.xml");
    Fuzz::Expect([&] {
        const TEnvironmentDocument file = LoadEnvironment(path);
        ReadAll(file.Root);
    });
    Fuzz::Expect([&] {
        TEnvironmentBuilder builder(EngineEnvironmentBuildHost());
        builder.BuildEnvironment(path, Engine->Environment.get());
    });
    return 0;
}
