#include "app/Language.h"

#include "DataTestEnvironment.h"
#include "core/Console.h"
#include "core/EngineError.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "support/ErrorOf.h"

#include <stdexcept>

using testing::ElementsAre;
using testing::IsEmpty;

namespace {

using TLines = std::vector<std::string>;

class TLanguageTest : public testing::Test {
protected:
    TLanguageTest() { Texts.Initialize("test"); }

    TDataTestEnvironment Environment;
    TLanguage Texts;
};

// Language.test, line by line: a BOM on the first line and again later, CR LF
// and LF line ends, comment and empty lines, blanks around "=".
TEST_F(TLanguageTest, ParsesTheTable)
{
    const struct {
        const char* Symbol;
        const char* Text;
    } expected[] = {
        {"First", "One"},             // BOM removed
        {"Spaced ", " with blanks"},  // trailing blank and tab of the text go
        {"Indented", "leading blanks of the symbol go"},
        {"Equation", "a=b"},  // split at the first "="
        {"", "empty symbol"},
        {"Empty", ""},
        {"Dup", "first"},
        {"Dup", "second"},
        {"Multi", "Line one|Line two||Line four|"},
        {"Euro", "5 \x80 and \xE9"},  // in Windows-1252, though not in Latin-1
        {"Polish",
         "?\xF3"
         "d?"},  // L and z with strokes/accents have no byte
        {"Cyrillic", "?"},
        {"BomAgain", "yes"},  // a BOM is removed on any line
        {"BoatTitle", "Speedy Boat"},
        {"last line without a line end", "ok"},
    };
    const std::vector<TLanguagePair>& pairs = Texts.GetPairs();
    ASSERT_EQ(pairs.size(), std::size(expected));
    for (size_t i = 0; i < pairs.size(); ++i) {
        EXPECT_EQ(pairs[i].Symbol, expected[i].Symbol) << "position " << i;
        EXPECT_EQ(pairs[i].Text, expected[i].Text) << "position " << i;
        // Positions count only the lines with "=".
        EXPECT_EQ(Texts.GetTextByIndex(static_cast<int32_t>(i)), expected[i].Text);
    }
}

TEST_F(TLanguageTest, TranslatesBySymbolExactly)
{
    EXPECT_EQ(Texts.Translate("First"), "One");
    EXPECT_EQ(Texts.Translate("Spaced "), " with blanks");
    EXPECT_EQ(Texts.Translate("Dup"), "first");
    EXPECT_EQ(Texts.Translate(""), "empty symbol");
    EXPECT_EQ(Texts.Translate("Empty"), "");
    for (const char* missing : {"Spaced", "first",
                                "\xEF\xBB\xBF"
                                "First",
                                "Nope"})
        EXPECT_EQ(ErrorOf([&] { Texts.Translate(missing); }),
                  std::string("Language: No translation for symbol ") + missing + " (test)");
}

TEST_F(TLanguageTest, TranslateLinesRaisesForMissingOrEmptyTexts)
{
    TLines lines{"untouched"};
    Texts.TranslateLines("Multi", lines);
    EXPECT_THAT(lines, ElementsAre("Line one", "Line two", "", "Line four"));

    lines = {"untouched"};
    EXPECT_EQ(ErrorOf([&] { Texts.TranslateLines("Empty", lines); }),
              "Language: No translation for symbol Empty (test)");
    EXPECT_EQ(ErrorOf([&] { Texts.TranslateLines("Nope", lines); }), "Language: No translation for symbol Nope (test)");
    EXPECT_THAT(lines, ElementsAre("untouched"));

    Texts.GetLinesByIndex(3, lines);
    EXPECT_THAT(lines, ElementsAre("a=b"));
}

TEST_F(TLanguageTest, PositionOutsideTheTableRaisesTheListError)
{
    const int32_t count = static_cast<int32_t>(Texts.GetPairs().size());
    TLines lines;
    EXPECT_THROW(Texts.GetTextByIndex(-1), std::out_of_range);
    EXPECT_EQ(ErrorOf([&] { Texts.GetTextByIndex(count); }),
              "List index out of bounds (" + std::to_string(count) + ")");
    EXPECT_EQ(ErrorOf([&] { Texts.GetLinesByIndex(-1, lines); }), "List index out of bounds (-1)");
}

TEST_F(TLanguageTest, LoadLanguageFileAppends)
{
    const size_t count = Texts.GetPairs().size();
    Texts.LoadLanguageFile("Language.test");
    EXPECT_EQ(Texts.GetPairs().size(), 2 * count);
    EXPECT_EQ(Texts.GetTextByIndex(static_cast<int32_t>(count)), "One");
    EXPECT_EQ(ErrorOf([&] { Texts.LoadLanguageFile("Language.none"); }), "File not found: Language.none");
}

TEST(TLanguage, SplitLines)
{
    const struct {
        const char* Text;
        TLines Lines;
    } cases[] = {
        {"a", {"a"}},
        {"one line", {"one line"}},
        {"a|b", {"a", "b"}},
        {"a|b|", {"a", "b"}},
        {"a||b", {"a", "", "b"}},
        {"|a", {"", "a"}},
        {"a|  ", {"a"}},
        {"a |b \t", {"a ", "b"}},
        {"||", {"", ""}},
        {"", {}},
        {"   ", {}},
    };
    for (const auto& c : cases) {
        TLines lines{"old"};
        TLanguage::SplitLines(c.Text, lines);
        EXPECT_EQ(lines, c.Lines) << '"' << c.Text << '"';
    }
}

TEST(TLanguage, IsTheOneInstance)
{
    EXPECT_EQ(Language, nullptr);
    {
        TLanguage texts;
        EXPECT_EQ(Language, &texts);
        EXPECT_THROW(TLanguage second, EAssertionFailed);
        EXPECT_EQ(Language, &texts);
    }
    EXPECT_EQ(Language, nullptr);
}

TEST(TLanguage, MissingLanguageFileFailsInitialize)
{
    TDataTestEnvironment environment;
    TLanguage texts;
    EXPECT_THROW(texts.Initialize("zz"), std::runtime_error);
}

// The console in front of the table: the batch defines the command, the
// table registers on Initialize and unregisters when it goes.
class TLanguageConsoleTest : public testing::Test, public IConsoleOutListener {
protected:
    TLanguageConsoleTest()
    {
        Output.SetOutputListener(this);
        Output.ExecuteLine("def Language translate s");
        Output.ExecuteLine("def Language untranslate");
        Lines.clear();
    }

    void OutputLine(const std::string& text) override { Lines.push_back(text); }

    TDataTestEnvironment Environment;
    TConsole Output{false};
    TLines Lines;
};

TEST_F(TLanguageConsoleTest, TranslateCommand)
{
    TLanguage texts;
    texts.Initialize("test");
    EXPECT_THAT(Lines, ElementsAre("Language: Initialized in region test"));

    const struct {
        const char* Line;
        const char* Reply;
    } cases[] = {
        {"translate First", "- Translation: One"},
        {"translate \"Spaced \"", "- Translation:  with blanks"},
        {"translate Empty", "- Translation: "},
        {"translate Spaced", "- Symbol not found"},
    };
    for (const auto& c : cases) {
        Lines.clear();
        Output.ExecuteLine(c.Line);
        EXPECT_THAT(Lines, ElementsAre(std::string("> ") + c.Line, c.Reply));
    }

    // Other commands addressed to the listener are ignored.
    Lines.clear();
    Output.ExecuteLine("untranslate First");
    EXPECT_THAT(Lines, ElementsAre("> untranslate First"));
}

TEST_F(TLanguageConsoleTest, TranslateWithoutSymbolAndAfterDestruction)
{
    {
        TLanguage texts;
        texts.Initialize("test");
        // The console checks the argument count only when the definition
        // declares one; the table must not rely on it.
        Lines.clear();
        texts.ExecuteCommand({"translate"});
        EXPECT_THAT(Lines, ElementsAre("- Symbol not found"));
    }
    Lines.clear();
    Output.ExecuteLine("translate First");
    EXPECT_THAT(Lines, ElementsAre("> translate First", "- Listener has not registered its commands"));
    EXPECT_EQ(Output.GetDefinitions()[0]->Listener, nullptr);
}

}  // namespace
