#include "render/MaterialLibrary.h"

#include "core/EngineError.h"
#include "platform/GLExtensions.h"
#include "render/Material.h"

#include "MaterialTestSupport.h"
#include "core/ImageTestSupport.h"
#include "support/ErrorOf.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

const std::string FixturesDir = std::string(SEAWAY_FIXTURES_DIR) + "/";

std::string MaterialFile(const std::string& name) { return FixturesDir + "materials/" + name; }

// A library with the driver's shader support switched as the test needs; no
// shader is ever compiled by these tests.
class TMaterialLibraryTest : public testing::Test {
protected:
    void SetShaderSupport(bool on) { GLExt.ARB_shader_objects = on; }
    void TearDown() override { GLExt = Saved; }

    // Loads the text as a library file and returns the error it raises.
    std::string LoadError(const std::string& body)
    {
        const std::string file = Dir.Path("lib.xml");
        ImageTest::WriteText(file, "<MaterialLibrary>" + body + "</MaterialLibrary>");
        try {
            Library.Load(file, FixturesDir);
        } catch (const std::exception& error) {
            return error.what();
        }
        return "no error";
    }

    TGLExtensionFlags Saved = GLExt;
    TTempFolder Dir{"image"};
    TMaterialLibrary Library;
};

}  // namespace

TEST_F(TMaterialLibraryTest, KindsLoadInTheirOrderAndAlternativesStandInWithoutShaders)
{
    SetShaderSupport(false);
    Library.Load(MaterialFile("Order.xml"), FixturesDir);
    ASSERT_EQ(Library.GetCount(), 6);
    const char* names[] = {"Flat", "Glass", "Shinier", "Nothing", "Shinier", "Shinier"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Library.GetItem(i)->Name, names[i]) << i;
    for (int i : {0, 1, 3}) EXPECT_EQ(Library.GetItem(i)->Index, i);

    // Shiny took StdMat "Plain" under its name; Shinier named Shiny and so got
    // the same material again, which now answers to Shinier only.
    TMaterial* plain = Library.GetItem(2);
    EXPECT_NE(dynamic_cast<TStdMat*>(plain), nullptr);
    EXPECT_EQ(Library.GetItem(4), plain);
    EXPECT_EQ(Library.GetItem(5), plain);
    EXPECT_EQ(plain->Index, 5);
    EXPECT_FALSE(Library.Exists("Plain"));
    EXPECT_FALSE(Library.Exists("Shiny"));
    EXPECT_EQ(Library.GetMaterial("Shinier"), plain);
    // Cleared (and the double positions freed once) by the next load.
    Library.Load(MaterialFile("Order.xml"), FixturesDir);
    EXPECT_EQ(Library.GetCount(), 6);
}

TEST_F(TMaterialLibraryTest, ValuesAndFlagsOfTheFile)
{
    SetShaderSupport(false);
    Library.Load(MaterialFile("Order.xml"), FixturesDir);
    auto* flat = dynamic_cast<TNoLight*>(Library.GetMaterial("Flat"));
    auto* glass = dynamic_cast<TNoLight*>(Library.GetMaterial("Glass"));
    auto* plain = dynamic_cast<TStdMat*>(Library.GetItem(2));
    TMaterial* nothing = Library.GetMaterial("Nothing");
    ASSERT_TRUE(flat && glass && plain && nothing);

    EXPECT_EQ(flat->Flags, TMaterial::Reflective | TMaterial::Underwater);
    EXPECT_EQ(glass->Flags, TMaterial::Blended | TMaterial::Reflective);
    EXPECT_EQ(plain->Flags, TMaterial::Underwater);
    // ExtraUnderwater clears Underwater.
    EXPECT_EQ(nothing->Flags, TMaterial::Reflective | TMaterial::WaterClip | TMaterial::ExtraUnderwater);

    EXPECT_EQ(flat->Color.x, 1);
    EXPECT_FALSE(flat->Blending);
    EXPECT_EQ(flat->AttribMask, GLbitfield(GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT));
    EXPECT_TRUE(glass->Blending);
    EXPECT_TRUE(glass->TwoSideBlend);
    EXPECT_EQ(glass->BlendSrc, GLenum(GL_SRC_ALPHA));
    EXPECT_EQ(glass->BlendDst, GLenum(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_TRUE(glass->AlphaTest);
    EXPECT_EQ(glass->AlphaFunc, GLenum(GL_GEQUAL));
    EXPECT_EQ(glass->AlphaRef, 0.25f);
    EXPECT_EQ(glass->Color.w, 0.5f);
    EXPECT_EQ(glass->AttribMask, GLbitfield(GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT | GL_CURRENT_BIT | GL_POLYGON_BIT));

    EXPECT_EQ(plain->Shininess, 64);
    EXPECT_EQ(plain->Diffuse.y, 0.25f);
    EXPECT_EQ(plain->Ambient.x, 0.2f);  // defaults for what the face leaves out
    EXPECT_EQ(plain->Specular.w, 1);
    EXPECT_FALSE(plain->TwoSide);
    EXPECT_EQ(plain->BackDiffuse.x, 0.8f);
    EXPECT_EQ(plain->AttribMask, GLbitfield(GL_COLOR_BUFFER_BIT | GL_LIGHTING_BIT));
}

TEST_F(TMaterialLibraryTest, GetMaterialIsExactAndRemoveRenumbers)
{
    TMaterial* first = Library.Add(std::make_unique<TMaterial>(), "Same");
    TMaterial* second = Library.Add(std::make_unique<TMaterial>(), "Same");
    TMaterial* third = Library.Add(std::make_unique<TMaterial>(), "Other");
    EXPECT_EQ(Library.GetMaterial("Same"), first);
    EXPECT_TRUE(Library.Exists("Other"));
    EXPECT_FALSE(Library.Exists("other"));
    EXPECT_EQ(ErrorOf<EEngineError>([&] { Library.GetMaterial("SAME"); }),
              "TMaterialLibrary.GetMaterial: material SAME not found");

    std::unique_ptr<TMaterial> removed = Library.Remove(first);
    EXPECT_EQ(removed.get(), first) << "handed back";
    EXPECT_EQ(removed->Index, -1);
    removed.reset();
    EXPECT_EQ(Library.GetCount(), 2);
    EXPECT_EQ(second->Index, 0);
    EXPECT_EQ(third->Index, 1);
    // Deleting a library material takes it out first.
    delete second;
    EXPECT_EQ(Library.GetCount(), 1);
    EXPECT_EQ(Library.GetItem(0), third);
    EXPECT_EQ(third->Index, 0);
}

TEST_F(TMaterialLibraryTest, ErrorTexts)
{
    SetShaderSupport(false);
    struct TCase {
        const char* Body;
        const char* Message;
    };
    const TCase cases[] = {
        {R"(<NoLight Name="A" TwoSide="0"><Blending Mode="Multiply" TwoSideBlend="0"/><Color R="1" G="1" B="1" A="1"/></NoLight>)",
         "TFixedPipelineMatBase.Create: Unknown blend mode Multiply"},
        {R"(<StdMat Name="A"><AlphaTest Func="Sometimes" Ref="0"/></StdMat>)",
         "TFixedPipelineMatBase.Create: Unknown alpha func Sometimes"},
        {R"(<ShaderMat Name="First"><Alternative>Nothing</Alternative><FragmentProgram>x.frag</FragmentProgram></ShaderMat>)",
         "TMaterialLibrary.GetMaterial: material Nothing not found"},
    };
    for (const TCase& c : cases) EXPECT_EQ(LoadError(c.Body), c.Message);

    // With shader support the checks before any compilation.
    SetShaderSupport(true);
    EXPECT_EQ(LoadError(R"(<ShaderMat Name="B"><WaterReflectionAlternative>C</WaterReflectionAlternative>)"
                        R"(<FragmentProgram>x.frag</FragmentProgram></ShaderMat>)"
                        R"(<ShaderMat Name="C"><FragmentProgram>x.frag</FragmentProgram></ShaderMat>)"),
              "TShaderMat.Create: C not found in material library (must be defined before B in xml file)");
    EXPECT_EQ(LoadError(R"(<StdMat Name="S"/><ShaderMat Name="B"><SpecularAlternative>s</SpecularAlternative>)"
                        R"(<FragmentProgram>x.frag</FragmentProgram></ShaderMat>)"),
              "TShaderMat.Create: s not found in material library (must be defined before B in xml file)");
    EXPECT_EQ(LoadError(R"(<ShaderMat Name="B" TwoSide="true"/>)"),
              "TShaderMat.Create: Vertex or Fragment program must be set. ");
    // Materials before the failing one stay.
    EXPECT_EQ(LoadError(R"(<StdMat Name="S"/><ShaderMat Name="B"/>)"),
              "TShaderMat.Create: Vertex or Fragment program must be set. ");
    EXPECT_EQ(Library.GetCount(), 1);
}

TEST_F(TMaterialLibraryTest, MissingAndMalformedFilesNameTheFile)
{
    SetShaderSupport(false);
    const std::string file = Dir.Path("lib.xml");
    struct TCase {
        const char* Body;
        const char* Fragment;
    };
    const TCase cases[] = {
        {R"(<NoLight Name="A"><Color R="1" G="1" B="1" A="1"/></NoLight>)", "TwoSide"},  // required attribute
        {R"(<NoLight Name="A" TwoSide="0"/>)", "Color"},                                 // required element
        {R"(<NoLight Name="A" TwoSide="maybe"><Color R="1" G="1" B="1" A="1"/></NoLight>)", "maybe"},
        {R"(<StdMat Name="A"><FrontFace><Diffuse R="1" G="1" B="1"/></FrontFace></StdMat>)", "Diffuse"},
        {R"(<StdMat Name="A"><Blending Mode="additive"/></StdMat>)", "TwoSideBlend"},
        {R"(<StdMat Name="A"><FrontFace><Shininess>shiny</Shininess></FrontFace></StdMat>)", "shiny"},
        {R"(<StdMat Name="A">)", "XML error"},
    };
    for (const TCase& c : cases) {
        const std::string message = LoadError(c.Body);
        EXPECT_THAT(message, HasSubstr(file)) << c.Body;
        EXPECT_THAT(message, HasSubstr(c.Fragment)) << c.Body;
    }
    ImageTest::WriteText(file, "<Materials/>");
    const std::string message = ErrorOf<EEngineError>([&] { Library.Load(file, FixturesDir); });
    EXPECT_THAT(message, HasSubstr(file));
    EXPECT_THAT(message, HasSubstr("MaterialLibrary"));
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { Library.Load(Dir.Path("none.xml"), FixturesDir); }),
              "File not found: " + Dir.Path("none.xml"));
}

TEST(TMaterialLibrary, OnlyOneLibrary)
{
    TMaterialLibrary library;
    EXPECT_EQ(MaterialLibrary, &library);
    EXPECT_THROW(TMaterialLibrary second, EAssertionFailed);
    EXPECT_EQ(MaterialLibrary, &library);
}
