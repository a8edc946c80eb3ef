// The ".metadata" options beside a picture, read by the image loader after
// the picture itself (a colour key turns the picture into a format-4 one).
#include "FuzzSupport.h"

#include "core/ImageFileData.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::WritePicture("picture.tga", 8, 4);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::WriteInput(data, size, "picture.metadata");
    Fuzz::Expect([] { LoadImageFile(Fuzz::Folder() + "picture.tga"); });
    return 0;
}
