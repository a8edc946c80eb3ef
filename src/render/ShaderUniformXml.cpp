#include "render/ShaderUniformXml.h"

#include "core/EngineError.h"
#include "core/VectorMath.h"
#include "core/XmlBinding.h"
#include "render/ShaderProgram.h"

#include <cstdint>

namespace {

constexpr const char* ComponentLetters[4][2] = {{"R", "X"}, {"G", "Y"}, {"B", "Z"}, {"A", "W"}};

// How many components the element gives (the highest one given), and which
// attribute gives each.
int UniformComponents(const TXmlElement& element, const std::string& owner, const char* (&given)[4])
{
    int count = 0;
    for (int i = 0; i < 4; ++i) {
        const bool first = element.HasAttribute(ComponentLetters[i][0]);
        const bool second = element.HasAttribute(ComponentLetters[i][1]);
        // A fault of the file, so it is refused naming the file and the
        // element rather than through the internal assertion.
        if (first && second)
            throw EEngineError(Format("%s: uniform %s gives both %s and %s (%s: %s)", owner.c_str(),
                                      element.AttrString("Name", "").c_str(), ComponentLetters[i][0],
                                      ComponentLetters[i][1], element.FileName().c_str(), element.Path().c_str()));
        given[i] = first ? ComponentLetters[i][0] : (second ? ComponentLetters[i][1] : nullptr);
        if (given[i] != nullptr) count = i + 1;
    }
    return count;
}

}  // namespace

void SetUniformFromXml(TShaderProgramObject& program, const TXmlElement& uniform, TUniformKind kind,
                       const std::string& owner)
{
    const char* given[4];
    const int count = UniformComponents(uniform, owner, given);
    const std::string name = uniform.AttrString("Name");
    if (kind == TUniformKind::Float) {
        TVec4 v;
        for (int i = 0; i < count; ++i)
            if (given[i] != nullptr) v[i] = uniform.AttrFloat(given[i]);
        switch (count) {
        case 1: program.SetUniformFloat(name, v.x); break;
        case 2: program.SetUniformVec2(name, TVec2{v.x, v.y}); break;
        case 3: program.SetUniformVec3(name, TVec3{v.x, v.y, v.z}); break;
        case 4: program.SetUniformVec4(name, v); break;
        default: break;  // no component: nothing to set
        }
        return;
    }
    int32_t v[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i)
        if (given[i] != nullptr) v[i] = uniform.AttrInt(given[i]);
    switch (count) {
    case 1: program.SetUniform(name, v[0]); break;
    case 2: program.SetUniformInt2(name, v[0], v[1]); break;
    case 3: program.SetUniformInt3(name, v[0], v[1], v[2]); break;
    case 4: program.SetUniformInt4(name, v[0], v[1], v[2], v[3]); break;
    default: break;
    }
}
