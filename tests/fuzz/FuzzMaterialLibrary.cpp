// Material library XML, loaded by the engine's material library with the
// demo world's shaders beside it.
#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "render/MaterialLibrary.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    for (const char* shader : {"Hull.vert", "Hull.frag"})
        Fuzz::CopySourceFile(std::string("data/demo/Data/Shaders/") + shader, std::string("Shaders/") + shader);
    for (const char* shader : {"Colour.frag", "Plain.vert"})
        Fuzz::CopySourceFile(std::string("tests/fixtures/shaders/") + shader, std::string("shaders/") + shader);
    Fuzz::WritePicture("Paint.tga", 8, 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Materials.xml");
    Fuzz::Expect([&] { Engine->MaterialLibrary->Load(path, Engine->MaterialPath); });
    return 0;
}
