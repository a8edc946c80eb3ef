#include "render/PBuffer.h"

#include "core/EngineError.h"
#include "platform/GLExtensions.h"

namespace {

void RequirePBuffers(const char* operation)
{
    ENGINE_ASSERT(GLExt.WGL_ARB_pbuffer, std::string(operation) + ": WGL_ARB_pbuffer required");
}

}  // namespace

TPBuffer::TPBuffer(int32_t width, int32_t height, uint8_t bytesPerPixel)
{
    if (!GLExt.WGL_ARB_pbuffer) throw EEngineError("TPBuffer.Create: WGL_ARB_pbuffer required. ");
    Width = width;
    Height = height;
    BytesPerPixel = bytesPerPixel;
    Initialize();
}

TPBuffer::~TPBuffer() = default;

// No WGL here: the flag is never set, so none of these gets past its check.
void TPBuffer::Initialize() { RequirePBuffers("TPBuffer.Initialize"); }

void TPBuffer::Release()
{
    RequirePBuffers("TPBuffer.Release");
    Created = false;
}

void TPBuffer::Reinitialize()
{
    Release();
    Initialize();
}

void TPBuffer::MakeCurrent() { RequirePBuffers("TPBuffer.MakeCurrent"); }

void TPBuffer::RestoreContext() { RequirePBuffers("TPBuffer.RestoreContext"); }
