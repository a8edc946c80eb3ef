// Game data sets, loaded by name into a fresh game data base as the
// start-up does: after the language tables, which translated texts need.
#include "FuzzSupport.h"

#include "app/GameDataBase.h"
#include "app/Language.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::CopySourceFile("tests/fixtures/language/Language.test", "Language.test");
    static TLanguage texts;
    texts.Initialize("test");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Fuzz::WriteInput(data, size, "DataSet.xml");
    TGameDataBase dataBase;
    Fuzz::Expect([&] { dataBase.LoadDataSet("DataSet.xml"); });
    return 0;
}
