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
    Read([&] { root.GroundLightmapIntensity(); });
    Read([&] { root.ShadowColor().Value(); });
    Read([&] { root.ReflectionColor().Value(); });
    Read([&] {
        const TXMLCubeMapType cube = root.CubeMap();
        cube.Left() + cube.Right() + cube.Top() + cube.Bottom() + cube.Front() + cube.Back();
    });
    Read([&] { root.FogColor().Value(); });
    Read([&] { root.FogDensity(); });
    Read([&] { root.FogModeExp2(); });
    Read([&] {
        const TXMLSunType sun = root.Sun();
        Read([&] { sun.Direction().Value(); });
        Read([&] { sun.Ambient().Light(); });
        Read([&] { sun.Diffuse().Light(); });
        Read([&] { sun.Specular().Light(); });
    });
    Read([&] { root.Sky().KeepHorizont(); });
    Read([&] {
        const TXMLGroundType ground = root.Ground();
        Read([&] { ground.TileSize() + ground.PixelSize() + ground.MaxHeight(); });
        Read([&] { ground.Color().Value(); });
        Read([&] { ground.Texture().Size(); });
        Read([&] { ground.MultiTexture().Size(); });
        Read([&] { ground.MultiTexture2().Size(); });
    });
    Read([&] {
        const TXMLWaterLevelType water = root.WaterLevel();
        Read([&] { water.Height() + float(water.Offing()); });
        Read([&] { water.SimpleMethod().Color().Value(); });
        const TXMLWaterShaderMethodType shader = water.ShaderMethod();
        Read([&] { shader.AnimationSpeed() + shader.MapSize() + shader.NormalMapAnimFps(); });
        Read([&] { shader.DefaultReflectionColor().Value(); });
        Read([&] { shader.Specular().Value(); });
        Read([&] { shader.DeepColor().Value(); });
        Read([&] { shader.Shine() + shader.MaxDepth() + shader.ObjectDeepDensity(); });
        Read([&] { shader.WaveHeight() + shader.NormalsWaveHeight() + shader.MaxDepthMaximum(); });
    });
    Read([&] {
        const TXMLPhysicalEnvironmentType physical = root.PhysicalEnvironment();
        Read([&] { physical.MaxFrictionFactor() + physical.PhysicalBushMapDensityMult(); });
        const TXMLPhysicalWaterSurfaceType sea = physical.PhysicalWaterSurface();
        Read([&] { sea.AnimSpeed() + sea.TrailAngle() + sea.FlowSpeed(); });
    });
    Read([&] {
        const TXMLLensEffectType lens = root.LensEffect();
        Read([&] { lens.FrameSizeX() + lens.FrameSizeY() + int(lens.DisableTextureCompression()); });
        Read([&] { lens.SunPosition().Value(); });
        const TXMLLensFlareTypeList flares = lens.Flare();
        for (int i = 0; i < flares.Count(); ++i) Read([&] { flares.Item(i).LengthScale(); });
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
