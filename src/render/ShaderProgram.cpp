#include "render/ShaderProgram.h"

#include "core/EngineError.h"
#include "core/PathMapping.h"
#include "platform/GLExtensions.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

void RequireShaderObjects()
{
    ENGINE_ASSERT(GLExt.ARB_shader_objects, "TShaderProgramObject: GL_ARB_shader_objects is not available");
}

std::string InfoLog(GLhandleARB object)
{
    GLint length = 0;
    GL.GetObjectParameterivARB(object, GL_OBJECT_INFO_LOG_LENGTH_ARB, &length);
    if (length <= 0) return std::string();
    std::string log(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    GL.GetInfoLogARB(object, length, &written, log.data());
    log.resize(static_cast<size_t>(written > 0 && written < length ? written : length - 1));
    return log;
}

void DeleteObject(uint32_t& handle)
{
    if (handle != 0) GL.DeleteObjectARB(handle);
    handle = 0;
}

}  // namespace

std::string ReadShaderFile(const std::string& fileName)
{
    const std::string path = ResolvePath(fileName);
    std::error_code error;
    if (!std::filesystem::exists(path, error)) throw std::runtime_error("File not found: " + fileName);
    std::ifstream in(path);
    if (!in.is_open() || std::filesystem::is_directory(path, error))
        throw EEngineError("Cannot read shader file " + fileName);
    std::string text, line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        text += line;
        text += "\r\n";
    }
    if (in.bad()) throw EEngineError("Cannot read shader file " + fileName);
    return text;
}

TShaderProgramObject::TShaderProgramObject(const std::string& vertex, const std::string& fragment, bool fromFiles)
{
    Build(vertex, fragment, fromFiles);
}

TShaderProgramObject::~TShaderProgramObject()
{
    if (VertexShader != 0 && ProgramHandle != 0) GL.DetachObjectARB(ProgramHandle, VertexShader);
    if (VertexShader != 0) GL.DeleteObjectARB(VertexShader);
    if (FragmentShader != 0 && ProgramHandle != 0) GL.DetachObjectARB(ProgramHandle, FragmentShader);
    if (FragmentShader != 0) GL.DeleteObjectARB(FragmentShader);
    if (ProgramHandle != 0) GL.DeleteObjectARB(ProgramHandle);
}

void TShaderProgramObject::Build(const std::string& vertex, const std::string& fragment, bool fromFiles)
{
    std::string log;
    if (!vertex.empty()) {
        const bool compiled = fromFiles ? CompileVertexShaderFile(vertex, &log) : CompileVertexSource(vertex, &log);
        if (!compiled)
            throw EEngineError(Format("TShaderProgramObject: VertexShaderError(%s): %s",
                                      (fromFiles ? ExtractFileName(vertex) : vertex).c_str(), log.c_str()));
    }
    if (!fragment.empty()) {
        const bool compiled =
            fromFiles ? CompileFragmentShaderFile(fragment, &log) : CompileFragmentSource(fragment, &log);
        if (!compiled)
            throw EEngineError(Format("TShaderProgramObject: FragmentShaderError(%s): %s",
                                      (fromFiles ? ExtractFileName(fragment) : fragment).c_str(), log.c_str()));
    }
    if (!Link(&log))
        throw EEngineError(Format("TShaderProgramObject: ShaderLinkError(%s, %s): %s", ExtractFileName(vertex).c_str(),
                                  ExtractFileName(fragment).c_str(), log.c_str()));
}

bool TShaderProgramObject::Compile(uint32_t type, const std::string& source, uint32_t& shader, std::string* log)
{
    RequireShaderObjects();
    // A rebuild replaces the shader; the old one goes (GL keeps it until the
    // program it is attached to is deleted).
    DeleteObject(shader);
    shader = GL.CreateShaderObjectARB(type);
    const GLcharARB* text = source.c_str();
    GL.ShaderSourceARB(shader, 1, &text, nullptr);
    GL.CompileShaderARB(shader);
    GLint status = 0;
    GL.GetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    if (log != nullptr) *log = InfoLog(shader);
    return status != 0;
}

bool TShaderProgramObject::CompileVertexShaderFile(const std::string& fileName, std::string* log)
{
    return CompileVertexSource(ReadShaderFile(fileName), log);
}

bool TShaderProgramObject::CompileFragmentShaderFile(const std::string& fileName, std::string* log)
{
    return CompileFragmentSource(ReadShaderFile(fileName), log);
}

bool TShaderProgramObject::CompileVertexSource(const std::string& source, std::string* log)
{
    return Compile(GL_VERTEX_SHADER_ARB, source, VertexShader, log);
}

bool TShaderProgramObject::CompileFragmentSource(const std::string& source, std::string* log)
{
    return Compile(GL_FRAGMENT_SHADER_ARB, source, FragmentShader, log);
}

bool TShaderProgramObject::Link(std::string* log)
{
    RequireShaderObjects();
    if (InUse) Unuse();
    DeleteObject(ProgramHandle);
    ProgramHandle = GL.CreateProgramObjectARB();
    if (FragmentShader != 0) GL.AttachObjectARB(ProgramHandle, FragmentShader);
    if (VertexShader != 0) GL.AttachObjectARB(ProgramHandle, VertexShader);
    GL.LinkProgramARB(ProgramHandle);
    GLint status = 0;
    GL.GetObjectParameterivARB(ProgramHandle, GL_OBJECT_LINK_STATUS_ARB, &status);
    if (log != nullptr) *log = InfoLog(ProgramHandle);
    return status != 0;
}

void TShaderProgramObject::Use()
{
    RequireShaderObjects();
    GL.UseProgramObjectARB(ProgramHandle);
    InUse = true;
}

void TShaderProgramObject::Unuse()
{
    RequireShaderObjects();
    GL.UseProgramObjectARB(0);
    InUse = false;
}

int TShaderProgramObject::GetUniformLocation(const char* name) const
{
    RequireShaderObjects();
    return GL.GetUniformLocationARB(ProgramHandle, name);
}

int TShaderProgramObject::Locate(const TShaderUniform& uniform) const
{
    return uniform.Name != nullptr ? GetUniformLocation(uniform.Name) : uniform.Location;
}

void TShaderProgramObject::RequireInUse() const
{
    ENGINE_ASSERT(InUse, "TShaderProgramObject.SetUniform: Call \"Use\" before setting parameters! ");
}

void TShaderProgramObject::SetUniform(TShaderUniform uniform, int32_t value)
{
    RequireInUse();
    GL.Uniform1iARB(Locate(uniform), value);
}

void TShaderProgramObject::SetUniformInt2(TShaderUniform uniform, int32_t a, int32_t b)
{
    RequireInUse();
    GL.Uniform2iARB(Locate(uniform), a, b);
}

void TShaderProgramObject::SetUniformInt3(TShaderUniform uniform, int32_t a, int32_t b, int32_t c)
{
    RequireInUse();
    GL.Uniform3iARB(Locate(uniform), a, b, c);
}

void TShaderProgramObject::SetUniformInt4(TShaderUniform uniform, int32_t a, int32_t b, int32_t c, int32_t d)
{
    RequireInUse();
    GL.Uniform4iARB(Locate(uniform), a, b, c, d);
}

void TShaderProgramObject::SetUniformFloat(TShaderUniform uniform, float value)
{
    RequireInUse();
    GL.Uniform1fARB(Locate(uniform), value);
}

void TShaderProgramObject::SetUniformVec2(TShaderUniform uniform, const TVec2& value)
{
    RequireInUse();
    GL.Uniform2fARB(Locate(uniform), value.x, value.y);
}

void TShaderProgramObject::SetUniformVec3(TShaderUniform uniform, const TVec3& value)
{
    RequireInUse();
    GL.Uniform3fARB(Locate(uniform), value.x, value.y, value.z);
}

void TShaderProgramObject::SetUniformVec4(TShaderUniform uniform, const TVec4& value)
{
    RequireInUse();
    GL.Uniform4fARB(Locate(uniform), value.x, value.y, value.z, value.w);
}

float TShaderProgramObject::GetUniform(TShaderUniform uniform) const
{
    RequireShaderObjects();
    float values[4] = {0, 0, 0, 0};
    GL.GetUniformfvARB(ProgramHandle, Locate(uniform), values);
    return values[0];
}
