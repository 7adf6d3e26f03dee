/*
 * Checks the conversions without any widget. A table of typed texts runs through convertTypedText,
 * covering both directions, the decimal comma, emptied fields, refused texts and values that only
 * exact factors get right. A second test pins the category list, the exact characters of two units
 * and the lookup of a category's title key.
 */
#include "app/calculators/converter/UnitConversions.h"

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

TEST(UnitConversions, TypedTextFillsTheOtherFieldBothWays)
{
    using T = ConversionType;
    constexpr auto fwd = ConversionDirection::forward;
    constexpr auto back = ConversionDirection::backward;
    // Expected texts include the rounding to the type's decimals: 1 ft back is 0.3048 m, written
    // "0.305". Some rows tell exact factors from rounded ones: 10000 m times 3.28084 would give
    // 32808.400, while dividing by 0.3048 gives 32808.399. The row with -0.0001 expects a result
    // that rounds to zero to be written without a minus.
    const struct {
        T type;
        ConversionDirection direction;
        const char* typed;
        std::optional<const char*> other;  // nothing: the other field keeps its text
    } cases[] = {
        {T::mmToInches, fwd, "25.4", "1.0000"},
        {T::mmToInches, fwd, "25,4", "1,0000"},
        {T::mmToInches, back, "1", "25.4000"},
        {T::mToFeet, back, "1", "0.305"},
        {T::micronsToThou, fwd, "12.7", "0.5000"},
        {T::mMinToFtMin, fwd, "100", "328.084"},
        {T::mmMinToInMin, fwd, "254", "10.0000"},
        {T::celsiusToFahrenheit, fwd, "100", "212.0"},
        {T::celsiusToFahrenheit, back, "-40", "-40.0"},
        {T::degreesToRadians, fwd, "1", "0.017453"},
        {T::degreesToRadians, back, "1", "57.295780"},
        {T::barToPsi, fwd, "6", "87.02"},
        {T::rpmToRadSec, fwd, "1000", "104.720"},
        {T::kwToHp, back, "1", "0.75"},
        {T::nmToLbFt, fwd, "10", "7.38"},
        {T::mmToInches, fwd, "", ""},
        {T::mmToInches, back, "", ""},
        {T::mmToInches, fwd, "1,2,3", std::nullopt},
        {T::mmToInches, fwd, "abc", std::nullopt},
        {T::mmToInches, fwd, "-", std::nullopt},
        {T::mmToInches, fwd, "1..2", std::nullopt},
        {T::mmToInches, fwd, "-0.0001", "0.0000"},
        // Exact factors: 1 ft = 0.3048 m, 1 psi = 0.45359237 × 9.80665 / 0.0254² Pa,
        // 1 hp = 550 ft·lbf/s = 745.69987158227022 W, 1 lbf·ft = 1.3558179483314004 N·m.
        {T::mToFeet, fwd, "10000", "32808.399"},  // 32808.398950...
        {T::mToFeet, back, "32808.399", "10000.000"},
        {T::mMinToFtMin, back, "1000", "304.800"},
        {T::barToPsi, fwd, "500", "7251.89"},  // 7251.8868...
        {T::barToPsi, back, "14.503773773", "1.00"},
        {T::kwToHp, fwd, "745.69987158227022", "1000.00"},
        {T::nmToLbFt, back, "1000", "1355.82"},  // 1355.8179...
        {T::degreesToRadians, back, "3.141592653589793", "180.000000"},
        // Not numbers: the other field keeps its text.
        {T::mmToInches, fwd, "inf", std::nullopt},
        {T::mmToInches, fwd, "-inf", std::nullopt},
        {T::mmToInches, fwd, "Infinity", std::nullopt},
        {T::mmToInches, fwd, "nan", std::nullopt},
        {T::barToPsi, back, "NaN", std::nullopt},
        {T::mToFeet, fwd, "1e308", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<QString> got = convertTypedText(c.type, c.direction, QString::fromUtf8(c.typed));
        // Separates "no number" from "empty text", which are different answers. It must be an
        // ASSERT: the comparison below dereferences c.other, which is only valid once both sides
        // are known to hold a value.
        ASSERT_EQ(got.has_value(), c.other.has_value()) << c.typed;
        if (got) {
            EXPECT_EQ(got->toStdString(), *c.other) << c.typed;
        }
    }
}

TEST(UnitConversions, CategoriesHoldEveryConversionOnceWithExactUnits)
{
    int count = 0;
    for (const ConversionCategory& c : converterCategories())
        count += int(c.conversions.size());
    // The sum over the tabs equals the number of ConversionType values, so a new conversion raises
    // it.
    EXPECT_EQ(count, 11);
    EXPECT_EQ(converterCategories().size(), 8u);
    EXPECT_EQ(converterCategories().front().id, std::string("length"));
    // The escapes pin the code points: Greek mu U+03BC looks the same as the micro sign U+00B5,
    // and the dot operator U+22C5 much like the middle dot U+00B7, but the strings would differ.
    EXPECT_EQ(conversionUnits(ConversionType::micronsToThou).left, QString::fromUtf8("\u03bcm"));
    EXPECT_EQ(conversionUnits(ConversionType::nmToLbFt).right, QString::fromUtf8("lb\u22c5ft"));
    EXPECT_EQ(categoryLabel(QStringLiteral("torque")), "converter.coppia");
    EXPECT_TRUE(categoryLabel(QStringLiteral("volume")).isEmpty());
}
