#include "render/TextureRenderTarget.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "platform/GLExtensions.h"
#include "render/PBuffer.h"

#include <GL/glu.h>

#include <vector>

namespace {

void Log(const char* text)
{
    if (Console != nullptr) Console->Log("TTextureRenderTarget", text);
}

void GetViewport(GLint (&viewport)[4]) { glGetIntegerv(GL_VIEWPORT, viewport); }

}  // namespace

int32_t LargestPowerOfTwoNotAbove(int32_t n)
{
    if (n < 1) return 0;
    int32_t power = 1;
    while (power <= n / 2) power *= 2;
    return power;
}

TTextureRenderTarget::TTextureRenderTarget(int32_t width, int32_t height, int32_t border, uint8_t bytesPerPixel,
                                           bool withDepth)
{
    if (bytesPerPixel == 0) throw EEngineError("TTextureRenderTarget.Create: bad texture format. ");
    WithDepth = withDepth;
    const char* method;
    if (GLExt.EXT_framebuffer_object) {
        Mode = FramebufferMode;
        Width = width;
        Height = height;
        Border = border;
        BytesPerPixel = bytesPerPixel;
        method = "using GL_EXT_framebuffer_object";
    } else if (GLExt.WGL_ARB_render_texture) {
        PBuffer = std::make_unique<TPBuffer>(width, height, bytesPerPixel);
        Width = PBuffer->Width;
        Height = PBuffer->Height;
        Border = border;
        BytesPerPixel = PBuffer->BytesPerPixel;
        Mode = PBufferMode;
        method = "using WGL_ARB_render_texture (PBuffers)";
    } else {
        Mode = CopyMode;
        Width = width;
        Height = height;
        Border = border;
        BytesPerPixel = bytesPerPixel;
        method = "using simple copy method";
    }
    try {
        Initialize();
    } catch (...) {
        Release();
        throw;
    }
    Log(method);
}

TTextureRenderTarget::~TTextureRenderTarget()
{
    PBuffer.reset();
    Release();
}

void TTextureRenderTarget::Initialize()
{
    glGenTextures(1, &Texture);
    glBindTexture(GL_TEXTURE_2D, Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);

    if (Mode == CopyMode) {
        GLint viewport[4];
        GetViewport(viewport);
        if (viewport[2] < Width) Width = LargestPowerOfTwoNotAbove(viewport[2]);
        if (viewport[3] < Height) Height = LargestPowerOfTwoNotAbove(viewport[3]);
    } else if (Mode == PBufferMode) {
        Width = PBuffer->Width;
        Height = PBuffer->Height;
    }

    GLint wrap = GL_CLAMP;
    if (Border != 0 && GLExt.ARB_texture_border_clamp)
        wrap = GL_CLAMP_TO_BORDER;
    else if (GLExt.ARB_texture_border_clamp)
        wrap = GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);

    if (Mode == PBufferMode) return;

    // Zeroes for the border too, so nothing uninitialised is uploaded.
    const size_t side = static_cast<size_t>(Width + 2 * Border) * static_cast<size_t>(Height + 2 * Border);
    const std::vector<uint8_t> zeroes(side * BytesPerPixel, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(Format()), Width, Height, Border, Format(), GL_UNSIGNED_BYTE,
                 zeroes.data());
    if (Mode != FramebufferMode) return;

    GL.GenFramebuffersEXT(1, &Framebuffer);
    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffer);
    GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, Texture, 0);
    if (WithDepth) {
        GL.GenRenderbuffersEXT(1, &DepthRenderbuffer);
        GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, DepthRenderbuffer);
        GL.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, Width, Height);
        GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                      DepthRenderbuffer);
        GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    const GLenum status = GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    switch (status) {
    case 0: {
        const GLubyte* text = gluErrorString(glGetError());
        throw EEngineError(text != nullptr ? reinterpret_cast<const char*>(text) : "");
    }
    case GL_FRAMEBUFFER_COMPLETE_EXT: break;
    case GL_FRAMEBUFFER_UNSUPPORTED_EXT:
        throw EEngineError("TTextureRenderTarget.Initialize: unsupported FBO format. ");
    default: throw EEngineError("TTextureRenderTarget.Initialize: bad FBO status. ");
    }
}

void TTextureRenderTarget::Release()
{
    if (Mode == FramebufferMode && Framebuffer != 0) {
        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffer);
        if (WithDepth && DepthRenderbuffer != 0) {
            GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, 0);
            GL.DeleteRenderbuffersEXT(1, &DepthRenderbuffer);
            DepthRenderbuffer = 0;
        }
        GL.FramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, 0, 0);
        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        GL.DeleteFramebuffersEXT(1, &Framebuffer);
        Framebuffer = 0;
    }
    if (Texture != 0) {
        glDeleteTextures(1, &Texture);
        Texture = 0;
    }
}

void TTextureRenderTarget::Reinitialize()
{
    Release();
    Initialize();
}

void TTextureRenderTarget::BeginRender()
{
    if (Mode == CopyMode) {
        GLint viewport[4];
        GetViewport(viewport);
        if (viewport[2] < Width || viewport[3] < Height) Reinitialize();
    } else if (Mode == PBufferMode) {
        if (PBuffer->Width != Width || PBuffer->Height != Height) Reinitialize();
        PBuffer->MakeCurrent();
    } else {
        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, Framebuffer);
    }
    glPushAttrib(GL_VIEWPORT_BIT);
    glViewport(0, 0, Width, Height);
}

void TTextureRenderTarget::EndRender()
{
    switch (Mode) {
    case CopyMode:
        glBindTexture(GL_TEXTURE_2D, Texture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, Width, Height);
        glPopAttrib();
        break;
    case PBufferMode:
        glFlush();
        glPopAttrib();
        PBuffer->RestoreContext();
        break;
    default:
        GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        glPopAttrib();
        break;
    }
}

void TTextureRenderTarget::BindTexture()
{
    glBindTexture(GL_TEXTURE_2D, Texture);
    // A pbuffer would bind its image to the texture here (WGL only).
}

void TTextureRenderTarget::UnbindTexture() {}
