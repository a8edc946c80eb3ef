#include "render/TextureManager.h"

#include "core/Console.h"
#include "core/EngineError.h"
#include "core/FileServices.h"
#include "core/ImageFileData.h"
#include "core/IniFile.h"
#include "core/PathMapping.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

void Log(const char* source, const std::string& text)
{
    if (Console != nullptr) Console->Log(source, text);
}

// Through the search paths; without file services only the name itself.
std::string FindTextureFile(const std::string& fileName)
{
    if (FileServices != nullptr) return FileServices->FindFile(fileName);
    if (FileExists(fileName)) return fileName;
    throw std::runtime_error("File not found: " + fileName);
}

// An image that no GL format takes (2 bytes per pixel) would become an empty
// texture: refuse it by name instead.
void RequireUploadableFormat(const TImageFileData& image, const std::string& fileName)
{
    GLenum pixelFormat = 0;
    GLint internalFormat = 0, compressedFormat = 0;
    if (!TextureFormatFor(image.Format, pixelFormat, internalFormat, compressedFormat))
        throw EEngineError(Format("TTextureManager: images of %d bytes per pixel are not supported: %s",
                                  image.BytesPerPixel(), fileName.c_str()));
}

// The upload's rule on sides, as a data error that names the file rather than
// the upload's internal assertion: 1..MaxImageSide (as the image readers
// have it, also for images made in memory) and powers of two.
void RequireUploadableSize(const TImageFileData& image, const std::string& fileName)
{
    const std::string source =
        fileName.empty() ? Format("%d x %d image in memory", image.Width, image.Height) : fileName;
    if (image.Width < 1 || image.Height < 1 || image.Width > MaxImageSide || image.Height > MaxImageSide)
        throw EEngineError(
            Format("TTextureManager: texture sides must be in 1..%d (%s)", MaxImageSide, source.c_str()));
    if ((image.Width & (image.Width - 1)) != 0 || (image.Height & (image.Height - 1)) != 0)
        throw EEngineError("Texture must be 2^n X 2^n (" + source + ")");
}

// Restores the pixel-transfer state also when an upload fails.
class TPixelTransferScope {
public:
    explicit TPixelTransferScope(TTextureManager& manager) : Manager(manager) { Manager.ApplyPixelTransfer(); }
    ~TPixelTransferScope() { Manager.RestorePixelTransfer(); }
    TPixelTransferScope(const TPixelTransferScope&) = delete;
    TPixelTransferScope& operator=(const TPixelTransferScope&) = delete;

private:
    TTextureManager& Manager;
};

void SetTransfer(const TVec3& bias, const TVec3& scale)
{
    glPixelTransferf(GL_RED_BIAS, bias.x);
    glPixelTransferf(GL_GREEN_BIAS, bias.y);
    glPixelTransferf(GL_BLUE_BIAS, bias.z);
    glPixelTransferf(GL_RED_SCALE, scale.x);
    glPixelTransferf(GL_GREEN_SCALE, scale.y);
    glPixelTransferf(GL_BLUE_SCALE, scale.z);
}

TVec3 ReadColour(const TIniFile& ini, const char* prefix, double fallback)
{
    const std::string name(prefix);
    return TVec3{static_cast<float>(ini.ReadFloat("Textures", name + "_R", fallback)),
                 static_cast<float>(ini.ReadFloat("Textures", name + "_G", fallback)),
                 static_cast<float>(ini.ReadFloat("Textures", name + "_B", fallback))};
}

}  // namespace

std::string TTextureManager::CacheKey(bool mipmap, bool disableCompression, int32_t anisotropy,
                                      const std::string& resolvedName)
{
    return Format("%d%d%d%s", mipmap ? 1 : 0, disableCompression ? 1 : 0, anisotropy, resolvedName.c_str());
}

TTextureRef TTextureManager::GetTexture(const std::string& fileName, bool mipmap, bool disableCompression,
                                        int32_t anisotropy, bool suppressResize)
{
    const std::string resolved = FindTextureFile(fileName);
    const std::string key = CacheKey(mipmap, disableCompression, anisotropy, resolved);
    if (TManagedObject* found = Find(key)) return TTextureRef(dynamic_cast<ITexture*>(found));
    return LoadTexture(resolved, key, &mipmap, &disableCompression, &anisotropy, &suppressResize);
}

TTextureRef TTextureManager::FindOrLoadTexture(const std::string& fileName)
{
    const std::string resolved = FindTextureFile(fileName);
    if (TManagedObject* found = Find(resolved)) return TTextureRef(dynamic_cast<ITexture*>(found));
    return LoadTexture(resolved, resolved, nullptr, nullptr, nullptr, nullptr);
}

TTextureRef TTextureManager::LoadTexture(const std::string& resolvedName, const std::string& key, const bool* mipmap,
                                         const bool* disableCompression, const int32_t* anisotropy,
                                         const bool* suppressResize)
{
    Log("TextureManager", "Loading " + resolvedName);
    std::unique_ptr<TImageFileData> image = LoadImageFile(resolvedName);
    if (mipmap != nullptr) image->Mipmap = *mipmap;
    if (disableCompression != nullptr) image->CompressionDisabled = *disableCompression;
    if (anisotropy != nullptr) image->Anisotropy = *anisotropy;
    if (suppressResize != nullptr) image->ResizingSuppressed = *suppressResize;
    RequireUploadableFormat(*image, resolvedName);
    ResizeToLimit(*image, ExtractFileName(resolvedName));
    TTextureRef texture;
    {
        TPixelTransferScope transfer(*this);
        texture = CreateFromImage(*image, resolvedName);
    }
    Register(key, dynamic_cast<TManagedObject*>(texture.Get()));
    return texture;
}

TTextureRef TTextureManager::CreateFromImage(const TImageFileData& image, const std::string& fileName)
{
    RequireUploadableFormat(image, fileName);
    RequireUploadableSize(image, fileName);
    const TTextureUploadOptions options = TTextureUploadOptions::From(image, PlainUpload);
    if (image.LayerCount >= 2) return TTextureRef(new TAnimTexture(image, options, TimeManager));
    return TTextureRef(new TTexture(image, options));
}

TTextureRef TTextureManager::CreateTextureFromImage(const TImageFileData& image)
{
    if (!NeedsResize(image)) return CreateFromImage(image, "");
    TImageFileData copy;
    copy.LayerCount = image.LayerCount;
    copy.Format = image.Format;
    copy.Width = image.Width;
    copy.Height = image.Height;
    copy.Pixels = image.Pixels;
    copy.Mipmap = image.Mipmap;
    copy.CompressionDisabled = image.CompressionDisabled;
    copy.ResizingSuppressed = image.ResizingSuppressed;
    RequireUploadableFormat(copy, "");
    ResizeToLimit(copy, "");
    return CreateFromImage(copy, "");
}

bool TTextureManager::NeedsResize(const TImageFileData& image) const
{
    // Before LoadSettings there is no limit yet rather than a limit of 0.
    if (image.ResizingSuppressed || MaxTextureSize <= 0) return false;
    return image.Width > MaxTextureSize || image.Height > MaxTextureSize;
}

void TTextureManager::ResizeToLimit(TImageFileData& image, const std::string& name) const
{
    if (!NeedsResize(image)) return;
    const int32_t width = std::min(image.Width, MaxTextureSize);
    const int32_t height = std::min(image.Height, MaxTextureSize);
    Log("TTextureManager",
        Format("Resizing texture (%d x %d --> %d x %d): %s", image.Width, image.Height, width, height, name.c_str()));
    const size_t layerBytes = size_t(image.Width) * size_t(image.Height) * size_t(image.BytesPerPixel());
    ENGINE_ASSERT(image.LayerCount > 0 && image.Pixels.size() >= layerBytes * size_t(image.LayerCount),
                  "TTextureManager.ResizeToLimit: image smaller than its size");
    std::vector<uint8_t> scaled;
    for (int32_t layer = 0; layer < image.LayerCount; ++layer) {
        TImageFileData one;
        one.Format = image.Format;
        one.Width = image.Width;
        one.Height = image.Height;
        one.Pixels.assign(image.Pixels.begin() + std::ptrdiff_t(layerBytes * size_t(layer)),
                          image.Pixels.begin() + std::ptrdiff_t(layerBytes * size_t(layer + 1)));
        one.Rescale(width, height);
        scaled.insert(scaled.end(), one.Pixels.begin(), one.Pixels.end());
    }
    image.Pixels = std::move(scaled);
    image.Width = width;
    image.Height = height;
}

TTextureRef TTextureManager::GetCubeMap(const std::string& left, const std::string& right, const std::string& top,
                                        const std::string& bottom, const std::string& front, const std::string& back)
{
    struct TSide {
        const std::string* FileName;
        GLenum Face;
    };
    const TSide sides[] = {
        {&left, GL_TEXTURE_CUBE_MAP_POSITIVE_X},  {&right, GL_TEXTURE_CUBE_MAP_NEGATIVE_X},
        {&top, GL_TEXTURE_CUBE_MAP_POSITIVE_Y},   {&bottom, GL_TEXTURE_CUBE_MAP_NEGATIVE_Y},
        {&front, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z}, {&back, GL_TEXTURE_CUBE_MAP_POSITIVE_Z},
    };
    auto* cubeMap = new TCubeMap();
    TTextureRef result(cubeMap);
    for (const TSide& side : sides) {
        const std::string resolved = FindTextureFile(*side.FileName);
        std::unique_ptr<TImageFileData> image = LoadImageFile(resolved);
        RequireUploadableFormat(*image, resolved);
        cubeMap->LoadSide(side.Face, *image);
    }
    return result;
}

void TTextureManager::LoadSettings(const TIniFile& engineIni)
{
    Bias = ReadColour(engineIni, "Bias", 0.05);
    Scale = ReadColour(engineIni, "Scale", 1.1);
    BloomBias = ReadColour(engineIni, "BloomBias", 0.05);
    BloomScale = ReadColour(engineIni, "BloomScale", 1.1);
    GLint driverMax = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &driverMax);
    MaxTextureSize = engineIni.ReadInteger("Textures", "MaxTextureSize", driverMax);
}

void TTextureManager::ApplyPixelTransfer()
{
    // Checked first so that a bad mode leaves nothing pushed.
    if (PixelTransferMode < 0 || PixelTransferMode > 2)
        throw EEngineError("TTextureManager.ApplyPixelTransfer: unknown pixel transfer mode");
    glPushAttrib(GL_PIXEL_MODE_BIT);
    switch (PixelTransferMode) {
    case 0: SetTransfer(TVec3{0, 0, 0}, TVec3{1, 1, 1}); break;
    case 1: SetTransfer(Bias, Scale); break;
    default: SetTransfer(BloomBias, BloomScale); break;
    }
}

void TTextureManager::RestorePixelTransfer() { glPopAttrib(); }

void TTextureManager::Lock()
{
    TManager::Lock();
    Log("TextureManager", "Locked");
}

void TTextureManager::Unlock()
{
    TManager::Unlock();
    Log("TextureManager", "UnLocked");
}
