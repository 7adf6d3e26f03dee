/*
 * Checks that tool types map to the intended built-in template, and that a template's JSON form
 * and translated texts stay as they are.
 */
#include "app/lathe/tooling/ToolTemplates.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe::tooling {
namespace {

// Several types share a template, so the table lists the shared ones too: both boring types give
// T03 and the three milling types T02.
TEST(ToolTemplates, EachToolTypeHasItsTemplate)
{
    const LatheText text;
    struct Case {
        ToolType type;
        const char* id;
    };
    const Case cases[] = {
        {ToolType::turning, "T01"},
        {ToolType::profiling, "T08"},
        {ToolType::boring, "T03"},
        {ToolType::internalBoring, "T03"},
        {ToolType::grooving, "T05"},
        {ToolType::threadingExternal, "T06"},
        {ToolType::threadingInternal, "T07"},
        {ToolType::drilling, "T04"},
        {ToolType::milling, "T02"},
        {ToolType::torusMilling, "T02"},
        {ToolType::threadMilling, "T02"},
        {ToolType::neutral, "T08"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(templateForToolType(c.type, text).id, c.id) << valueName(c.type);
}

TEST(ToolTemplates, JsonFormAndTranslatedTexts)
{
    // The translator wraps the key in angle brackets, which separates translated texts from fixed
    // ones such as the designation.
    const LatheText text([](std::string_view key, const TextArgs&) { return "<" + std::string(key) + ">"; });
    const auto t04 = templateT04(text).toJson();
    // Comparing the dumped string also pins the key order, the type stored as its index (drilling
    // is 3) and the colours as unsigned decimal numbers.
    EXPECT_EQ(
        t04.dump(),
        R"({"id":"T04","name":"<lathe.tl_drillName>","designation":"HSS-Co Ø20mm","type":3,)"
        R"("description":"<lathe.tl_drillDesc>","length":120.0,"width":20.0,"height":20.0,"tipAngle":118.0,)"
        R"("tipRadius":0.0,"bodyColor":4281084972,"tipColor":4290822336,"maxCutDepth":60.0,"maxCutWidth":20.0,)"
        R"("recommendedSpeed":800.0,"recommendedFeed":0.15,"mountOffsetX":0.0,"mountOffsetY":-40.0,)"
        R"("mountOffsetZ":0.0})");
    // A zero angle must stay a floating-point number in the JSON, hence "0.0" and not "0".
    EXPECT_EQ(templateT05(text).toJson()["tipAngle"].dump(), "0.0");
    EXPECT_EQ(templateT08(text).name, "<lathe.ttpl_ext_dnn_name>");
    EXPECT_EQ(templateT01(text).bodyColor, 0xFF5A5A5Au);
}

}  // namespace
}  // namespace dorvilex::lathe::tooling
