// Hole and path records of the live tool, the milling and tapping
// behaviours, and internal threads.
#include "app/core/base/Log.h"
#include "app/lathe/stock/FeatureRecords.h"
#include "app/lathe/stock/LiveToolCuts.h"
#include "app/lathe/stock/ToolBehaviors.h"
#include "app/lathe/stock/tests/StockTestParts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace dorvilex::lathe::stock {
namespace {

using testing::bar;

// Exercises the stock's feature records at two levels. The first tests call the record functions
// directly on a bar and check how a new cut merges with, enlarges or replaces an earlier one, and
// which version counters rise. The later tests run the milling and tapping behaviours through Cut,
// whose Reports object collects the hook calls without merging them, so counts there are calls and
// not features. Work-frame positions carry the opposite sign to the profile: z = -80 cuts at
// profile z 80.
TEST(RadialHoles, MatchByPositionAndAngle)
{
    WorkpieceGeometry g = bar(30, 100);
    addRadialHole(g, 90, 5, 8, 30, 118, 20);
    // One degree and 0.3 mm away is still the same hole, which keeps the greater depth of 6; three
    // degrees away, below, is a new one.
    addRadialHole(g, 91, 6, 8, 30, 118, 20.3);
    ASSERT_EQ(g.radialHoles.size(), 1u);
    EXPECT_DOUBLE_EQ(g.radialHoles[0].depth, 6.0);
    addRadialHole(g, 93, 5, 8, 30, 118, 20);
    EXPECT_EQ(g.radialHoles.size(), 2u);
    // Each of the three accepted cuts raises both counters, the merged one included.
    EXPECT_EQ(g.radialHolesVersion, 3);
    EXPECT_EQ(g.version, 3);
    // Too shallow or no diameter: not a hole.
    addRadialHole(g, 180, 0.01, 8, 30, 118, 50);
    addRadialHole(g, 180, 5, 0, 30, 118, 50);
    EXPECT_EQ(g.radialHoles.size(), 2u);
}

TEST(RadialHoles, EnlargeRetakeAndTapTable)
{
    struct Case {
        const char* what;
        double first;  // diameter of the hole drilled first (pitch 1 when tapped)
        double diameter;
        double depth;
        double pitch;
        bool needsPilot;
        double wantDiameter;
        double wantPitch;
        double wantThreadDepth;
        // Diameter a boring bar has passed with but not yet given to the hole; 0 when nothing is
        // pending.
        double wantRetake;
    };
    // Each row starts from a hole 5 deep. A bar at 4.995 counts as having reached the bottom, one
    // at 4 does not. A tap of 6 still cuts in a 6.4 hole but finds no material in a 6.6 one.
    const Case cases[] = {
        {"larger drill enlarges at once", 6, 10, 5, 0, false, 10, 0, 0, 0},
        {"boring bar short of the bottom only records the re-take", 6, 10, 4, 0, true, 6, 0, 0, 10},
        {"boring bar at the bottom takes the diameter", 6, 10, 4.995, 0, true, 10, 0, 0, 0},
        {"tap on a smaller hole enlarges and taps", 5, 6, 5, 1, false, 6, 1, 5, 0},
        {"tap on a much larger hole runs empty", 6.6, 6, 5, 1, false, 6.6, 0, 0, 0},
        {"tap on a slightly larger hole taps", 6.4, 6, 5, 1, false, 6.4, 1, 5, 0},
    };
    core::ScopedLogSink quiet([](std::string_view) {});
    for (const Case& c : cases) {
        WorkpieceGeometry g = bar(30, 100);
        addRadialHole(g, 0, 5, c.first, 30, 118, 40);
        // The second cut has the same angle and z as the first, so it must change that record and
        // not add another.
        addRadialHole(g, 0, c.depth, c.diameter, 30, c.needsPilot ? 145 : 118, 40, c.pitch, false,
                      c.needsPilot);
        ASSERT_EQ(g.radialHoles.size(), 1u) << c.what;
        const RadialHole& h = g.radialHoles[0];
        EXPECT_DOUBLE_EQ(h.diameter, c.wantDiameter) << c.what;
        EXPECT_DOUBLE_EQ(h.pitch, c.wantPitch) << c.what;
        EXPECT_DOUBLE_EQ(h.threadDepth, c.wantThreadDepth) << c.what;
        EXPECT_DOUBLE_EQ(h.retakeDiameter, c.wantRetake) << c.what;
    }
}

TEST(RadialHoles, BoredThroughRemovesTheThread)
{
    WorkpieceGeometry g = bar(30, 100);
    addRadialHole(g, 0, 5, 6, 30, 118, 40, 1.0);
    ASSERT_DOUBLE_EQ(g.radialHoles[0].pitch, 1.0);
    // The bar goes the full 5 mm, so the diameter changes at once; pitch and thread depth have to
    // be cleared together, or the wider bore would still count as threaded.
    addRadialHole(g, 0, 5, 10, 30, 145, 40, 0.0, false, true);
    EXPECT_DOUBLE_EQ(g.radialHoles[0].diameter, 10.0);
    EXPECT_DOUBLE_EQ(g.radialHoles[0].pitch, 0.0);
    EXPECT_DOUBLE_EQ(g.radialHoles[0].threadDepth, 0.0);
}

// A plain drill on a hole left no centre cone before; now only a centre
// drill makes one, and it goes once the hole is 2.5 times as wide.
TEST(RadialHoles, OnlyACentreDrillLeavesACone)
{
    WorkpieceGeometry plain = bar(30, 100);
    addRadialHole(plain, 0, 3, 4, 30, 118, 40);
    addRadialHole(plain, 0, 4, 4.2, 30, 118, 40);
    EXPECT_DOUBLE_EQ(plain.radialHoles[0].centreDiameter, 0.0);
    EXPECT_DOUBLE_EQ(plain.radialHoles[0].centreDepth, 0.0);

    WorkpieceGeometry g = bar(30, 100);
    // The ninth argument marks a centre drill; the same cut without it, above, leaves both cone
    // fields at 0.
    addRadialHole(g, 0, 3, 4, 30, 118, 40, 0, true);
    EXPECT_DOUBLE_EQ(g.radialHoles[0].centreDiameter, 4.0);
    addRadialHole(g, 0, 3, 9.9, 30, 118, 40);
    EXPECT_DOUBLE_EQ(g.radialHoles[0].centreDiameter, 4.0);
    // The limit is 4 x 2.5 = 10, and 9.99 already counts as reaching it while 9.9 does not, so the
    // comparison has a small tolerance.
    addRadialHole(g, 0, 3, 9.99, 30, 118, 40);
    EXPECT_DOUBLE_EQ(g.radialHoles[0].centreDiameter, 0.0);

    WorkpieceGeometry face = bar(30, 100);
    addFaceHole(face, 0, 3, 4, 15, 0, 118);
    addFaceHole(face, 0, 4, 4.2, 15, 0, 118);
    EXPECT_DOUBLE_EQ(face.faceHoles[0].centreDiameter, 0.0);
    // Same depth and diameter as the hole already there: the centre drill flag alone is enough to
    // add the cone to an existing record.
    addFaceHole(face, 0, 4, 4.2, 15, 0, 118, 0, true);
    EXPECT_DOUBLE_EQ(face.faceHoles[0].centreDiameter, 4.2);
}

TEST(RadialHoles, ChamferNeedsAllSixteenSectorsButAPlungeSetsIt)
{
    WorkpieceGeometry g = bar(30, 100);
    addRadialHole(g, 0, 10, 10, 30, 118, 50);
    // Taken after drilling, so that a later rise can come from the chamfer alone.
    const int before = g.version;
    // Circling at offset 5: one step per sector of the 16.
    const double k = 5.0 / (M_PI / 180.0 * 30.0);
    for (int i = 0; i < 15; ++i) {
        // The half step puts each position in the middle of its sector, away from the borders
        // where rounding could pick the neighbour.
        const double t = -M_PI + (i + 0.5) * 2.0 * M_PI / 16.0;
        chamferRadialHole(g, std::sin(t) * k, 6, 30, 90, 1.0, 50 + 5.0 * std::cos(t));
    }
    EXPECT_DOUBLE_EQ(g.radialHoles[0].chamferApexDepth, 0.0);
    const double t = -M_PI + 15.5 * 2.0 * M_PI / 16.0;
    // The sixteenth sector completes the ring. The 90 degree cone is 1 deep at an offset of 5, so
    // its apex lies at 1 + 5 = 6, the same depth as the plunge below reaches directly.
    chamferRadialHole(g, std::sin(t) * k, 6, 30, 90, 1.0, 50 + 5.0 * std::cos(t));
    EXPECT_NEAR(g.radialHoles[0].chamferApexDepth, 6.0, 0.05);
    EXPECT_GT(g.version, before);

    WorkpieceGeometry p = bar(30, 100);
    addRadialHole(p, 0, 10, 10, 30, 118, 50);
    // On the hole's own axis the cone touches all round at once, so one call is enough. At 6 deep
    // a 90 degree cone opens to 2 x 6 = 12 at the surface.
    chamferRadialHole(p, 0, 12, 30, 90, 6.0, 50);
    EXPECT_DOUBLE_EQ(p.radialHoles[0].chamferApexDepth, 6.0);
    EXPECT_DOUBLE_EQ(p.radialHoles[0].chamferMouth, 12.0);
    // A bore as wide as the mouth takes the chamfer away.
    addRadialHole(p, 0, 10, 12, 30, 118, 50);
    EXPECT_DOUBLE_EQ(p.radialHoles[0].chamferApexDepth, 0.0);
}

TEST(FaceHoles, MatchIsStrictAndBoredRecordsAreTheirOwnKind)
{
    WorkpieceGeometry g = bar(30, 100);
    addFaceHole(g, 0, 5, 2, 15, 0, 118);
    addFaceHole(g, 0, 6, 2, 15.5, 0, 118);  // |Δr| = 0.5 is not below 0.5
    EXPECT_EQ(g.faceHoles.size(), 2u);
    // Same place as the first hole, but the flat 180 tip and the insert angle of 55 make it a
    // bored record, which does not merge with a drilled one.
    addFaceHole(g, 0, 6, 8, 15, 0, 180, 55);
    EXPECT_EQ(g.faceHoles.size(), 3u);
    // Radius 15.4 is within 0.5 of both drilled records and nearer to the second at 15.5, yet the
    // first one takes the thread: the first match wins, not the closest. The order of the records
    // therefore matters.
    addFaceHole(g, 0, 7, 2, 15.4, 1.0, 118);
    EXPECT_DOUBLE_EQ(g.faceHoles[0].pitch, 1.0);
    EXPECT_DOUBLE_EQ(g.faceHoles[0].threadDepth, 7.0);
}

// A reamer over a Ø6 face hole 5 deep records its pass until it reaches the
// bottom (within 0.01), then the hole is Ø10 and untapped.
TEST(FaceHoles, AReamerTakesTheDiameterAtTheBottomOnly)
{
    struct Case {
        const char* what;
        double firstPitch;
        double depth;
        double wantDiameter;
        double wantPitch;
        double wantRetake;
    };
    const Case cases[] = {
        {"short of the bottom only records the re-take", 0, 4, 6, 0, 10},
        {"at the bottom takes the diameter", 0, 4.995, 10, 0, 0},
        {"through a tapped hole drops the thread", 1, 5, 10, 0, 0},
    };
    for (const Case& c : cases) {
        WorkpieceGeometry g = bar(30, 100);
        addFaceHole(g, 0, 5, 6, 15, c.firstPitch, 118);
        addFaceHole(g, 0, c.depth, 10, 15, 0, 145, 0, false, 0, true);
        ASSERT_EQ(g.faceHoles.size(), 1u) << c.what;
        const FaceHole& h = g.faceHoles[0];
        EXPECT_DOUBLE_EQ(h.diameter, c.wantDiameter) << c.what;
        EXPECT_DOUBLE_EQ(h.pitch, c.wantPitch) << c.what;
        EXPECT_DOUBLE_EQ(h.retakeDiameter, c.wantRetake) << c.what;
        // The depth stays 5 in every row, as no pass goes deeper than the first hole.
        EXPECT_DOUBLE_EQ(h.depth, 5.0) << c.what;
    }
}

TEST(Slots, RadialSlotStepThresholds)
{
    WorkpieceGeometry g = bar(30, 100);
    for (int i = 0; i <= 10; ++i)
        extendRadialSlot(g, 0, 0, 2, 30, 6, 20 + 0.5 * i);
    ASSERT_EQ(g.radialSlots.size(), 1u);
    EXPECT_EQ(g.radialSlots[0].points.size(), 11u);
    extendRadialSlot(g, 0, 0, 2.5, 30, 6, 25.3);  // 0.3 mm: only deepens
    EXPECT_EQ(g.radialSlots[0].points.size(), 11u);
    EXPECT_DOUBLE_EQ(g.radialSlots[0].points.back()[2], 2.5);
    // Repeating a cut that changes nothing must leave the counter alone, or a standing tool would
    // keep marking the slots as changed.
    const int v = g.radialSlotsVersion;
    extendRadialSlot(g, 0, 0, 2.5, 30, 6, 25.3);  // nothing new: no version
    EXPECT_EQ(g.radialSlotsVersion, v);
    extendRadialSlot(g, 0, 0, 2.5, 30, 6, 35.3);  // 10 mm > max(9, 3)
    EXPECT_EQ(g.radialSlots.size(), 2u);
}

TEST(Slots, RadialSlotAngleRunsPast360)
{
    WorkpieceGeometry g = bar(30, 100);
    for (int a = 0; a <= 400; a += 1)
        extendRadialSlot(g, a, 0, 2, 30, 6, 20);
    ASSERT_EQ(g.radialSlots.size(), 1u);
    // The path has to keep counting past a full turn; stored as 40, the last point would lie back
    // near the start and the slot would fold onto itself.
    EXPECT_NEAR(g.radialSlots[0].points.back()[1], 400.0, 1.0);
}

TEST(Slots, FaceSlotWidthAndTipRules)
{
    WorkpieceGeometry g = bar(30, 100);
    extendFaceSlot(g, 2, 0, 10, 0, 0);
    extendFaceSlot(g, 2, 0, 10.2, 1, 0);
    EXPECT_EQ(g.faceSlots.size(), 1u);
    // Starts a new slot although 10.3 is just 0.1 wider than the previous cut: the width is
    // compared with the 10 the record began with, so small changes cannot add up unnoticed.
    extendFaceSlot(g, 2, 0, 10.3, 2, 0);
    EXPECT_EQ(g.faceSlots.size(), 2u);
    WorkpieceGeometry p = bar(30, 100);
    extendFaceSlot(p, 2, 90, 4, 0, 0);
    // With a 90 degree tip the width may double from 4 to 8 and still continue the slot, unlike
    // the flat tool above.
    extendFaceSlot(p, 2, 90, 8, 1, 0);
    EXPECT_EQ(p.faceSlots.size(), 1u);
}

TEST(Slots, FlushClosesAndRaisesOnlyTouchedRegistries)
{
    WorkpieceGeometry g = bar(30, 100);
    flushFeatureVersions(g);
    // The counters start at 0, so a flush with no open record must raise none of them.
    EXPECT_EQ(g.faceSlotsVersion + g.rimNotchesVersion + g.version, 0);
    extendFaceSlot(g, 2, 0, 10, 0, 0);
    extendFaceSlot(g, 2, 0, 10, 0, 20);  // too far: a second slot
    extendRimNotch(g, 2, 30, 10, 28, 0);
    // Read just before the flush, because the extend calls above may have raised the counters
    // themselves.
    const int faceSlots = g.faceSlotsVersion;
    const int notches = g.rimNotchesVersion;
    const int version = g.version;
    flushFeatureVersions(g);
    // Two face slots close in one flush, yet their counter goes up by one: it counts changes of
    // the registry and not of single records.
    EXPECT_EQ(g.faceSlotsVersion, faceSlots + 1);
    EXPECT_EQ(g.rimNotchesVersion, notches + 1);
    EXPECT_EQ(g.radialSlotsVersion, 0);
    EXPECT_EQ(g.version, version);
    EXPECT_TRUE(g.faceSlots[0].closed && g.faceSlots[1].closed && g.rimNotches[0].closed);
    extendFaceSlot(g, 2, 0, 10, 0, 0);  // after the flush: a new record
    EXPECT_EQ(g.faceSlots.size(), 3u);
}

TEST(InternalThreads, TapM8Example)
{
    WorkpieceGeometry g = bar(20, 50);
    // Depth 0.541 x 1.25 = 0.67625 puts the roots at 4 + 0.67625 = 4.67625. The 10 mm from z 50 to
    // 40 hold 8 pitches, hence 8 roots between 9 crests.
    cutInternalThread(g, 0.541 * 1.25, 50, 8, 1.25, 40);
    int crests = 0;
    int roots = 0;
    for (const ProfilePoint& p : g.innerProfile) {
        // No point may lie below the end of the thread, as the bore would then reach into uncut
        // stock.
        ASSERT_GE(p.z, 40.0);
        if (std::abs(p.r - 4.0) < 1e-9)
            ++crests;
        else if (std::abs(p.r - 4.67625) < 1e-9)
            ++roots;
    }
    EXPECT_EQ(crests, 10);  // 9 crests and the end point repeating the last
    EXPECT_EQ(roots, 8);
    ASSERT_EQ(g.threads.size(), 1u);
    EXPECT_DOUBLE_EQ(g.threads[0].majorRadius, 4.67625);
    EXPECT_DOUBLE_EQ(g.threads[0].minorRadius, 4.0);
    EXPECT_FALSE(g.threads[0].isExternal);
    // The thread must reach the screen in the work frame.
    EXPECT_EQ(g.version, 1);

    cutInternalThread(g, 0.541, 49.95, 8, 1.0, 42);  // ends within 0.1: replaces
    EXPECT_EQ(g.threads.size(), 1u);
    cutInternalThread(g, 0.541, 30, 8, 1.0, 20);
    EXPECT_EQ(g.threads.size(), 2u);
    // 0.5 mm of travel at a pitch of 1 leaves no record, not even a partial one.
    cutInternalThread(g, 0.541, 10, 8, 1.0, 9.5);  // shorter than a pitch
    EXPECT_EQ(g.threads.size(), 2u);

    WorkpieceGeometry legacy = bar(20, 50, false);
    cutInternalThread(legacy, 0.541, 50, 8, 1.0, 40);
    // On a bar made with false the thread is cut without raising the version.
    EXPECT_EQ(legacy.version, 0);
}

// Hooks that record what the behaviours report.
struct Reports {
    StockHooks hooks;
    std::vector<HoleCut> radialHoles;
    std::vector<HoleCut> faceHoles;
    std::vector<std::vector<double>> radialSlots;
    std::vector<std::vector<double>> sweeps;
    std::vector<std::vector<double>> faceSlots;
    std::vector<std::vector<double>> notches;
    std::vector<std::pair<double, double>> shank;
    int flushes = 0;
    Reports()
    {
        // The lambdas hold a pointer to this object, so a Reports must stay where it was built:
        // the hooks of a copy would still fill the original.
        hooks.onRadialHole = [this](const HoleCut& h) { radialHoles.push_back(h); };
        hooks.onFaceHole = [this](const HoleCut& h) { faceHoles.push_back(h); };
        hooks.onRadialSlot = [this](double z, double w, double d, double c, double s, double a) {
            radialSlots.push_back({z, w, d, c, s, a});
        };
        hooks.onFaceSweep = [this](double x0, double y0, double x1, double y1, double w, double d) {
            sweeps.push_back({x0, y0, x1, y1, w, d});
        };
        hooks.onFaceSlot = [this](double x, double y, double w, double d, double t) {
            faceSlots.push_back({x, y, w, d, t});
        };
        hooks.onRimNotch = [this](double x, double y, double w, double d, double r) {
            notches.push_back({x, y, w, d, r});
        };
        hooks.onShankCollision = [this](double d, double c) { shank.push_back({d, c}); };
        hooks.onFeatureFlush = [this] { ++flushes; };
    }
};

LatheTool mill(double D, HolderType holder)
{
    LatheTool t;
    t.type = ToolType::milling;
    t.millingDiameter = D;
    t.holderType = holder;
    // With both offsets at 0 the programmed point is the tool's own position, so the expected
    // depths below follow from the coordinates directly.
    t.baseGeometryX = 0;
    t.baseGeometryZ = 0;
    t.noseRadius = 0;
    return t;
}

struct Cut {
    WorkpieceGeometry g = bar(30, 100);
    Reports r;
    WorkOffset wo;
    void run(const ToolBehavior& b, const LatheTool& t, const Point3& from, const Point3& to)
    {
        // cut takes the end point first and the start second, the reverse of run.
        b.cut(to, from, {g, t, wo, r.hooks});
    }
};

TEST(Milling, StepCount)
{
    ToolBehaviorSet set;
    struct Counting {
        int n = 0;
    } count;
    Cut c;
    // Replaces the hook set by Reports, so these flushes go to count and leave r.flushes at 0.
    c.r.hooks.onFeatureFlush = [&count] { ++count.n; };
    const LatheTool t = mill(10, HolderType::frontaleEsterno);
    c.run(*set.byName("milling"), t, {40, 0, -200}, {40, 0, -200.2});  // all beyond the face: flush
    // Each sample beyond the face flushes once, which makes the flushes a count of samples: n
    // steps give n + 1. A move of 0.2 mm is one step, the 150 mm move below 200 steps.
    EXPECT_EQ(count.n, 2);
    count.n = 0;
    c.run(*set.byName("milling"), t, {40, 0, -200}, {40, 0, -350});
    EXPECT_EQ(count.n, 201);
}

TEST(Milling, RadialToolSlotsSweepsAndShank)
{
    ToolBehaviorSet set;
    const ToolBehavior& b = *set.byName("milling");
    {
        Cut c;
        // A move of no length still cuts. The tip at 27 under a surface of 30 gives the depth of
        // 3.
        c.run(b, mill(8, HolderType::mandrinetto), {27, 0, -80}, {27, 0, -80});
        ASSERT_FALSE(c.r.radialSlots.empty());
        EXPECT_DOUBLE_EQ(c.r.radialSlots[0][1], 8.0);
        EXPECT_DOUBLE_EQ(c.r.radialSlots[0][2], 3.0);
        EXPECT_TRUE(c.r.sweeps.empty());
    }
    {
        Cut c;
        // The centre is 2 mm beyond the face at 100, so the face crosses the cutter of radius 4 in
        // a chord of 2 x sqrt(16 - 4). Part of the cutter is still over the bar, so the radial
        // slot is reported as well.
        c.run(b, mill(8, HolderType::mandrinetto), {27, 0, -102}, {27, 0, -102});
        ASSERT_FALSE(c.r.sweeps.empty());
        EXPECT_NEAR(c.r.sweeps[0][4], 2.0 * std::sqrt(12.0), 1e-9);
        EXPECT_FALSE(c.r.radialSlots.empty());
    }
    {
        Cut c;
        LatheTool t = mill(8, HolderType::mandrinetto);
        t.cuttingLength = 20;
        // The tip at 5 asks for a depth of 25 with a cutting length of 20: the slot stops at 20
        // and the shank is reported.
        c.run(b, t, {5, 0, -50}, {5, 0, -50});
        ASSERT_FALSE(c.r.shank.empty());
        EXPECT_DOUBLE_EQ(c.r.radialSlots[0][2], 20.0);
    }
}

TEST(Milling, AxialToolFaceSlotRimNotchOrFlush)
{
    ToolBehaviorSet set;
    const ToolBehavior& b = *set.byName("milling");
    const LatheTool t = mill(10, HolderType::frontaleEsterno);
    struct Row {
        double rho;
        int faceSlots, notches, flushes;
    };
    // The cutter's radius is 5 and the bar's 30. At 20 it reaches 25 and stays on the face, at 28
    // it spans 23 to 33 and crosses the rim, at 36 its inner edge is at 31 and clears the bar.
    for (const Row& row : {Row{20, 1, 0, 0}, Row{28, 0, 1, 0}, Row{36, 0, 0, 1}}) {
        Cut c;
        c.run(b, t, {row.rho, 0, -98}, {row.rho, 0, -98});
        // Two calls per row, since a move of no length is sampled at both its ends.
        EXPECT_EQ(static_cast<int>(c.r.faceSlots.size()), 2 * row.faceSlots) << row.rho;
        EXPECT_EQ(static_cast<int>(c.r.notches.size()), 2 * row.notches) << row.rho;
        EXPECT_EQ(c.r.flushes, 2 * row.flushes) << row.rho;
    }
}

TEST(Milling, LegacyBoresTheAxisOnly)
{
    ToolBehaviorSet set;
    const ToolBehavior& b = *set.byName("milling");
    Cut c;
    c.g = bar(30, 100, false);
    // On this bar z runs into the part from the face: 5 deep opens the profile from 100 down to
    // 95, so 97 is bored and 80 is still solid.
    c.run(b, mill(10, HolderType::frontaleEsterno), {0, 0, 0}, {0, 0, 5});
    EXPECT_DOUBLE_EQ(c.g.innerRadiusAt(97.0), 5.0);
    EXPECT_DOUBLE_EQ(c.g.innerRadiusAt(80.0), 0.0);
    EXPECT_EQ(c.g.version, 0);
    Cut off;
    off.g = bar(30, 100, false);
    off.run(b, mill(10, HolderType::frontaleEsterno), {20, 0, 0}, {20, 0, 5});
    EXPECT_TRUE(off.g.innerProfile.empty());
}

LatheTool tap(double d, double pitch, HolderType holder)
{
    LatheTool t;
    t.type = ToolType::threadingInternal;
    t.drillDiameter = d;
    t.threadPitch = pitch;
    t.holderType = holder;
    t.baseGeometryX = 0;
    t.baseGeometryZ = 0;
    return t;
}

TEST(Tapping, RadialFaceAndAxialTaps)
{
    ToolBehaviorSet set;
    const ToolBehavior& b = *set.byName("tapping");
    {
        Cut c;
        c.run(b, tap(6, 1, HolderType::mandrinetto), {40, 0, -50}, {25, 0, -50});
        ASSERT_EQ(c.r.radialHoles.size(), 1u);
        EXPECT_DOUBLE_EQ(c.r.radialHoles[0].depth, 5.0);
        EXPECT_DOUBLE_EQ(c.r.radialHoles[0].pitch, 1.0);
        // Just 0.005 under the surface, which is too little to report.
        c.run(b, tap(6, 1, HolderType::mandrinetto), {40, 0, -50}, {29.995, 0, -50});  // still outside
        EXPECT_EQ(c.r.radialHoles.size(), 1u);
    }
    {
        Cut c;
        c.run(b, tap(6, 1, HolderType::frontaleEsterno), {15, 0, -105}, {15, 0, -90});
        ASSERT_EQ(c.r.faceHoles.size(), 1u);
        EXPECT_DOUBLE_EQ(c.r.faceHoles[0].depth, 10.0);
        // 27.5 plus the tap's radius of 3 is 30.5, past the rim at 30, so no face hole is
        // reported.
        c.run(b, tap(6, 1, HolderType::frontaleEsterno), {27.5, 0, -105},
              {27.5, 0, -90});  // edge past the rim
        EXPECT_EQ(c.r.faceHoles.size(), 1u);
    }
    {
        Cut c;
        // Without a diameter there is nothing to thread, even on the axis.
        c.run(b, tap(0, 1, HolderType::frontaleEsterno), {0, 0, -105}, {0, 0, -85});
        EXPECT_TRUE(c.g.threads.empty());
    }
}

// On the axis in the work frame the tap threads from the free face to its
// tip, in the frame the cut receives (z = minus profile z).
TEST(Tapping, AxialTapOnTheAxisThreadsFromTheFace)
{
    ToolBehaviorSet set;
    Cut c;
    c.run(*set.byName("tapping"), tap(8, 1.25, HolderType::frontaleEsterno), {0, 0, -103}, {0, 0, -85});
    ASSERT_EQ(c.g.threads.size(), 1u);
    // The tip at -85 gives the start at 85; the end is the face at 100 and not 103, where the move
    // begins in the air.
    EXPECT_DOUBLE_EQ(c.g.threads[0].zStart, 85.0);
    EXPECT_DOUBLE_EQ(c.g.threads[0].zEnd, 100.0);
    // The bore opens to half the tap's diameter and stops at the tip, leaving z 50 solid.
    EXPECT_DOUBLE_EQ(c.g.innerRadiusAt(85.0), 4.0);
    EXPECT_DOUBLE_EQ(c.g.innerRadiusAt(50.0), 0.0);
    EXPECT_GT(c.g.version, 0);
}

}  // namespace
}  // namespace dorvilex::lathe::stock
