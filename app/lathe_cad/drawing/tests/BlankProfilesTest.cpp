#include "app/lathe_cad/drawing/BlankProfiles.h"

#include <gtest/gtest.h>

namespace dorvilex::lathe_cad {
namespace {

using Json = nlohmann::ordered_json;

Json line(double x0, double z0, double x1, double z1)
{
    return Json{{"type", "line"},
                {"pts", Json::array({Json{{"x", x0}, {"z", z0}}, Json{{"x", x1}, {"z", z1}}})}};
}

TEST(BlankProfiles, ALineIsFilledInEveryHalfMillimetre)
{
    const Json entities = Json::array({line(0, 5, 10, 5)});
    EXPECT_EQ(blankProfileSamples(entities).size(), 21u);
    const auto outer = blankOuterProfile(entities);
    ASSERT_EQ(outer.size(), 21u);
    for (std::size_t i = 0; i < outer.size(); ++i)
        EXPECT_EQ(outer[i], (ProfilePoint{0.5 * static_cast<double>(i), 5.0}));
    // 0.2 mm long: its ends and one point between (n raised to 2).
    EXPECT_EQ(blankProfileSamples(Json::array({line(0, 5, 0.2, 5)})).size(), 3u);
}

TEST(BlankProfiles, DimensionsAndPointsBelowTheAxisCountForNothing)
{
    const Json dims
        = Json::array({Json{{"type", "dim_linear"}, {"pts", Json::array({Json{{"x", 0}, {"z", 9}}})}},
                       Json{{"type", "dim_diam"}, {"pts", Json::array({Json{{"x", 1}, {"z", 9}}})}}});
    EXPECT_TRUE(blankProfileSamples(dims).empty());
    EXPECT_TRUE(blankOuterProfile(dims).empty());
    EXPECT_TRUE(blankBoreProfile(dims).empty());
    // A line from z 2 across the axis to z −2: only its upper part.
    for (const ProfileSample& s : blankProfileSamples(Json::array({line(0, 2, 4, -2)})))
        EXPECT_GE(s.r, 0.0);
}

TEST(BlankProfiles, ATubeHasItsBoreAShaftHasNone)
{
    const Json tube = Json::array({line(0, 20, 50, 20), line(0, 10, 50, 10)});
    const auto outer = blankOuterProfile(tube);
    const auto bore = blankBoreProfile(tube);
    ASSERT_EQ(outer.size(), 101u);
    ASSERT_EQ(bore.size(), 101u);
    EXPECT_EQ(outer.front(), (ProfilePoint{0, 20}));
    EXPECT_EQ(bore.back(), (ProfilePoint{50, 10}));
    // A stepped shaft: the shoulder's radial line makes one bucket qualify
    // alone, and an isolated bucket is no bore.
    const Json shaft = Json::array({line(0, 15, 20, 15), line(20, 15, 20, 8), line(20, 8, 40, 8)});
    EXPECT_TRUE(blankBoreProfile(shaft).empty());
    // Points within 1 mm of the axis never make a bore.
    EXPECT_TRUE(blankBoreProfile(Json::array({line(0, 20, 50, 20), line(0, 0.9, 50, 0.9)})).empty());
}

TEST(BlankProfiles, TheThumbnailKeyFollowsAnEditedShape)
{
    const Json before = Json::array({line(0, 20, 50, 20)});
    const Json after = Json::array({line(0, 25, 50, 25)});
    EXPECT_NE(blankThumbnailKey("1718", before), blankThumbnailKey("1718", after));
    EXPECT_EQ(blankThumbnailKey("1718", before),
              blankThumbnailKey("1718", Json::array({line(0, 20, 50, 20)})));
}

}  // namespace
}  // namespace dorvilex::lathe_cad
