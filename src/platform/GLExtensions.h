// OpenGL entry points beyond GL 1.1 and one flag per extension.
//
// LoadGLExtensions fills both process-wide tables once a context is current
// (and again after a new context is made): `GL` holds the entry points, `GLExt`
// one flag per extension, true when the driver offers it and every entry point
// of the extension resolved. An extension that is not offered leaves its entry
// points null, so code tests the flag before it calls. GL 1.1 functions are
// called directly from the system library. The flags are named after the
// extensions without their "GL_" prefix (glext.h defines the full names as
// macros); WGL extensions keep the "WGL_" prefix. On Linux the WGL flags stand
// for what SDL gives instead: WGL_EXT_swap_control is true when the swap
// interval can be set, WGL_ARB_multisample when multisampled visuals are
// offered; pbuffers, render-to-texture and the WGL pixel-format choice do not
// exist and stay false.
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>

#include <string_view>

// extension flag, typedef of the pointer, member name (= GL name without "gl")
#define SEAWAY_GL_ENTRY_POINTS(X)                                                                    \
    X(ARB_multitexture, PFNGLACTIVETEXTUREARBPROC, ActiveTextureARB)                                 \
    X(ARB_multitexture, PFNGLCLIENTACTIVETEXTUREARBPROC, ClientActiveTextureARB)                     \
    X(ARB_multitexture, PFNGLMULTITEXCOORD2FARBPROC, MultiTexCoord2fARB)                             \
    X(ARB_multitexture, PFNGLMULTITEXCOORD2FVARBPROC, MultiTexCoord2fvARB)                           \
    X(EXT_compiled_vertex_array, PFNGLLOCKARRAYSEXTPROC, LockArraysEXT)                              \
    X(EXT_compiled_vertex_array, PFNGLUNLOCKARRAYSEXTPROC, UnlockArraysEXT)                          \
    X(ARB_vertex_buffer_object, PFNGLBINDBUFFERARBPROC, BindBufferARB)                               \
    X(ARB_vertex_buffer_object, PFNGLDELETEBUFFERSARBPROC, DeleteBuffersARB)                         \
    X(ARB_vertex_buffer_object, PFNGLGENBUFFERSARBPROC, GenBuffersARB)                               \
    X(ARB_vertex_buffer_object, PFNGLISBUFFERARBPROC, IsBufferARB)                                   \
    X(ARB_vertex_buffer_object, PFNGLBUFFERDATAARBPROC, BufferDataARB)                               \
    X(ARB_vertex_buffer_object, PFNGLBUFFERSUBDATAARBPROC, BufferSubDataARB)                         \
    X(ARB_vertex_buffer_object, PFNGLGETBUFFERSUBDATAARBPROC, GetBufferSubDataARB)                   \
    X(ARB_vertex_buffer_object, PFNGLMAPBUFFERARBPROC, MapBufferARB)                                 \
    X(ARB_vertex_buffer_object, PFNGLUNMAPBUFFERARBPROC, UnmapBufferARB)                             \
    X(ARB_vertex_buffer_object, PFNGLGETBUFFERPARAMETERIVARBPROC, GetBufferParameterivARB)           \
    X(ARB_vertex_buffer_object, PFNGLGETBUFFERPOINTERVARBPROC, GetBufferPointervARB)                 \
    X(ARB_texture_compression, PFNGLCOMPRESSEDTEXIMAGE2DARBPROC, CompressedTexImage2DARB)            \
    X(ARB_texture_compression, PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC, CompressedTexSubImage2DARB)      \
    X(ARB_texture_compression, PFNGLGETCOMPRESSEDTEXIMAGEARBPROC, GetCompressedTexImageARB)          \
    X(EXT_framebuffer_object, PFNGLISRENDERBUFFEREXTPROC, IsRenderbufferEXT)                         \
    X(EXT_framebuffer_object, PFNGLBINDRENDERBUFFEREXTPROC, BindRenderbufferEXT)                     \
    X(EXT_framebuffer_object, PFNGLDELETERENDERBUFFERSEXTPROC, DeleteRenderbuffersEXT)               \
    X(EXT_framebuffer_object, PFNGLGENRENDERBUFFERSEXTPROC, GenRenderbuffersEXT)                     \
    X(EXT_framebuffer_object, PFNGLRENDERBUFFERSTORAGEEXTPROC, RenderbufferStorageEXT)               \
    X(EXT_framebuffer_object, PFNGLGETRENDERBUFFERPARAMETERIVEXTPROC, GetRenderbufferParameterivEXT) \
    X(EXT_framebuffer_object, PFNGLISFRAMEBUFFEREXTPROC, IsFramebufferEXT)                           \
    X(EXT_framebuffer_object, PFNGLBINDFRAMEBUFFEREXTPROC, BindFramebufferEXT)                       \
    X(EXT_framebuffer_object, PFNGLDELETEFRAMEBUFFERSEXTPROC, DeleteFramebuffersEXT)                 \
    X(EXT_framebuffer_object, PFNGLGENFRAMEBUFFERSEXTPROC, GenFramebuffersEXT)                       \
    X(EXT_framebuffer_object, PFNGLCHECKFRAMEBUFFERSTATUSEXTPROC, CheckFramebufferStatusEXT)         \
    X(EXT_framebuffer_object, PFNGLFRAMEBUFFERTEXTURE2DEXTPROC, FramebufferTexture2DEXT)             \
    X(EXT_framebuffer_object, PFNGLFRAMEBUFFERRENDERBUFFEREXTPROC, FramebufferRenderbufferEXT)       \
    X(EXT_framebuffer_object, PFNGLGENERATEMIPMAPEXTPROC, GenerateMipmapEXT)                         \
    X(ARB_shader_objects, PFNGLDELETEOBJECTARBPROC, DeleteObjectARB)                                 \
    X(ARB_shader_objects, PFNGLDETACHOBJECTARBPROC, DetachObjectARB)                                 \
    X(ARB_shader_objects, PFNGLCREATESHADEROBJECTARBPROC, CreateShaderObjectARB)                     \
    X(ARB_shader_objects, PFNGLSHADERSOURCEARBPROC, ShaderSourceARB)                                 \
    X(ARB_shader_objects, PFNGLCOMPILESHADERARBPROC, CompileShaderARB)                               \
    X(ARB_shader_objects, PFNGLCREATEPROGRAMOBJECTARBPROC, CreateProgramObjectARB)                   \
    X(ARB_shader_objects, PFNGLATTACHOBJECTARBPROC, AttachObjectARB)                                 \
    X(ARB_shader_objects, PFNGLLINKPROGRAMARBPROC, LinkProgramARB)                                   \
    X(ARB_shader_objects, PFNGLUSEPROGRAMOBJECTARBPROC, UseProgramObjectARB)                         \
    X(ARB_shader_objects, PFNGLUNIFORM1FARBPROC, Uniform1fARB)                                       \
    X(ARB_shader_objects, PFNGLUNIFORM2FARBPROC, Uniform2fARB)                                       \
    X(ARB_shader_objects, PFNGLUNIFORM3FARBPROC, Uniform3fARB)                                       \
    X(ARB_shader_objects, PFNGLUNIFORM4FARBPROC, Uniform4fARB)                                       \
    X(ARB_shader_objects, PFNGLUNIFORM1IARBPROC, Uniform1iARB)                                       \
    X(ARB_shader_objects, PFNGLUNIFORM2IARBPROC, Uniform2iARB)                                       \
    X(ARB_shader_objects, PFNGLUNIFORM3IARBPROC, Uniform3iARB)                                       \
    X(ARB_shader_objects, PFNGLUNIFORM4IARBPROC, Uniform4iARB)                                       \
    X(ARB_shader_objects, PFNGLGETOBJECTPARAMETERIVARBPROC, GetObjectParameterivARB)                 \
    X(ARB_shader_objects, PFNGLGETINFOLOGARBPROC, GetInfoLogARB)                                     \
    X(ARB_shader_objects, PFNGLGETUNIFORMLOCATIONARBPROC, GetUniformLocationARB)                     \
    X(ARB_shader_objects, PFNGLGETUNIFORMFVARBPROC, GetUniformfvARB)

// flag member, extension name as the driver lists it
#define SEAWAY_GL_EXTENSIONS(X)                                            \
    X(ARB_multitexture, "GL_ARB_multitexture")                             \
    X(ARB_multisample, "GL_ARB_multisample")                               \
    X(ARB_texture_cube_map, "GL_ARB_texture_cube_map")                     \
    X(ARB_texture_border_clamp, "GL_ARB_texture_border_clamp")             \
    X(EXT_compiled_vertex_array, "GL_EXT_compiled_vertex_array")           \
    X(ARB_vertex_buffer_object, "GL_ARB_vertex_buffer_object")             \
    X(ARB_texture_compression, "GL_ARB_texture_compression")               \
    X(EXT_texture_filter_anisotropic, "GL_EXT_texture_filter_anisotropic") \
    X(EXT_framebuffer_object, "GL_EXT_framebuffer_object")                 \
    X(ARB_shader_objects, "GL_ARB_shader_objects")                         \
    X(ARB_vertex_shader, "GL_ARB_vertex_shader")                           \
    X(ARB_fragment_shader, "GL_ARB_fragment_shader")                       \
    X(ARB_shading_language_100, "GL_ARB_shading_language_100")             \
    X(WGL_ARB_pixel_format, "WGL_ARB_pixel_format")                        \
    X(WGL_ARB_multisample, "WGL_ARB_multisample")                          \
    X(WGL_ARB_pbuffer, "WGL_ARB_pbuffer")                                  \
    X(WGL_ARB_render_texture, "WGL_ARB_render_texture")                    \
    X(WGL_EXT_swap_control, "WGL_EXT_swap_control")

struct TGLEntryPoints {
#define SEAWAY_GL_ENTRY_MEMBER(flag, type, name) type name = nullptr;
    SEAWAY_GL_ENTRY_POINTS(SEAWAY_GL_ENTRY_MEMBER)
#undef SEAWAY_GL_ENTRY_MEMBER
};

struct TGLExtensionFlags {
#define SEAWAY_GL_FLAG_MEMBER(flag, name) bool flag = false;
    SEAWAY_GL_EXTENSIONS(SEAWAY_GL_FLAG_MEMBER)
#undef SEAWAY_GL_FLAG_MEMBER
};

extern TGLEntryPoints GL;
extern TGLExtensionFlags GLExt;

// Resolves the entry points through SDL and parses the extension list of the
// current context (GL_EXTENSIONS, or glGetStringi where that is null).
void LoadGLExtensions();

// What LoadGLExtensions does apart from asking the driver: sets the GL flags
// from a blank-separated extension list (whole names only), resolves the entry
// points of the offered extensions and clears the flag of an extension whose
// entry points did not all resolve. The WGL flags are set by the caller.
using TGLProcResolver = void* (*)(const char* name);
void LoadGLExtensionsFrom(std::string_view extensionList, TGLProcResolver resolve);

// The flag of an extension by its full name ("GL_EXT_framebuffer_object",
// "WGL_ARB_render_texture"), compared exactly; null for an unknown name.
// The renderer's capability check narrows the optional flags through it.
bool* FindGLExtensionFlag(std::string_view name);

// True when the blank-separated list holds the name as a whole word.
bool HasExtensionName(std::string_view extensionList, std::string_view name);
