// Screen-effect XML, made into a post-production effect as the environment
// builder does, with the demo world's shaders beside it.
#include "FuzzSupport.h"

#include "render/PostProductionEffect.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    for (const char* shader : {"ScreenEffect.vert", "ScreenGrade.frag", "Nitro.frag"})
        Fuzz::CopySourceFile(std::string("data/demo/Data/Shaders/") + shader, std::string("Shaders/") + shader);
    for (const char* shader : {"Screen.vert", "Uniforms.frag", "Copy.frag"})
        Fuzz::CopySourceFile(std::string("tests/fixtures/effects/") + shader, shader);
    Fuzz::WritePicture("Map.tga", 8, 8);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Effect.xml");
    Fuzz::Expect([&] { TPostProductionEffect effect(path); });
    return 0;
}
