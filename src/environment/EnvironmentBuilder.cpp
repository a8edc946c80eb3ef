#include "environment/EnvironmentBuilder.h"

#include <utility>

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/IniFile.h"
#include "core/LocalTime.h"
#include "core/PathMapping.h"
#include "environment/Environment.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/WaterSurface.h"
#include "render/PostProductionEffect.h"
#include "render/ShaderProgram.h"
#include "render/TextureManager.h"

using namespace XMLEnvironment;

namespace {

TEnvironmentMapNameHook MapNameHook;
TEnvironmentProgressHook ProgressHook;

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("EnvironmentBuilder", text, true);
}

std::string Find(const std::string& name) { return FileServices != nullptr ? FileServices->FindFile(name) : name; }

std::string RootFolder() { return FileServices != nullptr ? FileServices->GetRootPath() : std::string(); }

bool ReadBool(const TIniFile* ini, const char* section, const char* key, bool fallback)
{
    return ini != nullptr ? ini->ReadBool(section, key, fallback) : fallback;
}

int ReadInteger(const TIniFile* ini, const char* section, const char* key, int fallback)
{
    return ini != nullptr ? ini->ReadInteger(section, key, fallback) : fallback;
}

float ReadFloat(const TIniFile* ini, const char* section, const char* key, float fallback)
{
    return ini != nullptr ? float(ini->ReadFloat(section, key, fallback)) : fallback;
}

// Uploads outside the ground's textures are never colour-adjusted, whatever
// way the build leaves.
class TPixelTransferScope {
public:
    explicit TPixelTransferScope(TTextureManager& textures) : Textures(textures) {}
    ~TPixelTransferScope() { Textures.PixelTransferMode = 0; }
    TPixelTransferScope(const TPixelTransferScope&) = delete;
    TPixelTransferScope& operator=(const TPixelTransferScope&) = delete;

private:
    TTextureManager& Textures;
};

// A program in use for one group of constants, released on failure too.
class TProgramInUse {
public:
    explicit TProgramInUse(TShaderProgramObject& program) : Program(program) { Program.Use(); }
    ~TProgramInUse() { Program.Unuse(); }
    TProgramInUse(const TProgramInUse&) = delete;
    TProgramInUse& operator=(const TProgramInUse&) = delete;

    void Vec4(const char* uniform, const TXMLVector4Type& value) { Program.SetUniformVec4(uniform, value.Value()); }
    void Float(const char* uniform, float value) { Program.SetUniformFloat(uniform, value); }

private:
    TShaderProgramObject& Program;
};

}  // namespace

void SetEnvironmentMapNameHook(TEnvironmentMapNameHook hook) { MapNameHook = std::move(hook); }

void SetEnvironmentProgressHook(TEnvironmentProgressHook hook) { ProgressHook = std::move(hook); }

std::string EnvironmentMapName() { return MapNameHook ? MapNameHook() : std::string(); }

void ReportEnvironmentProgress(const std::string& step)
{
    if (ProgressHook) ProgressHook(step);
}

std::string PrecomputedFileName(const std::string& rootFolder, const std::string& mapName, const std::string& suffix)
{
    return rootFolder + "Precomputed\\" + ChangeFileExt(mapName, suffix);
}

TEnvironmentBuilder::TEnvironmentBuilder(TEnvironmentBuildHost host) : Host(std::move(host)) {}

void TEnvironmentBuilder::BuildEnvironment(const std::string& fileName, TEnvironment* environment)
{
    ENGINE_ASSERT(environment != nullptr, "TEnvironmentBuilder.BuildEnvironment: no environment");
    ENGINE_ASSERT(Host.TextureManager != nullptr, "TEnvironmentBuilder.BuildEnvironment: no texture manager");
    ENGINE_ASSERT(Host.PhysicalEnvironment != nullptr && Host.PhysicalEnvironment->WaterSurface != nullptr,
                  "TEnvironmentBuilder.BuildEnvironment: no physical environment");
    Log("=== BuildEnvironment " + fileName + ", " + LocalTimeText("%H:%M:%S") + " ===");

    const TEnvironmentDocument document = LoadEnvironment(fileName);
    const TXMLEnvironmentType& root = document.Root;
    Environment = environment;

    const TXMLSunType sun = root.Sun();
    Environment->SetSunDirection(sun.Direction().Value());
    Environment->AmbientColor = sun.Ambient().Light();
    Environment->DiffuseColor = sun.Diffuse().Light();
    Environment->SpecularColor = sun.Specular().Light();

    const TXMLSkyType sky = root.Sky();
    Environment->Sky.Load(sky.MeshFilename());
    if (sky.HasKeepHorizont()) Environment->Sky.KeepHorizont = sky.KeepHorizont();

    {
        const TPixelTransferScope pixelTransfer(*Host.TextureManager);
        Host.TextureManager->PixelTransferMode = ReadBool(Host.EngineIni, "Environment", "Bloom", false) ? 2 : 1;
        ParseGround(root.Ground());
    }

    const TXMLWaterLevelType waterLevel = root.WaterLevel();
    ParseWaterLevel(waterLevel);
    const float waterHeight = waterLevel.Height();
    ParsePhysicalEnvironment(root.PhysicalEnvironment(), waterHeight);
    if (root.HasLensEffect()) ParseLensEffect(root.LensEffect());

    if (root.HasFogColor()) {
        Environment->SetFogColor(root.FogColor().Value());
        Environment->SetFogEnabled(true);
    }
    const TXMLCubeMapType cubeMap = root.CubeMap();
    Environment->CubeMap = Host.TextureManager->GetCubeMap(cubeMap.Left(), cubeMap.Right(), cubeMap.Top(),
                                                           cubeMap.Bottom(), cubeMap.Front(), cubeMap.Back());
    if (root.HasFogDensity()) {
        Environment->SetFogDensity(root.FogDensity());
        Environment->SetFogEnabled(true);
    }
    if (root.HasFogModeExp2()) {
        Environment->SetFogExp2(root.FogModeExp2());
        Environment->SetFogEnabled(true);
    }

    if (ReadBool(Host.EngineIni, "Environment", "PostProcessing", false)) ApplyScreenEffect();
    RunDeveloperSwitches(waterHeight);
    Environment->UpdateTileWaterTable();
    Log("=== BuildEnvironment ends ===");
}

void TEnvironmentBuilder::ParseGround(const TXMLGroundType& ground)
{
    ReportEnvironmentProgress("Ground");
    Environment->LoadGround(ground.TileSize(), ground.Filename(), ground.MaxHeight(), ground.PixelSize(), true,
                            PrecomputedFileName(RootFolder(), EnvironmentMapName(), ".dat"));
    Environment->GroundColor = ground.Color().Value();
    Environment->Ground->LodErrorThreshold = ReadFloat(Host.EngineIni, "Ground", "Error", 0.1f);

    const TXMLTextureType texture = ground.Texture();
    if (texture.Filename().empty())
        throw EEngineError("TEnvironmentBuilder.ParseGround: Ground texture must be specified.");
    Environment->BaseGroundTexture = Host.TextureManager->FindOrLoadTexture(texture.Filename());
    if (texture.HasSize() || texture.HasRotation())
        throw EEngineError(
            "TEnvironmentBuilder.ParseGround: \"Rotation\" and \"Size\" attributes not allowed for base ground "
            "Texture. ");

    const TXMLTextureType detail = ground.MultiTexture();
    Environment->DetailTexture = Host.TextureManager->FindOrLoadTexture(detail.Filename());
    Environment->DetailSize = detail.Size();
    if (ground.HasMultiTexture2()) {
        const TXMLTextureType second = ground.MultiTexture2();
        Environment->SecondDetailTexture = Host.TextureManager->FindOrLoadTexture(second.Filename());
        Environment->SecondDetailSize = second.Size();
    }
}

void TEnvironmentBuilder::ParseWaterLevel(const TXMLWaterLevelType& waterLevel)
{
    ReportEnvironmentProgress("Water");
    TWaterLevel& water = Environment->WaterLevel;
    const float worldSize = Environment->Ground->WorldSize;
    water.SetLevel(worldSize, worldSize, waterLevel.Height());
    water.SetOffing(waterLevel.HasOffing() && waterLevel.Offing(), Environment->Ground->TileCount);

    const TXMLWaterShaderMethodType shader = waterLevel.ShaderMethod();
    // The normal map repeats worldSize / MapSize times: 0 or less would
    // repeat it infinitely often or mirrored.
    const float mapSize = shader.MapSize();
    if (!(mapSize > 0)) shader.Fail("attribute \"MapSize\" must be above 0");
    const TXMLRGBType reflection = shader.DefaultReflectionColor();
    const std::array<uint8_t, 3> reflectionBytes{uint8_t(reflection.R() & 0xFF), uint8_t(reflection.G() & 0xFF),
                                                 uint8_t(reflection.B() & 0xFF)};
    const TTextureRef normalMap = Host.TextureManager->FindOrLoadTexture(shader.NormalMap());
    water.SetupShaders(Find("water.vs"), Find("water.fs"), shader.AnimationSpeed(), worldSize / mapSize,
                       normalMap.Get(), shader.NormalMapAnimFps(), reflectionBytes,
                       TWaterLevel::TShaderGround{worldSize, Environment->DetailSize});
    if (shader.HasMaxDepthHeightMultiplier()) water.DepthMultiplier = shader.MaxDepthHeightMultiplier();
    if (shader.HasMaxDepthMaximum()) water.DepthMaximum = shader.MaxDepthMaximum();

    {
        TProgramInUse program(*water.WaterProgram);
        program.Vec4("kSpecular", shader.Specular());
        program.Vec4("kReflectionMixColor", shader.ReflectionMixColor());
        program.Float("kShine", shader.Shine());
        program.Float("kDisortionX", shader.DisortionX());
        program.Float("kDisortionY", shader.DisortionY());
        program.Float("kReflectionMult", shader.ReflectionMult());
        water.DepthConstant = shader.MaxDepth();
        program.Float("kMaxDepth", water.DepthConstant);
        program.Float("waveHeight", shader.HasWaveHeight() ? shader.WaveHeight() : 0.5f);
        program.Float("normalsWaveHeight", shader.HasNormalsWaveHeight() ? shader.NormalsWaveHeight() : 0.5f);
    }
    {
        TProgramInUse program(*water.GroundUnderwaterProgram);
        program.Vec4("kDeep", shader.DeepColor());
        program.Vec4("kAmbient", shader.GroundDeepAmbientColor());
        program.Float("kDensity", shader.GroundDeepDensity());
    }
    {
        TProgramInUse program(*water.ObjectsUnderwaterProgram);
        program.Vec4("kDeep", shader.DeepColor());
        program.Vec4("kAmbient", shader.ObjectDeepAmbientColor());
        program.Float("kDensity", shader.ObjectDeepDensity());
    }
}

void TEnvironmentBuilder::ParsePhysicalEnvironment(const TXMLPhysicalEnvironmentType& physical, float waterHeight)
{
    TPhysicalEnvironment& environment = *Host.PhysicalEnvironment;
    TWaterSurface& surface = *environment.WaterSurface;
    surface.WaterLevel = waterHeight;
    surface.ClearWaveBuoys();

    const TXMLPhysicalWaterSurfaceType sea = physical.PhysicalWaterSurface();
    surface.AnimSpeed = sea.AnimSpeed();
    surface.WaveLength = sea.WaveLength();
    surface.WaveHalfHeight = sea.WaveHalfHeight();
    surface.TrailWaveHalfHeight = sea.TrailWaveHalfHeight();
    surface.TrailWaveCount = sea.TrailWaveCount();
    surface.TrailFalloffDistance = sea.TrailFalloffDistance();
    surface.SetTrailAngle(sea.TrailAngle());
    if (sea.HasFlowMap()) surface.LoadFlowMap(Find(sea.FlowMap()));
    if (sea.HasFlowSpeed()) surface.FlowSpeed = sea.FlowSpeed();

    environment.MaxReflectionFactor = physical.MaxReflectionFactor();
    environment.MaxFrictionFactor = physical.MaxFrictionFactor();
    environment.LoadGroundFirctionReflectionMap(Find(physical.FrictionReflectionMap()));
    if (physical.HasPhysicalBushMap()) {
        environment.LoadBushMap(Find(physical.PhysicalBushMap()));
        environment.PhysicalBushMapDensityMult =
            physical.HasPhysicalBushMapDensityMult() ? physical.PhysicalBushMapDensityMult() : 1.0f;
    }
}

void TEnvironmentBuilder::ParseLensEffect(const TXMLLensEffectType& lensEffect)
{
    ReportEnvironmentProgress("Lens effect");
    TLensFlare& flare = Environment->LensFlare;
    // The flare picks its frames by an integer division by the frames per
    // row: a frame of no size, or wider than the atlas, would divide by 0.
    const int frameWidth = lensEffect.FrameSizeX();
    const int frameHeight = lensEffect.FrameSizeY();
    if (frameWidth <= 0) lensEffect.Fail("attribute \"FrameSizeX\" must be above 0");
    if (frameHeight <= 0) lensEffect.Fail("attribute \"FrameSizeY\" must be above 0");
    flare.LoadTexture(lensEffect.TextureFile(), frameWidth, frameHeight, lensEffect.DisableTextureCompression());
    if (flare.FramesPerRow <= 0) {
        flare.Clear();
        lensEffect.Fail("a frame of \"FrameSizeX\" " + std::to_string(frameWidth) + " is wider than the texture");
    }
    const TXMLLensFlareTypeList flares = lensEffect.Flare();
    for (int i = 0; i < flares.Count(); ++i) {
        const TXMLLensFlareType element = flares.Item(i);
        flare.AddElement(element.LengthScale(), element.SizeScale());
    }
    TVec3 sunPoint;
    if (lensEffect.HasSunPosition())
        sunPoint = lensEffect.SunPosition().Value();
    else
        Vec3Scale(Environment->SunDirection, 100000.0f, sunPoint);
    flare.SetSunPosition(sunPoint);
    Environment->SetSunDirection(flare.SunDirection);
}

void TEnvironmentBuilder::ApplyScreenEffect()
{
    ENGINE_ASSERT(Host.PostEffect != nullptr, "TEnvironmentBuilder.BuildEnvironment: no screen-effect slot");
    // The new effect replaces the engine's; the old one is freed here.
    *Host.PostEffect = std::make_unique<TPostProductionEffect>(Find("PostProcessing.xml"));
    const bool bloom = ReadBool(Host.EngineIni, "Environment", "Bloom", false);
    TPostProductionEffect& effect = **Host.PostEffect;
    for (int32_t i = 0; i < effect.GetPassCount(); ++i) {
        TPostProductionEffectPass& pass = *effect.GetPass(i);
        if (!(bloom && pass.Name == "bloom")) pass.Disabled = true;
    }
}

void TEnvironmentBuilder::RunDeveloperSwitches(float waterHeight)
{
    const TIniFile* settings = Host.DeveloperSettings;
    const bool createWaterMask = ReadBool(settings, "Start", "CreateWaterMask", false);
    const bool createLightmap = ReadBool(settings, "Start", "CreateLightmap", false);
    if (!createWaterMask && !createLightmap) return;
    const auto fatalError = [this](const std::string& text) {
        if (Host.FatalError)
            Host.FatalError(text);
        else
            throw EEngineError(text);
    };
    const std::string mapName = EnvironmentMapName();
    if (createWaterMask) {
        Environment->Ground->GenerateWaterMask(ReadInteger(Host.EngineIni, "Ground", "WaterMaskSize", 128),
                                               PrecomputedFileName(RootFolder(), mapName, "_watermask.tga"),
                                               waterHeight);
        if (!createLightmap) {
            fatalError("CreateWaterMask done, everything in order :-)! ");
            return;
        }
    }
    Environment->Ground->GenerateLightmapImage(
        ReadInteger(settings, "Start", "GroundLightmapSize", 128), Environment->SunDirection, 128, 0.8f,
        Environment->WaterLevel.LoweredHeight, PrecomputedFileName(RootFolder(), mapName, "_lightmap.tga"));
    fatalError("CreateLightmap done, ales in ordnung :-)! ");
}
