#include "render/Material.h"

#include "core/EngineError.h"
#include "core/XmlBinding.h"
#include "platform/GLExtensions.h"
#include "render/MaterialLibrary.h"
#include "render/MaterialLibraryFormat.h"
#include "render/ShaderProgram.h"
#include "render/TextureManager.h"

#include "MaterialTestSupport.h"
#include "core/ImageTestSupport.h"
#include "support/ErrorOf.h"

#include <gmock/gmock.h>
#include "support/ErrorOf.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using testing::StartsWith;

const std::string FixturesDir = std::string(SEAWAY_FIXTURES_DIR) + "/";

// One material element parsed from text, for building materials directly.
struct TElement {
    explicit TElement(const std::string& xml) : Document(TXmlDocument::LoadText(xml, "test.xml")) {}
    template <class T>
    T As() const
    {
        return Document->DocumentElement().As<T>();
    }
    std::unique_ptr<TXmlDocument> Document;
};

const char* const TwoSideBlendNoLight =
    R"(<NoLight Name="N" TwoSide="0"><Blending Mode="additive" TwoSideBlend="1"/><Color R="0" G="1" B="0" A="1"/></NoLight>)";

}  // namespace

TEST(TMaterial, PassCountsOfTheClasses)
{
    TMaterialLibrary library;
    TMaterial dummy;
    EXPECT_EQ(dummy.Flags, TMaterial::Reflective | TMaterial::Underwater);
    EXPECT_EQ(dummy.Index, -1);
    EXPECT_EQ(dummy.GetPassCount(), 1);

    TNoLight twoPass(TElement(TwoSideBlendNoLight).As<TXMLNoLightType>());
    TStdMat onePass(
        TElement(R"(<StdMat Name="S"><Blending Mode="additive" TwoSideBlend="false"/></StdMat>)").As<TXMLStdMatType>());
    TStdMat twoPassStd(TElement(R"(<StdMat Name="T"><Blending Mode="additive" TwoSideBlend="1"/><BackFace/></StdMat>)")
                           .As<TXMLStdMatType>());
    EXPECT_EQ(twoPass.GetPassCount(), 2);
    EXPECT_EQ(onePass.GetPassCount(), 1);
    EXPECT_EQ(onePass.BlendSrc, GLenum(GL_ONE));
    EXPECT_EQ(twoPassStd.GetPassCount(), 2);
    EXPECT_TRUE(twoPassStd.TwoSide);  // from the BackFace element

    std::unique_ptr<TShaderMat> shader = TShaderMat::CreateNamed("Item");
    EXPECT_EQ(shader->Name, "Item");
    EXPECT_EQ(shader->Flags, 0);
    EXPECT_EQ(shader->Index, -1);
    EXPECT_EQ(shader->GetProgram().ProgramHandle, 0u);
    EXPECT_EQ(shader->GetPassCount(), 1);
    shader->WaterReflectionAlternative = &twoPass;
    EXPECT_EQ(shader->GetPassCount(), 1);
    library.WaterReflectionPass = true;
    EXPECT_EQ(shader->GetPassCount(), 2);
    library.WaterReflectionPass = false;

    // SetBlending keeps the flag in step.
    onePass.SetBlending(false);
    EXPECT_EQ(onePass.Flags & TMaterial::Blended, 0);
    onePass.SetBlending(true);
    EXPECT_EQ(onePass.Flags & TMaterial::Blended, TMaterial::Blended);
}

class TMaterialGL : public MaterialTest::TGLTest {
protected:
    void SetUp() override
    {
        MaterialTest::TGLTest::SetUp();
        SavedFlags = GLExt;
        GLExt.ARB_texture_compression = false;
        glViewport(0, 0, 64, 64);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_BLEND);
        glDisable(GL_TEXTURE_2D);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        glColor4f(1, 1, 1, 1);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &StackDepth);
    }
    void TearDown() override
    {
        GLint depth = -1;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, StackDepth);  // every pass popped what it pushed
        TShaderMat::EnvironmentCubeMap = nullptr;
        GLExt = SavedFlags;
        MaterialTest::TGLTest::TearDown();
    }

    // The pixel after drawing a front (or back) facing quad in every pass.
    MaterialTest::TPixel DrawPasses(TMaterial& material, bool backFacing)
    {
        glClear(GL_COLOR_BUFFER_BIT);
        for (uint8_t pass = 0; pass < material.GetPassCount(); ++pass) {
            material.BeginPass(pass);
            MaterialTest::DrawFullQuad(backFacing);
            material.EndPass(pass);
        }
        return MaterialTest::ReadPixel(32, 32);
    }

    TGLExtensionFlags SavedFlags;
    GLint StackDepth = 0;
};

TEST_F(TMaterialGL, NoLightDrawsItsColourAndTwoSideBlendBackFacesFirst)
{
    TNoLight material(TElement(TwoSideBlendNoLight).As<TXMLNoLightType>());
    // Pass 0 culls the front faces, pass 1 the back faces.
    for (bool back : {false, true}) {
        SCOPED_TRACE(back);
        glClear(GL_COLOR_BUFFER_BIT);
        material.BeginPass(0);
        MaterialTest::DrawFullQuad(back);
        material.EndPass(0);
        EXPECT_EQ(MaterialTest::ReadPixel(32, 32).G, back ? 255 : 0);
        glClear(GL_COLOR_BUFFER_BIT);
        material.BeginPass(1);
        MaterialTest::DrawFullQuad(back);
        material.EndPass(1);
        EXPECT_EQ(MaterialTest::ReadPixel(32, 32).G, back ? 0 : 255);
    }
    // The state afterwards is the renderer's again.
    GLfloat colour[4];
    glGetFloatv(GL_CURRENT_COLOR, colour);
    EXPECT_EQ(colour[1], 1.0f);
    EXPECT_EQ(colour[0], 1.0f);
    GLint cull = 0;
    glGetIntegerv(GL_CULL_FACE_MODE, &cull);
    EXPECT_EQ(cull, GL_BACK);

    TNoLight twoSide(
        TElement(R"(<NoLight Name="T" TwoSide="1"><Color R="1" G="0" B="0" A="1"/></NoLight>)").As<TXMLNoLightType>());
    EXPECT_EQ(DrawPasses(twoSide, true).R, 255);  // culling off
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(TMaterialGL, StdMatSetsTheLightingColoursOfItsFaces)
{
    TStdMat material(
        TElement(
            R"(<StdMat Name="S"><FrontFace><Diffuse R="0" G="1" B="0" A="1"/><Shininess>0.25</Shininess></FrontFace>)"
            R"(<BackFace><Emission R="1" G="0" B="0" A="1"/></BackFace></StdMat>)")
            .As<TXMLStdMatType>());
    material.BeginPass(0);
    GLfloat value[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, value);
    EXPECT_EQ(value[1], 1.0f);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, value);
    EXPECT_EQ(value[0], 32.0f);
    glGetMaterialfv(GL_BACK, GL_EMISSION, value);
    EXPECT_EQ(value[0], 1.0f);
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, value);
    EXPECT_NEAR(value[0], 0.8f, 1e-6f);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    material.EndPass(0);
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, value);
    EXPECT_NEAR(value[1], 0.8f, 1e-6f);  // GL's default again

    // Lit by a white ambient light only, an empty FrontFace draws GL's
    // default ambient 0.2.
    TStdMat plain(TElement(R"(<StdMat Name="P"><FrontFace/></StdMat>)").As<TXMLStdMatType>());
    glPushAttrib(GL_LIGHTING_BIT);
    glEnable(GL_LIGHTING);
    const GLfloat white[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    const MaterialTest::TPixel pixel = DrawPasses(plain, false);
    glPopAttrib();
    EXPECT_NEAR(pixel.R, 51, 1);
    EXPECT_NEAR(pixel.G, 51, 1);
}

TEST_F(TMaterialGL, ShaderMaterialsDrawTheirProgramAndTheirAlternative)
{
    ASSERT_TRUE(GLExt.ARB_shader_objects);
    TMaterialLibrary library;
    library.Load(FixturesDir + "materials/Shaders.xml", FixturesDir);
    ASSERT_EQ(library.GetCount(), 3);
    auto* green = dynamic_cast<TShaderMat*>(library.GetMaterial("Green"));
    auto* alphaOnly = dynamic_cast<TShaderMat*>(library.GetMaterial("AlphaOnly"));
    ASSERT_TRUE(green && alphaOnly);
    EXPECT_EQ(green->Index, 1);
    EXPECT_EQ(green->Flags, TMaterial::Reflective | TMaterial::Underwater);
    EXPECT_EQ(green->EnvCubeMapChan, 2);
    EXPECT_EQ(green->WaterReflectionAlternative, library.GetMaterial("Red"));

    const MaterialTest::TPixel drawn = DrawPasses(*green, false);
    EXPECT_EQ(drawn.R, 0);
    EXPECT_EQ(drawn.G, 255);
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);

    // Only A given: (0, 0, 0, 1), halved by the integer uniform; two-sided.
    EXPECT_EQ(DrawPasses(*alphaOnly, true).G, 0);
    GLfloat colour[4] = {9, 9, 9, 9};
    GL.GetUniformfvARB(alphaOnly->Program->ProgramHandle, alphaOnly->Program->GetUniformLocation("Color"), colour);
    EXPECT_EQ(colour[0], 0.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_EQ(colour[3], 1.0f);
    EXPECT_EQ(alphaOnly->Program->GetUniform("Halve"), 1.0f);

    library.WaterReflectionPass = true;
    const MaterialTest::TPixel reflected = DrawPasses(*green, false);
    library.WaterReflectionPass = false;
    EXPECT_EQ(reflected.R, 255);
    EXPECT_EQ(reflected.G, 0);
}

TEST_F(TMaterialGL, EnvironmentCubeMapOnItsUnitOnlyWhenThereIsOne)
{
    TMaterialLibrary library;
    library.Load(FixturesDir + "materials/Shaders.xml", FixturesDir);
    auto* green = dynamic_cast<TShaderMat*>(library.GetMaterial("Green"));
    ASSERT_NE(green, nullptr);

    GLint depth = 0;
    green->BeginPass(0);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, StackDepth + 1);
    GL.ActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);
    green->EndPass(0);

    TTempFolder dir("image");
    std::string files[6];
    for (std::string& file : files) {
        file = dir.Path("side" + std::to_string(&file - files) + ".tga");
        ImageTest::CountingImage(ImageFormatBGR, 4, 4)->SaveTGA(file);
    }
    TTextureManager manager;
    static TTextureRef cube;
    cube = manager.GetCubeMap(files[0], files[1], files[2], files[3], files[4], files[5]);
    TShaderMat::EnvironmentCubeMap = [] { return cube.Get(); };
    const GLuint cubeName = dynamic_cast<TCubeMap*>(cube.Get())->TextureName;

    green->BeginPass(0);
    GLint active = 0, bound = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
    EXPECT_EQ(active, GL_TEXTURE0_ARB);  // the previous unit is active again
    GL.ActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(GLuint(bound), cubeName);
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    green->EndPass(0);
    GL.ActiveTextureARB(GL_TEXTURE2_ARB);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(bound, 0);  // the texture state pushed by the pass is back
    GL.ActiveTextureARB(GL_TEXTURE0_ARB);
    TShaderMat::EnvironmentCubeMap = nullptr;
    cube.Reset();
}

TEST_F(TMaterialGL, ShaderCompileFailuresNameTheMaterial)
{
    TTempFolder dir("image");
    const std::string file = dir.Path("lib.xml");
    struct TCase {
        const char* Body;
        const char* Start;
    };
    const TCase cases[] = {
        {R"(<ShaderMat Name="Bad"><VertexProgram>shaders\Broken.vert</VertexProgram></ShaderMat>)",
         "TShaderMat.Create Name=\"Bad\", VertexShaderError: \""},
        {R"(<ShaderMat Name="Frag"><FragmentProgram>shaders\Broken.vert</FragmentProgram></ShaderMat>)",
         "TShaderMat.Create Name=\"Frag\", FragmentShaderError: \""},
        {R"(<ShaderMat Name="Link"><FragmentProgram>shaders\Unresolved.frag</FragmentProgram></ShaderMat>)",
         "TShaderMat.Create Name=\"Link\", ShaderLinkError: \""},
    };
    TMaterialLibrary library;
    for (const TCase& c : cases) {
        ImageTest::WriteText(file, std::string("<MaterialLibrary>") + c.Body + "</MaterialLibrary>");
        EXPECT_THAT(ErrorOf<EEngineError>([&] { library.Load(file, FixturesDir); }), StartsWith(c.Start));
    }
    ImageTest::WriteText(
        file,
        R"(<MaterialLibrary><ShaderMat Name="Gone"><VertexProgram>shaders\Gone.vert</VertexProgram></ShaderMat></MaterialLibrary>)");
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { library.Load(file, FixturesDir); }),
              "File not found: " + FixturesDir + "shaders\\Gone.vert");
    ImageTest::WriteText(
        file, R"(<MaterialLibrary><ShaderMat Name="Twice"><FragmentProgram>shaders\Colour.frag</FragmentProgram>)"
              R"(<Uniformf Name="Color" R="1" X="1"/></ShaderMat></MaterialLibrary>)");
    // A fault of the file: refused naming it, not through the assertion.
    const std::string twice = ErrorOf([&] { library.Load(file, FixturesDir); });
    EXPECT_THAT(twice, StartsWith("TShaderMat.Create: uniform Color gives both R and X (" + file + ": "));
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
}

TEST_F(TMaterialGL, TheDemoLibraryLoadsWithAndWithoutShaders)
{
    const std::string folder = std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Data/";
    TMaterialLibrary library;
    library.Load(folder + "Materials/Materials.xml", folder);
    for (const char* name : {"Cube", "Rock", "BoatDeck", "BoatGlass", "BoatHull", "Marker", "Dummy"})
        EXPECT_TRUE(library.Exists(name)) << name;
    auto* hull = dynamic_cast<TShaderMat*>(library.GetMaterial("BoatHull"));
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->GetPassCount(), 1);
    EXPECT_EQ(library.GetMaterial("BoatGlass")->GetPassCount(), 2);
    EXPECT_EQ(library.GetMaterial("BoatGlass")->Flags & TMaterial::Blended, TMaterial::Blended);

    GLExt.ARB_shader_objects = false;
    library.Load(folder + "Materials/Materials.xml", folder);
    EXPECT_NE(dynamic_cast<TStdMat*>(library.GetMaterial("BoatHull")), nullptr);
}
