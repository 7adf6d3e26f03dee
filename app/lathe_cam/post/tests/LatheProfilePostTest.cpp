// The post's plain entry point and its options read from JSON: what a
// page or a dialog sends is checked before anything is written.
#include "app/lathe_cam/post/LatheProfilePost.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cam {
namespace {

using nlohmann::json;

// Values are checked as they are read, so a caller holds either usable options or an error text.
// Fields not sent keep their defaults.
TEST(LatheCamOptions, KeysAreTheFieldNamesAndValuesAreBounded)
{
    const auto o
        = LatheCamOptions::fromJson(json::parse(R"({"depthOfCut": 1.5, "roughFeed": 0.3, "threadTool": 4})"));
    ASSERT_TRUE(o);
    EXPECT_EQ(o->depthOfCut, 1.5);
    EXPECT_EQ(o->roughFeed, 0.3);
    EXPECT_EQ(o->threadTool, 4);
    EXPECT_EQ(o->finishTool, 2);  // absent: the default
    // The bounds and the types both count: zero, negative, fractional and quoted numbers are
    // refused here. The key depthOfcut, wrong in one letter's case, is an error too, so a misspelt
    // option cannot silently leave its default in force.
    for (const char* bad : {R"({"depthOfCut": 0})", R"({"depthOfCut": -1})", R"({"roughFeed": 0})",
                            R"({"finishSpeed": -5})", R"({"roughSpeed": 2.5})", R"({"threadTool": 0})",
                            R"({"depthOfcut": 1})", R"({"boringFeed": "0.1"})", R"([1])"}) {
        SCOPED_TRACE(bad);
        const auto r = LatheCamOptions::fromJson(json::parse(bad));
        ASSERT_FALSE(r);
        EXPECT_FALSE(r.error().empty());
    }
}

TEST(LatheProfilePost, InvalidProfilesAreRefusedWithAMessage)
{
    // Pickup -81 lies 1 mm past the end of the 80 mm bar. The thread M20x1.5 is readable, yet it
    // is refused as internal.
    const char* bad[] = {
        R"([])",
        R"({"outer": []})",
        R"({"stock": {"diameter": 0, "length": 10}})",
        R"({"stock": {"diameter": 40, "length": 80}, "outer": [{"type": 0, "startX": "a"}]})",
        R"({"stock": {"diameter": 40, "length": 80}, "threads": [{"designation": "M20y1.5", "z_start": 0, "z_end": -10}]})",
        R"({"stock": {"diameter": 40, "length": 80}, "threads": [{"designation": "M20x1.5", "z_start": 0, "z_end": -10, "internal": true}]})",
        R"({"stock": {"diameter": 40, "length": 80}, "sliding_headstock": "yes"})",
        R"({"stock": {"diameter": 40, "length": 80}, "channel": 3})",
        R"({"stock": {"diameter": 40, "length": 80}, "channel": "2"})",
        R"({"stock": {"diameter": 40, "length": 80}, "channel": 2, "pickup_z": "a"})",
        R"({"stock": {"diameter": 40, "length": 80}, "channel": 2, "pickup_z": -81})",
        R"({"stock": {"diameter": 40, "length": 80}, "radial_holes": [{"angles": [0], "d": "8"}]})",
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        // The other arguments are those of the accepted profile in the next test, so the refusal
        // comes from the JSON.
        const auto r
            = postLatheProfile(json::parse(text), nullptr, "fanuc", {}, dialects::PostLanguage::english);
        // ASSERT ends the test at the first profile accepted, before error() is read on a result
        // without one.
        ASSERT_FALSE(r);
        EXPECT_FALSE(r.error().empty());
    }
}

// A designation at odds with the table still posts, and the caller learns of it through the
// warning alone.
TEST(LatheProfilePost, TheTablesPitchWinsWithAWarning)
{
    // 1/2-12 UNC: ASME B1.1 gives 13 threads per inch, 1.954 mm.
    const auto r = postLatheProfile(json::parse(R"({"stock": {"diameter": 20, "length": 60},
        "outer": [{"type": 0, "startX": 12.7, "startZ": 0, "endX": 12.7, "endZ": -30}],
        "threads": [{"designation": "1/2-12 UNC", "z_start": 0, "z_end": -20}]})"),
                                    nullptr, "fanuc", {}, dialects::PostLanguage::english);
    ASSERT_TRUE(r) << r.error();
    ASSERT_EQ(r->warnings.size(), 1u);
    // 25.4 / 13 = 1.95385, so the thread feed begins F1.9538; the 12 in the designation would give
    // 2.1167.
    EXPECT_NE(r->text.find(" F1.9538"), std::string::npos);
}

}  // namespace
}  // namespace dorvilex::lathe_cam
