/*
 * Checks the speed steps, the stored text of the counters, and the JSON form and ranges of the
 * slicer settings. Expected values are written out by hand, with ties, out-of-range numbers and
 * unreadable text among them.
 */
#include "app/printer/machine/PrinterRecords.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::printer {
namespace {

TEST(PrinterRecords, SpeedSnapsToTheNearestStep)
{
    // 3.5 and 17.5 lie midway between two steps and take the lower; 0 and 1000 fall outside and
    // take the end steps.
    const std::pair<double, double> cases[] = {{1.5, 1}, {3.5, 2}, {6, 5}, {1000, 50}, {0, 1}, {17.5, 10}};
    for (const auto& [in, out] : cases)
        EXPECT_EQ(nearestSpeedMultiplier(in), out) << in;
    EXPECT_EQ(nearestSpeedMultiplier(std::nan("")), 1);
}

TEST(PrinterRecords, CountersStoredForm)
{
    EXPECT_EQ(formatPrinterCounters(12, 3600.5), "12|3600.5");
    EXPECT_EQ(formatPrinterCounters(0, 0.04), "0|0.0");
    // 7.25 s is 72.5 tenths, which rounds away from zero to 73.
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

namespace dorvilex::printer {
namespace {

TEST(SlicerSettingsRecord, JsonFormAndClamping)
{
    const auto json = SlicerSettings{}.toJson();
    ASSERT_EQ(json.size(), 19u);
    EXPECT_EQ(json.begin().key(), "layerHeight");
    EXPECT_EQ(std::prev(json.end()).key(), "maxZ");
    EXPECT_TRUE(json["perimeters"].is_number_float());
    // Equal positions mean that the first perimeters key is followed by 2.0, so the whole number
    // is written as a real. The closing quote keeps perimeterSpeed from matching.
    EXPECT_EQ(json.dump().find("\"perimeters\":2.0"), json.dump().find("\"perimeters\""));
    EXPECT_EQ(SlicerSettings::fromJson(nlohmann::ordered_json::object()), SlicerSettings{});
    EXPECT_EQ(SlicerSettings::fromJson({{"perimeters", 3.7}}).perimeters, 3);
    EXPECT_EQ(SlicerSettings::fromJson(json), SlicerSettings{});

    SlicerSettings wild;
    wild.layerHeight = 0.01;
    wild.perimeters = 0;
    wild.infillPct = 150;
    wild.tool = 3;
    // lineWidth has no range, so even this value must come through unchanged.
    wild.lineWidth = 5;
    const SlicerSettings c = wild.clamped();
    EXPECT_EQ(c.layerHeight, 0.05);
    EXPECT_EQ(c.perimeters, 1);
    EXPECT_EQ(c.infillPct, 100);
    EXPECT_EQ(c.tool, 1);
    EXPECT_EQ(c.lineWidth, 5);
}

}  // namespace
}  // namespace dorvilex::printer
