// TImageFileData itself, the loader dispatch, the ".metadata" options, the
// colour key, padding and scaling, and the file helpers the format units
// share. The formats live in ImageTga.cpp, ImageBmp.cpp, ImageJpeg.cpp and
// ImageAtex.cpp.
#include "core/ImageFileData.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/ImageFileInternal.h"
#include "core/PathMapping.h"

#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace ImageFile {

void Fail(const std::string& operation, const std::string& text, const std::string& fileName)
{
    throw EEngineError(operation + ": " + text + ": " + fileName);
}

void CheckImageSize(const std::string& operation, const std::string& fileName, int64_t width, int64_t height)
{
    if (width < 1 || height < 1 || width > MaxImageSide || height > MaxImageSide)
        Fail(operation, "bad image size " + IntToStr(width) + " x " + IntToStr(height), fileName);
}

TReader::TReader(const std::string& fileName, const std::string& operation) : FileName(fileName), Operation(operation)
{
    File = std::fopen(ResolvePath(fileName).c_str(), "rb");
    if (!File) Fail(std::string("cannot open file (") + std::strerror(errno) + ")");
    struct stat info {};
    if (fstat(fileno(File), &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fclose(File);
        File = nullptr;
        Fail("cannot open file (not a regular file)");
    }
    Size_ = static_cast<uint64_t>(info.st_size);
}

TReader::~TReader()
{
    if (File) std::fclose(File);
}

void TReader::Fail(const std::string& text) const { ImageFile::Fail(Operation, text, FileName); }

void TReader::Need(uint64_t count) const
{
    if (count > Remaining()) Fail("unexpected end of file");
}

void TReader::Read(void* buffer, uint64_t count)
{
    Need(count);
    if (count == 0) return;
    if (std::fread(buffer, 1, count, File) != count) Fail("read error");
    Position_ += count;
}

void TReader::Seek(uint64_t position)
{
    if (position > Size_) Fail("unexpected end of file");
    if (fseeko(File, static_cast<off_t>(position), SEEK_SET) != 0) Fail("read error");
    Position_ = position;
}

void TReader::Skip(uint64_t count)
{
    Need(count);
    Seek(Position_ + count);
}

uint8_t TReader::U8()
{
    uint8_t value = 0;
    Read(&value, 1);
    return value;
}

uint16_t TReader::U16()
{
    uint8_t bytes[2];
    Read(bytes, 2);
    return static_cast<uint16_t>(bytes[0] | (bytes[1] << 8));
}

uint32_t TReader::U32()
{
    uint8_t bytes[4];
    Read(bytes, 4);
    return uint32_t(bytes[0]) | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) | (uint32_t(bytes[3]) << 24);
}

std::vector<uint8_t> ReadWholeFile(const std::string& fileName, const std::string& operation)
{
    TReader reader(fileName, operation);
    std::vector<uint8_t> bytes(reader.Size());
    reader.Read(bytes.data(), bytes.size());
    return bytes;
}

void WriteWholeFile(const std::string& fileName, const std::string& operation, const uint8_t* data, uint64_t size)
{
    std::FILE* file = std::fopen(ResolvePath(fileName).c_str(), "wb");
    if (!file) Fail(operation, std::string("cannot create file (") + std::strerror(errno) + ")", fileName);
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) Fail(operation, "write error", fileName);
}

TBitmap BitmapFromImage(const TImageFileData& image, const std::string& operation, const std::string& fileName)
{
    TBitmap bitmap;
    switch (image.Format) {
    case ImageFormatLuminance:
    case ImageFormatAlpha: bitmap.BitsPerPixel = 8; break;
    case ImageFormatBGR: bitmap.BitsPerPixel = 24; break;
    case ImageFormatBGRA: bitmap.BitsPerPixel = 32; break;
    default: Fail(operation, "unsupported image format " + IntToStr(image.Format), fileName);
    }
    const size_t rowSize = size_t(image.Width) * size_t(image.BytesPerPixel());
    ENGINE_ASSERT(image.Width >= 0 && image.Height >= 0 && image.Pixels.size() >= rowSize * size_t(image.Height),
                  "BitmapFromImage: pixel buffer smaller than the image");
    bitmap.Width = image.Width;
    bitmap.Height = image.Height;
    bitmap.Bits.resize(rowSize * size_t(image.Height));
    for (int32_t y = 0; y < image.Height; ++y)
        std::memcpy(bitmap.Bits.data() + size_t(y) * rowSize,
                    image.Pixels.data() + size_t(image.Height - 1 - y) * rowSize, rowSize);
    return bitmap;
}

}  // namespace ImageFile

namespace {

size_t PixelCount(const TImageFileData& image)
{
    return size_t(std::max(image.Width, 0)) * size_t(std::max(image.Height, 0));
}

void CheckBuffer(const TImageFileData& image, const char* operation)
{
    ENGINE_ASSERT(image.Pixels.size() >=
                      PixelCount(image) * size_t(image.BytesPerPixel()) * size_t(std::max(image.LayerCount, 1)),
                  std::string(operation) + ": pixel buffer smaller than the image");
}

// Index of the extension's "." in the last path component, or npos.
size_t ExtensionStart(const std::string& fileName)
{
    const size_t dot = fileName.find_last_of('.');
    const size_t separator = fileName.find_last_of("\\/:");
    if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return std::string::npos;
    return dot;
}

bool IsRegularFile(const std::string& fileName)
{
    struct stat info {};
    return stat(ResolvePath(fileName).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

int32_t MetadataInt(std::string_view value, const std::string& metadataFileName)
{
    try {
        return StrToInt(value);
    } catch (const EConvertError& error) {
        throw EConvertError(std::string(error.what()) + " (in file " + metadataFileName + ")");
    }
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseHexColorKey(std::string_view text, TColorKey& key)
{
    if (text.size() != 6) return false;
    for (size_t i = 0; i < 3; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = HexDigit(text[2 * i + 1]);
        if (high < 0 || low < 0) return false;
        key[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// Weights of the source pixels that make up each destination pixel along one
// axis: the covered fraction of each source pixel when shrinking (box), the
// two nearest pixel centres when enlarging (linear).
struct TContribution {
    int32_t First = 0;
    std::vector<float> Weights;
};

std::vector<TContribution> AxisContributions(int32_t sourceSize, int32_t targetSize)
{
    std::vector<TContribution> result(static_cast<size_t>(targetSize));
    const double scale = double(sourceSize) / double(targetSize);
    for (int32_t d = 0; d < targetSize; ++d) {
        TContribution& c = result[size_t(d)];
        if (targetSize < sourceSize) {
            const double start = d * scale;
            const double end = (d + 1) * scale;
            c.First = int32_t(std::floor(start));
            const int32_t last = std::min(int32_t(std::ceil(end)) - 1, sourceSize - 1);
            for (int32_t s = c.First; s <= last; ++s) {
                const double covered = std::min(end, double(s + 1)) - std::max(start, double(s));
                c.Weights.push_back(float(std::max(covered, 0.0) / scale));
            }
        } else {
            const double centre = (d + 0.5) * scale - 0.5;
            const int32_t low = int32_t(std::floor(centre));
            const float fraction = float(centre - low);
            const int32_t a = std::clamp(low, 0, sourceSize - 1);
            const int32_t b = std::clamp(low + 1, 0, sourceSize - 1);
            c.First = a;
            if (a == b) {
                c.Weights = {1.0f};
            } else {
                c.Weights = {1.0f - fraction, fraction};
            }
        }
    }
    return result;
}

}  // namespace

int32_t TImageFileData::BytesPerPixel() const
{
    if (Format == ImageFormatAlpha) return 1;
    if (Format < 0 || Format > 4) return 0;
    return Format;
}

void TImageFileData::PadTo4x3()
{
    if (std::fabs(double(Width) / double(Height) - 4.0 / 3.0) <= 0.0001) return;
    CheckBuffer(*this, "TImageFileData.PadTo4x3");
    ENGINE_ASSERT(LayerCount == 1, "TImageFileData.PadTo4x3: layered image");
    int32_t newWidth = Width;
    int32_t newHeight = Height;
    if (Height >= Width || 3 * int64_t(Width) <= 4 * int64_t(Height)) {
        // height x 4/3 never ends in a half, so rounding to nearest is exact.
        const int64_t fourThirds = 4 * int64_t(Height);
        newWidth = int32_t(fourThirds / 3 + (fourThirds % 3 == 2 ? 1 : 0));
    } else {
        // width x 3/4 rounded, ties to even.
        const int64_t threeQuarters = 3 * int64_t(Width);
        int64_t rounded = threeQuarters / 4;
        const int64_t rest = threeQuarters % 4;
        if (rest == 3 || (rest == 2 && rounded % 2 == 1)) ++rounded;
        newHeight = int32_t(rounded);
    }
    const size_t bpp = size_t(BytesPerPixel());
    const size_t oldRow = size_t(Width) * bpp;
    const size_t newRow = size_t(newWidth) * bpp;
    std::vector<uint8_t> padded(newRow * size_t(newHeight), 0);
    const int32_t rowOffset = (newHeight - Height) / 2;
    const size_t columnOffset = size_t((newWidth - Width) / 2) * bpp;
    for (int32_t y = 0; y < Height; ++y)
        std::memcpy(padded.data() + size_t(y + rowOffset) * newRow + columnOffset, Pixels.data() + size_t(y) * oldRow,
                    oldRow);
    Pixels = std::move(padded);
    Width = newWidth;
    Height = newHeight;
}

void TImageFileData::Rescale(int32_t width, int32_t height)
{
    if (width == Width && height == Height) return;
    ENGINE_ASSERT(width > 0 && height > 0, "TImageFileData.Rescale: bad size");
    ENGINE_ASSERT(LayerCount == 1, "TImageFileData.Rescale: layered image");
    const size_t bpp = size_t(BytesPerPixel());
    ENGINE_ASSERT(bpp > 0 && Format != ImageFormatTwoByte, "TImageFileData.Rescale: format without a GL format");
    CheckBuffer(*this, "TImageFileData.Rescale");
    std::vector<uint8_t> scaled(size_t(width) * size_t(height) * bpp, 0);
    if (Width > 0 && Height > 0) {
        const std::vector<TContribution> columns = AxisContributions(Width, width);
        const std::vector<TContribution> rows = AxisContributions(Height, height);
        // Horizontal pass into floats, then the vertical pass into bytes.
        std::vector<float> between(size_t(width) * size_t(Height) * bpp, 0.0f);
        for (int32_t y = 0; y < Height; ++y) {
            const uint8_t* source = Pixels.data() + size_t(y) * size_t(Width) * bpp;
            float* target = between.data() + size_t(y) * size_t(width) * bpp;
            for (int32_t x = 0; x < width; ++x) {
                const TContribution& c = columns[size_t(x)];
                for (size_t k = 0; k < c.Weights.size(); ++k)
                    for (size_t ch = 0; ch < bpp; ++ch)
                        target[size_t(x) * bpp + ch] += c.Weights[k] * source[(size_t(c.First) + k) * bpp + ch];
            }
        }
        const size_t rowFloats = size_t(width) * bpp;
        std::vector<float> sum(rowFloats);
        for (int32_t y = 0; y < height; ++y) {
            const TContribution& c = rows[size_t(y)];
            std::fill(sum.begin(), sum.end(), 0.0f);
            for (size_t k = 0; k < c.Weights.size(); ++k) {
                const float* source = between.data() + (size_t(c.First) + k) * rowFloats;
                for (size_t i = 0; i < rowFloats; ++i) sum[i] += c.Weights[k] * source[i];
            }
            uint8_t* target = scaled.data() + size_t(y) * rowFloats;
            for (size_t i = 0; i < rowFloats; ++i)
                target[i] = static_cast<uint8_t>(std::clamp(std::lround(sum[i]), 0L, 255L));
        }
    }
    Pixels = std::move(scaled);
    Width = width;
    Height = height;
}

std::unique_ptr<TImageFileData> LoadImageFile(const std::string& fileName)
{
    const size_t dot = ExtensionStart(fileName);
    const std::string extension = dot == std::string::npos ? std::string() : LowerCase(fileName.substr(dot));
    std::unique_ptr<TImageFileData> image;
    if (extension == ".tga")
        image = LoadTgaImage(fileName);
    else if (extension == ".atex")
        image = LoadATEX(fileName);
    else if (extension == ".bmp")
        image = LoadBmpImage(fileName);
    else
        image = LoadPictureImage(fileName);
    const std::string metadata = MetadataFileName(fileName);
    if (IsRegularFile(metadata)) ApplyImageMetadata(metadata, image);
    return image;
}

std::unique_ptr<TImageFileData> ImageFromBitmap(const TBitmap& bitmap)
{
    auto image = std::make_unique<TImageFileData>();
    image->Width = bitmap.Width;
    image->Height = bitmap.Height;
    switch (bitmap.BitsPerPixel) {
    case 8: image->Format = ImageFormatLuminance; break;
    case 16: image->Format = ImageFormatTwoByte; break;
    case 32: image->Format = ImageFormatBGRA; break;
    default: image->Format = ImageFormatBGR; break;
    }
    const size_t rowSize = size_t(bitmap.Width) * size_t(image->BytesPerPixel());
    ENGINE_ASSERT(bitmap.Width >= 0 && bitmap.Height >= 0 && bitmap.Bits.size() >= rowSize * size_t(bitmap.Height),
                  "ImageFromBitmap: bitmap smaller than its size");
    image->Pixels.resize(rowSize * size_t(bitmap.Height));
    for (int32_t y = 0; y < bitmap.Height; ++y)
        std::memcpy(image->Pixels.data() + size_t(y) * rowSize,
                    bitmap.Bits.data() + size_t(bitmap.Height - 1 - y) * rowSize, rowSize);
    return image;
}

std::string MetadataFileName(const std::string& imageFileName)
{
    const size_t dot = ExtensionStart(imageFileName);
    return (dot == std::string::npos ? imageFileName : imageFileName.substr(0, dot)) + ".metadata";
}

TAlphaMaskKind ParseAlphaMaskKind(std::string_view text)
{
    const std::string kind = LowerCase(text);
    if (kind == "superblack") return amSuperBlack;
    if (kind == "superwhite") return amSuperWhite;
    if (kind == "topleftpixel") return amTopLeftPixel;
    return amHexColor;
}

void ApplyImageMetadata(const std::string& metadataFileName, std::unique_ptr<TImageFileData>& image)
{
    ENGINE_ASSERT(image != nullptr, "ApplyImageMetadata: no image");
    bool compressionDisabled = image->CompressionDisabled;
    bool mipmap = image->Mipmap;
    bool resizingSuppressed = image->ResizingSuppressed;
    int32_t anisotropy = image->Anisotropy;
    int32_t alphaValue = 0;
    bool keyed = false;
    TAlphaMaskKind kind = amSuperBlack;
    TColorKey key{};

    const std::vector<uint8_t> bytes = ImageFile::ReadWholeFile(metadataFileName, "ApplyImageMetadata");
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    size_t lineStart = 0;
    while (lineStart < text.size()) {
        size_t lineEnd = text.find('\n', lineStart);
        if (lineEnd == std::string_view::npos) lineEnd = text.size();
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 1;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        const std::string name = LowerCase(TrimBlanks(line.substr(0, equals)));
        const std::string_view value = TrimBlanks(line.substr(equals + 1));
        if (name == "disablecompression") {
            compressionDisabled = MetadataInt(value, metadataFileName) != 0;
        } else if (name == "mipmap") {
            mipmap = MetadataInt(value, metadataFileName) != 0;
        } else if (name == "anisotropy") {
            anisotropy = MetadataInt(value, metadataFileName);
        } else if (name == "alpha_value") {
            // An alpha outside the byte's range is clamped, not wrapped.
            alphaValue = std::clamp(MetadataInt(value, metadataFileName), 0, 255);
        } else if (name == "suppress_resizing") {
            resizingSuppressed = MetadataInt(value, metadataFileName) != 0;
        } else if (name == "alpha_mask") {
            kind = ParseAlphaMaskKind(value);
            if (kind == amHexColor && !ParseHexColorKey(value, key))
                throw EEngineError(
                    Format("Bad color format %s (in file %s)", std::string(value).c_str(), metadataFileName.c_str()));
            keyed = true;
        }
    }

    if (keyed) {
        if (kind == amSuperBlack) key = {0, 0, 0};
        if (kind == amSuperWhite) key = {255, 255, 255};
        // The first pixel of the buffer: the bottom-left one of the picture.
        // Images that CreateAlpha refuses have no colour pixel to read.
        if (kind == amTopLeftPixel && (image->Format == ImageFormatBGR || image->Format == ImageFormatBGRA) &&
            image->Pixels.size() >= 3)
            key = {image->Pixels[0], image->Pixels[1], image->Pixels[2]};
        CreateAlpha(image, static_cast<uint8_t>(alphaValue), key);
    }
    image->CompressionDisabled = compressionDisabled;
    image->Mipmap = mipmap;
    image->ResizingSuppressed = resizingSuppressed;
    image->Anisotropy = anisotropy;
}

void CreateAlpha(std::unique_ptr<TImageFileData>& image, uint8_t alphaValue, const TColorKey& key)
{
    ENGINE_ASSERT(image != nullptr, "CreateAlpha: no image");
    if (image->Format != ImageFormatBGR && image->Format != ImageFormatBGRA)
        throw EEngineError("CreateAlpha may be used only for RGB and RGBA images");
    CheckBuffer(*image, "CreateAlpha");
    // Every layer is keyed: a layered image keeps all of its layers.
    const size_t count = PixelCount(*image) * size_t(std::max(image->LayerCount, 1));
    auto alphaOf = [&](const uint8_t* pixel) -> uint8_t {
        return (pixel[0] == key[0] && pixel[1] == key[1] && pixel[2] == key[2]) ? alphaValue : 255;
    };
    if (image->Format == ImageFormatBGRA) {
        uint8_t* pixel = image->Pixels.data();
        for (size_t i = 0; i < count; ++i, pixel += 4) pixel[3] = alphaOf(pixel);
        return;
    }
    auto keyed = std::make_unique<TImageFileData>();
    keyed->Format = ImageFormatBGRA;
    keyed->Width = image->Width;
    keyed->Height = image->Height;
    keyed->LayerCount = image->LayerCount;
    keyed->Pixels.resize(count * 4);
    const uint8_t* source = image->Pixels.data();
    uint8_t* target = keyed->Pixels.data();
    for (size_t i = 0; i < count; ++i, source += 3, target += 4) {
        target[0] = source[0];
        target[1] = source[1];
        target[2] = source[2];
        target[3] = alphaOf(source);
    }
    image = std::move(keyed);
}
