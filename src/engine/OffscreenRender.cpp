#include "engine/OffscreenRender.h"

#include "core/EngineError.h"
#include "engine/Engine.h"
#include "platform/GLExtensions.h"
#include "platform/PlatformWindow.h"

#include <vector>

namespace {

struct TMemoryRender {
    GLuint Framebuffer = 0;
    GLuint ColorBuffer = 0;
    GLuint DepthStencilBuffer = 0;
    GLint SavedViewport[4] = {0, 0, 0, 0};
};

// Emptied when the program ends; the GL objects go with the context.
std::vector<TMemoryRender> MemoryRenders;

void FreeRecord(TMemoryRender& record)
{
    if (record.Framebuffer != 0) GL.DeleteFramebuffersEXT(1, &record.Framebuffer);
    if (record.ColorBuffer != 0) GL.DeleteRenderbuffersEXT(1, &record.ColorBuffer);
    if (record.DepthStencilBuffer != 0) GL.DeleteRenderbuffersEXT(1, &record.DepthStencilBuffer);
    record.Framebuffer = record.ColorBuffer = record.DepthStencilBuffer = 0;
}

// The window's framebuffer and the engine's context are the target again.
void ActivateEngineContext(const GLint* viewport)
{
    if (Engine != nullptr && Engine->Window != nullptr) Engine->Window->MakeCurrent();
    if (GLExt.EXT_framebuffer_object) GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    if (viewport != nullptr) glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace

int BeginMemoryRender(int width, unsigned /*options*/, int /*colorBits*/, int depthBits, int stencilBits,
                      int /*accumBits*/, int /*auxBuffers*/, int /*layer*/)
{
    if (width <= 0 || (width & (width - 1)) != 0) throw EEngineError("BeginMemoryRender: Width must be power of 2. ");
    if (!GLExt.EXT_framebuffer_object) throw EEngineError("BeginMemoryRender: framebuffer objects are not supported. ");

    TMemoryRender record;
    glGetIntegerv(GL_VIEWPORT, record.SavedViewport);
    GL.GenFramebuffersEXT(1, &record.Framebuffer);
    GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, record.Framebuffer);
    GL.GenRenderbuffersEXT(1, &record.ColorBuffer);
    GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, record.ColorBuffer);
    GL.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, width, width);
    GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT,
                                  record.ColorBuffer);
    if (depthBits > 0 || stencilBits > 0) {
        // Drivers offer depth and stencil together as one packed buffer.
        GL.GenRenderbuffersEXT(1, &record.DepthStencilBuffer);
        GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, record.DepthStencilBuffer);
        GL.RenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH24_STENCIL8_EXT, width, width);
        if (depthBits > 0)
            GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                          record.DepthStencilBuffer);
        if (stencilBits > 0)
            GL.FramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                          record.DepthStencilBuffer);
    }
    GL.BindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    if (GL.CheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
        FreeRecord(record);
        ActivateEngineContext(record.SavedViewport);
        throw EEngineError("BeginMemoryRender: can't create the offscreen target. ");
    }
    glViewport(0, 0, width, width);
    MemoryRenders.push_back(record);
    return static_cast<int>(MemoryRenders.size());
}

void EndMemoryRender(int index)
{
    if (GLExt.EXT_framebuffer_object) GL.BindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    const int count = static_cast<int>(MemoryRenders.size());
    if (index < 1 || index > count) {
        // The window is the target again whatever was asked.
        ActivateEngineContext(count > 0 ? MemoryRenders.front().SavedViewport : nullptr);
        throw EEngineError("EndMemoryRender: mr out of range");
    }
    FreeRecord(MemoryRenders[index - 1]);
    // The first record saved the window's viewport.
    const TMemoryRender& first = MemoryRenders.front();
    const GLint viewport[4] = {first.SavedViewport[0], first.SavedViewport[1], first.SavedViewport[2],
                               first.SavedViewport[3]};
    if (index == count) MemoryRenders.pop_back();
    ActivateEngineContext(viewport);
}

int MemoryRenderCount() { return static_cast<int>(MemoryRenders.size()); }
