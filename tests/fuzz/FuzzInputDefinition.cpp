// Input definitions, loaded by the input manager as the start-up does.
#include "FuzzSupport.h"

#include "app/InputManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TInputManager manager;
    const std::string path = Fuzz::WriteInput(data, size, "InputDefinition.xml");
    Fuzz::Expect([&] { manager.LoadDefinition(path); });
    return 0;
}
