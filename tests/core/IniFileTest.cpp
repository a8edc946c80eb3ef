#include "core/IniFile.h"

#include "core/EngineError.h"
#include "support/ErrorOf.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::string SampleFile = std::string(SEAWAY_FIXTURES_DIR) + "/ini/Sample.ini";

std::string ReadBytes(const std::string& fileName)
{
    std::ifstream stream(fileName, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
}

// A private temporary folder per test, removed afterwards.
class TIniFileTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        Temp.Write(name, bytes);
        return Temp.Root + name;
    }

    TTempFolder Temp{"ini"};
    const std::filesystem::path Folder = Temp.Root;
};

}  // namespace

TEST_F(TIniFileTest, ReadsWithoutRegardToCaseAndTrimsAsWindowsDoes)
{
    const TIniFile ini(SampleFile);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"General", "Language", "English"},     {"GENERAL", "language", "English"},
        {"general", "NAME", "  Quoted Name  "}, {"General", "Single", "x"},
        {"windowsettings", "TOP", "20"},        {"General", "Empty", ""},
        {"General", "Missing", "fallback"},     {"NoSection", "Language", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ini.ReadString(c.section, c.key, "fallback")) << c.section << "/" << c.key;
    EXPECT_TRUE(ini.SectionExists("WINDOWSETTINGS"));
    EXPECT_TRUE(ini.ValueExists("general", "empty"));
    EXPECT_FALSE(ini.ValueExists("General", "Missing"));
}

TEST_F(TIniFileTest, TypedReadsFallBackOnBadValues)
{
    const TIniFile ini(SampleFile);
    EXPECT_EQ(1024, ini.ReadInteger("General", "Width", 0));
    EXPECT_EQ(5, ini.ReadInteger("General", "Height", 5));
    EXPECT_EQ(5, ini.ReadInteger("General", "Empty", 5));
    EXPECT_EQ(5, ini.ReadInteger("General", "Scale", 5));
    EXPECT_DOUBLE_EQ(0.75, ini.ReadFloat("General", "Scale", 0));
    EXPECT_DOUBLE_EQ(2.0, ini.ReadFloat("General", "Bad", 2.0));
    EXPECT_DOUBLE_EQ(2.0, ini.ReadFloat("General", "Missing", 2.0));
    EXPECT_TRUE(ini.ReadBool("General", "Fullscreen", false));
    EXPECT_FALSE(ini.ReadBool("General", "Sound", true));
    EXPECT_TRUE(ini.ReadBool("General", "Language", true));
    EXPECT_FALSE(ini.ReadBool("General", "Language", false));
}

TEST_F(TIniFileTest, ReadSectionKeepsFileOrder)
{
    TIniFile ini(SampleFile);
    EXPECT_EQ((std::vector<std::string>{"Left", "Top", "Zebra", "Alpha", "Mid"}), ini.ReadSection("windowsettings"));
    ini.WriteString("WindowSettings", "Added", "1");
    ini.WriteString("WindowSettings", "alpha", "9");
    EXPECT_EQ((std::vector<std::string>{"Left", "Top", "Zebra", "Alpha", "Mid", "Added"}),
              ini.ReadSection("WindowSettings"));
    EXPECT_EQ((std::vector<std::string>{"General", "WindowSettings"}), ini.ReadSections());
    EXPECT_TRUE(ini.ReadSection("NoSection").empty());
}

TEST_F(TIniFileTest, UpdateFileKeepsCommentsAndUnknownKeys)
{
    const std::string fileName = Write("Round.ini", ReadBytes(SampleFile));
    {
        TIniFile ini(fileName);
        ini.WriteInteger("GENERAL", "width", 800);
        ini.WriteFloat("General", "Scale", 0.5);
        ini.WriteBool("General", "Sound", true);
        ini.WriteString("Path", "Data", "Data\\Demo");
        ini.DeleteKey("WindowSettings", "Mid");
        ini.UpdateFile();
    }
    const std::string text = ReadBytes(fileName);
    EXPECT_NE(std::string::npos, text.find("; Leading comment")) << text;
    EXPECT_NE(std::string::npos, text.find("; Section comment")) << text;
    EXPECT_NE(std::string::npos, text.find("Zebra=1")) << text;
    // An existing key keeps its spelling when written in another case.
    EXPECT_NE(std::string::npos, text.find("Width=800")) << text;
    EXPECT_EQ(std::string::npos, text.find("Mid=")) << text;

    const TIniFile reread(fileName);
    EXPECT_EQ(800, reread.ReadInteger("General", "Width", 0));
    EXPECT_DOUBLE_EQ(0.5, reread.ReadFloat("General", "Scale", 0));
    EXPECT_TRUE(reread.ReadBool("General", "Sound", false));
    EXPECT_EQ("Data\\Demo", reread.ReadString("path", "data", ""));
    EXPECT_EQ("  Quoted Name  ", reread.ReadString("General", "Name", ""));
    EXPECT_EQ("English", reread.ReadString("General", "Language", ""));
    EXPECT_EQ((std::vector<std::string>{"Left", "Top", "Zebra", "Alpha"}), reread.ReadSection("WindowSettings"));
}

TEST_F(TIniFileTest, MissingFileReadsAsEmptyAndUnwritableFileRaises)
{
    const std::string missing = (Folder / "Missing.ini").string();
    TIniFile ini(missing);
    EXPECT_TRUE(ini.ReadSections().empty());
    EXPECT_EQ(7, ini.ReadInteger("General", "Width", 7));
    ini.WriteString("General", "Key", "Value");
    ini.UpdateFile();
    EXPECT_EQ("Value", TIniFile(missing).ReadString("General", "Key", ""));

    const std::string unwritable = (Folder / "no-such-folder" / "x.ini").string();
    TIniFile bad(unwritable);
    bad.WriteString("General", "Key", "Value");
    EXPECT_EQ(unwritable + ": cannot be written", ErrorOf<EEngineError>([&] { bad.UpdateFile(); }));

    TIniFile unnamed("");
    unnamed.WriteString("General", "Key", "Value");
    EXPECT_NO_THROW(unnamed.UpdateFile());
    EXPECT_EQ("Value", unnamed.ReadString("General", "Key", ""));
}

TEST_F(TIniFileTest, Utf8MarkAndWindowsLineEnds)
{
    const std::string fileName = Write("Bom.ini", "\xEF\xBB\xBF[General]\r\nKey = Value \r\nNumber=12\r\n");
    const TIniFile ini(fileName);
    EXPECT_EQ((std::vector<std::string>{"General"}), ini.ReadSections());
    EXPECT_EQ("Value", ini.ReadString("General", "Key", ""));
    EXPECT_EQ(12, ini.ReadInteger("General", "Number", 0));
}
