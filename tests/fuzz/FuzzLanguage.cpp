// Language tables, read by a fresh language object for its region as the
// start-up does.
#include "FuzzSupport.h"

#include "app/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::Folder();
    Fuzz::WriteInput(data, size, "Language.fuzz");
    TLanguage texts;
    Fuzz::Expect([&] { texts.Initialize("fuzz"); });
    return 0;
}
