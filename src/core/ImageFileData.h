// The in-memory image shared by every image user (textures, screenshots,
// photos, masks), with its file readers and writers.
//
// A TImageFileData owns its pixel buffer. The loaders return a new image in a
// std::unique_ptr that the caller owns; CreateAlpha and ApplyImageMetadata may
// replace the object behind that pointer, so keep no raw pointer to an image
// across them.
//
// Pixel layout: rows from the bottom row up, each row Width x BytesPerPixel()
// bytes with no gap, channels B, G, R (, A). Layered images (from ATEX files)
// hold LayerCount such buffers of equal size one after another.
//
// Readers: TGA, BMP and ATEX of our own, JPEG through libjpeg. Every header
// is checked against the file length and against MaxImageSide before any
// allocation; a bad or truncated file raises EEngineError naming the file.
// Writers: TGA, BMP, JPEG.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Format codes: bytes per pixel, except 5, which is one byte of alpha.
constexpr int32_t ImageFormatLuminance = 1;
constexpr int32_t ImageFormatTwoByte = 2;
constexpr int32_t ImageFormatBGR = 3;
constexpr int32_t ImageFormatBGRA = 4;
constexpr int32_t ImageFormatAlpha = 5;

// Largest width or height a reader accepts; a header asking for more is
// refused before anything is allocated.
constexpr int32_t MaxImageSide = 16384;

class TImageFileData {
public:
    int32_t LayerCount = 1;
    int32_t Format = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels;       // bottom-up rows, all layers
    bool Mipmap = true;                // the texture builds mipmaps
    bool CompressionDisabled = false;  // the texture must not be compressed
    bool ResizingSuppressed = false;   // the texture manager must not rescale it
    int32_t Anisotropy = 0;            // requested anisotropic filtering, 0 = none

    // 1 for formats 1 and 5, else the format code (0 for an unset format).
    int32_t BytesPerPixel() const;

    // Black borders, centred, up to a 4:3 aspect (album photos).
    void PadTo4x3();
    // Box filter when shrinking, linear when enlarging; no GL context needed.
    void Rescale(int32_t width, int32_t height);

    // quality 0 to 100. Formats 1 and 5 are written as grey JPEGs, format 4
    // without its alpha.
    void SaveJPEG(const std::string& fileName, int32_t quality, bool progressive) const;
    // 8-bit grey-palette bitmap for formats 1 and 5, 24-bit for 3, 32-bit for 4.
    void SaveBMP(const std::string& fileName) const;
    // Uncompressed, bottom-left origin; formats 1 and 5 as 8-bit grey (type 3).
    void SaveTGA(const std::string& fileName) const;
};

// The device-independent bitmap that the BMP and picture readers decode into
// and the BMP and JPEG writers encode from: rows top-down, no row padding,
// channels B, G, R (, A); 8-bit bitmaps are grey levels.
struct TBitmap {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 24;  // 8, 16, 24 or 32
    std::vector<uint8_t> Bits;
};

// By the lower-cased extension: ".tga", ".atex", ".bmp", anything else the
// picture loader; then the ".metadata" file beside it when it exists.
std::unique_ptr<TImageFileData> LoadImageFile(const std::string& fileName);
// Uncompressed true-colour (type 2) and grey (type 3) files of 8, 24 or 32
// bits, either origin.
std::unique_ptr<TImageFileData> LoadTgaImage(const std::string& fileName);
std::unique_ptr<TImageFileData> LoadATEX(const std::string& fileName);
// Uncompressed or bit-field bitmaps of 1, 4, 8, 16, 24 or 32 bits, either row
// order; always format 3.
std::unique_ptr<TImageFileData> LoadBmpImage(const std::string& fileName);
// JPEG; always format 3.
std::unique_ptr<TImageFileData> LoadPictureImage(const std::string& fileName);
// Format 1 for 8-bit, 2 for 16-bit, 4 for 32-bit bitmaps, else 3; the rows
// are turned bottom-up.
std::unique_ptr<TImageFileData> ImageFromBitmap(const TBitmap& bitmap);

// "boat.tga" -> "boat.metadata".
std::string MetadataFileName(const std::string& imageFileName);
// Reads the "key = value" options and applies them; a colour key replaces a
// format-3 image by a format-4 one.
void ApplyImageMetadata(const std::string& metadataFileName, std::unique_ptr<TImageFileData>& image);

enum TAlphaMaskKind : int32_t {
    amSuperBlack = 1,
    amSuperWhite = 2,
    amTopLeftPixel = 3,
    amHexColor = 4,
};
// Compared after lower-casing; anything but a kind name is amHexColor.
TAlphaMaskKind ParseAlphaMaskKind(std::string_view text);

// Key colour bytes in the pixel's stored order (blue first).
using TColorKey = std::array<uint8_t, 3>;
// Pixels equal to the key get alphaValue, all others 255. A format-3 image is
// replaced by a new format-4 image with default flags; a format-4 image is
// changed in place; other formats are refused.
void CreateAlpha(std::unique_ptr<TImageFileData>& image, uint8_t alphaValue, const TColorKey& key);
