// The cutting behaviours behind the port: stepping, facing, turning,
// drilling, boring and grooving, in the work frame and the legacy frame.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/stock/DrillCuts.h"
#include "app/lathe/stock/SectionCache.h"
#include "app/lathe/stock/SilhouetteCut.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/stock/ToolBehaviors.h"
#include "app/lathe/stock/tests/StockTestParts.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace dorvilex::lathe::stock {
namespace {

using testing::bar;
using testing::bareTool;
using testing::drillOf;

// Leaves cut() to the base class and records each tip it produces, so the default sampling can be
// tested without removing any material.
class CountingBehavior final : public ToolBehavior {
public:
    std::string_view name() const override { return "count"; }
    bool canCut(bool, bool, bool) const override { return true; }
    void cutAt(const Point3& tip, const CutContext&) const override { tips.push_back(tip); }
    // Mutable because cutAt is const in the interface, while the test needs to keep what it was
    // given.
    mutable std::vector<Point3> tips;
};

// Records what the cuts report. The callbacks capture this object's address, so it must stay where
// it was built: a copy's callbacks would still write to the original's lists.
struct Hooks {
    StockHooks hooks;
    std::vector<double> intoSolid;
    // Pairs of depth and capacity, in the order the hook passes them.
    std::vector<std::pair<double, double>> shank;
    std::vector<HoleCut> faceHoles;
    std::vector<HoleCut> radialHoles;
    Hooks()
    {
        hooks.onBoringIntoSolid = [this](double z, double) { intoSolid.push_back(z); };
        hooks.onShankCollision = [this](double d, double c) { shank.push_back({d, c}); };
        hooks.onFaceHole = [this](const HoleCut& h) { faceHoles.push_back(h); };
        hooks.onRadialHole = [this](const HoleCut& h) { radialHoles.push_back(h); };
    }
};

// One set of behaviours, one work offset and one recorder per test. Reports accumulate over the
// whole test, also across several workpieces, so the expected counts below are running totals
// unless a test clears a list.
class CutsTest : public ::testing::Test {
protected:
    // Cuts at a single tip, without the sampling of cut(). The z given is the profile z and is
    // negated for the machine, so a negative argument makes a positive tip z. An unknown behaviour
    // name would dereference null.
    void cutAt(std::string_view behaviour, WorkpieceGeometry& g, const LatheTool& tool, double r, double z)
    {
        // The remaining members keep their defaults: no angles, no feed and no tool models.
        const CutContext ctx{g, tool, offset, hooks.hooks};
        set.byName(behaviour)->cutAt({r, 0, -z}, ctx);
    }
    ToolBehaviorSet set;
    WorkOffset offset;
    Hooks hooks;
    // Swallows the diagnostic lines of the cuts while a test runs.
    core::ScopedLogSink quiet{[](std::string_view) {}};
};

// The number of tips is one more than the number of intervals, because both ends of the move are
// visited.
TEST_F(CutsTest, DefaultStepSamplesEveryHalfMillimetreAtMost)
{
    struct Case {
        Point3 from, to;
        std::size_t calls;
    };
    const LatheTool tool = bareTool(ToolType::turning);
    WorkpieceGeometry g = bar(10, 100);
    // 1 mm gives 2 intervals and 3 tips. A move of no length still has 1 interval, hence 2 tips.
    // 500 mm would need 1000 intervals, is held at 200 and gives 201 tips.
    for (const Case& c : {Case{{0, 0, 0}, {0, 0, -1}, 3}, Case{{5, 0, 0}, {5, 0, 0}, 2},
                          Case{{0, 0, 0}, {0, 0, -500}, 201}}) {
        CountingBehavior b;
        // The case lists the start first, but cut() takes the destination first.
        b.cut(c.to, c.from, {g, tool, offset, hooks.hooks});
        EXPECT_EQ(b.tips.size(), c.calls);
    }
    CountingBehavior b;
    LatheTool shifted = tool;
    shifted.baseGeometryX = 45;
    shifted.offsetX = 1;
    shifted.baseGeometryZ = 85;
    // The second tip is one 2.5 mm interval into the move. Its x is 45 + 1 = 46, the base geometry
    // plus the offset, and its z is -2.5 + 85 = 82.5.
    b.cut({0, 0, -500}, {0, 0, 0}, {g, shifted, offset, hooks.hooks});
    EXPECT_DOUBLE_EQ(b.tips[1].z, -2.5 + 85);  // 200 intervals of 2.5 mm, offsets added
    EXPECT_DOUBLE_EQ(b.tips[1].x, 46);
}

TEST_F(CutsTest, FacingTrimsTheFreeEnd)
{
    WorkpieceGeometry g = bar(30, 100);
    EXPECT_TRUE(applyFacingCut(g, 99, 10));
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(100), 10);  // the points beyond z, none added at z
    EXPECT_DOUBLE_EQ(g.outerRadiusAt(98), 30);
    EXPECT_DOUBLE_EQ(g.faceZ, 99);
    EXPECT_EQ(g.version, 1);
    // The face is already at 99; the smaller radius alone makes this a cut and raises the version
    // again.
    EXPECT_TRUE(applyFacingCut(g, 99, 5));
    // The face now stands at 99, so 92.9 lies 6.1 mm inside it. This call and the next one, beyond
    // the free end, must leave the version at 2.
    EXPECT_FALSE(applyFacingCut(g, 92.9, 1));  // more than 6 mm inside the face
    EXPECT_FALSE(applyFacingCut(g, 102, 1));
    EXPECT_EQ(g.version, 2);
}

TEST_F(CutsTest, PortFacesOnlyInTheWorkFrameAndNotWithAFrontHolder)
{
    StockHooks none;
    // Each row changes one condition from the first: the trim needs the work frame and a holder
    // that does not face the front.
    for (const auto& [frame, holder, trims] : {std::tuple{true, HolderType::esternoRadiale, true},
                                               std::tuple{false, HolderType::esternoRadiale, false},
                                               std::tuple{true, HolderType::frontaleEsterno, false}}) {
        WorkpieceGeometry g = bar(30, 100);
        g.workZeroFrame = frame;
        LatheTool tool = bareTool(ToolType::turning);
        tool.holderType = holder;
        WorkOffset wo;
        CutRequest req;
        req.behavior = "turning";
        // A radial move well beyond the free end: only the trim can touch z > 99.
        req.from = {30, 0, -99};
        req.to = {10, 0, -99};
        req.workpiece = &g;
        req.tool = &tool;
        req.workOffset = &wo;
        // The state is built on the scheduler and the removal on the state; declared in this
        // order, each one outlives its user.
        core::ManualScheduler scheduler;
        LatheState state(scheduler);
        StockMaterialRemoval removal(state);
        removal.cut(req);
        // Only the trim lowers the face.
        EXPECT_EQ(g.faceZ == 99, trims) << frame << " " << int(holder);
    }
}

// The pass runs from beyond the free end at 201 in to 120, at radius 27.
TEST_F(CutsTest, TurningRemovesMaterialAlongThePass)
{
    WorkpieceGeometry g = bar(30, 200);
    LatheTool tool = bareTool(ToolType::turning);
    tool.noseRadius = 0.4;
    const CutContext ctx{g, tool, offset, hooks.hooks};
    const int v0 = g.version;
    set.byName("turning")->cut({27, 0, -120}, {27, 0, -201}, ctx);
    EXPECT_GT(g.version, v0);
    // Starts 1 mm short of where the pass ends, clear of the corner the insert leaves there.
    for (double z = 121; z <= 200; z += 0.5)
        EXPECT_NEAR(g.outerRadiusAt(z), 27, 0.01) << z;
    // Stock ahead of the end of the pass keeps its full radius.
    EXPECT_NEAR(g.outerRadiusAt(118), 30, 1e-9);
    EXPECT_FALSE(g.hasUndercuts);
    // After a cut the section cache must carry the profile's version, or the next cut would find
    // it out of date.
    EXPECT_EQ(g.sectionCacheVersion, g.version);
    // Equal z values are allowed, since a shoulder is two points at the same z.
    for (std::size_t i = 1; i < g.outerProfile.size(); ++i)
        EXPECT_LE(g.outerProfile[i - 1].z, g.outerProfile[i].z);
}

TEST_F(CutsTest, DrillOnTheAxis)
{
    WorkpieceGeometry g = bar(30, 100);
    LatheTool drill = drillOf(10, 118);
    cutAt("drilling", g, drill, 0, 80);
    // The tip at 80 in a bar of 100 gives a depth of 20, and the 10 mm drill a bore radius of 5.
    EXPECT_DOUBLE_EQ(g.drillTipMinZ, 80);
    EXPECT_DOUBLE_EQ(g.drilledDepth, 20);
    EXPECT_DOUBLE_EQ(g.boreRadiusMax, 5);
    EXPECT_EQ(g.version, 1);
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(80), 0);
    // Half of 118 is 59 degrees, so the cone reaches the full radius 5 / tan(59) = 3.004 behind
    // the tip. At 1.5 behind it, the radius is 1.5 * tan(59), about 2.5.
    EXPECT_NEAR(g.innerRadiusAt(80 + 5 / std::tan(59 * M_PI / 180)), 5, 1e-9);  // ~83.004
    EXPECT_NEAR(g.innerRadiusAt(81.5), 1.5 * std::tan(59 * M_PI / 180), 1e-6);
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(100), 5);
    cutAt("drilling", g, drill, 0, 80);  // not deeper: nothing
    EXPECT_EQ(g.version, 1);

    // A drill without a diameter must leave the bar solid.
    drill.drillDiameter = 0;
    WorkpieceGeometry none = bar(30, 100);
    cutAt("drilling", none, drill, 0, 80);
    EXPECT_TRUE(none.innerProfile.empty());

    // A tube's bore is left to other cuts.
    WorkpieceGeometry tube = WorkpieceGeometry::cylinder(30, 10, 100);
    tube.workZeroFrame = true;
    drill.drillDiameter = 16;
    // The drill's radius of 8 is smaller than the tube's bore of 10, so nothing may change.
    cutAt("drilling", tube, drill, 0, 50);
    EXPECT_EQ(tube.version, 0);
}

TEST_F(CutsTest, DrillTipAngleZeroCutsWith118AndReportsIt)
{
    WorkpieceGeometry g = bar(30, 100);
    LatheTool drill = drillOf(10, 0);
    cutAt("drilling", g, drill, 0, 80);
    // The bore wall starts at the same 83.004 as with an explicit 118 degree tip.
    EXPECT_NEAR(g.innerRadiusAt(80 + 5 / std::tan(59 * M_PI / 180)), 5, 1e-9);
    cutAt("drilling", g, drill, 20, 90);  // off the axis, below the face
    ASSERT_EQ(hooks.faceHoles.size(), 1u);
    // The hook has to report the angle used for the cut, not the 0 stored in the tool. The depth
    // is 100 - 90 = 10.
    EXPECT_DOUBLE_EQ(hooks.faceHoles[0].tipAngle, 118);
    EXPECT_DOUBLE_EQ(hooks.faceHoles[0].depth, 10);
}

TEST_F(CutsTest, DrillOffTheAxisAndCentreDrill)
{
    WorkpieceGeometry g = bar(30, 100);
    LatheTool drill = drillOf(5);
    cutAt("drilling", g, drill, 3, 90);  // 3 < 3.5: still on the axis
    EXPECT_TRUE(hooks.faceHoles.empty());
    EXPECT_EQ(g.version, 1);
    // The limit is the drill radius plus 1, here 2.5 + 1 = 3.5, and the limit itself counts as off
    // the axis.
    cutAt("drilling", g, drill, 3.5, 90);
    EXPECT_EQ(hooks.faceHoles.size(), 1u);

    WorkpieceGeometry c = bar(30, 100);
    LatheTool centre = drillOf(4);
    // The tool id is what selects the centre drill. Its limit then follows from the body radius of
    // 5, giving 5 + 1 = 6, where a plain 4 mm drill would have 3.
    centre.glbToolId = "centrino_A4";
    cutAt("drilling", c, centre, 0, 88);
    // The pilot still has radius 2 at 3 mm behind the tip, and the body's radius of 5 is reached
    // at 10.796.
    EXPECT_NEAR(c.innerRadiusAt(88 + 10.796), 5, 1e-9);
    EXPECT_NEAR(c.innerRadiusAt(88 + 3), 2, 1e-9);
    cutAt("drilling", c, centre, 5.9, 95);
    EXPECT_EQ(hooks.faceHoles.size(), 1u);  // 5.9 < 6: on the axis
    cutAt("drilling", c, centre, 6, 95);
    EXPECT_EQ(hooks.faceHoles.size(), 2u);
}

TEST_F(CutsTest, LegacyDrillIsStoredFromTheChuckEndAndRaisesVersion)
{
    WorkpieceGeometry g = bar(30, 100);
    g.workZeroFrame = false;
    LatheTool drill = drillOf(10, 0);  // the 118 degree default applies here too
    offset.offset.z = 0;
    // In the legacy frame the depth comes from the tip's z against the work offset, set to 0
    // above. The hole therefore takes up profile z 80 to 100.
    cutAt("drilling", g, drill, 0, -20);  // tip z 20: 20 mm deep from the face
    ASSERT_FALSE(g.innerProfile.empty());
    EXPECT_EQ(g.version, 1);
    EXPECT_DOUBLE_EQ(g.drilledDepth, 20);
    // Every query reads from the chuck end: the hole is at the free end.
    EXPECT_NEAR(g.innerRadiusAt(99), 5, 1e-9);
    EXPECT_NEAR(g.innerRadiusAt(85), 5, 1e-9);
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(50), 0);
    // The cone's radius 0.5 mm behind the tip is about 0.83; the wide tolerance only asks for a
    // value near it.
    EXPECT_NEAR(g.innerRadiusAt(80.5), 0.5 * std::tan(59 * M_PI / 180) * 5 / 5, 0.5);
    EXPECT_GT(g.innerRadiusAt(82), 0);  // the point is a real cone, not a radius-0 hole
    for (std::size_t i = 1; i < g.innerProfile.size(); ++i)
        EXPECT_LE(g.innerProfile[i - 1].z, g.innerProfile[i].z);

    const int v = g.version;
    cutAt("drilling", g, drill, 7, -20);  // 7 >= 1 + 5: off the axis does nothing
    EXPECT_EQ(g.version, v);
    // The argument 5 puts the tip at z -5, in front of the face. The hole drilled before must
    // survive that.
    cutAt("drilling", g, drill, 0, 5);  // retracted: the stored hole is redrawn
    EXPECT_NEAR(g.innerRadiusAt(95), 5, 1e-9);
}

TEST_F(CutsTest, LegacyBoreSitsAtLengthMinusDepth)
{
    WorkpieceGeometry g = bar(30, 100);
    g.workZeroFrame = false;
    LatheTool bar8 = bareTool(ToolType::boring);
    bar8.noseRadius = 0.4;
    cutAt("boring", g, bar8, 8, -30);  // 30 mm deep from the face
    EXPECT_EQ(g.version, 1);
    // The wall lies at the tip radius plus the nose radius, 8 + 0.4. A depth of 30 opens 70 to
    // 100, so 90 is inside the bore and 60 is still solid.
    EXPECT_NEAR(g.innerRadiusAt(90), 8.4, 1e-9);
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(60), 0);
    cutAt("boring", g, bar8, 8, -0.05);  // closer than 0.1 to the work offset: nothing
    EXPECT_EQ(g.version, 1);
}

// There is no inner profile for the bar to enter, so the cut only reports the z of the tip.
TEST_F(CutsTest, BoringIntoSolidRaisesAndRemovesNothing)
{
    WorkpieceGeometry g = bar(30, 100);
    LatheTool bar8 = bareTool(ToolType::boring);
    cutAt("boring", g, bar8, 8, 90);
    ASSERT_EQ(hooks.intoSolid.size(), 1u);
    EXPECT_DOUBLE_EQ(hooks.intoSolid[0], 90);
    EXPECT_EQ(g.version, 0);
}

TEST_F(CutsTest, BoringHeadWidensOnlyWhereTheBoreIs)
{
    WorkpieceGeometry g = bar(30, 100);
    g.innerProfile = {{60, 9}, {100, 9}};
    LatheTool head = bareTool(ToolType::boring);
    head.drillDiameter = 20;
    // The head is on the axis and its radius is 10, so it widens the bore of 9 from the tip at 70
    // outward.
    cutAt("boring", g, head, 0, 70);
    EXPECT_NEAR(g.innerRadiusAt(90), 10, 1e-9);
    EXPECT_LT(g.innerRadiusAt(71), 10);  // the 130 degree cone
    // The old bore began at 60 and the head stopped at 70; the solid part behind both stays
    // closed.
    EXPECT_DOUBLE_EQ(g.innerRadiusAt(50), 0);
    // The limit is 10 + 1 = 11, so radius 12 is reported as a hole in the face.
    cutAt("boring", g, head, 12, 95);  // radius beyond rh + 1: an off-axis face bore
    ASSERT_EQ(hooks.faceHoles.size(), 1u);
    EXPECT_DOUBLE_EQ(hooks.faceHoles[0].tipAngle, 145);
    EXPECT_TRUE(hooks.faceHoles[0].needsPilot);
    // Only the tool type changes. The same position now reports a flat bottom of 180 degrees
    // instead of 145, as the second hole in the list.
    head.type = ToolType::internalBoring;
    cutAt("boring", g, head, 12, 95);
    EXPECT_DOUBLE_EQ(hooks.faceHoles[1].tipAngle, 180);
}

TEST_F(CutsTest, BoringBarOpensABore)
{
    WorkpieceGeometry g = bar(30, 100);
    g.innerProfile = {{50, 5}, {100, 5}};
    LatheTool boring = bareTool(ToolType::boring);
    boring.noseRadius = 0.4;
    boring.insertShape = InsertShape::C;
    const CutContext ctx{g, boring, offset, hooks.hooks};
    // The bar travels from the face at 100 in to 60. At 80 the bore has opened to 8, while 55 lies
    // ahead of the pass and keeps its radius of 5.
    set.byName("boring")->cut({8, 0, -60}, {8, 0, -100}, ctx);
    EXPECT_NEAR(g.innerRadiusAt(80), 8, 0.02);
    EXPECT_NEAR(g.innerRadiusAt(55), 5, 0.02);
    EXPECT_DOUBLE_EQ(g.boreRadiusMax, 8);
}

// Cuts one bar through the behaviour and an identical one directly with the expected silhouette,
// then compares the bores. The expected half angles are 55 / 2 and 80 / 2; the edges without a
// cutting length are 6.35 * 1.22 = 7.747 and 9.525 * 1.22 = 11.6205.
TEST_F(CutsTest, BoringOutlineFromTheInsert)
{
    struct Case {
        InsertShape shape;
        double cuttingLength, inscribed, half, edge;
    };
    // A round insert has no included angle: 27.5 degrees a side; no cutting
    // length: the edge is 1.22 x the inscribed circle.
    for (const Case& c : {Case{InsertShape::R, 0, 6.35, 27.5, 7.747}, Case{InsertShape::D, 4, 6.35, 27.5, 4},
                          Case{InsertShape::C, 0, 9.525, 40, 11.6205}}) {
        WorkpieceGeometry a = bar(30, 100);
        a.innerProfile = {{40, 6}, {100, 6}};
        // Copied before either cut, so both silhouettes meet the same bore.
        WorkpieceGeometry b = a;
        LatheTool tool = bareTool(ToolType::boring);
        tool.insertShape = c.shape;
        tool.cuttingLength = c.cuttingLength;
        tool.inscribedDiameter = c.inscribed;
        tool.noseRadius = 0.4;
        cutAt("boring", a, tool, 9, 70);
        // The nose silhouette is mirrored for use inside a bore, and the tip is the one cutAt()
        // builds from radius 9 and z 70.
        cutInnerSilhouette(b, mirrored(insertNoseSilhouette(c.half, c.half, c.edge, 0.4)), {9, 0, -70});
        // Has to stop the test on a mismatch, as the loop reads both profiles with one index.
        ASSERT_EQ(a.innerProfile.size(), b.innerProfile.size()) << int(c.shape);
        for (std::size_t i = 0; i < a.innerProfile.size(); ++i)
            EXPECT_DOUBLE_EQ(a.innerProfile[i].r, b.innerProfile[i].r);
        EXPECT_EQ(a.version, 1);
    }
}

TEST_F(CutsTest, GroovingBladeSpansAndShankTrap)
{
    struct Case {
        TipDirection tip;
        double from, to;
    };
    // The tip direction decides which part of the 3 mm blade sits at z 40: the lower edge for
    // tip3, the upper edge for tip4, the middle for tip8.
    for (const Case& c : {Case{TipDirection::tip3, 40, 43}, Case{TipDirection::tip4, 37, 40},
                          Case{TipDirection::tip8, 38.5, 41.5}}) {
        WorkpieceGeometry g = bar(30, 100);
        LatheTool blade = bareTool(ToolType::grooving);
        blade.inscribedDiameter = 3;
        blade.tip = c.tip;
        cutAt("grooving", g, blade, 25, 40);
        EXPECT_NEAR(g.outerRadiusAt((c.from + c.to) / 2), 25, 1e-6);
        EXPECT_NEAR(g.outerRadiusAt(c.from + 0.1), 25, 1e-6);
        EXPECT_NEAR(g.outerRadiusAt(c.to - 0.1), 25, 1e-6);
        EXPECT_NEAR(g.outerRadiusAt(c.from - 0.3), 30, 1e-6);
        EXPECT_NEAR(g.outerRadiusAt(c.to + 0.3), 30, 1e-6);
    }
    // A 0.6 mm blade is modelled 1 mm wide.
    WorkpieceGeometry narrow = bar(30, 100);
    LatheTool fine = bareTool(ToolType::grooving);
    fine.inscribedDiameter = 0.6;
    fine.tip = TipDirection::tip3;
    cutAt("grooving", narrow, fine, 25, 40);
    // With tip3 the widened blade covers 40 to 41; 41.5 must still be uncut.
    EXPECT_NEAR(materialTopAt(narrow, 41), 25, 1e-9);
    EXPECT_NEAR(materialTopAt(narrow, 41.5), 30, 1e-9);
    // 30 mm deep between two shoulders with capacity 25: trapped.
    WorkpieceGeometry g = bar(50, 100);
    LatheTool blade = bareTool(ToolType::grooving);
    blade.inscribedDiameter = 4;
    blade.cuttingLength = 0;
    blade.tip = TipDirection::tip8;
    const CutContext ctx{g, blade, offset, hooks.hooks};
    // The blade is 4 mm wide and centred on 50, so stock remains on both sides. The depth is 50 -
    // 20 = 30, and with no cutting length the capacity reported is 25.
    set.byName("grooving")->cut({20, 0, -50}, {50, 0, -50}, ctx);
    ASSERT_FALSE(hooks.shank.empty());
    // Several samples of the plunge may report, so the last one is read: it belongs to the full
    // depth.
    EXPECT_NEAR(hooks.shank.back().first, 30, 1e-6);
    EXPECT_DOUBLE_EQ(hooks.shank.back().second, 25);
    // No shoulder within 1 mm on one side: nothing.
    hooks.shank.clear();
    WorkpieceGeometry open = bar(50, 100);
    // The stock drops from radius 50 to 10 at z 49, which leaves the blade's outer side without a
    // wall.
    open.outerProfile = {{0, 50}, {49, 50}, {49, 10}, {100, 10}};
    const CutContext ctx2{open, blade, offset, hooks.hooks};
    set.byName("grooving")->cut({0, 0, -50}, {20, 0, -50}, ctx2);
    EXPECT_TRUE(hooks.shank.empty());
}

TEST_F(CutsTest, InternalGroove)
{
    WorkpieceGeometry solid = bar(30, 100);
    LatheTool blade = bareTool(ToolType::grooving);
    // The internal front holder turns the grooving cut towards the bore, so a solid bar raises the
    // same report as a boring bar would.
    blade.holderType = HolderType::frontaleInterno;
    blade.inscribedDiameter = 3;
    cutAt("grooving", solid, blade, 10, 80);
    EXPECT_EQ(hooks.intoSolid.size(), 1u);
    EXPECT_EQ(solid.version, 0);

    WorkpieceGeometry legacy = bar(30, 100);
    legacy.workZeroFrame = false;
    legacy.innerProfile = {{50, 8}, {100, 8}};
    // In the legacy frame an internal groove removes nothing, even where a bore exists.
    cutAt("grooving", legacy, blade, 10, 80);
    EXPECT_EQ(legacy.version, 0);

    // A groove deeper than the bore on both sides by more than 10.5: trapped.
    WorkpieceGeometry g = bar(30, 100);
    g.innerProfile = {{50, 8}, {100, 8}};
    const CutContext ctx{g, blade, offset, hooks.hooks};
    set.byName("grooving")->cut({20, 0, -80}, {8, 0, -80}, ctx);
    EXPECT_NEAR(g.innerRadiusAt(78.5), 20, 0.02);
    EXPECT_NEAR(g.innerRadiusAt(82), 8, 1e-9);
    ASSERT_FALSE(hooks.shank.empty());
    // The depth is counted from the bore wall: 20 - 8 = 12, against a capacity of 10.
    EXPECT_NEAR(hooks.shank.back().first, 12, 1e-9);
    EXPECT_DOUBLE_EQ(hooks.shank.back().second, 10);
}

// Builds several lathes in one process and checks that a cut alarms only the lathe it ran on, also
// after another lathe has been destroyed.
TEST(StockHooksOwnership, EachLatheRaisesOnlyItsOwnAlarms)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    core::ManualScheduler scheduler;
    auto a = std::make_unique<LatheState>(scheduler);
    LatheState b(scheduler);
    installStockModel(*a);
    installStockModel(b);
    LatheTool bar8 = bareTool(ToolType::boring);
    bar8.toolNumber = 7;
    b.toolTable.turret(1).addTool(bar8);
    a->toolTable.turret(1).addTool(bar8);
    for (LatheState* s : {a.get(), &b}) {
        s->workZero.enableWorkZeroFrame(1, 0.0);
        s->mounting.setWorkpiece(60, 100);
        s->rig(1).workpiece().workZeroFrame = true;  // as the move sets it before each cut
    }
    // Into solid on b, after a (built first) and then gone: only b alarms.
    a.reset();
    b.motion.cutStock(b.rig(1), {8, 0, 95}, {8, 0, 90});
    ASSERT_FALSE(b.status.alarms().empty());
    EXPECT_EQ(b.status.alarms().front().code, AlarmCode::boringIntoSolid);

    LatheState c(scheduler);
    installStockModel(c);
    c.toolTable.turret(1).addTool(bar8);
    c.workZero.enableWorkZeroFrame(1, 0.0);
    c.mounting.setWorkpiece(60, 100);
    c.rig(1).workpiece().workZeroFrame = true;
    // The earlier alarm stays on b; only a change in the count would show that the cut on c
    // reached it.
    const auto bAlarms = b.status.alarms().size();
    c.motion.cutStock(c.rig(1), {8, 0, 95}, {8, 0, 90});
    EXPECT_FALSE(c.status.alarms().empty());
    EXPECT_EQ(b.status.alarms().size(), bAlarms);
}

}  // namespace
}  // namespace dorvilex::lathe::stock

namespace dorvilex::lathe::stock {
namespace {

// Allocations are counted only after a warm-up pass, since building the cache and the outline does
// allocate.
TEST(SteadyStateCut, TurningTicksAllocateNothing)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    ToolBehaviorSet set;
    const StockHooks hooks;
    const WorkOffset wo;
    const LatheTool tool = bareTool(ToolType::turning);
    WorkpieceGeometry g = bar(30, 200);
    const ToolBehavior& turning = *set.byName("turning");
    // A first pass builds the cache and the tool's outline.
    turning.cut({28, 0, -100}, {28, 0, -201}, {g, tool, wo, hooks});
    // Room for the points the measured ticks add, so that growth of the profile itself is not
    // counted.
    g.outerProfile.reserve(g.outerProfile.size() + 4096);
    const int v0 = g.version;
    const long long allocations = dorvilex::testing::allocationsDuring([&] {
        // About 615 ticks of 0.083 mm each, the size of a single controller step rather than a
        // whole pass. They cut at 27, 1 mm below the first pass.
        for (double z = 201; z > 150; z -= 0.083)
            turning.cut({27, 0, -(z - 0.083)}, {27, 0, -z}, {g, tool, wo, hooks});
    });
    // Shows that the ticks really removed material; ticks that did nothing would allocate nothing
    // either.
    EXPECT_GT(g.version, v0 + 100);
    EXPECT_EQ(allocations, 0);
}

TEST(SteadyStateCut, DrillingAndGroovingTicksAllocateNothing)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    ToolBehaviorSet set;
    const StockHooks hooks;
    const WorkOffset wo;
    LatheTool drill = drillOf(12);
    WorkpieceGeometry g = bar(30, 200);
    const ToolBehavior& drilling = *set.byName("drilling");
    for (double z = 200; z > 180; z -= 0.1)  // warm: the buffers reach their size
        drilling.cut({0, 0, -(z - 0.1)}, {0, 0, -z}, {g, drill, wo, hooks});
    g.innerProfile.reserve(1024);
    const long long drillAllocations = dorvilex::testing::allocationsDuring([&] {
        for (double z = 180; z > 175; z -= 0.1)
            drilling.cut({0, 0, -(z - 0.1)}, {0, 0, -z}, {g, drill, wo, hooks});
    });
    // The tolerance covers one 0.1 mm step, because the rounding of the running z decides whether
    // the last tick takes place.
    EXPECT_NEAR(g.drillTipMinZ, 175, 0.11);
    EXPECT_EQ(drillAllocations, 0);

    LatheTool blade;
    blade.type = ToolType::grooving;
    // The base geometry is added to each tip, so it is cleared to keep the blade at the programmed
    // position.
    blade.baseGeometryX = 0;
    blade.baseGeometryZ = 0;
    blade.inscribedDiameter = 3;
    const ToolBehavior& grooving = *set.byName("grooving");
    // Warms up with the first 3 mm of the plunge; the counted part carries on from radius 28 in
    // the same groove.
    grooving.cut({28, 0, -100}, {31, 0, -100}, {g, blade, wo, hooks});
    g.outerProfile.reserve(g.outerProfile.size() + 1024);
    const int v0 = g.version;
    const long long grooveAllocations = dorvilex::testing::allocationsDuring([&] {
        grooving.cut({20, 0, -100}, {28, 0, -100}, {g, blade, wo, hooks});
    });
    EXPECT_GT(g.version, v0);
    EXPECT_EQ(grooveAllocations, 0);
}

}  // namespace
}  // namespace dorvilex::lathe::stock
