// A 2-D texture that a scene can be rendered into (the water's reflection and
// refraction, the ground lightmaps).
//
// The technique is chosen once, at creation, from the extension flags the
// renderer's capability check left on: a framebuffer object when
// GL_EXT_framebuffer_object is on, else a pbuffer when WGL_ARB_render_texture
// is on (never on this platform), else a copy from the frame buffer after
// drawing, in which case the texture shrinks to fit the viewport.
//
// The owner creates the target after the GL context exists and frees it while
// the context still exists; the target owns its GL texture, framebuffer,
// depth renderbuffer and pbuffer. Every BeginRender is followed by exactly one
// EndRender; drawing between them goes into the target. Main thread only.
#pragma once

#include "core/NonRefInterfacedObject.h"

#include <GL/gl.h>

#include <cstdint>
#include <memory>

class TPBuffer;

class TTextureRenderTarget : public TNonRefInterfacedObject {
public:
    enum : uint8_t { CopyMode = 0, PBufferMode = 1, FramebufferMode = 2 };

    // bytesPerPixel 3 (RGB) or 4 (RGBA); 0 raises EEngineError
    // "TTextureRenderTarget.Create: bad texture format. ". Logs the chosen
    // method under "TTextureRenderTarget". FBO set-up failures raise
    // EEngineError "TTextureRenderTarget.Initialize: ...".
    TTextureRenderTarget(int32_t width, int32_t height, int32_t border, uint8_t bytesPerPixel, bool withDepth);
    ~TTextureRenderTarget() override;
    TTextureRenderTarget(const TTextureRenderTarget&) = delete;
    TTextureRenderTarget& operator=(const TTextureRenderTarget&) = delete;

    void Initialize();
    void Release();
    void Reinitialize();

    // Drawing goes into the target from here to EndRender, with the viewport
    // set to the target's size (and restored by EndRender).
    void BeginRender();
    void EndRender();
    // Bracket the use of the texture on the active unit.
    void BindTexture();
    void UnbindTexture();

    int32_t GetWidth() const { return Width; }
    int32_t GetHeight() const { return Height; }
    uint8_t GetMode() const { return Mode; }
    GLuint GetTexture() const { return Texture; }

private:
    GLenum Format() const { return BytesPerPixel == 3 ? GL_RGB : GL_RGBA; }

    bool WithDepth = false;
    uint8_t Mode = CopyMode;
    GLuint Texture = 0;
    int32_t Border = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t BytesPerPixel = 0;
    GLuint DepthRenderbuffer = 0;
    GLuint Framebuffer = 0;
    std::unique_ptr<TPBuffer> PBuffer;
};

// The largest power of two not above n (n >= 1); 0 for n < 1.
int32_t LargestPowerOfTwoNotAbove(int32_t n);
