#include "launcher/Language.h"

#include "core/EngineError.h"
#include "core/IniFile.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(LauncherLanguage, EntriesKeepTheirInnerBlanksAndTheFirstDuplicateWins)
{
    TTempFolder folder("launcher-language");
    folder.Write("Language.de",
                 "  launcher_btnRun=Start  \r\n"
                 "launcher_btnRun =Not the button\n"
                 "launcher_lblTotalVolume=  Lautstärke\n"
                 "no equals sign here\n"
                 "=empty key\n"
                 "launcher_btnRun=Second\n"
                 "launcher_formula=a=b\n");
    launcher::TLanguage table;
    table.LoadLanguage(folder.Path("Language.de"));
    EXPECT_EQ("de", table.Id());
    const std::pair<const char*, const char*> cases[] = {
        {"launcher_btnRun", "Start"},
        {"launcher_btnRun ", "Not the button"},
        {"launcher_lblTotalVolume", "  Lautstärke"},
        {"", "empty key"},
        {"launcher_formula", "a=b"},
        {"launcher_missing", ""},
        {"LAUNCHER_BTNRUN", ""},
    };
    for (const auto& [key, value] : cases) EXPECT_EQ(value, table.GetText(key)) << "[" << key << "]";
    EXPECT_EQ(6u, table.Pairs().size());
}

TEST(LauncherLanguage, AMissingTableRaisesAFileErrorAndOneTableAtATime)
{
    TTempFolder folder("launcher-language");
    launcher::TLanguage table;
    EXPECT_EQ(&table, launcher::Language);
    EXPECT_EQ("File not found: " + folder.Path("Language.xx"),
              ErrorOf<EEngineError>([&] { table.LoadLanguage(folder.Path("Language.xx")); }));
    EXPECT_NE("(no error)", ErrorOf([] { launcher::TLanguage second; }));
    EXPECT_EQ(&table, launcher::Language);
}

TEST(LauncherLanguage, RegionsAreFoundWithoutRegardToCase)
{
    TTempFolder folder("launcher-language");
    folder.Write("Charsets.ini", "[Regions]\nen=English\nfr=Français\n");
    const TIniFile charsets(folder.Path("Charsets.ini"));
    EXPECT_EQ((std::vector<std::string>{"English", "Français"}), launcher::RegionNames(charsets));
    EXPECT_EQ(1, launcher::RegionIndexOf(charsets, "FR"));
    EXPECT_EQ(0, launcher::RegionIndexOf(charsets, "en"));
    EXPECT_EQ(-1, launcher::RegionIndexOf(charsets, "de"));
    EXPECT_EQ("fr", launcher::RegionIdAt(charsets, 1));
    EXPECT_EQ("", launcher::RegionIdAt(charsets, 2));
}

TEST(LauncherLanguage, TheDemoTablesHoldTheSameKeysAndEveryListedLanguageHasOne)
{
    const std::string configs = std::string(SEAWAY_SOURCE_DIR) + "/data/demo/Configs/";
    const TIniFile charsets(configs + "Charsets.ini");
    std::vector<std::string> firstKeys;
    for (const std::string& id : charsets.ReadSection("Regions")) {
        launcher::TLanguage table;
        table.LoadLanguage(configs + "Language." + id);
        std::vector<std::string> keys;
        for (const launcher::TLanguagePair& pair : table.Pairs()) keys.push_back(pair.Key);
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys.end(), std::adjacent_find(keys.begin(), keys.end())) << id;
        if (firstKeys.empty())
            firstKeys = keys;
        else
            EXPECT_EQ(firstKeys, keys) << id;
        for (const char* key : {"launcher_MainForm_Caption", "launcher_cbVideoQuality_Custom", "launcher_AADisabled",
                                "launcher_option_disabled", "launcher_cbFullscreenFreq_Default",
                                "launcher_cbMaxSoundSources_Default", "launcher_btnRun_Setup"})
            EXPECT_NE("", table.GetText(key)) << id << " " << key;
    }
    EXPECT_EQ(2u, charsets.ReadSection("Regions").size());
}
