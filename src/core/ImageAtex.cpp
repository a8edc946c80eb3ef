// The ATEX texture container: a 30-byte little-endian header and the pixel
// data of every layer in the in-memory layout. Produced by the content tools;
// nothing here writes it.
#include "core/ImageFileData.h"

#include "core/Conversions.h"
#include "core/EngineError.h"
#include "core/ImageFileInternal.h"

std::unique_ptr<TImageFileData> LoadATEX(const std::string& fileName)
{
    const std::string operation = "LoadATEX";
    ImageFile::TReader reader(fileName, operation);
    if (reader.U32() != 0xAAAAAAAAu) throw EEngineError("LoadATEX: this is not ATEX file: " + fileName);
    const int32_t version = reader.I32();
    if (version != 256)
        throw EEngineError("LoadATEX: bad ATEX file version: " + IntToStr(version) + " (" + fileName + ")");

    const int32_t width = reader.I32();
    const int32_t height = reader.I32();
    const int32_t format = reader.I32();
    const int32_t layerCount = reader.I32();
    const uint8_t mipmap = reader.U8();
    const uint8_t compressionDisabled = reader.U8();
    const int32_t anisotropy = reader.I32();
    ImageFile::CheckImageSize(operation, fileName, width, height);
    if (format < ImageFormatLuminance || format > ImageFormatAlpha) reader.Fail("bad format code " + IntToStr(format));
    if (layerCount < 1) reader.Fail("bad layer count " + IntToStr(layerCount));

    auto image = std::make_unique<TImageFileData>();
    image->Format = format;
    image->Width = width;
    image->Height = height;
    image->LayerCount = layerCount;
    image->Mipmap = mipmap != 0;
    image->CompressionDisabled = compressionDisabled != 0;
    image->Anisotropy = anisotropy;
    // At most 2^28 pixels x 4 bytes x 2^31 layers: no overflow in 64 bits, and
    // the file length bounds the allocation.
    const uint64_t size = uint64_t(width) * uint64_t(height) * uint64_t(image->BytesPerPixel()) * uint64_t(layerCount);
    reader.Need(size);
    image->Pixels.resize(size);
    reader.Read(image->Pixels.data(), size);
    return image;
}
