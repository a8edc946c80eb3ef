#include "render/RendererCapabilities.h"

#include "core/Console.h"
#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/IniFile.h"
#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"

#include <GL/gl.h>
#include <GL/glext.h>

TRendererCapabilities RendererCapabilities;

namespace {

void Log(const std::string& text)
{
    if (Console != nullptr) Console->Log("GraphicRenderer", text);
}

std::string GLText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

int32_t QueryMaxAnisotropy()
{
    GLint value = 0;
    glGetIntegerv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &value);
    return value;
}

struct TOptionalExtension {
    const char* Name;
    bool Default;
};

// In the order they are checked and logged.
constexpr TOptionalExtension OptionalExtensions[] = {
    {"GL_ARB_vertex_buffer_object", false}, {"GL_EXT_compiled_vertex_array", false},
    {"GL_ARB_texture_compression", false},  {"GL_EXT_texture_filter_anisotropic", true},
    {"WGL_ARB_render_texture", true},       {"GL_EXT_framebuffer_object", true},
};

}  // namespace

void ParseGLVersion(const std::string& version, int32_t& major, int32_t& minor)
{
    Log("GL version=" + version);
    major = 0;
    const size_t dot = version.find('.');
    bool ok = dot != std::string::npos && TryStrToInt(std::string_view(version).substr(0, dot), major);
    if (ok) {
        std::string_view rest = std::string_view(version).substr(dot + 1);
        // Cut at the next "." only: a minor number followed by the driver's
        // own text ("1 vendor") does not convert, and the version then counts
        // as 2.
        rest = rest.substr(0, rest.find('.'));
        ok = TryStrToInt(rest, minor);
    }
    if (!ok) {
        Log("unknown GL version string format!");
        minor = 2;
    }
}

void RequireGLVersion(int32_t major, int32_t minor)
{
    if (major == 1 && minor < 2) throw EEngineError("Uncompatible OpenGL version!");
}

void NarrowExtensionFlags(const TIniFile& engineIni, TRendererCapabilities& caps, int32_t (*queryMaxAnisotropy)())
{
    for (const TOptionalExtension& extension : OptionalExtensions) {
        bool* flag = FindGLExtensionFlag(extension.Name);
        ENGINE_ASSERT(flag != nullptr, std::string("no flag for ") + extension.Name);
        if (*flag) *flag = engineIni.ReadBool("GraphicRenderer", extension.Name, extension.Default);
        if (!*flag) continue;
        if (flag == &GLExt.EXT_texture_filter_anisotropic) caps.MaxAnisotropy = queryMaxAnisotropy();
        Log(std::string(extension.Name) + " enabled");
    }
}

void InitializeRendererCapabilities(const TIniFile& engineIni, TPlatformWindow* window)
{
    RendererCapabilities = TRendererCapabilities{};
    Log("Renderer: " + GLText(GL_RENDERER));
    Log("Vendor: " + GLText(GL_VENDOR));
    Log("GLExtensions: " + GLText(GL_EXTENSIONS));
    ParseGLVersion(GLText(GL_VERSION), RendererCapabilities.GLMajorVersion, RendererCapabilities.GLMinorVersion);
    RequireGLVersion(RendererCapabilities.GLMajorVersion, RendererCapabilities.GLMinorVersion);

    // Also where the driver offers no swap control: the window then waits
    // out the refresh period itself, one frame per refresh.
    if (window != nullptr)
        window->SetSwapInterval(engineIni.ReadBool("GraphicRenderer", "WaitVerticalBlank", true) ? 1 : 0);

    NarrowExtensionFlags(engineIni, RendererCapabilities, QueryMaxAnisotropy);

    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
    RendererCapabilities.MaxTextureUnits = units > 0 ? static_cast<uint32_t>(units) : 0;
    if (units < 2) throw EEngineError("MaxTextureUnitsARB < 2 !");
}
