// An offscreen pixel buffer with its own GL context, sharing textures and
// display lists with the engine's context, for the render targets that have
// no framebuffer objects.
//
// Pbuffers exist only through WGL. On this platform the pbuffer extension
// flags are never set, so creating one always raises; the class is kept so
// that the render target's choice of technique stays whole. The target that
// creates a pbuffer owns it.
#pragma once

#include <cstdint>

class TPBuffer {
public:
    // Raises EEngineError "TPBuffer.Create: WGL_ARB_pbuffer required. " when
    // the pbuffer extension is not offered.
    TPBuffer(int32_t width, int32_t height, uint8_t bytesPerPixel);
    ~TPBuffer();
    TPBuffer(const TPBuffer&) = delete;
    TPBuffer& operator=(const TPBuffer&) = delete;

    // Each requires the pbuffer extension (assertion failure otherwise).
    void Initialize();
    void Release();
    void Reinitialize();
    // Makes the pbuffer's context current, remembering the one before.
    void MakeCurrent();
    // Makes the remembered context current again.
    void RestoreContext();

    int32_t Width = 0;
    int32_t Height = 0;
    uint8_t BytesPerPixel = 0;
    bool Created = false;  // the pbuffer and its context exist
};
