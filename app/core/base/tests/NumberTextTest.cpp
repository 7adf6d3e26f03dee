#include "app/core/base/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace dorvilex::core;

TEST(FormatDouble, ShortestRoundTripWithPointZeroForWholeValues)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {45.0, "45.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3, "0.3333333333333333"},
        {100.0, "100.0"},
        {1e20, "100000000000000000000.0"},
        {1e21, "1e+21"},
        {0.000001, "0.000001"},
        {1e-7, "1e-7"},
        {1.5e-7, "1.5e-7"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {123456.789, "123456.789"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatDouble(c.value), c.text) << c.text;
}

TEST(FormatFixed, RoundsHalvesAwayFromZero)
{
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {-0.125, 2, "-0.13"},
        {1.005, 2, "1.00"},  // 1.005 is stored just below the half
        {9.999, 2, "10.00"},
        {12.3456, 3, "12.346"},
        {0.0, 3, "0.000"},
        {-0.0004, 3, "0.000"},
        {1234567.0, 1, "1234567.0"},
        {0.5, 0, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatFixed(c.value, c.decimals), c.text) << c.value << " @" << c.decimals;
}

TEST(FormatUpTo3Decimals, RoundsToThousandthsAndDropsWhatIsNotNeeded)
{
    struct Case {
        double value;
        const char* text;
    } cases[] = {
        {2.0, "2"},
        {0.1, "0.1"},
        {12.3456, "12.346"},
        {-3.0001, "-3"},
        {1.2499, "1.25"},
        {1.0 / 3.0, "0.333"},
        {1.2345, "1.235"},  // the product lands on the half: away from zero
        {-1.2345, "-1.235"},
        {5.0004, "5"},
        {0.0005, "0.001"},
        {-0.0004, "0"},
        {1e16 + 2.0, "10000000000000002"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatUpTo3Decimals(c.value), c.text) << c.text;
}

TEST(ParseDouble, AcceptsPlainNumbersOnly)
{
    EXPECT_EQ(parseDouble("12.5"), 12.5);
    EXPECT_EQ(parseDouble(" -3 "), -3.0);
    EXPECT_EQ(parseDouble("+.5"), 0.5);
    EXPECT_EQ(parseDouble("1e3"), 1000.0);
    for (const char* bad : {"", "12,5", "1.2.3", "abc", "inf", "nan", "1e", "--1", "+", "+-1"})
        EXPECT_FALSE(parseDouble(bad).has_value()) << bad;
    EXPECT_EQ(parseInt("42"), 42);
    EXPECT_FALSE(parseInt("4.2").has_value());
}

TEST(NumberText, IgnoresTheUserLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "it_IT.UTF-8"))
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_EQ(formatDouble(12.5), "12.5");
    EXPECT_EQ(formatFixed(12.5, 2), "12.50");
    EXPECT_EQ(parseDouble("12.5"), 12.5);
    std::setlocale(LC_ALL, saved.c_str());
}
