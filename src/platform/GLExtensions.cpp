#include "platform/GLExtensions.h"

#include <SDL_video.h>

#include <string>

TGLEntryPoints GL;
TGLExtensionFlags GLExt;

namespace {

void* ResolveThroughSdl(const char* name) { return SDL_GL_GetProcAddress(name); }

// The extension list of the current context as one blank-separated string.
std::string CurrentExtensionList()
{
    if (const GLubyte* list = glGetString(GL_EXTENSIONS)) return reinterpret_cast<const char*>(list);
    // A core context answers only by index.
    auto getStringi = reinterpret_cast<PFNGLGETSTRINGIPROC>(SDL_GL_GetProcAddress("glGetStringi"));
    std::string joined;
    if (!getStringi) return joined;
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const GLubyte* name = getStringi(GL_EXTENSIONS, static_cast<GLuint>(i));
        if (!name) continue;
        if (!joined.empty()) joined += ' ';
        joined += reinterpret_cast<const char*>(name);
    }
    return joined;
}

bool SwapIntervalSettable()
{
    // Setting the interval it already has changes nothing but tells whether
    // the driver lets us set it at all.
    return SDL_GL_SetSwapInterval(SDL_GL_GetSwapInterval()) == 0;
}

bool ContextHasSampleBuffers()
{
    int buffers = 0;
    return SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &buffers) == 0 && buffers > 0;
}

}  // namespace

bool HasExtensionName(std::string_view extensionList, std::string_view name)
{
    if (name.empty()) return false;
    size_t pos = 0;
    while ((pos = extensionList.find(name, pos)) != std::string_view::npos) {
        const size_t end = pos + name.size();
        const bool startsWord = pos == 0 || extensionList[pos - 1] == ' ';
        const bool endsWord = end == extensionList.size() || extensionList[end] == ' ';
        if (startsWord && endsWord) return true;
        pos = end;
    }
    return false;
}

void LoadGLExtensionsFrom(std::string_view extensionList, TGLProcResolver resolve)
{
    GL = TGLEntryPoints{};
    GLExt = TGLExtensionFlags{};

#define SEAWAY_GL_PARSE_FLAG(flag, name) GLExt.flag = HasExtensionName(extensionList, name);
    SEAWAY_GL_EXTENSIONS(SEAWAY_GL_PARSE_FLAG)
#undef SEAWAY_GL_PARSE_FLAG

    // Resolve what each offered extension brings; a name that does not
    // resolve takes the whole extension away rather than leave a null to call.
    TGLExtensionFlags incomplete;
#define SEAWAY_GL_RESOLVE(flag, type, name)                    \
    if (GLExt.flag) {                                          \
        GL.name = reinterpret_cast<type>(resolve("gl" #name)); \
        if (!GL.name) incomplete.flag = true;                  \
    }
    SEAWAY_GL_ENTRY_POINTS(SEAWAY_GL_RESOLVE)
#undef SEAWAY_GL_RESOLVE

#define SEAWAY_GL_CLEAR_INCOMPLETE(flag, type, name) \
    if (incomplete.flag) {                           \
        GLExt.flag = false;                          \
        GL.name = nullptr;                           \
    }
    SEAWAY_GL_ENTRY_POINTS(SEAWAY_GL_CLEAR_INCOMPLETE)
#undef SEAWAY_GL_CLEAR_INCOMPLETE
}

void LoadGLExtensions()
{
    const std::string list = CurrentExtensionList();
    LoadGLExtensionsFrom(list, ResolveThroughSdl);
    // Only the WGL extensions that SDL offers an equivalent of.
    GLExt.WGL_EXT_swap_control = SwapIntervalSettable();
    GLExt.WGL_ARB_multisample = GLExt.ARB_multisample || ContextHasSampleBuffers();
}

bool* FindGLExtensionFlag(std::string_view name)
{
#define SEAWAY_GL_FIND_FLAG(flag, extensionName) \
    if (name == extensionName) return &GLExt.flag;
    SEAWAY_GL_EXTENSIONS(SEAWAY_GL_FIND_FLAG)
#undef SEAWAY_GL_FIND_FLAG
    return nullptr;
}
