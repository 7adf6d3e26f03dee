/*
 * Runs a table of doubles through formatCalcNumber and compares the exact text it returns:
 * rounding to a digit limit, the switch between plain and exponent form, zero without a sign, and
 * the word shown for infinity and NaN.
 */
#include "app/calculators/scientific/CalcNumberFormat.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dorvilex::calculators;

TEST(CalcNumberFormat, WritesTheDisplayForms)
{
    // The limit does not shorten an integer part: 1234567890123.4 at 12 digits keeps its 13
    // integer digits, and exponent form starts at 1e15.
    const struct {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {0.1 + 0.2, 12, "0.3"},
        {2.0 / 3.0, 12, "0.666666666667"},
        {123.456, 12, "123.456"},
        {1e-6, 12, "0.000001"},
        {-0.5, 12, "-0.5"},
        {999999999999999.0, 12, "999999999999999"},
        {123456789012.4, 12, "123456789012"},
        {1234567890123.4, 12, "1234567890123"},
        {1e15, 12, "1e15"},
        {1.5e15, 12, "1.5e15"},
        {2.5e-12, 12, "2.5e-12"},
        {1e-10, 12, "1e-10"},
        {-3e20, 12, "-3e20"},
        {1.2345e-7, 12, "0.00000012345"},
        {0.0, 12, "0"},
        {-0.0, 12, "0"},
        {0.123456789, 6, "0.123457"},
        {0.5, 6, "0.5"},
        {std::numeric_limits<double>::infinity(), 12, "Errore"},
        {std::numeric_limits<double>::quiet_NaN(), 12, "Errore"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatCalcNumber(c.value, c.digits).toStdString(), c.text) << c.value;
}
