// ".particles" files made into particle systems: the zone, the slot count,
// each element onto its emitter field, and the errors of bad files.
#include "environment/ParticleSystemFormat.h"

#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "core/ImageTestSupport.h"
#include "core/IniFile.h"
#include "environment/ParticleSystemTestSupport.h"
#include "environment/ParticlesTestSupport.h"
#include "render/TextureManager.h"
#include "support/ErrorOf.h"
#include "support/GLContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <fstream>
#include <optional>
#include <sstream>

using namespace particles_test;

namespace {

class TParticleSystemFileTest : public TGLContextTest {
protected:
    TParticleSystemFileTest() : TGLContextTest("ParticleFileTest", 64, 64) {}
    void SetUp() override
    {
        TGLContextTest::SetUp();
        MemoryPath.emplace(false);
        Textures.LoadSettings(TIniFile(""));
        Rig.Host.Textures = &Textures;
        ImageTest::CountingImage(ImageFormatBGRA, 4, 4)->SaveTGA(Dir.Path("dot.tga"));
    }

    // A file of the three attributes (each left out when empty) and the
    // given children.
    std::string File(const std::string& zone, const std::string& rate, const std::string& children = "",
                     const std::string& extra = "")
    {
        std::string attributes = " Texture=\"" + Dir.Path("dot.tga") + "\"";
        if (!zone.empty()) attributes += " TimeZone=\"" + zone + "\"";
        if (!rate.empty()) attributes += " ParticlesPerSecond=\"" + rate + "\"";
        const std::string name = "f" + std::to_string(++Count) + ".particles";
        Dir.Write(name, "<ParticleSystem" + attributes + extra + ">" + children + "</ParticleSystem>");
        return Dir.Path(name);
    }
    TParticleSystem* Load(const std::string& fileName) { return Rig.Manager.LoadParticleSystem(Rig.Node(), fileName); }

    std::optional<TStorePath> MemoryPath;
    TTempFolder Dir{"particles"};
    TTextureManager Textures;
    TSystemRig Rig;
    int Count = 0;
};

}  // namespace

TEST_F(TParticleSystemFileTest, TheSlotCountComesFromMaxBuffCountOrTheRateTimesTheLife)
{
    struct TCase {
        const char* Rate;
        const char* Children;
        const char* Extra;
        int32_t Slots;
    };
    const TCase cases[] = {
        {"10", "<ParticleLife>3</ParticleLife><LifeScatter>1</LifeScatter>", "", 40},
        {"10", "<ParticleLife>3</ParticleLife>", "", 30},
        {"10", "<LifeScatter>1</LifeScatter>", "", 256},
        {"10", "", "", 256},
        {"10", "<ParticleLife>3</ParticleLife>", " MaxBuffCount=\"7\"", 7},
        {"2.5", "<ParticleLife>1</ParticleLife>", "", 2},  // 2.5 rounds to even
        {"1", "<ParticleLife>0.4</ParticleLife>", "", 0},
    };
    for (const TCase& c : cases) {
        TParticleSystem* system = Load(File("input", c.Rate, c.Children, c.Extra));
        EXPECT_EQ(system->GetEmitter().GetMaxCount(), c.Slots) << c.Rate << " " << c.Children << c.Extra;
    }
}

TEST_F(TParticleSystemFileTest, TheTimeZoneIsReadInAnyLetterCase)
{
    struct TCase {
        const char* Zone;
        float Step;  // the zone's nominal step becomes the emitter's base step
    };
    for (const TCase c : {TCase{"Physic", 0.0125f}, TCase{"PHYSIC", 0.0125f}, TCase{"input", 0.025f},
                          TCase{"Input", 0.025f}, TCase{"frame", 0.025f}, TCase{"", 0.025f}}) {
        TParticleSystem* system = Load(File(c.Zone, "5"));
        EXPECT_EQ(system->GetEmitter().GetBaseStep(), c.Step) << c.Zone;
    }
    EXPECT_EQ(ParticleTimeZone("Physic"), 2);
    EXPECT_EQ(ParticleTimeZone("iNPUT"), 1);
    EXPECT_EQ(ParticleTimeZone("frame"), 0);
    EXPECT_EQ(ParticleTimeZone(""), 0);
    // Zone 0 steps with frames, not update steps.
    TParticleSystem* frame = Load(File("frame", "80"));
    Rig.Steps(3, 1);
    EXPECT_EQ(frame->GetEmitter().GetLiveCount(), 0);
}

TEST_F(TParticleSystemFileTest, EveryElementSetsItsFieldAndTheFirstOccurrenceWins)
{
    std::ifstream in(std::string(SEAWAY_FIXTURES_DIR) + "/particles/every.particles");
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    xml.replace(xml.find("dot.tga"), 7, Dir.Path("dot.tga"));
    Dir.Write("every.particles", xml);

    TParticleSystem* system = Load(Dir.Path("every.particles"));
    const TParticles& p = system->GetEmitter();
    EXPECT_EQ(p.GetMaxCount(), 33);
    EXPECT_FLOAT_EQ(system->GetParticlesPerSecond(), 12.5f);
    EXPECT_TRUE(system->Emitting);
    EXPECT_FALSE(system->HasLifetime());
    EXPECT_EQ(p.GetBaseStep(), 0.025f);
    ASSERT_TRUE(p.Texture);
    EXPECT_EQ(p.Texture->GetWidth(), 4);
    EXPECT_FLOAT_EQ(p.ParticleLife, 2.5f);
    EXPECT_FLOAT_EQ(p.LifeScatter, 0.5f);
    EXPECT_FLOAT_EQ(p.Velocity.z, 3);
    EXPECT_FLOAT_EQ(p.VelocityScatter.y, 0.2f);
    EXPECT_FLOAT_EQ(p.ParticleWeight, 0.7f);
    EXPECT_FLOAT_EQ(p.WeightScatter, 0.05f);
    EXPECT_FLOAT_EQ(p.ForceField.x, -1);
    EXPECT_FLOAT_EQ(p.Acceleration.z, 1.5f);
    EXPECT_FLOAT_EQ(p.InitColor.w, 0.4f);
    EXPECT_FLOAT_EQ(p.FinColor.x, 0.5f);
    EXPECT_FLOAT_EQ(p.ColorScatter.z, 0.03f);
    EXPECT_FLOAT_EQ(p.InitSize, 1.25f);
    EXPECT_FLOAT_EQ(p.FinSize, 7.5f);
    EXPECT_FLOAT_EQ(p.SizeScatter, 0.3f);
    EXPECT_FLOAT_EQ(p.InitRotation, 0.2f);
    EXPECT_FLOAT_EQ(p.FinRotation, 1.2f);
    EXPECT_FLOAT_EQ(p.RotationScatter, 0.6f);
    EXPECT_FLOAT_EQ(p.PositionScatter.y, 4);
    EXPECT_FLOAT_EQ(p.Resistance, 0.001f);
    EXPECT_FALSE(p.AlphaTest);
    EXPECT_FLOAT_EQ(p.AlphaRef, 0.3f);
    EXPECT_FALSE(p.Blending);
    EXPECT_TRUE(p.BlendAdditive);
    EXPECT_TRUE(p.ClipByWater);
    EXPECT_FALSE(p.ScreenAligned);
    EXPECT_FLOAT_EQ(p.AlignRightVector.y, 1);
    EXPECT_FLOAT_EQ(p.AlignUpVector.z, 1);
}

TEST_F(TParticleSystemFileTest, OnlyTheThreeAttributesGiveTheDefaultPuffAndZeroSlotsShowNothing)
{
    TParticleSystem* puff = Load(File("input", "40"));
    const TParticles defaults(nullptr, 1, 0.025f);
    const TParticles& p = puff->GetEmitter();
    EXPECT_EQ(p.GetMaxCount(), 256);
    EXPECT_EQ(p.ParticleLife, defaults.ParticleLife);
    EXPECT_EQ(p.Velocity.z, defaults.Velocity.z);
    EXPECT_EQ(p.ForceField.y, defaults.ForceField.y);
    EXPECT_EQ(p.InitColor.y, defaults.InitColor.y);
    EXPECT_EQ(p.FinSize, defaults.FinSize);
    EXPECT_EQ(p.RotationScatter, defaults.RotationScatter);
    EXPECT_EQ(p.AlphaTest, defaults.AlphaTest);
    EXPECT_EQ(p.ScreenAligned, defaults.ScreenAligned);
    Rig.Steps(4);
    EXPECT_EQ(p.GetLiveCount(), 4);

    TParticleSystem* empty = Load(File("input", "1", "<ParticleLife>0.4</ParticleLife>"));
    Rig.Steps(200);
    EXPECT_EQ(empty->GetEmitter().GetLiveCount(), 0);
}

TEST_F(TParticleSystemFileTest, BadFilesRaiseErrorsNamingTheFileAndBuildNothing)
{
    const std::string noRate = File("input", "");
    const std::string noTexture = Dir.Path("notexture.particles");
    Dir.Write("notexture.particles", "<ParticleSystem TimeZone=\"input\" ParticlesPerSecond=\"1\"/>");
    const std::string wrongRoot = Dir.Path("root.particles");
    Dir.Write("root.particles", "<Particles Texture=\"x\"/>");
    const std::string broken = Dir.Path("broken.particles");
    Dir.Write("broken.particles", "<ParticleSystem Texture=\"x\"");
    const std::string badVector = File("input", "1", "<Velocity X=\"1\" Y=\"up\" Z=\"0\"/>");
    // A rate and life that ask for billions of slots.
    const std::string huge = File("input", "1e9", "<ParticleLife>10</ParticleLife>");

    EXPECT_EQ(ErrorOf<EEngineError>([&] { Load(noRate); }),
              noRate + ": /ParticleSystem: Could not convert variant of type (Null) into type (Double)");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Load(noTexture); }), "File not found: ");
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Load(wrongRoot); }),
              wrongRoot + ": root element is <Particles>, expected <ParticleSystem>");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Load(Dir.Path("none.particles")); }),
              "File not found: " + Dir.Path("none.particles"));
    EXPECT_NE(ErrorOf<EEngineError>([&] { Load(broken); }).find(broken), std::string::npos);
    EXPECT_NE(ErrorOf<EEngineError>([&] { Load(badVector); }).find(badVector), std::string::npos);
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Load(huge); }),
              huge + ": /ParticleSystem: particle slot count 10000000000 out of range");
    // Each failed load leaves its node without a system or emitter.
    for (int i = 0; i < Rig.Nodes(); ++i) EXPECT_EQ(Rig.Host.Root->GetChild(i)->GetAttachedCount(), 0);
    EXPECT_TRUE(Rig.Manager.EmitterList.empty());
}

TEST_F(TParticleSystemFileTest, EffectTexturesAreClampedAtTheirEdgesAndReleasedTogether)
{
    TTextureRef texture = Rig.Manager.LoadEffectTexture(Dir.Path("dot.tga"));
    ASSERT_TRUE(texture);
    texture->Bind();
    GLint s = 0, t = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
    EXPECT_EQ(s, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(t, GL_CLAMP_TO_EDGE);

    Rig.Manager.SmokeTexture = texture;
    Rig.Manager.BubbleTexture = texture;
    Rig.Manager.ReleaseEffectTextures();
    EXPECT_FALSE(Rig.Manager.SmokeTexture);
    EXPECT_FALSE(Rig.Manager.BubbleTexture);
    // A missing effect texture is the texture manager's error.
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Rig.Manager.LoadEffectTextures(); }), "File not found: Smoke.tga");
}

TEST_F(TParticleSystemFileTest, TheDemoSmokePlumeRisesWithTheDemoSmokeTexture)
{
    const std::string demo = std::string(SEAWAY_DEMO_DIR) + "/Data/";
    std::ifstream in(demo + "Particles/SmokePlume.particles");
    std::stringstream text;
    text << in.rdbuf();
    std::string xml = text.str();
    xml.replace(xml.find("Smoke.tga"), 9, demo + "Textures/Smoke.tga");
    Dir.Write("plume.particles", xml);

    TParticleSystem* plume = Load(Dir.Path("plume.particles"));
    EXPECT_EQ(plume->GetEmitter().GetMaxCount(), 68);  // 8/s x (7 + 1.5) s
    ASSERT_TRUE(plume->GetEmitter().Texture);
    Rig.Steps(80);
    EXPECT_EQ(plume->GetEmitter().GetLiveCount(), 16);
    EXPECT_GT(plume->GetEmitter().GetBoxCentre().z, 1.0f);
}
