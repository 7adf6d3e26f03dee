#include "app/printer/storage/PrinterSettingsStore.h"

#include <gtest/gtest.h>

#include "app/core/base/PreferencesStore.h"
#include "tests/support/TestServices.h"

namespace dorvilex::printer {
namespace {

TEST(PrinterSettingsStore, StoredValuesSnapClampOrFallBack)
{
    struct Case {
        const char* text;
        double speed;
        int perimeters;
        double layer;
        bool logged;
    };
    PrinterSettingsValue current;
    current.speed = 10.0;
    current.slicer.perimeters = 4;
    const std::vector<Case> cases{
        {R"({"speed": 7})", 5.0, 4, 0.3, false},
        {R"({"speed": 40})", 50.0, 4, 0.3, false},
        {R"({"speed": 3.5})", 2.0, 4, 0.3, false},
        {R"({"slicer": {"perimeters": 25, "layerHeight": 0.2}})", 10.0, 10, 0.2, false},
        {R"({"speed": "fast"})", 5.0, 2, 0.3, true},
        {R"({"slicer": {"perimeters": "x"}})", 5.0, 2, 0.3, true},
        {"{oops", 5.0, 2, 0.3, true},
        {"[1]", 10.0, 4, 0.3, false},
        {"", 10.0, 4, 0.3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testing::TestServices t;
        t.services().preferences.setString("printer_settings_v1", c.text);
        const auto got = loadPrinterSettings(t, current);
        EXPECT_EQ(got.speed, c.speed);
        EXPECT_EQ(got.slicer.perimeters, c.perimeters);
        EXPECT_DOUBLE_EQ(got.slicer.layerHeight, c.layer);
        EXPECT_EQ(!t.log.empty(), c.logged);
        if (c.logged) {
            EXPECT_EQ(t.log[0].rfind("PrinterSettings: lettura fallita, valori di fabbrica (", 0), 0u);
        }
    }
}

TEST(PrinterSettingsStore, RoundTripThroughThePreference)
{
    testing::TestServices t;
    PrinterSettingsValue value;
    value.speed = 25.0;
    value.slicer.layerHeight = 0.2;
    value.slicer.infillPct = 35.0;
    value.slicer.topLayers = 5;
    value.slicer.tool = 1;
    savePrinterSettings(t, value);
    const auto text = t.services().preferences.getString("printer_settings_v1");
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->startsWith(R"({"speed":25.0,"slicer":{"layerHeight":0.2,)")) << text->toStdString();
    const auto back = loadPrinterSettings(t);
    EXPECT_EQ(back.speed, 25.0);
    EXPECT_EQ(back.slicer, value.slicer);
}

}  // namespace
}  // namespace dorvilex::printer
