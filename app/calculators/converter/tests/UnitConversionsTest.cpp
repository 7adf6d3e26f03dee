#include "app/calculators/converter/UnitConversions.h"

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

TEST(UnitConversions, TypedTextFillsTheOtherFieldBothWays)
{
    using T = ConversionType;
    constexpr auto fwd = ConversionDirection::forward;
    constexpr auto back = ConversionDirection::backward;
    const struct {
        T type;
        ConversionDirection direction;
        const char* typed;
        std::optional<const char*> other;  // nothing: the other field keeps its text
    } cases[] = {
        {T::mmToInches, fwd, "25.4", "1.0000"},
        {T::mmToInches, fwd, "25,4", "1,0000"},
        {T::mmToInches, back, "1", "25.4000"},
        {T::mToFeet, back, "1", "0.305"},  // 1 ÷ 3.28084, not 1 × 0.3048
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
    };
    for (const auto& c : cases) {
        const std::optional<QString> got = convertTypedText(c.type, c.direction, QString::fromUtf8(c.typed));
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
    EXPECT_EQ(count, 11);
    EXPECT_EQ(converterCategories().size(), 8u);
    EXPECT_EQ(converterCategories().front().id, std::string("length"));
    EXPECT_EQ(conversionUnits(ConversionType::micronsToThou).left, QString::fromUtf8("\u03bcm"));
    EXPECT_EQ(conversionUnits(ConversionType::nmToLbFt).right, QString::fromUtf8("lb\u22c5ft"));
    EXPECT_EQ(categoryLabel(QStringLiteral("torque")), "converter.coppia");
    EXPECT_TRUE(categoryLabel(QStringLiteral("volume")).isEmpty());
}
