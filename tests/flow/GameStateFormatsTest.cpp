// The number formats of the user interface.
#include "flow/GameState.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>

TEST(GameStateFormats, MoneyGroupsDigitsInThreesWithSignAndCurrency)
{
    const struct {
        int Value;
        bool Currency, Sign;
        const char* Text;
    } cases[] = {
        {0, false, true, "+0"},
        {-1234567, true, true, "$ -1 234 567"},
        {1000, false, false, "1 000"},
        {1234005, false, false, "1 234 005"},
        {-5, false, false, "5"},  // without the sign flag a minus goes
        {999, true, false, "$ 999"},
        {100000, false, true, "+100 000"},
        {INT_MIN, false, true, "-2 147 483 648"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatMoney(c.Value, c.Currency, c.Sign), c.Text) << c.Value;
    EXPECT_EQ(FormatGrouped(-1234, true), "-1 234");
}

TEST(GameStateFormats, PercentHasTwoDecimalsWhateverTheLocale)
{
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(FormatPercent(12.345f), "12.35%");
    EXPECT_EQ(FormatPercent(0), "0.00%");
    std::setlocale(LC_NUMERIC, previous.c_str());
}
