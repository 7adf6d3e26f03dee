// Insert outlines and the holder designation's cutting-edge geometry.
#include "app/lathe/stock/InsertGeometry.h"
#include "app/lathe/stock/ToolBehaviors.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::lathe::stock {
namespace {

// Checks the insert outlines against values worked out by hand, and the cutting-edge geometry read
// from a holder's designation. The tests build small tools with toolWith, pass them to free
// functions and compare the result, so they share no state and can run in any order. Outline
// points are pairs of dz and dr, measured from the nose, with dr growing away from the cut.
LatheTool toolWith(std::string id, InsertShape shape, TipDirection tip = TipDirection::tip3,
                   HolderType holder = HolderType::frontaleEsterno)
{
    LatheTool t;
    t.glbToolId = std::move(id);
    t.insertShape = shape;
    t.tip = tip;
    t.holderType = holder;
    return t;
}

TEST(HolderDesignation, LeadAngleAndHandTable)
{
    struct Case {
        const char* id;
        InsertShape shape;
        TipDirection tip;
        HolderType holder;
        int channel;
        double kappa;
        const char* hand;
    };
    // The third letter gives the lead angle and the fifth the hand; the TCP_ prefix and the letter
    // case make no difference. When the third letter is not in the table, the insert shape gives
    // the angle and the tip the hand, as with SD1CR2525 on a V insert: 105 and R. On an
    // esternoRadiale holder channel 1 turns R into L, while channel 2 keeps it.
    const Case cases[] = {
        {"TCP_SDJCR2525M11_DX", InsertShape::D, TipDirection::tip3, HolderType::frontaleEsterno, 1, 93, "R"},
        {"SDJCR2525M11_DX", InsertShape::D, TipDirection::tip3, HolderType::frontaleEsterno, 1, 93, "R"},
        {"tcp_sdjcr2525m11_dx", InsertShape::D, TipDirection::tip3, HolderType::frontaleEsterno, 1, 93, "R"},
        // Style P is not in the table: shape and tip decide, the fifth letter is dropped.
        {"SDPCL2525", InsertShape::D, TipDirection::tip4, HolderType::frontaleEsterno, 1, 95, "L"},
        {"SDPCL2525", InsertShape::D, TipDirection::tip3, HolderType::frontaleEsterno, 1, 95, "R"},
        {"SD1CR2525", InsertShape::V, TipDirection::tip3, HolderType::frontaleEsterno, 1, 105, "R"},
        {"SDJCR2525", InsertShape::D, TipDirection::tip3, HolderType::esternoRadiale, 1, 93, "L"},
        {"SDJCR2525", InsertShape::D, TipDirection::tip3, HolderType::esternoRadiale, 2, 93, "R"},
        {"SDJCN2525", InsertShape::D, TipDirection::tip3, HolderType::esternoRadiale, 2, 93, "N"},
        {"", InsertShape::S, TipDirection::tip3, HolderType::frontaleEsterno, 1, 90, "R"},
    };
    for (const Case& c : cases) {
        const HolderGeometry g
            = holderDesignationGeometry(toolWith(c.id, c.shape, c.tip, c.holder), c.channel);
        EXPECT_DOUBLE_EQ(g.leadAngle, c.kappa) << c.id;
        EXPECT_EQ(g.hand, c.hand) << c.id;
    }
}

TEST(HolderDesignation, EdgeLengthFromTheInscribedCircle)
{
    LatheTool v = toolWith("", InsertShape::V);
    v.cuttingLength = 0;
    v.inscribedDiameter = 9.525;
    // With no cutting length given, the edge is the inscribed circle times the shape's factor:
    // 9.525 x 1.73 = 16.47825 for V, and a factor of 1 for C. A given length, 7 below, takes
    // precedence over both.
    EXPECT_NEAR(cuttingEdgeLength(v), 16.47825, 1e-9);
    v.insertShape = InsertShape::C;
    EXPECT_DOUBLE_EQ(cuttingEdgeLength(v), 9.525);
    v.cuttingLength = 7;
    EXPECT_DOUBLE_EQ(cuttingEdgeLength(v), 7.0);
}

// The nose angle and the edge of the common shapes; a shape a damaged record
// holds outside the letters reads as a round insert on a plain holder.
TEST(InsertShapes, NoseAngleEdgeFactorAndFallbackLead)
{
    struct Case {
        InsertShape shape;
        double includedAngle;
        double edgeFactor;
        double lead;
    };
    // D and K share the nose angle and the edge factor but not the lead, so the lead cannot be
    // derived from the angle.
    const Case cases[] = {
        {InsertShape::V, 35, 1.73, 105}, {InsertShape::D, 55, 1.22, 95},
        {InsertShape::K, 55, 1.22, 90},  {InsertShape::W, 80, 0.68, 95},
        {InsertShape::R, 0, 1.0, 90},    {static_cast<InsertShape>(99), 0, 1.0, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.shape));
        EXPECT_DOUBLE_EQ(insertIncludedAngle(c.shape), c.includedAngle);
        EXPECT_DOUBLE_EQ(edgeLengthFactor(c.shape), c.edgeFactor);
        // The empty designation forces the lead to come from the shape.
        EXPECT_DOUBLE_EQ(holderDesignationGeometry(toolWith("", c.shape), 1).leadAngle, c.lead);
    }
}

TEST(DeclaredSilhouette, SixtyEightSamplesOfTheSymmetricExample)
{
    const Silhouette s = declaredSilhouette(17.5, 17.5, 16.5, 0.4);
    ASSERT_EQ(s.size(), 68u);
    // Half the width covered by the flanks: 16.9 x sin 17.5 is about 5.082. Sampling starts at
    // -span in steps of 0.15 and ends at the last step that fits, so 67 steps reach 4.968 and one
    // more would pass 5.082.
    const double span = (0.4 + 16.5) * std::sin(17.5 * M_PI / 180.0);
    EXPECT_NEAR(s.front().dz, -span, 1e-9);
    EXPECT_NEAR(span, 5.082, 0.001);
    EXPECT_NEAR(s.back().dz, -span + 67 * 0.15, 1e-9);
    EXPECT_NEAR(s.back().dz, 4.968, 0.001);
    const SilPoint* lowest = &s.front();
    for (const SilPoint& p : s)
        if (p.dr < lowest->dr)
            lowest = &p;
    // The samples do not fall on dz = 0. The nearest, number 34, lies at -5.082 + 5.1 = 0.018,
    // where the nose arc of 0.4 has risen by about 0.0004.
    EXPECT_NEAR(lowest->dz, 0.018, 0.001);
    EXPECT_NEAR(lowest->dr, 0.0004, 0.0001);
}

TEST(DeclaredSilhouette, VerticalFlankAndClamps)
{
    // No left flank (angle 0): the left side stops at the nose radius.
    const Silhouette s = declaredSilhouette(30, 0, 5, 0.4);
    EXPECT_GT(s.front().dz, -0.4);
    // One step of 0.15 in from the nose radius: -0.4 + 0.15. The point at -0.4 itself is not part
    // of the outline.
    EXPECT_NEAR(s.front().dz, -0.25, 1e-9);
    // Nose radius 0 counts as 0.02, 95 degrees as 89.5, -85 as -80.
    EXPECT_EQ(declaredSilhouette(95, 20, 5, 0).size(), declaredSilhouette(89.5, 20, 5, 0.02).size());
    EXPECT_EQ(declaredSilhouette(20, -85, 5, 0.4).size(), declaredSilhouette(20, -80, 5, 0.4).size());
}

TEST(FullInsertOutline, ShapesAndTheWOutline)
{
    // Round and K inserts, and an inscribed circle of 0, give no outline, so a caller has to test
    // the result before using it.
    EXPECT_FALSE(fullInsertOutline(InsertShape::R, 10, 10, 12.7, 0.8));
    EXPECT_FALSE(fullInsertOutline(InsertShape::K, 10, 10, 12.7, 0.8));
    EXPECT_FALSE(fullInsertOutline(InsertShape::C, 10, 10, 0, 0.8));
    const auto w = fullInsertOutline(InsertShape::W, 5, 5, 9.525, 0.8);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->size(), 18u);  // 13 arc points, 5 corners
    // Unrotated, symmetric about dz = 0; the nose's lowest point at the origin.
    const auto v = fullInsertOutline(InsertShape::V, 10, 10, 9.525, 0.4);
    ASSERT_TRUE(v);
    // 13 arc points and 3 corners. Index 6 is the middle of the arc and so the nose's lowest
    // point; 0 and 12 are its two ends.
    ASSERT_EQ(v->size(), 16u);
    EXPECT_NEAR((*v)[6].dz, 0.0, 1e-9);
    EXPECT_NEAR((*v)[6].dr, 0.0, 1e-9);
    EXPECT_NEAR((*v)[0].dz, -(*v)[12].dz, 1e-9);
    for (const SilPoint& p : *v)
        EXPECT_GE(p.dr, -1e-9);
}

TEST(InsertNoseSilhouette, NineteenPointsLowestAtTheOrigin)
{
    const Silhouette s = insertNoseSilhouette(30, 30, 10, 0.4);
    ASSERT_EQ(s.size(), 19u);
    // The middle one of 19 points; with equal flank angles, point i mirrors point 18 - i.
    EXPECT_NEAR(s[9].dz, 0.0, 1e-12);
    EXPECT_NEAR(s[9].dr, 0.0, 1e-12);
    for (std::size_t i = 0; i < s.size(); ++i) {
        EXPECT_NEAR(s[i].dz, -s[18 - i].dz, 1e-9);
        EXPECT_NEAR(s[i].dr, s[18 - i].dr, 1e-9);
    }
}

TEST(AxialSilhouette, SwapsAxesWithTheSense)
{
    // The old dr becomes dz, and the old dz times the sense becomes dr: (1, 2) with -1 gives (2,
    // -1).
    const Silhouette s = toAxialSilhouette({{1, 2}}, -1);
    EXPECT_DOUBLE_EQ(s[0].dz, 2.0);
    EXPECT_DOUBLE_EQ(s[0].dr, -1.0);
    double x = 3;
    double y = 4;
    // Returns the length from before the scaling, here 5 for (3, 4). A vector of no length returns
    // 0 and needs its own case, as it cannot be divided by its length.
    EXPECT_DOUBLE_EQ(normalizeInPlace(x, y), 5.0);
    EXPECT_DOUBLE_EQ(x, 0.6);
    double zx = 0;
    double zy = 0;
    EXPECT_DOUBLE_EQ(normalizeInPlace(zx, zy), 0.0);
}

TEST(ToolModels, KeysAndLookups)
{
    LatheTool t = toolWith("SDJCR2525", InsertShape::D);
    // The key joins designation, holder type and channel, so the same holder on another channel
    // gets a key of its own.
    EXPECT_EQ(channelHolderKey(t, 2), "SDJCR2525@frontaleEsterno@ch2");
    ToolModels models;
    // An entry that is not in the catalogue comes back as a null pointer, which callers must check
    // first.
    EXPECT_EQ(models.holderCatalogLookup("SDJCR2525"), nullptr);
    models.holderCatalog["SDJCR2525"] = {.angleA1 = 17.5, .angleA2 = 17.5};
    ASSERT_NE(models.holderCatalogLookup("SDJCR2525"), nullptr);
    EXPECT_TRUE(models.holderCatalogLookup("SDJCR2525")->declared());
    // An entry with its default angles does not count as declared; one with both angles set does.
    EXPECT_FALSE(HolderCatalogEntry{}.declared());
}

}  // namespace
}  // namespace dorvilex::lathe::stock
