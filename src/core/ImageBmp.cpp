// BMP reading and writing. The reader takes what common tools write:
// core and info headers (up to version 5), palettes of 1, 4 and 8 bits,
// 16- and 32-bit pixels with or without bit-field masks, 24-bit pixels, either
// row order; run-length and embedded JPEG/PNG data are refused. Everything is
// converted to a 24-bit bitmap, so the image is format 3.
#include "core/ImageFileData.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/ImageFileInternal.h"

#include <bit>
#include <cstring>

namespace {

constexpr uint32_t BiRgb = 0;
constexpr uint32_t BiBitfields = 3;
constexpr uint32_t BiAlphaBitfields = 6;

// Extracts one channel of a masked pixel and widens it to 8 bits.
struct TChannel {
    uint32_t Mask = 0;
    int Shift = 0;
    uint64_t Max = 0;

    explicit TChannel(uint32_t mask = 0) : Mask(mask)
    {
        if (mask == 0) return;
        Shift = std::countr_zero(mask);
        Max = (uint64_t(1) << std::popcount(mask >> Shift)) - 1;
    }

    uint8_t operator()(uint32_t pixel) const
    {
        if (Max == 0) return 0;
        const uint64_t value = std::min<uint64_t>((pixel & Mask) >> Shift, Max);
        return static_cast<uint8_t>((value * 255 + Max / 2) / Max);
    }
};

// What the headers say about the pixels.
struct TBmpHeader {
    uint32_t PixelOffset = 0;
    int64_t Width = 0;
    int64_t Height = 0;  // positive; TopDown tells the row order
    bool TopDown = false;
    uint32_t BitCount = 0;
    uint32_t Compression = BiRgb;
    uint32_t ColorsUsed = 0;
    uint32_t Masks[4] = {0, 0, 0, 0};
    uint32_t PaletteEntrySize = 4;

    bool Masked() const { return Compression == BiBitfields || Compression == BiAlphaBitfields; }
};

// The file and info headers, checked before anything is allocated.
TBmpHeader ReadHeader(ImageFile::TReader& reader, const std::string& operation, const std::string& fileName)
{
    TBmpHeader header;
    if (reader.U8() != 'B' || reader.U8() != 'M') reader.Fail("this is not a BMP file");
    reader.Skip(8);  // file size and reserved words, not trusted
    header.PixelOffset = reader.U32();
    const uint32_t headerSize = reader.U32();
    if (headerSize == 12) {
        header.Width = reader.U16();
        header.Height = reader.U16();
        reader.U16();  // planes
        header.BitCount = reader.U16();
        header.PaletteEntrySize = 3;
    } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 || headerSize == 124) {
        header.Width = reader.I32();
        header.Height = reader.I32();
        reader.U16();  // planes
        header.BitCount = reader.U16();
        header.Compression = reader.U32();
        reader.Skip(12);  // image size, resolution
        header.ColorsUsed = reader.U32();
        reader.U32();  // important colours
        if (headerSize >= 52)
            for (uint32_t i = 0; i < (headerSize >= 56 ? 4u : 3u); ++i) header.Masks[i] = reader.U32();
        reader.Seek(14 + uint64_t(headerSize));
        if (headerSize == 40 && header.Compression == BiBitfields)
            for (int i = 0; i < 3; ++i) header.Masks[i] = reader.U32();
        if (headerSize == 40 && header.Compression == BiAlphaBitfields)
            for (int i = 0; i < 4; ++i) header.Masks[i] = reader.U32();
    } else {
        reader.Fail("unsupported BMP header size " + IntToStr(headerSize));
    }

    header.TopDown = header.Height < 0;
    if (header.TopDown) header.Height = -header.Height;
    ImageFile::CheckImageSize(operation, fileName, header.Width, header.Height);
    const uint32_t bitCount = header.BitCount;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        reader.Fail("unsupported BMP bit depth " + IntToStr(bitCount));
    if (header.Compression != BiRgb && !(header.Masked() && (bitCount == 16 || bitCount == 32)))
        reader.Fail("unsupported BMP compression " + IntToStr(header.Compression));
    return header;
}

// The palette of an indexed image; indices beyond the stored palette give
// black.
void ReadPalette(ImageFile::TReader& reader, const TBmpHeader& header, uint8_t (&palette)[256][3])
{
    const uint32_t maxColors = 1u << header.BitCount;
    const uint32_t count = header.ColorsUsed == 0 ? maxColors : header.ColorsUsed;
    if (count > maxColors) reader.Fail("bad BMP palette size " + IntToStr(count));
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry[4];
        reader.Read(entry, header.PaletteEntrySize);
        std::memcpy(palette[i], entry, 3);
    }
}

// The channel masks: the file's for bit-field images, the fixed layouts
// otherwise.
void DefaultMasks(TBmpHeader& header)
{
    if (header.Masked()) return;
    if (header.BitCount == 16) {
        header.Masks[0] = 0x7C00;
        header.Masks[1] = 0x03E0;
        header.Masks[2] = 0x001F;
    } else {
        header.Masks[0] = 0x00FF0000;
        header.Masks[1] = 0x0000FF00;
        header.Masks[2] = 0x000000FF;
    }
}

// The pixel rows converted to a 24-bit bitmap, top row first.
TBitmap ReadPixels(ImageFile::TReader& reader, const TBmpHeader& header, const uint8_t (&palette)[256][3])
{
    const int64_t width = header.Width, height = header.Height;
    const uint32_t bitCount = header.BitCount;
    const TChannel red(header.Masks[0]), green(header.Masks[1]), blue(header.Masks[2]);

    // The last row may lack its padding; every pixel must be there.
    const uint64_t stride = (uint64_t(width) * bitCount + 31) / 32 * 4;
    const uint64_t rowBytes = (uint64_t(width) * bitCount + 7) / 8;
    reader.Seek(header.PixelOffset);
    reader.Need(stride * uint64_t(height - 1) + rowBytes);

    TBitmap bitmap;
    bitmap.Width = int32_t(width);
    bitmap.Height = int32_t(height);
    bitmap.BitsPerPixel = 24;
    bitmap.Bits.resize(size_t(width) * size_t(height) * 3);
    std::vector<uint8_t> row(stride);
    for (int64_t fileRow = 0; fileRow < height; ++fileRow) {
        reader.Read(row.data(), std::min<uint64_t>(stride, reader.Remaining()));
        const int64_t y = header.TopDown ? fileRow : height - 1 - fileRow;
        uint8_t* out = bitmap.Bits.data() + size_t(y) * size_t(width) * 3;
        for (int64_t x = 0; x < width; ++x, out += 3) {
            if (bitCount <= 8) {
                const uint64_t bit = uint64_t(x) * bitCount;
                const uint32_t index = (row[bit / 8] >> (8 - bitCount - bit % 8)) & ((1u << bitCount) - 1);
                std::memcpy(out, palette[index], 3);
            } else if (bitCount == 24) {
                std::memcpy(out, &row[size_t(x) * 3], 3);
            } else {
                const uint8_t* p = &row[size_t(x) * (bitCount / 8)];
                const uint32_t pixel = bitCount == 16 ? uint32_t(p[0] | (p[1] << 8))
                                                      : uint32_t(p[0]) | (uint32_t(p[1]) << 8) |
                                                            (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
                out[0] = blue(pixel);
                out[1] = green(pixel);
                out[2] = red(pixel);
            }
        }
    }
    return bitmap;
}

}  // namespace

std::unique_ptr<TImageFileData> LoadBmpImage(const std::string& fileName)
{
    const std::string operation = "LoadBmpImage";
    ImageFile::TReader reader(fileName, operation);
    TBmpHeader header = ReadHeader(reader, operation, fileName);
    uint8_t palette[256][3] = {};
    if (header.BitCount <= 8) ReadPalette(reader, header, palette);
    DefaultMasks(header);
    return ImageFromBitmap(ReadPixels(reader, header, palette));
}

void TImageFileData::SaveBMP(const std::string& fileName) const
{
    const std::string operation = "SaveBMP";
    const TBitmap bitmap = ImageFile::BitmapFromImage(*this, operation, fileName);
    const uint32_t bytesPerPixel = uint32_t(bitmap.BitsPerPixel) / 8;
    const uint64_t rowSize = uint64_t(bitmap.Width) * bytesPerPixel;
    const uint64_t stride = (rowSize + 3) / 4 * 4;
    const uint32_t paletteSize = bitmap.BitsPerPixel == 8 ? 256 * 4 : 0;
    const uint64_t offset = 14 + 40 + paletteSize;
    const uint64_t imageSize = stride * uint64_t(bitmap.Height);
    if (offset + imageSize > 0xFFFFFFFFu || bitmap.Width > 0x7FFFFFFF || bitmap.Height > 0x7FFFFFFF)
        ImageFile::Fail(operation, "image too large for BMP", fileName);

    std::vector<uint8_t> file;
    file.reserve(size_t(offset + imageSize));
    file.push_back('B');
    file.push_back('M');
    ImageFile::PutU32(file, uint32_t(offset + imageSize));
    ImageFile::PutU32(file, 0);
    ImageFile::PutU32(file, uint32_t(offset));
    ImageFile::PutU32(file, 40);
    ImageFile::PutU32(file, uint32_t(bitmap.Width));
    ImageFile::PutU32(file, uint32_t(bitmap.Height));  // positive: rows bottom-up
    ImageFile::PutU16(file, 1);
    ImageFile::PutU16(file, uint32_t(bitmap.BitsPerPixel));
    ImageFile::PutU32(file, BiRgb);
    ImageFile::PutU32(file, uint32_t(imageSize));
    ImageFile::PutU32(file, 0);
    ImageFile::PutU32(file, 0);
    ImageFile::PutU32(file, paletteSize ? 256 : 0);
    ImageFile::PutU32(file, 0);
    if (paletteSize)
        for (uint32_t i = 0; i < 256; ++i) {
            const uint8_t level = uint8_t(i);
            file.insert(file.end(), {level, level, level, 0});
        }
    for (int32_t y = bitmap.Height - 1; y >= 0; --y) {
        const uint8_t* row = bitmap.Bits.data() + size_t(y) * rowSize;
        file.insert(file.end(), row, row + rowSize);
        file.insert(file.end(), size_t(stride - rowSize), 0);
    }
    ImageFile::WriteWholeFile(fileName, operation, file.data(), file.size());
}
