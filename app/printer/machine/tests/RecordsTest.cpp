#include "app/printer/machine/PrinterRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::printer {
namespace {

TEST(PrinterRecords, SpeedSnapsToTheNearestStep)
{
    const std::pair<double, double> cases[] = {{1.5, 1}, {3.5, 2}, {6, 5}, {1000, 50}, {0, 1}, {17.5, 10}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(nearestSpeedMultiplier(in), out) << in;
    EXPECT_EQ(nearestSpeedMultiplier(std::nan("")), 1);
}

TEST(PrinterRecords, CountersStoredForm)
{
    EXPECT_EQ(formatPrinterCounters(12, 3600.5), "12|3600.5");
    EXPECT_EQ(formatPrinterCounters(0, 0.04), "0|0.0");
    EXPECT_EQ(formatPrinterCounters(3, 7.25), "3|7.3");
    struct Case {
        const char* text;
        int parts;
        double seconds;
    };
    for (const Case c : {Case{"7|120.25", 7, 120.25}, Case{"abc", 0, 0}, Case{"-4|-1", 0, 0}, Case{"5", 5, 0},
                         Case{"", 0, 0}}) {
        const auto v = parsePrinterCounters(c.text);
        EXPECT_EQ(v.parts, c.parts) << c.text;
        EXPECT_DOUBLE_EQ(v.seconds, c.seconds) << c.text;
    }
}

}  // namespace
}  // namespace dorvilex::printer
