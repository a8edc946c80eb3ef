// Textures: OpenGL texture objects wrapped as managed, reference-counted
// resources that everyone uses through ITexture.
//
// A texture frees itself when its last reference goes (TManagedObject),
// unless its manager is locked; hold one through TTextureRef. The classes
// here only upload what they are given: TTextureManager (TextureManager.h)
// finds, shrinks and caches. Destroying a texture deletes its GL textures, so
// it must happen while the context exists (or none is current any more, when
// GL ignores the call). Main thread only.
#pragma once

#include "core/ManagedObject.h"
#include "core/TimeManager.h"

#include <GL/gl.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class TImageFileData;

class ITexture {
public:
    // Both return the new count.
    virtual int32_t AddRef() = 0;
    virtual int32_t Release() = 0;
    // Makes the texture current on the active texture unit.
    virtual void Bind() = 0;
    // Undoes what Bind enabled.
    virtual void Unbind() = 0;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;

protected:
    virtual ~ITexture() = default;
};

// One counted reference to a texture (nullptr allowed).
class TTextureRef {
public:
    TTextureRef() = default;
    TTextureRef(ITexture* texture) : Texture(texture)  // takes a new reference
    {
        if (Texture != nullptr) Texture->AddRef();
    }
    TTextureRef(const TTextureRef& other) : TTextureRef(other.Texture) {}
    TTextureRef(TTextureRef&& other) noexcept : Texture(std::exchange(other.Texture, nullptr)) {}
    TTextureRef& operator=(TTextureRef other) noexcept
    {
        std::swap(Texture, other.Texture);
        return *this;
    }
    ~TTextureRef() { Reset(); }

    void Reset()
    {
        if (Texture != nullptr) std::exchange(Texture, nullptr)->Release();
    }
    ITexture* Get() const { return Texture; }
    ITexture* operator->() const { return Texture; }
    explicit operator bool() const { return Texture != nullptr; }
    bool operator==(const TTextureRef& other) const { return Texture == other.Texture; }

private:
    ITexture* Texture = nullptr;
};

// How a frame is uploaded: the image's options, or all off for a plain upload.
struct TTextureUploadOptions {
    bool Mipmap = true;
    bool CompressionDisabled = false;
    int32_t Anisotropy = 0;

    static TTextureUploadOptions From(const TImageFileData& image, bool plainUpload);
};

// The GL pixel format, plain and compressed internal formats of an image
// format code; false for a code without a GL format (2 bytes per pixel).
bool TextureFormatFor(int32_t format, GLenum& pixelFormat, GLint& internalFormat, GLint& compressedFormat);

// What the textures here share: the count kept by TManagedObject, and a size
// in pixels.
class TManagedTexture : public TManagedObject, public ITexture {
public:
    int32_t AddRef() override { return TManagedObject::AddRef(); }
    int32_t Release() override { return TManagedObject::Release(); }
    int32_t GetWidth() const override { return Width; }
    int32_t GetHeight() const override { return Height; }

    int32_t Width;
    int32_t Height;

protected:
    TManagedTexture(int32_t width, int32_t height) : Width(width), Height(height) {}
};

class TTexture : public TManagedTexture {
public:
    // Uploads frame 0 of the image into a new GL texture. The image must have
    // a GL format and sides that are powers of two (assertion failure
    // "Texture must be 2^n X 2^n" otherwise).
    TTexture(const TImageFileData& image, const TTextureUploadOptions& options);
    ~TTexture() override;

    void Bind() override;
    void Unbind() override {}

    int32_t BytesPerPixel = 0;
    GLuint TextureName = 0;
};

// One GL texture per layer of the image; a timer of the time manager moves
// it to the next frame. Creating it does not register it for animation; the
// time manager it is given (borrowed, may be nullptr) is the one it may be
// registered with.
class TAnimTexture : public TManagedTexture, public IAnimable {
public:
    TAnimTexture(const TImageFileData& image, const TTextureUploadOptions& options,
                 TTimeManager* timeManager = nullptr);
    // Leaves its time manager first when registered there.
    ~TAnimTexture() override;

    void Bind() override;
    void Unbind() override {}

    // A timer (id >= 0) shows the next frame, after the last the first; the
    // per-step call (-1) does nothing.
    void Animate(int timerId, float dt) override;
    TAnimableReserved* GetReserved() override { return Reserved; }
    void SetReserved(TAnimableReserved* reserved) override { Reserved = reserved; }

    int32_t CurrentFrame = 0;
    int32_t FrameCount = 0;
    std::vector<GLuint> TextureNames;  // one per frame

private:
    TAnimableReserved* Reserved = nullptr;
    TTimeManager* TimeManager;  // borrowed
};

// Six faces filled side by side (LoadSide); Bind switches on reflection-map
// texture coordinates and the cube map target.
class TCubeMap : public TManagedTexture {
public:
    TCubeMap();
    ~TCubeMap() override;

    void Bind() override;
    // Leaves GL_TEXTURE_2D off.
    void Unbind() override;

    // Uploads the image into the face (GL_TEXTURE_CUBE_MAP_POSITIVE_X ...).
    // Every side must have the first side's size, else EEngineError
    // "TCubeMap.Load: different cube map side sizes. ".
    void LoadSide(GLenum face, const TImageFileData& image);

    bool ParamsPending = true;
    GLuint TextureName = 0;
};
