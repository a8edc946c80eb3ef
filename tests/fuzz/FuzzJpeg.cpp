// JPEG pictures through the image loader the textures use.
#include "FuzzSupport.h"

#include "core/ImageFileData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "input.jpg");
    Fuzz::Expect([&] { LoadImageFile(path); });
    return 0;
}
