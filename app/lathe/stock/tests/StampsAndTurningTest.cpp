// Silhouette stamps, the single-point cut and the turning cut's choice of
// outline.
#include "app/core/base/Log.h"
#include "app/lathe/stock/InsertGeometry.h"
#include "app/lathe/stock/SilhouetteStamps.h"
#include "app/lathe/stock/TurningCut.h"
#include "app/lathe/stock/tests/StockTestParts.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dorvilex::lathe::stock {
namespace {

WorkpieceGeometry flat(double r, double L, std::vector<ProfilePoint> points = {})
{
    WorkpieceGeometry g = testing::bar(r, L);
    if (!points.empty())
        g.outerProfile = std::move(points);
    return g;
}

bool hasPoint(const WorkpieceGeometry& g, double z, double r, double tol = 1e-9)
{
    for (const ProfilePoint& p : g.outerProfile)
        if (std::abs(p.z - z) < tol && std::abs(p.r - r) < tol)
            return true;
    return false;
}

TEST(FlankStamp, ReachOfTheStock)
{
    WorkpieceGeometry g = flat(20, 100);
    EXPECT_TRUE(stampFlankSilhouette(g, 30, 30, {18, 0, -100.5}, 5, 5, 5, 0.4));
    EXPECT_NEAR(g.outerRadiusAt(100), 18, 1e-9);
    WorkpieceGeometry h = flat(20, 100);
    EXPECT_FALSE(stampFlankSilhouette(h, 30, 30, {18, 0, -101.5}, 5, 5, 5, 0.4));
    EXPECT_EQ(h.version, 0);
}

TEST(FlankStamp, BoreLimitAndTipPoint)
{
    WorkpieceGeometry g = flat(20, 100);
    g.innerProfile = {{0, 10}, {100, 10}};
    EXPECT_TRUE(stampFlankSilhouette(g, 30, 30, {8, 0, -50}, 5, 5, 5, 0.4));
    for (const ProfilePoint& p : g.outerProfile)
        EXPECT_GE(p.r, 10.0 - 1e-12) << p.z;
    EXPECT_TRUE(hasPoint(g, 50, 10));
}

TEST(FlankStamp, SmallLoweringsAndAbsentFlank)
{
    // 0.004 mm below: left alone; the tip stands on the surface: nothing.
    WorkpieceGeometry g = flat(20, 100, {{0, 20}, {50, 20.004}, {100, 20}});
    EXPECT_FALSE(stampFlankSilhouette(g, 30, 30, {20, 0, -50}, 5, 5, 5, 0.4));
    EXPECT_EQ(g.outerProfile.size(), 3u);
    // L = 0.5 degrees: no left flank, the left reach is the nose radius.
    WorkpieceGeometry h = flat(20, 100, {{0, 20}, {49.5, 20}, {49.7, 20}, {50.5, 20}, {100, 20}});
    EXPECT_TRUE(stampFlankSilhouette(h, 0.5, 30, {19, 0, -50}, 5, 5, 5, 0.4));
    EXPECT_DOUBLE_EQ(h.outerRadiusAt(49.5), 20.0);
    EXPECT_TRUE(hasPoint(h, 50 - 0.4 - 0.02, 20));  // the left anchor at -rho
    EXPECT_LT(h.outerRadiusAt(50.5), 20.0);
}

TEST(FlankStamp, TipPointSpacingAndAnchorsAtTheChuck)
{
    WorkpieceGeometry g = flat(20, 100, {{0, 20}, {50.1, 20}, {100, 20}});
    EXPECT_TRUE(stampFlankSilhouette(g, 30, 30, {19, 0, -50}, 5, 5, 5, 0.4));
    for (const ProfilePoint& p : g.outerProfile)
        EXPECT_FALSE(std::abs(p.z - 50) < 1e-9) << "no tip point beside 50.1";
    const double a = 30 * M_PI / 180;
    const double reach = (1 - 0.4 * (1 - std::cos(a))) * std::tan(a) + 0.4 * std::sin(a);
    EXPECT_TRUE(hasPoint(g, 50 - reach - 0.02, 20, 1e-9));
    WorkpieceGeometry c = flat(20, 100, {{0, 20}, {100, 20}});
    EXPECT_TRUE(stampFlankSilhouette(c, 30, 30, {19, 0, -0.1}, 5, 5, 5, 0.4));
    for (const ProfilePoint& p : c.outerProfile)
        EXPECT_GE(p.z, 0.0);
}

TEST(PolygonStamp, EndsAreNotCut)
{
    const Silhouette s{{-1, 5}, {0, 0}, {1, 5}};
    WorkpieceGeometry g = flat(20, 100, {{0, 20}, {49, 20}, {50, 20}, {51, 20}, {100, 20}});
    EXPECT_TRUE(stampPolygonSilhouette(g, s, {17, 0, -50}));
    EXPECT_TRUE(hasPoint(g, 49, 20));
    EXPECT_TRUE(hasPoint(g, 51, 20));
    EXPECT_TRUE(hasPoint(g, 50, 17));
    // The walls where the outline meets the old surface: 0.6 either side.
    EXPECT_TRUE(hasPoint(g, 49.4, 20, 1e-9));
    EXPECT_TRUE(hasPoint(g, 50.6, 20, 1e-9));
    WorkpieceGeometry one = flat(20, 100);
    EXPECT_FALSE(stampPolygonSilhouette(one, Silhouette{{0, 0}}, {17, 0, -50}));
}

TEST(SinglePointCut, ShoulderAndNearestPointRules)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    WorkpieceGeometry g = flat(20, 20, {{10, 20}, {12, 20}});
    g.length = 20;
    applyToolCut(g, {15, 0, -12}, 0);
    ASSERT_EQ(g.outerProfile.size(), 3u);
    EXPECT_TRUE(hasPoint(g, 11.95, 20));
    EXPECT_TRUE(hasPoint(g, 12, 15));

    WorkpieceGeometry a = flat(20, 20, {{0, 20}, {12, 20}, {20, 20}});
    applyToolCut(a, {15, 0, -12.3}, 0);
    EXPECT_TRUE(hasPoint(a, 12, 15));  // lowered, keeps its z
    WorkpieceGeometry b = flat(20, 20, {{0, 20}, {12, 20}, {20, 20}});
    applyToolCut(b, {15, 0, -12.6}, 0);
    EXPECT_TRUE(hasPoint(b, 12.6, 15));
    WorkpieceGeometry c = flat(20, 20);
    applyToolCut(c, {0.05, 0, -10}, 0);
    EXPECT_NEAR(c.outerRadiusAt(10), 0.1, 1e-9);
}

TEST(SinglePointCut, NoseRoundingAndEnds)
{
    std::vector<std::string> lines;
    core::ScopedLogSink sink([&lines](std::string_view l) { lines.emplace_back(l); });
    WorkpieceGeometry g = flat(20, 100, {{0, 20}, {100, 20}});
    applyToolCut(g, {15, 0, -50}, 0.4);
    // The nose only lowers, and never below the cut: the shoulder points
    // beside the cut come down to the arc.
    EXPECT_NEAR(g.outerRadiusAt(50), 15, 1e-9);
    for (double z = 49.6; z <= 50.4; z += 0.05) {
        EXPECT_GE(g.outerRadiusAt(z), 15 - 1e-9) << z;
        EXPECT_LE(g.outerRadiusAt(z), 15.4 + 1e-9) << z;
    }
    for (std::size_t i = 1; i < g.outerProfile.size(); ++i)
        EXPECT_LE(g.outerProfile[i - 1].z, g.outerProfile[i].z);

    WorkpieceGeometry e = flat(20, 100);
    lines.clear();
    applyToolCut(e, {25, 0, 0.5}, 0);  // z -0.5, above the surface: no line
    EXPECT_TRUE(lines.empty());
    applyToolCut(e, {15, 0, 0.5}, 0);
    EXPECT_NEAR(e.outerRadiusAt(0), 15, 1e-9);

    WorkpieceGeometry n = flat(20, 100, {{0, 20}, {5, std::nan("")}, {100, 20}});
    lines.clear();
    applyToolCut(n, {15, 0, -50}, 0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "⚠️ [CUT-SANITIZE] rimossi 1 punti non-finiti dal profilo");
}

LatheTool insert(InsertShape shape, HolderType holder, ToolType type = ToolType::turning)
{
    LatheTool t;
    t.type = type;
    t.insertShape = shape;
    t.holderType = holder;
    t.noseRadius = 0.4;
    t.inscribedDiameter = 12.7;
    t.baseGeometryX = 0;
    t.baseGeometryZ = 0;
    return t;
}

// A C insert with a 0.8 nose on a radial holder whose outline the
// catalogue declares.
LatheTool declaredCInsert()
{
    LatheTool tool = insert(InsertShape::C, HolderType::esternoRadiale);
    tool.noseRadius = 0.8;
    tool.glbToolId = "PCLNR2525M12";
    return tool;
}

// The catalogue that declares the holder of `tool`: flanks at 85 and 5 degrees.
ToolModels catalogueDeclaring(const LatheTool& tool)
{
    ToolModels models;
    models.holderCatalog[tool.glbToolId] = {.angleA1 = 85, .angleA2 = 5, .angleA3 = 0};
    return models;
}

TEST(TurningOutline, RoadTable)
{
    ToolModels models;
    models.holderCatalog["NEG"] = {.angleA1 = -25, .angleA2 = 64, .angleA3 = 0};
    models.holderCatalog["POS"] = {.angleA1 = 17.5, .angleA2 = 17.5, .angleA3 = 0};
    struct Case {
        const char* what;
        LatheTool tool;
        TurningRoad road;
    };
    LatheTool neg = insert(InsertShape::D, HolderType::frontaleInterno);
    neg.glbToolId = "NEG";
    LatheTool pos = neg;
    pos.glbToolId = "POS";
    LatheTool frontNeg = insert(InsertShape::D, HolderType::frontaleEsterno);
    models.negativeSilhouettes[channelHolderKey(frontNeg, 1)] = {{0, 0}, {1, 1}};
    const Case cases[] = {
        {"round insert", insert(InsertShape::R, HolderType::frontaleInterno), TurningRoad::pointCut},
        {"threading tool", insert(InsertShape::C, HolderType::frontaleInterno, ToolType::threadingExternal),
         TurningRoad::pointCut},
        {"negative of 2 points", frontNeg, TurningRoad::axialOutline},
        {"declared with a negative angle", neg, TurningRoad::declaredNose},
        {"declared, both positive", pos, TurningRoad::declaredPolygon},
        {"nothing known", insert(InsertShape::C, HolderType::frontaleInterno), TurningRoad::flanks},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseTurningOutline(c.tool, 1, &models).road, c.road) << c.what;
    // The sub-spindle swaps a declared pair, a front holder never does.
    const TurningOutline sub = chooseTurningOutline(neg, 2, &models);
    const Silhouette swapped = insertNoseSilhouette(64, -25, cuttingEdgeLength(neg), 0.4);
    ASSERT_EQ(sub.silhouette.size(), swapped.size());
    for (std::size_t i = 0; i < swapped.size(); ++i)
        EXPECT_DOUBLE_EQ(sub.silhouette[i].dz, swapped[i].dz);
    LatheTool front = insert(InsertShape::D, HolderType::frontaleEsterno);
    front.glbToolId = "NEG";
    const TurningOutline f1 = chooseTurningOutline(front, 1, &models);
    const TurningOutline f2 = chooseTurningOutline(front, 2, &models);
    ASSERT_EQ(f1.silhouette.size(), f2.silhouette.size());
    for (std::size_t i = 0; i < f1.silhouette.size(); ++i)
        EXPECT_DOUBLE_EQ(f1.silhouette[i].dz, f2.silhouette[i].dz);
}

TEST(TurningOutline, FlankAnglesFromTheDesignation)
{
    LatheTool d = insert(InsertShape::D, HolderType::frontaleInterno);
    d.glbToolId = "SDJCR2525M11";
    TurningOutline o = chooseTurningOutline(d, 1, nullptr);
    EXPECT_DOUBLE_EQ(o.flankL, 3.0);
    EXPECT_DOUBLE_EQ(o.flankR, 58.0);
    d.glbToolId = "SDJCL2525M11";
    o = chooseTurningOutline(d, 1, nullptr);
    EXPECT_DOUBLE_EQ(o.flankL, 58.0);
    EXPECT_DOUBLE_EQ(o.flankR, 3.0);
    const TurningOutline v = chooseTurningOutline(
        insert(InsertShape::V, HolderType::frontaleInterno, ToolType::neutral), 1, nullptr);
    EXPECT_DOUBLE_EQ(v.flankL, 17.5);
    EXPECT_DOUBLE_EQ(v.flankR, 17.5);
    // A measured edge of 0 on one side falls back to that side's default.
    ToolModels models;
    LatheTool c = insert(InsertShape::C, HolderType::frontaleInterno);
    models.measuredEdgeLengths[channelHolderKey(c, 1)] = {0.0, 4.0};
    const TurningOutline e = chooseTurningOutline(c, 1, &models);
    EXPECT_DOUBLE_EQ(e.edgeL, 12.7);
    EXPECT_DOUBLE_EQ(e.edgeR, 4.0);
}

TEST(AxialShank, CollisionMarginAndConditions)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    std::vector<std::pair<double, double>> hits;
    StockHooks hooks;
    hooks.onShankCollision = [&hits](double d, double c) { hits.push_back({d, c}); };
    WorkpieceGeometry g = flat(30, 100);
    const Silhouette s{{0, 0}, {2, 1}, {2, -1}};
    checkAxialShankCollision(g, {10, 0, -(100 - 18.35)}, s, true, 18.4, hooks);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].first, 18.35, 1e-9);
    EXPECT_DOUBLE_EQ(hits[0].second, 18.4);
    checkAxialShankCollision(g, {10, 0, -(100 - 18.25)}, s, true, 18.4, hooks);  // within the margin
    checkAxialShankCollision(g, {27.5, 0, -(100 - 19)}, s, true, 18.4, hooks);  // stock only 2.5 above
    checkAxialShankCollision(g, {10, 0, -(100 - 19)}, s, false, 18.4, hooks);  // nothing removed
    EXPECT_EQ(hits.size(), 1u);
    // No declared capacity: the reach is the largest dz, 2 here.
    checkAxialShankCollision(g, {10, 0, -(100 - 2.5)}, s, true, 0, hooks);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_DOUBLE_EQ(hits[1].second, 2.0);
}

// A catalogue that declares the holder puts its outline into the cut road:
// a roughing pass leaves the tip's radius behind it, and the steady ticks
// allocate nothing.
TEST(DeclaredInsert, RoughingPassAndSteadyTicks)
{
    std::vector<std::string> lines;
    core::ScopedLogSink sink([&lines](std::string_view l) { lines.emplace_back(l); });
    ToolBehaviorSet set;
    const StockHooks hooks;
    const WorkOffset wo;
    const LatheTool tool = declaredCInsert();
    ToolModels models = catalogueDeclaring(tool);
    WorkpieceGeometry g = flat(30, 200);
    g.outerProfile.reserve(g.outerProfile.size() + 8192);
    const ToolBehavior& turning = *set.byName("turning");
    CutContext ctx{g, tool, wo, hooks};
    ctx.models = &models;
    turning.cut({28, 0, -150}, {28, 0, -201}, ctx);
    ASSERT_EQ(lines.size(), 1u);  // the road, once
    EXPECT_EQ(lines[0].rfind("[CUT-K] z=", 0), 0u);
    EXPECT_NE(lines[0].find(" STAMPO-DICHIARATO r=0.8 A1=85 A2=5 A3=0 tagliato=true"), std::string::npos);
    // Samples 0.5 mm apart leave the cusps of a 0.8 nose between them
    // (0.04 mm), the outline's 0.15 mm chords a few microns more.
    const double cusp = 0.8 - std::sqrt(0.8 * 0.8 - 0.25 * 0.25) + 0.005;
    for (double z = 152; z <= 200; z += 0.25) {
        EXPECT_GE(g.outerRadiusAt(z), 28 - 1e-9) << z;
        EXPECT_LE(g.outerRadiusAt(z), 28 + cusp) << z;
    }
    EXPECT_NEAR(g.outerRadiusAt(140), 30, 1e-9);
    const int v0 = g.version;
    const long long allocations = dorvilex::testing::allocationsDuring([&] {
        for (double z = 201; z > 160; z -= 0.083)
            turning.cut({27, 0, -(z - 0.083)}, {27, 0, -z}, ctx);
    });
    EXPECT_GT(g.version, v0 + 100);
    EXPECT_EQ(allocations, 0);
    for (std::size_t i = 1; i < g.outerProfile.size(); ++i)
        EXPECT_LE(g.outerProfile[i - 1].z, g.outerProfile[i].z);
}

// A tool the catalogue declares (or the screen measured) sweeps its
// stamped outline along the move: a pass of any length leaves the tip's
// radius with no cusps between the 0.5 mm samples (0.8 - sqrt(0.64 -
// 0.245^2) = 0.038 for a 0.8 nose at samples 10.3 / 21 = 0.49 mm apart),
// only the sag of the outline's own 0.15 mm chords, 0.8 - sqrt(0.64 -
// 0.075^2) = 0.0035.
TEST(DeclaredInsert, APassOfAnyLengthLeavesNoCusps)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    for (const bool measured : {false, true}) {
        SCOPED_TRACE(measured ? "measured outline" : "declared flanks");
        ToolBehaviorSet set;
        const StockHooks hooks;
        const WorkOffset wo;
        const LatheTool tool = declaredCInsert();
        ToolModels models = catalogueDeclaring(tool);
        if (measured) {
            models.holderCatalog.clear();
            models.measuredSilhouettes[channelHolderKey(tool, 1)]
                = declaredSilhouette(85, 5, cuttingEdgeLength(tool), 0.8);
        }
        const TurningOutline o = chooseTurningOutline(tool, 1, &models);
        ASSERT_TRUE(o.fromModels);
        ASSERT_EQ(o.road, measured ? TurningRoad::measured : TurningRoad::declaredPolygon);
        WorkpieceGeometry g = flat(30, 200);
        CutContext ctx{g, tool, wo, hooks};
        ctx.models = &models;
        // From beyond the free end (profile z 200) in to z 189.7.
        set.byName("turning")->cut({28, 0, -189.7}, {28, 0, -200}, ctx);
        for (double z = 190.5; z <= 199.5; z += 0.05) {
            EXPECT_GE(g.outerRadiusAt(z), 28.0 - 1e-9) << z;
            EXPECT_LE(g.outerRadiusAt(z), 28.0045) << z;
        }
        EXPECT_NEAR(g.outerRadiusAt(185), 30, 1e-9);
    }
}

}  // namespace
}  // namespace dorvilex::lathe::stock
