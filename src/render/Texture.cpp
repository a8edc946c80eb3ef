#include "render/Texture.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/ImageFileData.h"
#include "platform/GLExtensions.h"
#include "render/RendererCapabilities.h"

#include <GL/glu.h>

#include <algorithm>

namespace {

void LogDestroy(const char* source, const std::string& name)
{
    if (Console != nullptr) Console->Log(source, "Destroying texture: " + name);
}

bool IsPowerOfTwo(int32_t value) { return value > 0 && (value & (value - 1)) == 0; }

// Image rows have no padding: GL must read them byte-aligned.
class TUnpackAlignment {
public:
    TUnpackAlignment()
    {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    ~TUnpackAlignment() { glPopClientAttrib(); }
    TUnpackAlignment(const TUnpackAlignment&) = delete;
    TUnpackAlignment& operator=(const TUnpackAlignment&) = delete;
};

void SetAnisotropy(GLenum target, int32_t anisotropy)
{
    if (anisotropy <= 0 || !GLExt.EXT_texture_filter_anisotropic) return;
    // GL refuses values below 1 (the maximum is 0 until the capability check).
    const int32_t value = std::min(anisotropy, RendererCapabilities.MaxAnisotropy);
    if (value >= 1) glTexParameteri(target, GL_TEXTURE_MAX_ANISOTROPY_EXT, value);
}

size_t FrameBytes(const TImageFileData& image)
{
    return size_t(image.Width) * size_t(image.Height) * size_t(image.BytesPerPixel());
}

const uint8_t* FramePixels(const TImageFileData& image, int32_t frame)
{
    ENGINE_ASSERT(image.Width >= 0 && image.Height >= 0 && frame >= 0 && frame < image.LayerCount &&
                      image.Pixels.size() >= FrameBytes(image) * size_t(frame + 1),
                  "Texture upload: image smaller than its size");
    return image.Pixels.data() + FrameBytes(image) * size_t(frame);
}

// Steps 6 and 7 of every upload: into the target, with or without mipmaps
// and compression.
void UploadPixels(GLenum target, const TImageFileData& image, const uint8_t* pixels,
                  const TTextureUploadOptions& options)
{
    GLenum pixelFormat = 0;
    GLint internalFormat = 0, compressedFormat = 0;
    ENGINE_ASSERT(TextureFormatFor(image.Format, pixelFormat, internalFormat, compressedFormat),
                  "Texture upload: image format without a GL format");
    const GLint format =
        GLExt.ARB_texture_compression && !options.CompressionDisabled ? compressedFormat : internalFormat;
    TUnpackAlignment alignment;
    if (options.Mipmap)
        gluBuild2DMipmaps(target, format, image.Width, image.Height, pixelFormat, GL_UNSIGNED_BYTE, pixels);
    else
        glTexImage2D(target, 0, format, image.Width, image.Height, 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
}

// One frame into a 2-D texture name.
void UploadFrame(GLuint name, const TImageFileData& image, int32_t frame, const TTextureUploadOptions& options)
{
    ENGINE_ASSERT(IsPowerOfTwo(image.Width) && IsPowerOfTwo(image.Height), "Texture must be 2^n X 2^n");
    const uint8_t* pixels = FramePixels(image, frame);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, options.Mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    SetAnisotropy(GL_TEXTURE_2D, options.Anisotropy);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    UploadPixels(GL_TEXTURE_2D, image, pixels, options);
}

}  // namespace

TTextureUploadOptions TTextureUploadOptions::From(const TImageFileData& image, bool plainUpload)
{
    if (plainUpload) return TTextureUploadOptions{false, true, 0};
    return TTextureUploadOptions{image.Mipmap, image.CompressionDisabled, image.Anisotropy};
}

bool TextureFormatFor(int32_t format, GLenum& pixelFormat, GLint& internalFormat, GLint& compressedFormat)
{
    switch (format) {
    case ImageFormatLuminance:
        pixelFormat = GL_LUMINANCE;
        internalFormat = GL_LUMINANCE;
        compressedFormat = GL_COMPRESSED_LUMINANCE_ARB;
        return true;
    case ImageFormatBGR:
        pixelFormat = GL_BGR;
        internalFormat = 3;
        compressedFormat = GL_COMPRESSED_RGB_ARB;
        return true;
    case ImageFormatBGRA:
        pixelFormat = GL_BGRA;
        internalFormat = 4;
        compressedFormat = GL_COMPRESSED_RGBA_ARB;
        return true;
    case ImageFormatAlpha:
        pixelFormat = GL_ALPHA;
        internalFormat = GL_ALPHA;
        compressedFormat = GL_COMPRESSED_ALPHA_ARB;
        return true;
    default: return false;
    }
}

// TTexture --------------------------------------------------------------------------------

TTexture::TTexture(const TImageFileData& image, const TTextureUploadOptions& options)
    : TManagedTexture(image.Width, image.Height), BytesPerPixel(image.BytesPerPixel())
{
    glGenTextures(1, &TextureName);
    try {
        UploadFrame(TextureName, image, 0, options);
    } catch (...) {
        glDeleteTextures(1, &TextureName);
        throw;
    }
}

TTexture::~TTexture()
{
    LogDestroy("TTexture", GetName());
    glDeleteTextures(1, &TextureName);
}

void TTexture::Bind() { glBindTexture(GL_TEXTURE_2D, TextureName); }

// TAnimTexture ----------------------------------------------------------------------------

TAnimTexture::TAnimTexture(const TImageFileData& image, const TTextureUploadOptions& options, TTimeManager* timeManager)
    : TManagedTexture(image.Width, image.Height), FrameCount(image.LayerCount), TimeManager(timeManager)
{
    ENGINE_ASSERT(FrameCount > 0, "TAnimTexture: image without layers");
    TextureNames.resize(size_t(FrameCount));
    glGenTextures(FrameCount, TextureNames.data());
    try {
        for (int32_t frame = 0; frame < FrameCount; ++frame)
            UploadFrame(TextureNames[size_t(frame)], image, frame, options);
    } catch (...) {
        glDeleteTextures(FrameCount, TextureNames.data());
        throw;
    }
}

TAnimTexture::~TAnimTexture()
{
    // The time manager detaches what is still registered when it goes, so a
    // record means it is alive.
    if (Reserved != nullptr && TimeManager != nullptr) TimeManager->UnregisterAnim(this);
    LogDestroy("TAnimTexture", GetName());
    glDeleteTextures(FrameCount, TextureNames.data());
}

void TAnimTexture::Bind() { glBindTexture(GL_TEXTURE_2D, TextureNames[size_t(CurrentFrame)]); }

void TAnimTexture::Animate(int timerId, float /*dt*/)
{
    if (timerId < 0) return;
    CurrentFrame = CurrentFrame + 1 < FrameCount ? CurrentFrame + 1 : 0;
}

// TCubeMap --------------------------------------------------------------------------------

// The size is unknown (-1) until the first side is loaded.
TCubeMap::TCubeMap() : TManagedTexture(-1, -1) { glGenTextures(1, &TextureName); }

TCubeMap::~TCubeMap()
{
    LogDestroy("TCubeMap", GetName());
    glDeleteTextures(1, &TextureName);
}

void TCubeMap::Bind()
{
    for (GLenum coordinate : {GL_S, GL_T, GL_R}) glTexGeni(coordinate, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
    glBindTexture(GL_TEXTURE_CUBE_MAP, TextureName);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_CUBE_MAP);
}

void TCubeMap::Unbind()
{
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_CUBE_MAP);
}

void TCubeMap::LoadSide(GLenum face, const TImageFileData& image)
{
    if (ParamsPending) {
        Width = image.Width;
        Height = image.Height;
    } else if (image.Width != Width || image.Height != Height) {
        throw EEngineError("TCubeMap.Load: different cube map side sizes. ");
    }
    const TTextureUploadOptions options = TTextureUploadOptions::From(image, false);
    const uint8_t* pixels = FramePixels(image, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, TextureName);
    if (ParamsPending) {
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER,
                        options.Mipmap ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        SetAnisotropy(GL_TEXTURE_CUBE_MAP, options.Anisotropy);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        ParamsPending = false;
    }
    UploadPixels(face, image, pixels, options);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
}
