// The launcher's translation tables, read as the window's Localize does, and
// every entry looked up again.
#include "FuzzSupport.h"

#include "launcher/Language.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Configs/Language.fz");
    launcher::TLanguage table;
    Fuzz::Expect([&] { table.LoadLanguage(path); });
    for (const launcher::TLanguagePair& pair : table.Pairs()) (void)table.GetText(pair.Key);
    return 0;
}
