// TGA reading and writing: uncompressed true-colour and grey files only.
// Compressed and colour-mapped files are refused rather than read as raw
// pixels, and the origin bits are honoured so top-down files load upright.
#include "core/ImageFileData.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/ImageFileInternal.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t TgaTrueColor = 2;
constexpr uint8_t TgaGrey = 3;
constexpr uint8_t TgaRightOrigin = 0x10;
constexpr uint8_t TgaTopOrigin = 0x20;

}  // namespace

std::unique_ptr<TImageFileData> LoadTgaImage(const std::string& fileName)
{
    const std::string operation = "LoadTgaImage";
    ImageFile::TReader reader(fileName, operation);
    uint8_t header[18];
    reader.Read(header, sizeof header);
    const uint8_t idLength = header[0];
    const uint8_t imageType = header[2];
    const uint32_t colorMapLength = uint32_t(header[5] | (header[6] << 8));
    const uint32_t colorMapEntryBits = header[7];
    const int32_t width = header[12] | (header[13] << 8);
    const int32_t height = header[14] | (header[15] << 8);
    const uint8_t depth = header[16];
    const uint8_t descriptor = header[17];

    if (imageType != TgaTrueColor && imageType != TgaGrey)
        reader.Fail("unsupported TGA image type " + IntToStr(imageType));
    int32_t format = 0;
    switch (depth) {
    case 8: format = ImageFormatLuminance; break;
    case 24: format = ImageFormatBGR; break;
    case 32: format = ImageFormatBGRA; break;
    default: reader.Fail("unsupported TGA pixel depth " + IntToStr(depth));
    }
    ImageFile::CheckImageSize(operation, fileName, width, height);

    reader.Skip(idLength);
    // A colour map may precede the pixels even of a true-colour file.
    if (header[1] != 0) reader.Skip(uint64_t(colorMapLength) * ((colorMapEntryBits + 7) / 8));

    const size_t bpp = size_t(format);
    const size_t rowSize = size_t(width) * bpp;
    const uint64_t size = uint64_t(rowSize) * uint64_t(height);
    reader.Need(size);
    auto image = std::make_unique<TImageFileData>();
    image->Format = format;
    image->Width = width;
    image->Height = height;
    image->Pixels.resize(size);
    reader.Read(image->Pixels.data(), size);

    uint8_t* pixels = image->Pixels.data();
    if (descriptor & TgaTopOrigin)
        for (int32_t y = 0; y < height / 2; ++y)
            std::swap_ranges(pixels + size_t(y) * rowSize, pixels + size_t(y + 1) * rowSize,
                             pixels + size_t(height - 1 - y) * rowSize);
    if (descriptor & TgaRightOrigin)
        for (int32_t y = 0; y < height; ++y) {
            uint8_t* row = pixels + size_t(y) * rowSize;
            for (int32_t x = 0; x < width / 2; ++x)
                std::swap_ranges(row + size_t(x) * bpp, row + size_t(x + 1) * bpp, row + size_t(width - 1 - x) * bpp);
        }
    return image;
}

void TImageFileData::SaveTGA(const std::string& fileName) const
{
    const std::string operation = "SaveTGA";
    const int32_t bpp = BytesPerPixel();
    if (bpp == 0) ImageFile::Fail(operation, "unsupported image format " + IntToStr(Format), fileName);
    if (Width < 0 || Height < 0 || Width > 0xFFFF || Height > 0xFFFF)
        ImageFile::Fail(operation, "image too large for TGA", fileName);
    const size_t size = size_t(Width) * size_t(Height) * size_t(bpp);
    ENGINE_ASSERT(Pixels.size() >= size, "TImageFileData.SaveTGA: pixel buffer smaller than the image");

    // An alpha-only image has one byte per pixel: it is written as a grey
    // file, the only uncompressed 8-bit kind without a colour map.
    const bool grey = Format == ImageFormatLuminance || Format == ImageFormatAlpha;
    std::vector<uint8_t> file;
    file.reserve(18 + size);
    file.push_back(0);                              // identification length
    file.push_back(0);                              // colour-map type
    file.push_back(grey ? TgaGrey : TgaTrueColor);  // image type
    file.insert(file.end(), 9, 0);                  // colour map and origin
    ImageFile::PutU16(file, uint32_t(Width));
    ImageFile::PutU16(file, uint32_t(Height));
    file.push_back(uint8_t(bpp * 8));                                // pixel depth
    file.push_back(grey ? 1 : (Format == ImageFormatBGRA ? 8 : 0));  // descriptor
    file.insert(file.end(), Pixels.begin(), Pixels.begin() + std::ptrdiff_t(size));
    ImageFile::WriteWholeFile(fileName, operation, file.data(), file.size());
}
