#include "environment/Environment.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cmath>
#include <string>

#include "EnvironmentTestSupport.h"
#include "GroundTestSupport.h"
#include "physics/PhysicalEnvironment.h"
#include "render/Camera.h"
#include "render/Material.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

using namespace environment_test;
using namespace ground_test;

namespace {

// 17 x 17 pixels, tiles of 4, spacing 1: 4 x 4 tiles, a hill in one corner.
TImageFileData SmallIsland()
{
    return MetresHeightmap(17, [](int p, int q) { return p < 6 && q < 6 ? 20.0f : 0.0f; });
}

// Records the texture unit that was active when it was bound.
class TUnitRecordingTexture : public TCountedTexture {
public:
    GLint BoundOnUnit = -1;
    void Bind() override { glGetIntegerv(GL_ACTIVE_TEXTURE, &BoundOnUnit); }
};

class TEnvironmentGLTest : public TGLContextTest {
protected:
    TEnvironmentGLTest() : TGLContextTest("Environment", 64, 64) {}
};

}  // namespace

TEST(TEnvironmentTest, TileTableMarksTilesWhoseTopIsStrictlyAboveTheLoweredWater)
{
    TEnvironment environment;
    environment.Ground = MakeGround(SmallIsland(), 4, 1);
    environment.WaterLevel.SetLevel(environment.WaterLevel.ExtentX, environment.WaterLevel.ExtentY, 10.0f);
    const float lowered = 0.9f * 10.0f;
    TGroundTile& atLine = *environment.Ground->GetTile(1, 2);
    atLine.Centre.z = lowered - 1.0f;
    atLine.HalfHeight = 1.0f;
    TGroundTile& justAbove = *environment.Ground->GetTile(2, 1);
    justAbove.Centre.z = std::nextafter(lowered, 100.0f);
    justAbove.HalfHeight = 0.0f;

    environment.UpdateTileWaterTable();

    ASSERT_EQ(4, environment.TileWaterTableSize);
    EXPECT_EQ(0, environment.TileAboveWater(1, 2));
    EXPECT_EQ(1, environment.TileAboveWater(2, 1));
    EXPECT_EQ(1, environment.TileAboveWater(0, 0));  // the hill's tile
    EXPECT_EQ(0, environment.TileAboveWater(3, 3));  // flat sea floor
    EXPECT_EQ(0, environment.TileAboveWater(4, 0));  // outside the table
}

TEST(TEnvironmentTest, OffingSquaresRingTheMap)
{
    const std::array<TVec3, 8> positions = OffingPositions(100.0f);
    const float expected[8][2] = {{100, 0},  {100, 100},   {0, 100},  {-100, 100},
                                  {-100, 0}, {-100, -100}, {0, -100}, {100, -100}};
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(expected[i][0], positions[i].x) << "square " << i;
        EXPECT_EQ(expected[i][1], positions[i].y) << "square " << i;
    }
}

TEST(TEnvironmentTest, CubeMapOfTheEnvironmentReachesShaderMaterials)
{
    TCountedTexture cube;
    {
        TEnvironment environment;
        ASSERT_NE(nullptr, TShaderMat::EnvironmentCubeMap);
        EXPECT_EQ(nullptr, TShaderMat::EnvironmentCubeMap());
        environment.CubeMap = TTextureRef(&cube);
        EXPECT_EQ(&cube, TShaderMat::EnvironmentCubeMap());
        environment.Clear();
        EXPECT_EQ(0, cube.References);
        EXPECT_EQ(nullptr, TShaderMat::EnvironmentCubeMap());
    }
    EXPECT_EQ(nullptr, TShaderMat::EnvironmentCubeMap);
}

// LoadGround from a heightmap file: the visibility sets by DisablePVS, the
// ground handed to the physics and the old one taken back.
class TEnvironmentLoadGroundTest : public testing::Test {
protected:
    void SetUp() override
    {
        SmallIsland().SaveTGA(Folder.Path("island.tga"));
        Environment.Host = &Host;
        Host.Physics = &Physics;
    }
    void Load(const std::string& cacheFile)
    {
        Environment.LoadGround(4, Folder.Path("island.tga"), MilliScale, 1.0f, false, cacheFile);
    }

    TTempFolder Folder{"environment"};
    TFixedEnvironmentHost Host;
    TPhysicalEnvironment Physics;
    TEnvironment Environment;
};

TEST_F(TEnvironmentLoadGroundTest, DisablePvsChoosesBetweenGeneratingReadingAndNone)
{
    struct TCase {
        int32_t DisablePvs;
        bool FileBefore;
        bool SetsAfter;
        bool FileAfter;
    };
    const TCase cases[] = {
        {0, false, true, true},    // generated and saved
        {2, false, false, false},  // nothing without a file
        {2, true, true, true},     // read
        {1, true, false, true},    // ignored
        {7, true, false, true},    // every other value as 1
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "DisablePVS " << c.DisablePvs << (c.FileBefore ? " with" : " without")
                                        << " a file");
        const std::string name = "case" + std::to_string(&c - cases) + ".dat";
        if (c.FileBefore) {
            Host.DisablePvs = 0;
            Load(Folder.Path(name));
            ASSERT_TRUE(Folder.Exists("case" + std::to_string(&c - cases) + ".pvs"));
        }
        Host.DisablePvs = c.DisablePvs;
        Load(Folder.Path(name));
        EXPECT_EQ(c.SetsAfter, Environment.Ground->PvsLevels > 0);
        EXPECT_EQ(c.FileAfter, Folder.Exists("case" + std::to_string(&c - cases) + ".pvs"));
    }
}

TEST_F(TEnvironmentLoadGroundTest, AVisibilityFileThatCannotBeWrittenLeavesTheSetsInMemory)
{
    Load(Folder.Path("no/such/folder/island.dat"));
    ASSERT_NE(nullptr, Environment.Ground);
    EXPECT_EQ(4, Environment.Ground->PvsLevels);
    EXPECT_FALSE(Folder.Exists("no/such/folder/island.pvs"));
}

TEST_F(TEnvironmentLoadGroundTest, TheGroundIsLentToThePhysicsAndTakenBack)
{
    // The constructor's empty ground is replaced, not leaked or kept.
    Load(Folder.Path("a.dat"));
    const TGround* first = Environment.Ground.get();
    EXPECT_EQ(first, Physics.Ground);
    EXPECT_EQ(4, first->TileCount);

    // A race layer's second build: the physics never sees the freed ground.
    Load(Folder.Path("a.dat"));
    EXPECT_EQ(Environment.Ground.get(), Physics.Ground);
    EXPECT_NE(nullptr, Physics.Ground);
    EXPECT_GT(Physics.Ground->GetHeight(false, 2.5f, 2.5f), 19.0f);

    Environment.Clear();
    EXPECT_EQ(nullptr, Environment.Ground);
    EXPECT_EQ(nullptr, Physics.Ground);
}

TEST_F(TEnvironmentLoadGroundTest, AMissingHeightmapPropagatesAndKeepsNoGround)
{
    EXPECT_THROW(Environment.LoadGround(4, Folder.Path("missing.tga"), 1, 1, false, Folder.Path("m.dat")),
                 std::exception);
    EXPECT_EQ(nullptr, Environment.Ground);
    EXPECT_EQ(nullptr, Physics.Ground);
}

TEST_F(TEnvironmentGLTest, InitializeAndTheSettersReachGL)
{
    TEnvironment environment;
    EXPECT_EQ(0.5f, environment.AmbientColor.x);
    environment.Initialize();
    GLfloat density = 0;
    GLint mode = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_FLOAT_EQ(0.0001f, density);
    EXPECT_EQ(GL_EXP, mode);
    environment.SetFogExp2(true);
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(GL_EXP2, mode);

    // The fog switch alone decides whether the passes turn GL fog on.
    glDisable(GL_FOG);
    environment.EnableFog();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    environment.SetFogEnabled(true);
    environment.EnableFog();
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    environment.DisableFog();
    EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(TEnvironmentGLTest, ApplyLightNegatesTheDirectionOnlyWhenAsked)
{
    TEnvironment environment;
    environment.SetSunDirection(TVec3{0.25f, -0.5f, 2.0f});
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    for (const bool negate : {false, true}) {
        environment.ApplyLight(negate);
        GLfloat position[4] = {};
        glGetLightfv(GL_LIGHT0, GL_POSITION, position);
        const float sign = negate ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(sign * 0.25f, position[0]) << negate;
        EXPECT_FLOAT_EQ(sign * -0.5f, position[1]) << negate;
        EXPECT_FLOAT_EQ(sign * 2.0f, position[2]) << negate;
        EXPECT_EQ(0.0f, position[3]) << negate;
    }
    glPopMatrix();
}

TEST_F(TEnvironmentGLTest, FramePassesDrawNothingOfWhatIsMissing)
{
    // A scene without an environment: no host, no camera, no tiles, no sky.
    TEnvironment bare;
    EXPECT_NO_THROW({
        bare.RenderGround();
        bare.RenderWater();
        bare.RenderLensFlare();
    });

    TCamera camera(nullptr, "camera");
    camera.Apply();
    TFixedEnvironmentHost host;
    host.Camera = &camera;
    TEnvironment environment;
    environment.Host = &host;
    EXPECT_NO_THROW({
        environment.RenderGround();
        environment.RenderOffing();
        environment.RenderLensFlare();
    });
}

TEST_F(TEnvironmentGLTest, LightmapsGoOnTheUnitAfterTheDetailTextures)
{
    for (const bool secondDetail : {false, true}) {
        SCOPED_TRACE(secondDetail ? "with a second detail texture" : "with one detail texture");
        TCountedTexture base, detail, secondDetailTexture;
        TUnitRecordingTexture lightmap;
        TEnvironment environment;
        environment.Ground = MakeGround(SmallIsland(), 4, 1);
        environment.BaseGroundTexture = TTextureRef(&base);
        environment.DetailTexture = TTextureRef(&detail);
        environment.DetailSize = 4;
        if (secondDetail) {
            environment.SecondDetailTexture = TTextureRef(&secondDetailTexture);
            environment.SecondDetailSize = 8;
        }
        TGroundTile& tile = *environment.Ground->GetTile(0, 0);
        tile.Visible = true;
        tile.Lightmap = TTextureRef(&lightmap);
        environment.Ground->AddVisibleTile(tile);

        environment.RenderGroundTiles(false, true);

        EXPECT_EQ(GLint(GL_TEXTURE0 + (secondDetail ? 3 : 2)), lightmap.BoundOnUnit);
        GLint active = -1;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        EXPECT_EQ(GLint(GL_TEXTURE0), active);
        tile.Lightmap.Reset();
        environment.Clear();
    }
}
