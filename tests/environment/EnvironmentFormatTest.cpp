// The environment format's reading rules on small texts and on the fixture
// with only the required items.
#include "environment/EnvironmentFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

using namespace XMLEnvironment;

namespace {

TEnvironmentDocument FromText(const std::string& body)
{
    return LoadEnvironmentFromText("<Environment>" + body + "</Environment>", "Env.xml");
}

}  // namespace

TEST(TEnvironmentFormat, ColourComponentsKeepTheirLowByteAndAnEmptyOneFails)
{
    const struct {
        const char* R;
        float Expected;
    } cases[] = {{"300", 44.0f / 255.0f}, {"256", 0}, {"255", 1}, {"-1", 1}, {"51", 0.2f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.R);
        const TEnvironmentDocument file =
            FromText(std::string("<Ground><Color R=\"") + c.R + "\" G=\"0\" B=\"0\"/></Ground>");
        EXPECT_FLOAT_EQ(file.Root.Ground().Color().Value().x, c.Expected);
        EXPECT_FLOAT_EQ(file.Root.Ground().Color().Light().w, 1);
    }
    const TEnvironmentDocument empty = FromText("<Ground><Color R=\"\" G=\"0\" B=\"0\"/></Ground>");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { empty.Root.Ground().Color().Value(); }),
              "Env.xml: /Environment/Ground/Color: attribute \"R\": \"\" is not an integer");
    const TEnvironmentDocument absent = FromText("<Ground><Color G=\"0\" B=\"0\"/></Ground>");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { absent.Root.Ground().Color().Value(); }),
              "Env.xml: /Environment/Ground/Color: missing attribute \"R\"");
}

TEST(TEnvironmentFormat, BooleansAreWordsInAnyCaseOrNumbers)
{
    const struct {
        const char* Text;
        bool Expected;
    } cases[] = {{"0", false}, {"1", true}, {"-3", true}, {"TRUE", true}, {"false", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        const TEnvironmentDocument file = FromText(std::string("<FogModeExp2>") + c.Text + "</FogModeExp2>");
        EXPECT_TRUE(file.Root.HasFogModeExp2());
        EXPECT_EQ(file.Root.FogModeExp2(), c.Expected);
    }
    for (const char* text : {"yes", ""}) {
        SCOPED_TRACE(text);
        const TEnvironmentDocument file = FromText(std::string("<FogModeExp2>") + text + "</FogModeExp2>");
        EXPECT_EQ(ErrorOf<EEngineError>([&] { file.Root.FogModeExp2(); }).substr(0, 9), "Env.xml: ");
    }
}

TEST(TEnvironmentFormat, TheFirstOfTwoElementsCountsAndFlaresKeepTheirOrder)
{
    const TEnvironmentDocument file = FromText(
        "<Sky MeshFilename=\"First.am\"/><Sky MeshFilename=\"Second.am\" KeepHorizont=\"1\"/>"
        "<LensEffect><Flare LengthScale=\"0\" SizeScale=\"1\"/><Flare LengthScale=\"-1\" "
        "SizeScale=\"2\"/></LensEffect>");
    EXPECT_EQ(file.Root.Sky().MeshFilename(), "First.am");
    EXPECT_FALSE(file.Root.Sky().HasKeepHorizont());
    const TXMLLensFlareTypeList flares = file.Root.LensEffect().Flare();
    ASSERT_EQ(flares.Count(), 2);
    EXPECT_FLOAT_EQ(flares.Item(1).SizeScale(), 2);
    flares.Insert(1).SetAttr("SizeScale", 5.0);
    flares.Add().SetAttr("SizeScale", 7.0);
    ASSERT_EQ(flares.Count(), 4);
    EXPECT_FLOAT_EQ(flares.Item(0).SizeScale(), 1);
    EXPECT_FLOAT_EQ(flares.Item(1).SizeScale(), 5);
    EXPECT_FLOAT_EQ(flares.Item(2).SizeScale(), 2);
    EXPECT_FLOAT_EQ(flares.Item(3).SizeScale(), 7);
    EXPECT_EQ(FromText("<LensEffect/>").Root.LensEffect().Flare().Count(), 0);
}

TEST(TEnvironmentFormat, TheRequiredOnlyFixtureReadsWithDefaultsForTheOptionalItems)
{
    const TEnvironmentDocument file =
        LoadEnvironment(std::string(SEAWAY_FIXTURES_DIR) + "/environment/RequiredOnly.xml");
    const TXMLEnvironmentType& root = file.Root;
    EXPECT_FALSE(root.HasLensEffect() || root.HasFogColor() || root.HasFogDensity() || root.HasFogModeExp2());
    const TXMLWaterShaderMethodType shader = root.WaterLevel().ShaderMethod();
    EXPECT_FALSE(shader.HasWaveHeight() || shader.HasNormalsWaveHeight() || shader.HasMaxDepthHeightMultiplier());
    EXPECT_FALSE(root.WaterLevel().HasOffing());
    EXPECT_FALSE(root.Ground().HasMultiTexture2());
    EXPECT_FALSE(root.PhysicalEnvironment().HasPhysicalBushMap());
    EXPECT_FALSE(root.PhysicalEnvironment().PhysicalWaterSurface().HasFlowMap());
    EXPECT_EQ(root.CubeMap().Back(), "SkyBack.tga");
    EXPECT_FLOAT_EQ(shader.GroundDeepDensity(), 2);
    EXPECT_FLOAT_EQ(shader.DeepColor().Value().x, 0.25f);
    EXPECT_FLOAT_EQ(root.Sun().Direction().Value().z, 4);
    // A missing text reads as empty; the file search refuses it later.
    EXPECT_EQ(FromText("<CubeMap/>").Root.CubeMap().Front(), "");
}

TEST(TEnvironmentFormat, AMissingFileOrAnotherRootNamesTheFile)
{
    TTempFolder folder("environment-format");
    folder.Write("Other.xml", "<Scene/>");
    folder.Write("Broken.xml", "<Environment><Sun>");
    EXPECT_EQ(ErrorOf([&] { LoadEnvironment(folder.Path("Missing.xml")); }),
              "File not found: " + folder.Path("Missing.xml"));
    EXPECT_EQ(ErrorOf<EEngineError>([&] { LoadEnvironment(folder.Path("Other.xml")); }),
              folder.Path("Other.xml") + ": root element is <Scene>, expected <Environment>");
    EXPECT_EQ(ErrorOf<EEngineError>([&] {
                  LoadEnvironment(folder.Path("Broken.xml"));
              }).substr(0, folder.Path("Broken.xml").size()),
              folder.Path("Broken.xml"));
}
