// The texture manager: loads images found through the search paths, shrinks
// those above the size limit, adjusts their colours while uploading, caches
// the textures by file name and options, and builds cube maps.
//
// Owned by the engine. The textures free themselves (TManagedObject): the
// manager only keeps the registry, and its lock keeps unused textures cached
// across a scene change. Every entry point returns a new counted reference.
// Textures made by CreateTextureFromImage and GetCubeMap are not registered.
// Main thread only, with the GL context current.
#pragma once

#include "core/Manager.h"
#include "core/VectorMath.h"
#include "render/Texture.h"

#include <cstdint>
#include <memory>
#include <string>

class TIniFile;
class TImageFileData;

class TTextureManager : public TManager {
public:
    // Animated textures may be registered with the time manager (borrowed,
    // may be nullptr) and leave it when they go.
    explicit TTextureManager(TTimeManager* timeManager = nullptr) : TimeManager(timeManager) {}

    int32_t PixelTransferMode = 0;             // 0 none, 1 normal, 2 bloom adjustment of uploads
    TVec3 Bias, Scale, BloomBias, BloomScale;  // red, green, blue
    int32_t MaxTextureSize = 0;                // larger images are shrunk to it; 0 before LoadSettings: no limit
    bool PlainUpload = false;                  // uploads without mipmaps, anisotropy and compression

    // The cached texture for the file and options, loaded on the first
    // request with these options overriding the image's own.
    TTextureRef GetTexture(const std::string& fileName, bool mipmap, bool disableCompression, int32_t anisotropy,
                           bool suppressResize);
    // The cached texture for the file with the image's own options.
    TTextureRef FindOrLoadTexture(const std::string& fileName);
    // Not cached, no colour adjustment; the caller keeps its image (a copy is
    // shrunk when it is too large).
    TTextureRef CreateTextureFromImage(const TImageFileData& image);
    // A new cube map from six files; none is cached.
    TTextureRef GetCubeMap(const std::string& left, const std::string& right, const std::string& top,
                           const std::string& bottom, const std::string& front, const std::string& back);

    // [Textures] of the engine's Engine.ini.
    void LoadSettings(const TIniFile& engineIni);

    // Bracket an upload with the colour adjustment of PixelTransferMode.
    void ApplyPixelTransfer();
    void RestorePixelTransfer();

    // Log "Locked" and "UnLocked" under "TextureManager".
    void Lock() override;
    void Unlock() override;

    // Shrinks an image wider or taller than MaxTextureSize, in place: each
    // side above the limit becomes MaxTextureSize, the other keeps its size
    // (a tall image stays tall). Logs it with name (the file name without
    // folder); nothing when the image suppresses resizing.
    void ResizeToLimit(TImageFileData& image, const std::string& name) const;
    bool NeedsResize(const TImageFileData& image) const;

    // "%d%d%d%s" of the options and the resolved file name.
    static std::string CacheKey(bool mipmap, bool disableCompression, int32_t anisotropy,
                                const std::string& resolvedName);

private:
    // Resolved name, image, shrink, upload (2-D or animated).
    TTextureRef LoadTexture(const std::string& resolvedName, const std::string& key, const bool* mipmap,
                            const bool* disableCompression, const int32_t* anisotropy, const bool* suppressResize);
    TTextureRef CreateFromImage(const TImageFileData& image, const std::string& fileName);

    TTimeManager* TimeManager;  // borrowed
};
