// JPEG through libjpeg: the picture loader and SaveJPEG.
//
// libjpeg reports errors through a callback that must not return. Ours
// longjmps back into the one function that called setjmp; that function holds
// only trivially destructible locals between setjmp and the jump, and no C++
// frame lies between it and libjpeg, so no destructor is skipped. Warnings
// (truncated or damaged data) are errors too: a half-decoded picture would
// otherwise load as grey.
#include "core/ImageFileData.h"

#include "core/EngineError.h"
#include "core/ImageFileInternal.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <jpeglib.h>

namespace {

struct TJpegErrorManager {
    jpeg_error_mgr Manager;  // first: libjpeg sees a pointer to it
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    auto* errors = reinterpret_cast<TJpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->Message);
    std::longjmp(errors->Jump, 1);
}

void JpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0) JpegErrorExit(info);
}

void JpegOutputMessage(j_common_ptr) {}

TJpegErrorManager* InstallErrorManager(TJpegErrorManager& errors)
{
    jpeg_std_error(&errors.Manager);
    errors.Manager.error_exit = JpegErrorExit;
    errors.Manager.emit_message = JpegEmitMessage;
    errors.Manager.output_message = JpegOutputMessage;
    errors.Message[0] = '\0';
    return &errors;
}

// Decodes into bitmap as 24-bit BGR, top-down. Returns false with the
// library's message in errors.Message on failure; the bitmap then holds
// whatever was decoded and is thrown away by the caller.
bool DecodeJpeg(const std::vector<uint8_t>& data, TBitmap& bitmap, TJpegErrorManager& errors, bool& tooLarge)
{
    jpeg_decompress_struct info;
    std::memset(&info, 0, sizeof info);
    info.err = &InstallErrorManager(errors)->Manager;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data.data(), static_cast<unsigned long>(data.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width < 1 || info.image_height < 1 || info.image_width > unsigned(MaxImageSide) ||
        info.image_height > unsigned(MaxImageSide)) {
        tooLarge = true;
        bitmap.Width = int32_t(info.image_width);
        bitmap.Height = int32_t(info.image_height);
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&info);
    bitmap.Width = int32_t(info.output_width);
    bitmap.Height = int32_t(info.output_height);
    bitmap.BitsPerPixel = 24;
    // The buffer grows with the rows decoded, so a small damaged file that
    // claims a large picture fails at its missing data, not after a large
    // allocation.
    const size_t rowSize = size_t(bitmap.Width) * 3;
    while (info.output_scanline < info.output_height) {
        const size_t offset = size_t(info.output_scanline) * rowSize;
        bitmap.Bits.resize(offset + rowSize);
        JSAMPROW row = bitmap.Bits.data() + offset;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Encodes the bitmap into a malloc'ed buffer that the caller frees (also
// after a failure, when it is not null).
bool EncodeJpeg(const TBitmap& bitmap, int quality, bool progressive, unsigned char*& buffer, unsigned long& size,
                TJpegErrorManager& errors)
{
    jpeg_compress_struct info;
    std::memset(&info, 0, sizeof info);
    info.err = &InstallErrorManager(errors)->Manager;
    if (setjmp(errors.Jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(bitmap.Width);
    info.image_height = JDIMENSION(bitmap.Height);
    switch (bitmap.BitsPerPixel) {
    case 8:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case 32:
        info.input_components = 4;
        info.in_color_space = JCS_EXT_BGRX;  // the alpha is not kept
        break;
    default:
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        break;
    }
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality < 0 ? 0 : (quality > 100 ? 100 : quality), TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    const size_t rowSize = size_t(bitmap.Width) * size_t(info.input_components);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(bitmap.Bits.data() + size_t(info.next_scanline) * rowSize);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::unique_ptr<TImageFileData> LoadPictureImage(const std::string& fileName)
{
    const std::string operation = "LoadPictureImage";
    const std::vector<uint8_t> data = ImageFile::ReadWholeFile(fileName, operation);
    if (data.size() < 2) ImageFile::Fail(operation, "unexpected end of file", fileName);
    if (data[0] != 0xFF || data[1] != 0xD8) ImageFile::Fail(operation, "unsupported picture format", fileName);
    TBitmap bitmap;
    TJpegErrorManager errors;
    bool tooLarge = false;
    if (!DecodeJpeg(data, bitmap, errors, tooLarge)) {
        if (tooLarge) ImageFile::CheckImageSize(operation, fileName, bitmap.Width, bitmap.Height);
        ImageFile::Fail(operation, std::string("bad JPEG file (") + errors.Message + ")", fileName);
    }
    return ImageFromBitmap(bitmap);
}

void TImageFileData::SaveJPEG(const std::string& fileName, int32_t quality, bool progressive) const
{
    const std::string operation = "SaveJPEG";
    const TBitmap bitmap = ImageFile::BitmapFromImage(*this, operation, fileName);
    if (bitmap.Width < 1 || bitmap.Height < 1 || bitmap.Width > 65500 || bitmap.Height > 65500)
        ImageFile::Fail(operation, "image size not possible in JPEG", fileName);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    TJpegErrorManager errors;
    const bool encoded = EncodeJpeg(bitmap, quality, progressive, buffer, size, errors);
    if (!encoded) {
        std::free(buffer);
        ImageFile::Fail(operation, std::string("JPEG encoding failed (") + errors.Message + ")", fileName);
    }
    try {
        ImageFile::WriteWholeFile(fileName, operation, buffer, size);
    } catch (...) {
        std::free(buffer);
        throw;
    }
    std::free(buffer);
}
