/*
 * Runs the lookups behind the set-up panel on both sides of their limits: pictures, collet, chuck
 * and jaw kit for a given diameter or position, then the ring's diameter setters. The lookups need
 * no machine, so plain tables of input and expected result suffice; the ring steps build on each
 * other.
 */
#include "app/lathe/setup/WorkholdingData.h"
#include "app/lathe/machine/LatheAlarm.h"

#include "app/lathe/setup/tests/TypedSteps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace dorvilex::lathe::setup {
namespace {

TEST(WorkholdingData, ChuckPictureFollowsTheWorkDiameter)
{
    // Up to 40 a collet is shown, the next size up: 12.5 takes 19 although 12 is nearer. Above 40
    // the nearest jaw size wins: 57.5 lies midway between 45 and 70.
    const std::pair<double, const char*> cases[] = {
        {40.0, "assets/tornio_images/mandrino_pinza40.png"},
        {40.5, "assets/tornio_images/mandrino_griffe045.png"},
        {57.5, "assets/tornio_images/mandrino_griffe045.png"},  // a tie keeps the smaller size
        {57.6, "assets/tornio_images/mandrino_griffe070.png"},
        {150.0, "assets/tornio_images/mandrino_griffe165.png"},
        {337.0, "assets/tornio_images/mandrino_griffe335.png"},
        {337.1, "assets/tornio_images/mandrino_oltrecorsa.png"},
        {12.5, "assets/tornio_images/mandrino_pinza19.png"},
        {3.0, "assets/tornio_images/mandrino_pinza12.png"},
    };
    for (const auto& [d, path] : cases)
        EXPECT_EQ(chuckPictureFor(d), path) << d;
    EXPECT_EQ(jawKitPicture(6), "assets/tornio_images/griffe_kit6.png");
    EXPECT_EQ(colletPicture(26), "assets/tornio_images/pinza_er26.png");
}

TEST(WorkholdingData, ColletAndChuckForADiameter)
{
    // Positions count from 0, and a collet still takes its own capacity. 41 is past the largest,
    // 40, and stays on the last position.
    const std::pair<double, int> collets[]
        = {{5, 0}, {12, 0}, {12.01, 1}, {19, 1}, {19.01, 2}, {40, 4}, {41, 4}};
    for (const auto& [d, index] : collets)
        EXPECT_EQ(colletForDiameter(d), index) << d;
    // Position 9 is also the fallback for diameters such as 1.5 or 600, so a recommendation alone
    // does not mean the part fits; fits() tells that.
    const std::pair<double, int> chucks[]
        = {{38, 0}, {38.5, 1}, {40, 1}, {108, 3}, {320, 7}, {400, 8}, {401, 9}, {600, 9}, {1.5, 9}};
    for (const auto& [d, index] : chucks)
        EXPECT_EQ(recommendedChuckIndex(d), index) << d;
    EXPECT_FALSE(kChuckSizes[9].fits(600)) << "shown as not fitting";
    EXPECT_STREQ(kChuckSizes[kInitialChuckIndex].name, "Ø160");
}

TEST(WorkholdingData, KitCataloguePositionsAreClamped)
{
    const LatheText keys;
    const auto kits = jawKitCatalogue(keys);
    ASSERT_EQ(kits.size(), 6u);
    EXPECT_EQ(kits[4].subtitle, "lathe.ck_internalGrip");
    EXPECT_EQ(kits[2].title, kits[5].title) << "the flat kit, outside and as an expanding grip";
    EXPECT_EQ(kits[5].kitNumber(), 6);
    // Out of range, the list index falls back to 0, while jawKitAt goes to the nearer end: 9 gives
    // position 5.
    EXPECT_EQ(jawKitListIndex(7), 0);
    EXPECT_EQ(jawKitListIndex(-1), 0);
    EXPECT_EQ(jawKitListIndex(3), 3);
    EXPECT_EQ(jawKitAt(keys, -1).kitIndex, 0);
    EXPECT_EQ(jawKitAt(keys, 9).kitIndex, 5);
    const auto collets = colletCatalogue(keys);
    ASSERT_EQ(collets.size(), 5u);
    EXPECT_EQ(collets.back().capacity, 40);
    EXPECT_EQ(collets[1].range, "lathe.ck_parts12to19");
}

TEST(WorkholdingData, RingDiametersStayConsistent)
{
    RingDraft ring{0, 60};
    constexpr auto outer = &RingDraft::outerDiameter;
    constexpr auto inner = &RingDraft::innerDiameter;
    // Each step starts from the one before: 60 is past 50, so the inner diameter becomes 30;
    // typing 60 then stops at 50 - 2 = 48. Infinity is refused, not clamped, or the last step
    // would keep 8 instead of 1.
    test_support::expectTypedSteps<RingDraft>(
        ring, {{&RingDraft::setOuterDiameter, 50, outer, 50},
               {nullptr, 0, inner, 30, "an inner diameter past the outer one becomes 0.6 of it"},
               {&RingDraft::setInnerDiameter, 60, inner, 48},
               {&RingDraft::setOuterDiameter, 5, outer, 10},
               {&RingDraft::setInnerDiameter, 0.2, inner, 1},
               {&RingDraft::setOuterDiameter, std::numeric_limits<double>::quiet_NaN(), outer, 10,
                "a value that is no number changes nothing"},
               {&RingDraft::setInnerDiameter, std::numeric_limits<double>::infinity(), inner, 1,
                "a value that is no number changes nothing"}});
}

}  // namespace
}  // namespace dorvilex::lathe::setup
