// The environment builder on an engine over a hidden window: the demo
// island's environment file, edited case by case, with the demo world's
// files found through the search paths and the precomputed files kept in a
// temporary root folder.
#include "environment/EnvironmentBuilder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "engine/Engine.h"
#include "engine/EnvironmentBuilderHost.h"
#include "environment/Environment.h"
#include "physics/PhysicalEnvironment.h"
#include "physics/WaterSurface.h"
#include "platform/Application.h"
#include "render/PostProductionEffect.h"
#include "render/ShaderProgram.h"
#include "render/TextureManager.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

namespace {

// A water program that keeps every constant of the table, so that each can
// be read back.
constexpr const char* WaterVertex = "void main() { gl_Position = ftransform(); }\n";
constexpr const char* WaterFragment =
    "uniform vec4 kSpecular;\nuniform vec4 kReflectionMixColor;\nuniform float kShine;\n"
    "uniform float kDisortionX;\nuniform float kDisortionY;\nuniform float kReflectionMult;\n"
    "uniform float kMaxDepth;\nuniform float waveHeight;\nuniform float normalsWaveHeight;\n"
    "void main() { gl_FragColor = kSpecular + kReflectionMixColor + vec4(kShine + kDisortionX + kDisortionY"
    " + kReflectionMult + kMaxDepth + waveHeight + normalsWaveHeight); }\n";

// Passes of one name each, on the demo's screen-effect shaders.
std::string ScreenEffect(const std::vector<std::string>& passes)
{
    std::string text = "<ScreenEffect ColorMode=\"rgb\">";
    for (const std::string& name : passes)
        text += "<Pass Name=\"" + name +
                "\"><Shader><VertexProgram>Shaders\\ScreenEffect.vert</VertexProgram>"
                "<FragmentProgram>Shaders\\ScreenGrade.frag</FragmentProgram></Shader></Pass>";
    return text + "</ScreenEffect>";
}

// Only what the builder reads without a test.
std::string ReadRequiredOnly()
{
    std::ifstream in(std::string(SEAWAY_FIXTURES_DIR) + "/environment/RequiredOnly.xml");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
const std::string RequiredOnly = ReadRequiredOnly();

void ExpectVec(const TVec3& expected, const TVec3& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.z, actual.z);
}

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    const size_t at = text.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

class TEnvironmentBuilderTest : public testing::Test {
protected:
    static constexpr int Width = 160, Height = 120;

    void SetUp() override
    {
        const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/";
        Folder.Write("Precomputed/ReadMe.txt");
        Folder.Write("System.ini", "[Path]\n");
        Files = std::make_unique<TFileServices>(Folder.Root);
        for (const char* path : {"Data/", "Data/Textures/", "generic/Models/", "Island/Textures/"})
            Files->AddPath(demo + path, false);
        Files->AddPath(Folder.Root, false);
        Window = MakeTestWindow("environment-builder", Width, Height);
        App.SetMainWindow(Window.get());
        EngineObject = std::make_unique<TEngine>("");
        TIniFile& ini = *EngineObject->EngineIni;
        ini.WriteString("Ground", "DisablePVS", "1");
        ini.WriteString("Misc", "MaterialPath", demo + "Data/");
        EngineObject->Initialize(Window.get());
        EngineObject->MaterialPath = demo + "Data/";
        SetEnvironmentMapNameHook([] { return std::string("Island.xml"); });
    }

    void TearDown() override
    {
        SetEnvironmentMapNameHook(nullptr);
        SetEnvironmentProgressHook(nullptr);
        EngineObject.reset();
        App.SetMainWindow(nullptr);
        Window.reset();
        Files.reset();
    }

    static std::string DemoEnvironment()
    {
        const std::unique_ptr<TXmlDocument> document =
            TXmlDocument::LoadFile(std::string(SEAWAY_DEMO_DIR) + "/Data/Maps/IslandEnvironment.xml");
        return document->SaveText();
    }

    void Build(const std::string& text)
    {
        Folder.Write("Env.xml", text);
        TEnvironmentBuilder builder(EngineEnvironmentBuildHost());
        builder.BuildEnvironment(Folder.Path("Env.xml"), EngineObject->Environment.get());
    }
    std::string BuildError(const std::string& text)
    {
        return ErrorOf([&] { Build(text); });
    }

    TEnvironment& Environment() const { return *EngineObject->Environment; }
    TPhysicalEnvironment& Physics() const { return *EngineObject->PhysicalEnvironment; }
    TIniFile& Ini() const { return *EngineObject->EngineIni; }

    TTempFolder Folder{"environment-builder"};
    std::unique_ptr<TFileServices> Files;
    std::unique_ptr<TPlatformWindow> Window;
    TApplication App;
    std::unique_ptr<TEngine> EngineObject;
};

}  // namespace

TEST_F(TEnvironmentBuilderTest, TheDemoFileSetsUpEverythingItNames)
{
    std::vector<std::string> steps;
    SetEnvironmentProgressHook([&](const std::string& step) { steps.push_back(step); });
    Folder.Write("water.vs", WaterVertex);
    Folder.Write("water.fs", WaterFragment);
    Build(DemoEnvironment());

    EXPECT_EQ(steps, (std::vector<std::string>{"Ground", "Water", "Lens effect"}));
    TEnvironment& environment = Environment();
    ASSERT_NE(environment.Ground, nullptr);
    EXPECT_FLOAT_EQ(environment.Ground->WorldSize, 2048);
    EXPECT_TRUE(Folder.Exists("Precomputed/Island.dat"));
    EXPECT_TRUE(environment.BaseGroundTexture && environment.DetailTexture && environment.SecondDetailTexture);
    EXPECT_FLOAT_EQ(environment.SecondDetailSize, 64);
    EXPECT_TRUE(environment.CubeMap);
    EXPECT_TRUE(environment.Sky.HasMesh());
    EXPECT_TRUE(environment.Sky.KeepHorizont);
    EXPECT_FLOAT_EQ(environment.DiffuseColor.y, 246.0f / 255.0f);
    EXPECT_FLOAT_EQ(environment.AmbientColor.w, 1);
    // The flare's point lies on the written direction: both agree.
    EXPECT_FALSE(environment.LensFlare.Disabled);
    EXPECT_EQ(environment.LensFlare.Elements.size(), 8u);
    EXPECT_FLOAT_EQ(environment.LensFlare.Elements[7].SizeScale, 0.1f);
    EXPECT_NEAR(Vec3Length(environment.SunDirection), 1, 1e-6f);
    EXPECT_NEAR(environment.SunDirection.y, 1 / std::sqrt(0.25f * 0.25f + 1 + 0.24f * 0.24f), 1e-6f);
    EXPECT_TRUE(environment.FogEnabled);
    EXPECT_FLOAT_EQ(environment.FogDensity, 0.0002f);
    EXPECT_FALSE(environment.FogExp2);

    TWaterLevel& water = environment.WaterLevel;
    EXPECT_FLOAT_EQ(water.Height, 20);
    EXPECT_FLOAT_EQ(water.LoweredHeight, 18);
    EXPECT_TRUE(water.Offing);
    EXPECT_FLOAT_EQ(water.NormalMapRepeats, 16);
    EXPECT_FLOAT_EQ(water.DepthConstant, 12);
    EXPECT_FLOAT_EQ(water.DepthMultiplier, 0.5f);
    EXPECT_FLOAT_EQ(water.DepthMaximum, 40);
    ASSERT_NE(water.WaterProgram, nullptr);
    const struct {
        TShaderProgramObject* Program;
        const char* Uniform;
        float Value;
    } uniforms[] = {{water.WaterProgram.get(), "kSpecular", 1},
                    {water.WaterProgram.get(), "kReflectionMixColor", 0.2f},
                    {water.WaterProgram.get(), "kShine", 64},
                    {water.WaterProgram.get(), "kDisortionX", 0.02f},
                    {water.WaterProgram.get(), "kReflectionMult", 0.8f},
                    {water.WaterProgram.get(), "kMaxDepth", 12},
                    {water.WaterProgram.get(), "waveHeight", 0.4f},
                    {water.WaterProgram.get(), "normalsWaveHeight", 0.6f},
                    {water.GroundUnderwaterProgram.get(), "kDeep", 0.05f},
                    {water.GroundUnderwaterProgram.get(), "kAmbient", 1},
                    {water.GroundUnderwaterProgram.get(), "kDensity", 1.5f},
                    {water.ObjectsUnderwaterProgram.get(), "kAmbient", 0.8f}};
    for (const auto& u : uniforms) EXPECT_FLOAT_EQ(u.Program->GetUniform(u.Uniform), u.Value) << u.Uniform;
    for (TShaderProgramObject* program :
         {water.WaterProgram.get(), water.GroundUnderwaterProgram.get(), water.ObjectsUnderwaterProgram.get()})
        EXPECT_FALSE(program->InUse);

    TPhysicalEnvironment& physics = Physics();
    EXPECT_FLOAT_EQ(physics.WaterSurface->WaterLevel, 20);
    EXPECT_FLOAT_EQ(physics.WaterSurface->WaveLength, 6);
    EXPECT_FLOAT_EQ(physics.MaxReflectionFactor, 0.02f);
    EXPECT_TRUE(physics.GroundMap != nullptr);
    EXPECT_TRUE(physics.HasBushMap());
    EXPECT_FLOAT_EQ(physics.PhysicalBushMapDensityMult, 0.8f);
    EXPECT_EQ(EngineObject->TextureManager->PixelTransferMode, 0);
    EXPECT_GT(environment.TileWaterTableSize, 0);
    // No PostProcessing in this Engine.ini: no screen effect.
    EXPECT_EQ(EngineObject->PostEffect, nullptr);
}

TEST_F(TEnvironmentBuilderTest, AFileWithOnlyTheRequiredItemsBuildsAndLeavesTheRestAsItWas)
{
    Folder.Write("water.vs", WaterVertex);
    Folder.Write("water.fs", WaterFragment);
    TEnvironment& environment = Environment();
    environment.FogEnabled = false;
    environment.SetFogDensity(0.5f);
    environment.Sky.KeepHorizont = true;
    Physics().PhysicalBushMapDensityMult = 7;
    std::vector<std::string> steps;
    SetEnvironmentProgressHook([&](const std::string& step) { steps.push_back(step); });
    // Items nobody reads may be malformed.
    std::string text = Replaced(RequiredOnly, "<CubeMap>",
                                "<ShadowColor R=\"x\"/><ReflectionColor/><GroundLightmapIntensity>none"
                                "</GroundLightmapIntensity><CubeMap>");
    text =
        Replaced(text, "<ShaderMethod ", "<SimpleMethod AnimationSpeed=\"fast\"><Color/></SimpleMethod><ShaderMethod ");
    text = Replaced(text, "<NormalMapAnimFps>", "<HeightMap></HeightMap><NormalMapAnimFps>");
    Build(text);

    EXPECT_EQ(steps, (std::vector<std::string>{"Ground", "Water"}));
    // Without a lens effect the direction stays as written, unnormalised.
    ExpectVec(TVec3{0, 3, 4}, environment.SunDirection);
    EXPECT_TRUE(environment.LensFlare.Disabled);
    EXPECT_TRUE(environment.LensFlare.Elements.empty());
    EXPECT_FALSE(environment.FogEnabled);
    EXPECT_FLOAT_EQ(environment.FogDensity, 0.5f);
    EXPECT_TRUE(environment.Sky.KeepHorizont);
    EXPECT_FALSE(environment.WaterLevel.Offing);
    // R 300 keeps its low byte, 44.
    EXPECT_FLOAT_EQ(environment.GroundColor.x, 44.0f / 255.0f);
    EXPECT_FLOAT_EQ(environment.WaterLevel.WaterProgram->GetUniform("waveHeight"), 0.5f);
    EXPECT_FLOAT_EQ(environment.WaterLevel.WaterProgram->GetUniform("normalsWaveHeight"), 0.5f);
    EXPECT_FLOAT_EQ(environment.WaterLevel.DepthMultiplier, -1);
    EXPECT_FALSE(Physics().WaterSurface->HasFlowMap());
    EXPECT_FALSE(Physics().HasBushMap());
    EXPECT_FLOAT_EQ(Physics().PhysicalBushMapDensityMult, 7);
    // The developer switches read the defaults: no images.
    EXPECT_FALSE(Folder.Exists("Precomputed/Island_watermask.tga"));
    EXPECT_FALSE(Folder.Exists("Precomputed/Island_lightmap.tga"));
}

TEST_F(TEnvironmentBuilderTest, TheLensEffectAndTheOptionalItemsTakeEffectWhenPresent)
{
    TEnvironment& environment = Environment();
    const std::string lens =
        "<LensEffect TextureFile=\"Flare.tga\" FrameSizeX=\"64\" FrameSizeY=\"64\">"
        "<DisableTextureCompression>1</DisableTextureCompression></LensEffect>"
        "<FogDensity>0.25</FogDensity></Environment>";
    environment.FogEnabled = false;
    environment.SetFogExp2(true);
    std::string text = Replaced(RequiredOnly, "</Environment>", lens);
    text = Replaced(text, "<FrictionReflectionMap>",
                    "<PhysicalBushMap>Bushes.tga</PhysicalBushMap><FrictionReflectionMap>");
    Physics().PhysicalBushMapDensityMult = 7;
    Build(text);

    // Without SunPosition: the written direction times 100000, normalised
    // for the sun.
    ExpectVec(TVec3{0, 300000, 400000}, environment.LensFlare.SunPosition);
    EXPECT_NEAR(environment.SunDirection.y, 0.6f, 1e-6f);
    EXPECT_NEAR(environment.SunDirection.z, 0.8f, 1e-6f);
    EXPECT_TRUE(environment.LensFlare.Elements.empty());
    // FogDensity alone switches the fog on with the mode it had.
    EXPECT_TRUE(environment.FogEnabled);
    EXPECT_FLOAT_EQ(environment.FogDensity, 0.25f);
    EXPECT_TRUE(environment.FogExp2);
    // The bush map without its multiplier: 1.0.
    EXPECT_TRUE(Physics().HasBushMap());
    EXPECT_FLOAT_EQ(Physics().PhysicalBushMapDensityMult, 1.0f);
}

TEST_F(TEnvironmentBuilderTest, ASecondBuildWithoutTheSecondDetailTextureKeepsTheFirstOne)
{
    Build(DemoEnvironment());
    TTextureRef first = Environment().SecondDetailTexture;
    ASSERT_TRUE(first);
    Build(RequiredOnly);
    EXPECT_EQ(Environment().SecondDetailTexture.Get(), first.Get());
    EXPECT_FLOAT_EQ(Environment().SecondDetailSize, 64);
    // The lens flare of the first build stays too.
    EXPECT_FALSE(Environment().LensFlare.Disabled);
}

TEST_F(TEnvironmentBuilderTest, PostProcessingKeepsOnlyAPassNamedExactlyBloomAndOnlyWithBloom)
{
    Folder.Write("PostProcessing.xml", ScreenEffect({"grade", "bloom", "Bloom"}));
    Ini().WriteString("Environment", "PostProcessing", "1");
    const struct {
        const char* Bloom;
        bool BloomPassOn;
    } cases[] = {{"0", false}, {"1", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Bloom);
        Ini().WriteString("Environment", "Bloom", c.Bloom);
        Build(RequiredOnly);
        ASSERT_NE(EngineObject->PostEffect, nullptr);
        TPostProductionEffect& effect = *EngineObject->PostEffect;
        ASSERT_EQ(effect.GetPassCount(), 3);
        EXPECT_TRUE(effect.FindPass("grade")->Disabled);
        EXPECT_EQ(effect.GetPass(1)->Disabled, !c.BloomPassOn);
        EXPECT_TRUE(effect.GetPass(2)->Disabled);
    }
    // Without PostProcessing the engine's effect is not touched.
    TPostProductionEffect* kept = EngineObject->PostEffect.get();
    Ini().WriteString("Environment", "PostProcessing", "0");
    Build(RequiredOnly);
    EXPECT_EQ(EngineObject->PostEffect.get(), kept);
}

TEST_F(TEnvironmentBuilderTest, FailuresGiveTheirMessages)
{
    {
        TImageFileData grey;
        grey.Format = ImageFormatLuminance;
        grey.Width = grey.Height = 4;
        grey.Pixels.assign(16, 128);
        grey.SaveTGA(Folder.Path("Grey.tga"));
    }
    const std::string lens =
        "<LensEffect TextureFile=\"Flare.tga\" FrameSizeX=\"64\" FrameSizeY=\"64\">"
        "<DisableTextureCompression>1</DisableTextureCompression></LensEffect></Environment>";
    const std::string file = Folder.Path("Env.xml");
    const struct {
        const char* Name;
        std::string Text;
        std::string Message;  // the start of it
    } cases[] = {
        {"empty base texture with a size",
         Replaced(RequiredOnly, "<Texture Filename=\"ColorMap.tga\"/>", "<Texture Filename=\"\" Size=\"4\"/>"),
         "TEnvironmentBuilder.ParseGround: Ground texture must be specified."},
        {"base texture with a rotation",
         Replaced(RequiredOnly, "<Texture Filename=\"ColorMap.tga\"/>",
                  "<Texture Filename=\"ColorMap.tga\" Rotation=\"4\"/>"),
         "TEnvironmentBuilder.ParseGround: \"Rotation\" and \"Size\" attributes not allowed for base ground "
         "Texture. "},
        {"friction map not RGB", Replaced(RequiredOnly, "FrictionReflection.tga<", "Grey.tga<"),
         "TPhysicalEnvironment.LoadGroundFirctionReflectionMap: " + Folder.Path("Grey.tga") + " must be RGB"},
        {"cube sides of two sizes", Replaced(RequiredOnly, "<Top>SkyTop.tga", "<Top>Flare.tga"),
         "TCubeMap.Load: different cube map side sizes. "},
        {"missing normal map", Replaced(RequiredOnly, "<NormalMap>WaterNormal.tga</NormalMap>", ""),
         "File not found: "},
        {"missing Shine", Replaced(RequiredOnly, "<Shine>64</Shine>", ""), file + ": "},
        {"MapSize 0", Replaced(RequiredOnly, "MapSize=\"128\"", "MapSize=\"0\""), file + ": "},
        {"MapSize negative", Replaced(RequiredOnly, "MapSize=\"128\"", "MapSize=\"-5\""), file + ": "},
        {"FrameSizeX 0",
         Replaced(Replaced(RequiredOnly, "</Environment>", lens), "FrameSizeX=\"64\"", "FrameSizeX=\"0\""),
         file + ": "},
        {"FrameSizeY 0",
         Replaced(Replaced(RequiredOnly, "</Environment>", lens), "FrameSizeY=\"64\"", "FrameSizeY=\"0\""),
         file + ": "},
        {"frame wider than the atlas",
         Replaced(Replaced(RequiredOnly, "</Environment>", lens), "FrameSizeX=\"64\"", "FrameSizeX=\"512\""),
         file + ": "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string message = BuildError(c.Text);
        EXPECT_EQ(message.substr(0, c.Message.size()), c.Message) << message;
        // Uploads after a failure are never colour-adjusted, and no program
        // is left in use.
        EXPECT_EQ(EngineObject->TextureManager->PixelTransferMode, 0);
        TWaterLevel& water = Environment().WaterLevel;
        if (water.WaterProgram) EXPECT_FALSE(water.WaterProgram->InUse);
    }
    // The element named with the refused size; the flare is left cleared.
    const std::string mapSize = BuildError(Replaced(RequiredOnly, "MapSize=\"128\"", "MapSize=\"0\""));
    EXPECT_NE(mapSize.find("ShaderMethod"), std::string::npos) << mapSize;
    EXPECT_NE(mapSize.find("MapSize"), std::string::npos) << mapSize;
    const std::string frame =
        BuildError(Replaced(Replaced(RequiredOnly, "</Environment>", lens), "FrameSizeX=\"64\"", "FrameSizeX=\"512\""));
    EXPECT_NE(frame.find("LensEffect"), std::string::npos) << frame;
    EXPECT_TRUE(Environment().LensFlare.Disabled);
    EXPECT_EQ(Environment().LensFlare.FramesPerRow, 0);
}

TEST_F(TEnvironmentBuilderTest, AFailureInTheGroundTexturesLeavesThePixelTransferOff)
{
    Ini().WriteString("Environment", "Bloom", "1");
    const struct {
        const char* What;
        const char* With;
    } cases[] = {{"<MultiTexture Filename=\"Detail.tga\"", "<MultiTexture Filename=\"Missing.tga\""},
                 {"<MultiTexture Filename=\"Detail.tga\" Size=\"16\"/>", "<MultiTexture Filename=\"Detail.tga\"/>"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.With);
        EXPECT_NE(BuildError(Replaced(RequiredOnly, c.What, c.With)), "(no error)");
        EXPECT_EQ(EngineObject->TextureManager->PixelTransferMode, 0);
    }
}

TEST_F(TEnvironmentBuilderTest, TheDeveloperSwitchesWriteTheirImagesAndEndTheProgram)
{
    const struct {
        bool WaterMask, Lightmap;
        const char* Message;
    } cases[] = {{true, false, "CreateWaterMask done, everything in order :-)! "},
                 {false, true, "CreateLightmap done, ales in ordnung :-)! "},
                 {true, true, "CreateLightmap done, ales in ordnung :-)! "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Message);
        Folder.Write("Precomputed/Island_watermask.tga", "");
        Folder.Write("Precomputed/Island_lightmap.tga", "");
        TIniFile developer("");
        developer.WriteString("Start", "CreateWaterMask", c.WaterMask ? "1" : "0");
        developer.WriteString("Start", "CreateLightmap", c.Lightmap ? "1" : "0");
        developer.WriteString("Start", "GroundLightmapSize", "64");
        Ini().WriteString("Ground", "WaterMaskSize", "32");
        std::vector<std::string> fatal;
        TEnvironmentBuildHost host = EngineEnvironmentBuildHost();
        host.DeveloperSettings = &developer;
        host.FatalError = [&](const std::string& text) { fatal.push_back(text); };
        Folder.Write("Env.xml", RequiredOnly);
        TEnvironmentBuilder builder(host);
        builder.BuildEnvironment(Folder.Path("Env.xml"), EngineObject->Environment.get());

        EXPECT_EQ(fatal, std::vector<std::string>{c.Message});
        const std::unique_ptr<TImageFileData> mask =
            c.WaterMask ? LoadImageFile(Folder.Path("Precomputed/Island_watermask.tga")) : nullptr;
        if (mask) EXPECT_EQ(mask->Width, 32);
        const std::unique_ptr<TImageFileData> lightmap =
            c.Lightmap ? LoadImageFile(Folder.Path("Precomputed/Island_lightmap.tga")) : nullptr;
        if (lightmap) EXPECT_EQ(lightmap->Width, 64);
        EXPECT_EQ(Folder.Read("Precomputed/Island_lightmap.tga").empty(), !c.Lightmap);
    }
    // A size that is not a power of two is the ground's error.
    TIniFile developer("");
    developer.WriteString("Start", "CreateWaterMask", "1");
    Ini().WriteString("Ground", "WaterMaskSize", "30");
    TEnvironmentBuildHost host = EngineEnvironmentBuildHost();
    host.DeveloperSettings = &developer;
    Folder.Write("Env.xml", RequiredOnly);
    TEnvironmentBuilder builder(host);
    EXPECT_EQ(ErrorOf([&] { builder.BuildEnvironment(Folder.Path("Env.xml"), EngineObject->Environment.get()); }),
              "WaterMaskSize must be power of 2");
}
