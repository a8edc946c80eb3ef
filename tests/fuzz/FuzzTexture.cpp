// Texture upload: the texture manager reads the picture, shrinks it to the
// size limit and uploads it to GL (Mesa's software renderer on a hidden
// window). The first byte picks the reader, the rest is the file.
#include "FuzzSupport.h"

#include "engine/Engine.h"
#include "render/TextureManager.h"

#include <array>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    static const std::array<const char*, 4> names{"input.tga", "input.bmp", "input.jpg", "input.atex"};
    const std::string name = names[data[0] % names.size()];
    Fuzz::WriteInput(data + 1, size - 1, name);
    // The reference goes at once, and with it the texture: the next input
    // is read afresh under the same name.
    Fuzz::Expect([&] { Engine->TextureManager->FindOrLoadTexture(name); });
    return 0;
}
