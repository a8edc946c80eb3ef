// Bitmap-font descriptions, made into a font by the font manager as a
// layout's font element with an XMLFilename does.
#include "FuzzSupport.h"

#include "gui/FontManager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    Fuzz::WritePicture("TitleFont.tga", 64, 64);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TFontParameters parameters;
    parameters.XMLFilename = Fuzz::WriteInput(data, size, "Font.xml");
    parameters.Name = "Fuzz";
    // The font leaves the registry with its last reference, here at once.
    Fuzz::Expect([&] { FontManager->CreateFont(parameters); });
    return 0;
}
