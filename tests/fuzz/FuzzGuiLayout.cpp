// GUI layout files, loaded into the engine's framework as the menus are,
// with small pictures and a bitmap-font description under the names the
// seeds use.
#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "gui/GuiLayoutFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    for (const char* picture : {"MenuBackground.tga", "MenuButtons.tga", "MenuPanel.tga"})
        Fuzz::WritePicture(picture, 16, 16);
    Fuzz::WritePicture("TitleFont.tga", 64, 64);
    Fuzz::CopySourceFile("tests/fuzz/corpus/bitmap_font/Title.xml", "TitleFont.xml");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Layout.xml");
    Fuzz::Expect([&] { LoadGuiFile(*Engine->GuiFramework, path, true); });
    return 0;
}
