// INI files as System.ini and Engine.ini are read: every section, every key
// in each of the typed readers.
#include "FuzzSupport.h"

#include "core/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::WriteInput(data, size, "Input.ini");
    Fuzz::Expect([&] {
        const TIniFile ini(path);
        for (const std::string& section : ini.ReadSections())
            for (const std::string& key : ini.ReadSection(section)) {
                ini.ReadString(section, key, "");
                ini.ReadInteger(section, key, 0);
                ini.ReadFloat(section, key, 0);
                ini.ReadBool(section, key, false);
            }
    });
    return 0;
}
