// One GLSL program of GL_ARB_shader_objects: at most one vertex and one
// fragment shader, from source files or source text.
//
// The object owns its three GL objects (program and shaders) and deletes them
// when it is destroyed or when a rebuild replaces them. It needs the engine's
// GL context, current on the main thread, for everything but construction
// and the destruction of an empty object; without the extension no program
// may be built (callers test GLExt.ARB_shader_objects first).
#pragma once

#include "core/VectorMath.h"

#include <cstdint>
#include <string>

// A uniform given by its location or by its name (looked up at each call).
struct TShaderUniform {
    TShaderUniform(int location) : Location(location) {}
    TShaderUniform(const char* name) : Name(name) {}
    TShaderUniform(const std::string& name) : Name(name.c_str()) {}

    int Location = -1;
    const char* Name = nullptr;  // borrowed for the call
};

class TShaderProgramObject {
public:
    TShaderProgramObject() = default;
    // Creates and runs Build with the same arguments.
    TShaderProgramObject(const std::string& vertex, const std::string& fragment, bool fromFiles);
    ~TShaderProgramObject();
    TShaderProgramObject(const TShaderProgramObject&) = delete;
    TShaderProgramObject& operator=(const TShaderProgramObject&) = delete;

    bool InUse = false;
    uint32_t ProgramHandle = 0;  // 0 = none
    uint32_t VertexShader = 0;
    uint32_t FragmentShader = 0;

    // Compiles both given shaders (an empty argument is left out) and links;
    // raises EEngineError "TShaderProgramObject: VertexShaderError(%s): %s",
    // "...FragmentShaderError(%s): %s" or "...ShaderLinkError(%s, %s): %s".
    void Build(const std::string& vertex, const std::string& fragment, bool fromFiles);

    // Each returns whether it compiled and, when log is given, the info log.
    // The file forms raise std::runtime_error "File not found: %s" for a
    // missing file and EEngineError naming it for one that cannot be read.
    bool CompileVertexShaderFile(const std::string& fileName, std::string* log = nullptr);
    bool CompileFragmentShaderFile(const std::string& fileName, std::string* log = nullptr);
    bool CompileVertexSource(const std::string& source, std::string* log = nullptr);
    bool CompileFragmentSource(const std::string& source, std::string* log = nullptr);
    bool Link(std::string* log = nullptr);

    void Use();
    // Leaves no program bound at all, whichever was bound.
    void Unuse();

    int GetUniformLocation(const char* name) const;
    // Each requires InUse (assertion failure otherwise).
    void SetUniform(TShaderUniform uniform, int32_t value);
    void SetUniformInt2(TShaderUniform uniform, int32_t a, int32_t b);
    void SetUniformInt3(TShaderUniform uniform, int32_t a, int32_t b, int32_t c);
    void SetUniformInt4(TShaderUniform uniform, int32_t a, int32_t b, int32_t c, int32_t d);
    void SetUniformFloat(TShaderUniform uniform, float value);
    void SetUniformVec2(TShaderUniform uniform, const TVec2& value);
    void SetUniformVec3(TShaderUniform uniform, const TVec3& value);
    void SetUniformVec4(TShaderUniform uniform, const TVec4& value);
    // The first component of the uniform's value; no InUse needed.
    float GetUniform(TShaderUniform uniform) const;

private:
    bool Compile(uint32_t type, const std::string& source, uint32_t& shader, std::string* log);
    int Locate(const TShaderUniform& uniform) const;
    void RequireInUse() const;
};

// The whole text of a shader file, each line followed by CR LF.
std::string ReadShaderFile(const std::string& fileName);
