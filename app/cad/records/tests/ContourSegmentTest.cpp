#include "app/cad/records/ContourSegment.h"

#include <gtest/gtest.h>

using namespace dorvilex::cad;
using Json = nlohmann::ordered_json;

TEST(ContourSegment, WritesAllNineKeysAndReadsThemBack)
{
    ContourSegment line;
    line.startX = 40;
    line.startZ = 0;
    line.endX = 40;
    line.endZ = -25.5;
    EXPECT_EQ(line.toJson().dump(), R"({"type":0,"startX":40.0,"startZ":0.0,"endX":40.0,"endZ":-25.5,)"
                                    R"("centerX":null,"centerZ":null,"radius":null,"clockwise":null})");
    const auto back = ContourSegment::fromJson(line.toJson());
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->type, ContourSegmentType::line);
    EXPECT_DOUBLE_EQ(back->endZ, -25.5);
    EXPECT_FALSE(back->radius || back->clockwise || back->centerX);

    const Json arc = Json::parse(R"({"type": 1.0, "startX": 30, "startZ": 0, "endX": 40, "endZ": -5,
        "centerX": 30, "centerZ": -5, "radius": 5, "clockwise": false})");
    const auto a = ContourSegment::fromJson(arc);
    ASSERT_TRUE(a) << a.error();
    EXPECT_EQ(a->type, ContourSegmentType::arc);
    EXPECT_EQ(a->toJson()["radius"].dump(), "5.0");
    EXPECT_EQ(a->toJson()["clockwise"], false);
}

TEST(ContourSegment, ReadsStrictlyWhatEachTypeNeeds)
{
    struct Case {
        const char* json;
        bool ok;
        ContourSegmentType type;
    };
    const Case cases[] = {
        // Any type but 1 is a line, whatever else it carries.
        {R"({"type": 2, "startX": 1, "startZ": 2, "endX": 3, "endZ": 4, "radius": 5})", true,
         ContourSegmentType::line},
        {R"({"type": "arc", "startX": 1, "startZ": 2, "endX": 3, "endZ": 4})", true,
         ContourSegmentType::line},
        {R"({"startX": 1, "startZ": 2, "endX": 3, "endZ": 4})", true, ContourSegmentType::line},
        // No defaults: a missing, null or textual value refuses the object.
        {R"({"type": 1, "startX": 1, "startZ": 2, "endX": 3, "endZ": 4, "centerX": 0, "centerZ": 0,
             "radius": 5})",
         false, ContourSegmentType::arc},
        {R"({"type": 1, "startX": 1, "startZ": 2, "endX": 3, "endZ": 4, "centerX": 0, "centerZ": 0,
             "radius": 5, "clockwise": null})",
         false, ContourSegmentType::arc},
        {R"({"type": 0, "startX": 1, "startZ": null, "endX": 3, "endZ": 4})", false,
         ContourSegmentType::line},
        {R"({"type": 0, "startX": "1", "startZ": 2, "endX": 3, "endZ": 4})", false, ContourSegmentType::line},
        {R"([1, 2])", false, ContourSegmentType::line},
    };
    for (const Case& c : cases) {
        const auto r = ContourSegment::fromJson(Json::parse(c.json));
        EXPECT_EQ(static_cast<bool>(r), c.ok) << c.json;
        if (r) {
            EXPECT_EQ(r->type, c.type) << c.json;
        } else {
            EXPECT_FALSE(r.error().empty());
        }
    }
}
