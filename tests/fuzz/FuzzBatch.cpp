// Console batch files, run by a fresh console as the start-up batch is.
#include "FuzzSupport.h"

#include "core/Console.h"
#include "core/ExceptionHooks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Folder();
    Fuzz::WriteInput(data, size, "Input.batch");
    TConsole console(false);
    // The console installs the game's crash handlers; libFuzzer's own must
    // see a crash so that the input is kept.
    TExceptionHooks::Remove();
    Fuzz::Expect([&] { console.RunBatch("Input.batch"); });
    return 0;
}
