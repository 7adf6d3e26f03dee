/*
 * Checks the field conversions and the texts as plain functions, with no dialog or event loop. The
 * range test starts from the valid texts of fields(), replaces one of them and reads back one
 * setting, so a wrong result points to a single field. The other tests cover the starting texts,
 * the fixed settings and the rounding of times and sizes.
 */
#include "app/printer/slicer_screens/SlicerFields.h"

#include <gtest/gtest.h>

#include <vector>

namespace dorvilex::printer {
namespace {

// The values follow the member order of SlicerFieldTexts, so reordering that struct would silently
// shift them.
SlicerFieldTexts fields() { return {"0.3", "2", "20", "3", "210", "60", "100"}; }

TEST(SlicerFields, StartFromTheStoredSettingsInTheirShortestForm)
{
    SlicerSettings s;
    s.layerHeight = 0.25;
    s.infillPct = 15.0;
    s.topLayers = 4;
    // Differs from the top layers so that the shared field shows which one it takes: 4, not 6.
    s.bottomLayers = 6;
    s.nozzleTemp = 215.5;
    s.scalePct = 250.0;
    const auto f = slicerFieldTexts(s);
    EXPECT_EQ(f.layerHeight, "0.25");
    EXPECT_EQ(f.perimeters, "2");
    EXPECT_EQ(f.infill, "15");
    EXPECT_EQ(f.topBottom, "4");
    EXPECT_EQ(f.nozzleTemp, "215.5");
    EXPECT_EQ(f.bedTemp, "60");
    EXPECT_EQ(f.scale, "100") << "the scale always starts at 100";
}

TEST(SlicerFields, FieldsReadWithDecimalCommaDefaultsAndRanges)
{
    // The member pointer picks the text to replace and the function pointer picks the setting to
    // compare. The lambdas below capture nothing, which is what lets them convert to plain
    // function pointers.
    struct Case {
        QString SlicerFieldTexts::*field;
        QString text;
        double expected;
        double (*read)(const SlicerSettings&);
    };
    const auto layer = [](const SlicerSettings& s) { return s.layerHeight; };
    const auto perim = [](const SlicerSettings& s) { return double(s.perimeters); };
    const auto top = [](const SlicerSettings& s) { return double(s.topLayers); };
    const auto bottom = [](const SlicerSettings& s) { return double(s.bottomLayers); };
    const auto scale = [](const SlicerSettings& s) { return s.scalePct; };
    const auto infill = [](const SlicerSettings& s) { return s.infillPct; };
    const auto nozzle = [](const SlicerSettings& s) { return s.nozzleTemp; };
    const auto bed = [](const SlicerSettings& s) { return s.bedTemp; };
    // Text that is no number, such as "abc", "1.2.3" or nothing at all, gives the field's default,
    // while a number out of range gives the nearest limit. The top/bottom field is read through
    // both settings because it sets both.
    const std::vector<Case> cases{
        {&SlicerFieldTexts::layerHeight, " 0,2 ", 0.2, layer},
        {&SlicerFieldTexts::layerHeight, "abc", 0.3, layer},
        {&SlicerFieldTexts::layerHeight, "0.01", 0.05, layer},
        {&SlicerFieldTexts::layerHeight, "1.2.3", 0.3, layer},
        {&SlicerFieldTexts::perimeters, "0", 1, perim},
        {&SlicerFieldTexts::perimeters, "2.5", 3, perim},
        {&SlicerFieldTexts::perimeters, "25", 10, perim},
        {&SlicerFieldTexts::perimeters, "", 2, perim},
        {&SlicerFieldTexts::topBottom, "5", 5, top},
        {&SlicerFieldTexts::topBottom, "5", 5, bottom},
        {&SlicerFieldTexts::topBottom, "-3", 0, bottom},
        {&SlicerFieldTexts::scale, "0", 1, scale},
        {&SlicerFieldTexts::scale, "5000", 1000, scale},
        {&SlicerFieldTexts::scale, "50", 50, scale},
        {&SlicerFieldTexts::infill, "150", 100, infill},
        {&SlicerFieldTexts::infill, "x", 20, infill},
        // The printer's own limits, not looser ones of the dialog.
        {&SlicerFieldTexts::nozzleTemp, "400", 300, nozzle},
        {&SlicerFieldTexts::bedTemp, "150", 120, bed},
        {&SlicerFieldTexts::bedTemp, "-5", 0, bed},
    };
    for (const Case& c : cases) {
        SlicerFieldTexts f = fields();
        f.*c.field = c.text;
        EXPECT_DOUBLE_EQ(c.read(slicerSettingsFromFields(f, 0)), c.expected) << c.text.toStdString();
    }
}

TEST(SlicerFields, TheOtherSettingsAreFixedWhateverWasStored)
{
    const SlicerSettings s = slicerSettingsFromFields(fields(), 1);
    EXPECT_EQ(s.tool, 1);
    EXPECT_DOUBLE_EQ(s.lineWidth, 1.1);
    EXPECT_DOUBLE_EQ(s.perimeterSpeed, 40);
    EXPECT_DOUBLE_EQ(s.infillSpeed, 60);
    EXPECT_DOUBLE_EQ(s.travelSpeed, 150);
    EXPECT_DOUBLE_EQ(s.firstLayerSpeed, 20);
    EXPECT_DOUBLE_EQ(s.filamentDiameter, 1.75);
    EXPECT_DOUBLE_EQ(s.retract, 1.0);
    EXPECT_DOUBLE_EQ(s.bedX, 800);
    EXPECT_DOUBLE_EQ(s.bedY, 800);
    EXPECT_DOUBLE_EQ(s.maxZ, 900);
}

TEST(SlicerFields, TimeAndSizeTexts)
{
    // 29 s is 0.48 min and rounds to 0, while 30 s is exactly half a minute and rounds up to 1. 59
    // min 40 s rounds to 60 min, which must then show as an hour.
    const std::vector<std::pair<double, QString>> times{
        {135 * 60, "2 h 15 min"},
        {65 * 60, "1 h 05 min"},
        {42 * 60, "42 min"},
        {29, "0 min"},
        {30, "1 min"},
        {59 * 60 + 40, "1 h 00 min"},
    };
    for (const auto& [seconds, text] : times)
        EXPECT_EQ(slicerTimeText(seconds), text) << seconds;
    // 10.25 is exact in binary, so it is a true tie at one decimal and must go up to 10.3. At 50 %
    // it is 5.125, which gives 5.1.
    const std::array<double, 6> box{0, 0, 0, 20, 10.25, 5};
    EXPECT_EQ(slicerSizeText(box, "100"), "20.0 × 10.3 × 5.0 mm");
    EXPECT_EQ(slicerSizeText(box, "50"), "10.0 × 5.1 × 2.5 mm");
    EXPECT_EQ(slicerSizeText(box, "no"), "20.0 × 10.3 × 5.0 mm");
}

}  // namespace
}  // namespace dorvilex::printer
