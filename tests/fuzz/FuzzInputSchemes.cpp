// Input schemes, applied by the input manager over the demo world's input
// definition as the start-up does.
#include "FuzzSupport.h"

#include "app/InputManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TInputManager* manager = [] {
        Fuzz::CopySourceFile("data/demo/Data/InputDefinition.xml", "InputDefinition.xml");
        auto* made = new TInputManager;
        made->LoadDefinition(Fuzz::Folder() + "InputDefinition.xml");
        return made;
    }();
    const std::string path = Fuzz::WriteInput(data, size, "InputSchemes.xml");
    Fuzz::Expect([&] { manager->ApplyScheme(path, "default"); });
    return 0;
}
