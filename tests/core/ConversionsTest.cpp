#include "core/Conversions.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>

namespace {

struct TIntCase {
    const char* text;
    bool ok;
    int32_t value;
};

const TIntCase IntCases[] = {
    {"0", true, 0},
    {"42", true, 42},
    {"  -17\t", true, -17},
    {"+5", true, 5},
    {"$FF", true, 255},
    {"0x1f", true, 31},
    {"-$10", true, -16},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, INT32_MIN},
    {"", false, 0},
    {"   ", false, 0},
    {"abc", false, 0},
    {"1.5", false, 0},
    {"1,5", false, 0},
    {"12a", false, 0},
    {"1 2", false, 0},
    {"--1", false, 0},
    {"- 1", false, 0},
    {"0x", false, 0},
    {"$", false, 0},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"99999999999999999999999", false, 0},
};

struct TFloatCase {
    const char* text;
    bool ok;
    double value;
};

const TFloatCase FloatCases[] = {
    {"1.5", true, 1.5},
    {"-0.25", true, -0.25},
    {" 3 ", true, 3},
    {".5", true, 0.5},
    {"+2", true, 2},
    {"1e3", true, 1000},
    {"1.5E-2", true, 0.015},
    {"1e-400", true, 0},
    {"", false, 0},
    {"-", false, 0},
    {".", false, 0},
    {"1,5", false, 0},
    {"1.5.2", false, 0},
    {"1e", false, 0},
    {"abc", false, 0},
    {"inf", false, 0},
    {"-nan", false, 0},
    {"0x10", false, 0},
    // Too large for a double is an error, never a silent zero.
    {"1e400", false, 0},
    {"-1e400", false, 0},
};

struct TBoolCase {
    const char* text;
    bool ok;
    bool value;
};

const TBoolCase BoolCases[] = {
    {"True", true, true}, {"false", true, false}, {" TRUE ", true, true}, {"1", true, true},
    {"0", true, false},   {"-1", true, true},     {"0.0", true, false},   {"2.5", true, true},
    {"", false, false},   {"yes", false, false},  {"T", false, false},    {"1,0", false, false},
};

// The checks of every conversion table, run once in the "C" locale and once
// under a comma-decimal locale.
void CheckConversionTables()
{
    for (const TIntCase& c : IntCases) {
        SCOPED_TRACE(testing::Message() << "int \"" << c.text << "\"");
        int32_t value = -99;
        EXPECT_EQ(c.ok, TryStrToInt(c.text, value));
        if (c.ok) {
            EXPECT_EQ(c.value, value);
            EXPECT_EQ(c.value, StrToInt(c.text));
        } else {
            EXPECT_EQ(-99, value) << "a failed conversion must leave the value alone";
            EXPECT_THROW(StrToInt(c.text), EConvertError);
            EXPECT_EQ(-7, StrToIntDef(c.text, -7));
        }
    }
    for (const TFloatCase& c : FloatCases) {
        SCOPED_TRACE(testing::Message() << "float \"" << c.text << "\"");
        double value = -99;
        EXPECT_EQ(c.ok, TryStrToFloat(c.text, value));
        if (c.ok) {
            EXPECT_DOUBLE_EQ(c.value, value);
            EXPECT_DOUBLE_EQ(c.value, StrToFloat(c.text));
        } else {
            EXPECT_EQ(-99, value);
            EXPECT_THROW(StrToFloat(c.text), EConvertError);
            EXPECT_EQ(0.75, StrToFloatDef(c.text, 0.75));
        }
    }
    for (const TBoolCase& c : BoolCases) {
        SCOPED_TRACE(testing::Message() << "bool \"" << c.text << "\"");
        bool value = false;
        EXPECT_EQ(c.ok, TryStrToBool(c.text, value));
        if (c.ok)
            EXPECT_EQ(c.value, StrToBool(c.text));
        else
            EXPECT_THROW(StrToBool(c.text), EConvertError);
    }
    EXPECT_EQ("0.5", FloatToStr(0.5));
    EXPECT_EQ("-2.25", FloatToStr(-2.25));
    EXPECT_EQ("3.14", FloatToStrFixed(3.14159, 2));
}

// Switches the process to German number formatting for one test and back to
// "C" afterwards. Generates the locale into a temporary folder when the
// system does not have it installed.
class CommaLocale {
public:
    CommaLocale()
    {
        if (std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            Active = true;
            return;
        }
        Folder = std::make_unique<TTempFolder>("locale");
        const std::string command = "localedef -i de_DE -f UTF-8 '" + Folder->Root + "de_DE.UTF-8' >/dev/null 2>&1";
        if (std::system(command.c_str()) == 0) {
            setenv("LOCPATH", Folder->Root.c_str(), 1);
            Active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        }
    }

    ~CommaLocale()
    {
        std::setlocale(LC_ALL, "C");
        if (Folder) unsetenv("LOCPATH");
    }

    bool Active = false;

private:
    std::unique_ptr<TTempFolder> Folder;  // only when the locale is generated
};

}  // namespace

TEST(Conversions, TablesInTheCLocale) { CheckConversionTables(); }

TEST(Conversions, CommaDecimalLocaleChangesNothing)
{
    CommaLocale locale;
    if (!locale.Active) GTEST_SKIP() << "no German locale available and localedef failed";
    // The locale is really in force: the C library now reads "1,5".
    ASSERT_STREQ(",", std::localeconv()->decimal_point);
    ASSERT_EQ(1.5, std::strtod("1,5", nullptr));

    EXPECT_EQ(1.5, StrToFloat("1.5"));
    double value = 0;
    EXPECT_FALSE(TryStrToFloat("1,5", value));
    EXPECT_THROW(StrToFloat("1,5"), EConvertError);
    EXPECT_EQ("1.5", FloatToStr(1.5));
    EXPECT_EQ("1234.5", FloatToStr(1234.5));
    EXPECT_EQ("-0.125", FloatToStrFixed(-0.125, 3));
    CheckConversionTables();
}

TEST(Conversions, SingleRangeAndPrinting)
{
    float single = -99;
    EXPECT_TRUE(TryStrToFloat("0.1", single));
    EXPECT_EQ(0.1f, single);
    // Beyond the single range is an error rather than an infinity.
    single = -99;
    EXPECT_FALSE(TryStrToFloat("1e39", single));
    EXPECT_FALSE(TryStrToFloat("-1e39", single));
    EXPECT_EQ(-99, single);
    EXPECT_TRUE(TryStrToFloat("3.4e38", single));

    int64_t wide = 0;
    EXPECT_TRUE(TryStrToInt64("-9223372036854775808", wide));
    EXPECT_EQ(INT64_MIN, wide);
    EXPECT_FALSE(TryStrToInt64("9223372036854775808", wide));
    EXPECT_EQ(INT64_MAX, StrToInt64("9223372036854775807"));

    EXPECT_EQ("1e+20", FloatToStr(1e20));
    EXPECT_EQ("0.1", FloatToStr(0.1));
    EXPECT_EQ("100", FloatToStr(100));
    EXPECT_EQ("NAN", FloatToStr(std::nan("")));
    EXPECT_EQ("-INF", FloatToStr(-std::numeric_limits<double>::infinity()));
    EXPECT_EQ("-5", IntToStr(-5));
    EXPECT_EQ("-1", BoolToStr(true));
    EXPECT_EQ("0", BoolToStr(false));
    EXPECT_EQ("False", BoolToText(false));
}

TEST(Conversions, TextHelpers)
{
    EXPECT_EQ("a b", TrimBlanks(" \t\r\na b\n "));
    EXPECT_EQ("", TrimBlanks(" \t "));
    EXPECT_EQ("mixed case\xC9", LowerCase("MiXeD CASE\xC9"));
    EXPECT_EQ("ABC1", UpperCase("abC1"));
    EXPECT_TRUE(SameText("Engine.INI", "engine.ini"));
    EXPECT_FALSE(SameText("Engine", "Engine "));
    EXPECT_FALSE(SameText("\xE9", "\xC9"));
}

TEST(Conversions, CompareTextOrdersWithoutLetterCase)
{
    struct TCase {
        const char* A;
        const char* B;
        int Sign;
    };
    const TCase cases[] = {
        {"Boat", "boat", 0},
        {"abc", "ABD", -1},
        {"Hull_", "hull", 1},
        {"", "a", -1},
        {"Z", "a", 1},
        // Only ASCII letters fold: "\xC9" (E acute) stays above "e".
        {"\xC9", "e", 1},
    };
    for (const TCase& c : cases) {
        const int result = CompareText(c.A, c.B);
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.A << " vs " << c.B;
    }
}
