#include "render/ShaderProgram.h"

#include "core/EngineError.h"
#include "platform/GLExtensions.h"

#include "MaterialTestSupport.h"
#include "support/ErrorOf.h"

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

std::string Shader(const std::string& name) { return std::string(SEAWAY_FIXTURES_DIR) + "/shaders/" + name; }

const char* const RedSource = "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }";

class TShaderProgramObjectGL : public MaterialTest::TGLTest {
protected:
    void SetUp() override
    {
        MaterialTest::TGLTest::SetUp();
        ASSERT_TRUE(GLExt.ARB_shader_objects);
    }
    void TearDown() override
    {
        GL.UseProgramObjectARB(0);
        MaterialTest::TGLTest::TearDown();
    }
    static GLint CurrentProgram()
    {
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        return program;
    }
};

}  // namespace

TEST(TShaderProgramObject, ReadShaderFileEndsEveryLineWithCrLf)
{
    const std::string text = ReadShaderFile(Shader("Plain.vert"));
    EXPECT_THAT(text, StartsWith("// Passes the position through; the colour comes from the fragment shader.\r\n"));
    EXPECT_THAT(text, HasSubstr("{\r\n    gl_Position = ftransform();\r\n}\r\n"));
    EXPECT_EQ(ErrorOf<std::runtime_error>([&] { ReadShaderFile(Shader("Missing.vert")); }),
              "File not found: " + Shader("Missing.vert"));
}

TEST_F(TShaderProgramObjectGL, BuildErrorsNameTheFileWithoutItsFolder)
{
    TShaderProgramObject program;
    const std::string message =
        ErrorOf<EEngineError>([&] { program.Build(Shader("Broken.vert"), Shader("Colour.frag"), true); });
    EXPECT_THAT(message, StartsWith("TShaderProgramObject: VertexShaderError(Broken.vert): "));
    EXPECT_THAT(message, testing::Not(HasSubstr(SEAWAY_FIXTURES_DIR)));
    const std::string prefix = "TShaderProgramObject: VertexShaderError(Broken.vert): ";
    EXPECT_GT(message.size(), prefix.size());  // the compiler's log follows
    EXPECT_EQ(program.FragmentShader, 0u);     // not tried after the vertex error

    const auto link = [&] { TShaderProgramObject linked(Shader("Plain.vert"), Shader("Unresolved.frag"), true); };
    EXPECT_THAT(ErrorOf<EEngineError>(link),
                StartsWith("TShaderProgramObject: ShaderLinkError(Plain.vert, Unresolved.frag): "));

    TShaderProgramObject fromSource;
    EXPECT_THAT(ErrorOf<EEngineError>([&] { fromSource.Build("", "void main() { nonsense }", false); }),
                StartsWith("TShaderProgramObject: FragmentShaderError(void main() { nonsense }): "));

    std::string log = "unchanged";
    TShaderProgramObject single;
    EXPECT_FALSE(single.CompileVertexShaderFile(Shader("Broken.vert"), &log));
    EXPECT_FALSE(log.empty());
    EXPECT_NE(log, "unchanged");
}

TEST_F(TShaderProgramObjectGL, UniformsByNameAndLocationDrawTheirColour)
{
    TShaderProgramObject program(Shader("Plain.vert"), Shader("Colour.frag"), true);
    ASSERT_NE(program.ProgramHandle, 0u);
    const int colour = program.GetUniformLocation("Color");
    ASSERT_GE(colour, 0);

    program.Use();
    EXPECT_TRUE(program.InUse);
    program.SetUniformVec4(colour, TVec4{0, 1, 0, 1});  // by location
    program.SetUniform("Halve", 1);                     // by name
    EXPECT_NO_THROW(program.SetUniformFloat("NoSuchUniform", 3.0f));
    EXPECT_NO_THROW(program.SetUniformVec3(std::string("AlsoMissing"), TVec3{1, 2, 3}));
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    MaterialTest::DrawFullQuad();
    program.Unuse();
    EXPECT_FALSE(program.InUse);
    const MaterialTest::TPixel pixel = MaterialTest::ReadPixel(32, 32);
    EXPECT_EQ(pixel.R, 0);
    EXPECT_NEAR(pixel.G, 128, 1);
    EXPECT_EQ(pixel.B, 0);

    // Read back without Use: the first component of the vector.
    program.Use();
    program.SetUniformVec4("Color", TVec4{0.25f, 0.5f, 0.75f, 1});
    program.Unuse();
    EXPECT_FLOAT_EQ(program.GetUniform("Color"), 0.25f);
    EXPECT_FLOAT_EQ(program.GetUniform(colour), 0.25f);
    EXPECT_FLOAT_EQ(program.GetUniform("Halve"), 1.0f);
}

TEST_F(TShaderProgramObjectGL, SetUniformNeedsUse)
{
    TShaderProgramObject program("", RedSource, false);
    const std::string message = ErrorOf<EAssertionFailed>([&] { program.SetUniformFloat("Anything", 1); });
    EXPECT_THAT(message, StartsWith("TShaderProgramObject.SetUniform: Call \"Use\" before setting parameters! "));
}

TEST_F(TShaderProgramObjectGL, FragmentOnlyProgramAndUnuseUnbindsAnyProgram)
{
    TShaderProgramObject red("", RedSource, false);
    EXPECT_EQ(red.VertexShader, 0u);
    EXPECT_NE(red.FragmentShader, 0u);
    TShaderProgramObject other(Shader("Plain.vert"), Shader("Colour.frag"), true);
    red.Use();
    other.Use();
    EXPECT_EQ(CurrentProgram(), GLint(other.ProgramHandle));
    red.Unuse();
    EXPECT_EQ(CurrentProgram(), 0);

    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    red.Use();
    MaterialTest::DrawFullQuad();
    red.Unuse();
    EXPECT_EQ(MaterialTest::ReadPixel(10, 10).R, 255);
}

TEST_F(TShaderProgramObjectGL, RebuildingDeletesTheReplacedObjects)
{
    auto isProgram = reinterpret_cast<PFNGLISPROGRAMPROC>(SDL_GL_GetProcAddress("glIsProgram"));
    auto isShader = reinterpret_cast<PFNGLISSHADERPROC>(SDL_GL_GetProcAddress("glIsShader"));
    ASSERT_TRUE(isProgram != nullptr && isShader != nullptr);
    TShaderProgramObject program("", RedSource, false);
    const GLuint oldProgram = program.ProgramHandle;
    const GLuint oldShader = program.FragmentShader;
    program.Build("", RedSource, false);
    EXPECT_NE(program.ProgramHandle, oldProgram);
    EXPECT_FALSE(isProgram(oldProgram));
    EXPECT_FALSE(isShader(oldShader));
    EXPECT_TRUE(isProgram(program.ProgramHandle));
}
