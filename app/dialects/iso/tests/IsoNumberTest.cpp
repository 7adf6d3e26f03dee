#include "app/dialects/iso/IsoNumber.h"

#include "app/dialects/iso/DecimalText.h"

#include <gtest/gtest.h>

#include "app/core/base/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <iomanip>
#include <random>
#include <string>
#include <vector>

namespace dorvilex::dialects {
namespace {

TEST(FormatIsoNumber, FourDecimalsAtMostAndOneAtLeast)
{
    const std::pair<double, const char*> cases[] = {
        {12, "12.0"},        {12.5, "12.5"},      {-0.25, "-0.25"},      {0.00004, "0.0"},
        {1.23456, "1.2346"}, {100, "100.0"},      {-3, "-3.0"},          {0.1, "0.1"},
        {-0.00004, "0.0"},   {0.03125, "0.0313"}, {-0.03125, "-0.0313"}, {0, "0.0"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(formatIsoNumber(value), text) << value;
}

TEST(FormatIsoNumber, IgnoresTheUserLocale)
{
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    if (!std::setlocale(LC_ALL, "it_IT.UTF-8"))
        GTEST_SKIP() << "it_IT.UTF-8 not installed";
    EXPECT_EQ(formatIsoNumber(12.5), "12.5");
    std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace dorvilex::dialects

namespace dorvilex::dialects {
namespace {

// The quick form and the exact decimal rounding agree on every value,
// ties and values a hair off a tie included.
TEST(FormatIsoNumber, AgreesWithTheExactRounding)
{
    const auto exact = [](double v) {
        std::string text = core::formatFixed(v, 4);
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.push_back('0');
        return text;
    };
    std::vector<double> values = {0.00005, -0.00005,  0.00015, 1.00005, 2.5e-5,    999999.99995, 1e6 + 0.5,
                                  0.3,     0.1 + 0.2, 1e-300,  -1e-300, 123.45675, 7.77775,      0.99995};
    std::uint64_t seed = 12345;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        const double unit = static_cast<double>(seed >> 11) / static_cast<double>(1ULL << 53);
        const int scale = static_cast<int>((seed >> 3) % 9);
        double v = (unit - 0.5) * std::pow(10.0, scale - 2);
        if (i % 3 == 0)
            v = std::round(v * 100000.0) / 100000.0;  // many exact fifth decimals
        values.push_back(v);
        values.push_back(std::nextafter(v, 1e9));
    }
    for (double v : values)
        ASSERT_EQ(formatIsoNumber(v), exact(v)) << std::setprecision(20) << v;
}

// The quick reading must give the very double the general conversion gives,
// at the edges of its fast path too (15 and 16 digits, 22 and 23 decimals).
TEST(ReadDecimalText, GivesTheDoubleTheGeneralConversionGives)
{
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "0.0",
                                      "5.",
                                      ".5",
                                      "-.25",
                                      "40",
                                      "-10",
                                      "0.2",
                                      "0.1",
                                      "123.4567",
                                      "999999999999999",
                                      "9999999999999999",
                                      "0.1234567890123456789",
                                      "1.00000000000000000000001",
                                      "0.0000000000000000000001",
                                      "0.00000000000000000000001",
                                      "0.000000000000000000000000",
                                      "179769313486231570000000000000000000000000000000000000000000"};
    std::mt19937 random(3);
    for (int i = 0; i < 2000; ++i) {
        const int digits = static_cast<int>(random() % 17) + 1;
        std::string text = random() % 2 ? "-" : "";
        const int point = static_cast<int>(random() % static_cast<unsigned>(digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(res.ec, std::errc()) << text;
        const auto value = readDecimalText(text);
        ASSERT_TRUE(value) << text;
        EXPECT_EQ(*value, expected) << text;
        EXPECT_EQ(std::signbit(*value), std::signbit(expected)) << text;
    }
    for (const char* bad : {"", "-", ".", "1.2.3", "1e5", "+1", "12a", " 1"})
        EXPECT_FALSE(readDecimalText(bad)) << bad;
}

}  // namespace
}  // namespace dorvilex::dialects
