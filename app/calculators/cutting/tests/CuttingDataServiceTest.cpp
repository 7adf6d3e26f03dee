#include "app/calculators/cutting/CuttingDataService.h"

#include <gtest/gtest.h>

using namespace dorvilex::calculators;

namespace {

CuttingInput job(CuttingCalcType type, const char* material, const char* operation, const char* tool,
                 double d, int z = 2, double pitch = 0)
{
    CuttingInput in;
    in.calcType = type;
    in.material = QString::fromLatin1(material);
    in.operation = QString::fromLatin1(operation);
    in.toolMaterial = QString::fromLatin1(tool);
    in.diameter = d;
    in.teeth = z;
    in.pitch = pitch;
    return in;
}

}  // namespace

// Every expected value below was worked out by hand from the tables:
// e.g. the first row is Vc = 18 · 0.75 · 0.85, n = 1000 · Vc / (π · 10),
// fz = 10 · 0.015 · 0.9 · 1.0, vf = 2 · fz · n, ap = 10 · 0.08 · 1.5 · 0.9;
// the drill Vc = 18 · 1.6 · 0.85, f = 10 · 0.015 · 0.9 mm/rev.
TEST(CuttingDataService, FormulasOfEveryKind)
{
    using T = CuttingCalcType;
    const struct {
        CuttingInput in;
        double vc, n, feed, fz, depth;
        std::optional<int> passes;
    } cases[] = {
        {job(T::endMill, "steel", "roughing", "hss", 10), 11.475, 365.26, 98.62, 0.135, 1.08, {}},
        {job(T::endMill, "aluminum", "finishing", "carbide", 6, 4),
         198.55,
         4500,
         895.05,
         0.049725,
         0.156,
         {}},
        {job(T::endMill, "steel", "roughing", "hss", 12, 5), 11.475, 304.38, 184.91, 0.1215, 1.296, {}},
        {job(T::drill, "steel", "roughing", "hss", 10), 24.48, 779.22, 105.20, 0, 20, {}},
        {job(T::externalTurning, "steel", "roughing", "hss", 10), 9.18, 292.21, 78.90, 0, 2.0, {}},
        {job(T::internalTurning, "steel", "finishing", "hss", 10), 8.262, 262.99, 9.94, 0, 0.075, {}},
        {job(T::poweredTool, "steel", "roughing", "hss", 10), 10.71, 340.91, 55.23, 0.081, 0.8, {}},
        {job(T::externalThreading, "steel", "roughing", "hss", 10, 2, 1.5), 5.4, 171.89, 1.5, 0, 0.0920145,
         10},
        {job(T::internalThreading, "brass", "roughing", "carbide", 20, 2, 0.5), 37.5, 596.83, 0.5, 0,
         0.0451055, 6},
        {job(T::boring, "steel", "finishing", "hss", 10), 7.65, 243.51, 9.74, 0, 0.08, {}},
        // Unknown materials and operations take the base speed 40 and the fallback rows.
        {job(T::endMill, "titanium", "polishing", "diamond", 10), 25.5, 811.69, 155.84, 0.096, 0.512, {}},
    };
    const CuttingDataService service;
    for (const auto& c : cases) {
        const CuttingResult r = service.calculate(c.in);
        const std::string what = c.in.material.toStdString() + " D" + std::to_string(c.in.diameter);
        EXPECT_NEAR(r.cuttingSpeed, c.vc, 1e-9) << what;
        EXPECT_NEAR(r.spindleSpeed, c.n, 0.005) << what;
        EXPECT_NEAR(r.feed, c.feed, 0.005) << what;
        EXPECT_NEAR(r.feedPerTooth, c.fz, 1e-12) << what;
        EXPECT_NEAR(r.depth, c.depth, 1e-9) << what;
        EXPECT_EQ(r.passes, c.passes) << what;
        EXPECT_FALSE(r.note.isEmpty());
    }
}

TEST(CuttingDataService, BandsAndTeethFactorsIncludeTheirUpperBound)
{
    const struct {
        double d;
        double kD;
        double cap;
    } bands[] = {{3, 1.0, 6000},   {3.01, 0.95, 4500}, {6, 0.95, 4500},  {12, 0.85, 3000},
                 {20, 0.75, 2000}, {32, 0.65, 1200},   {32.5, 0.55, 800}};
    const CuttingDataService service;
    for (const auto& b : bands) {
        // Plastic with ceramic is fast enough to reach every cap.
        const CuttingResult r
            = service.calculate(job(CuttingCalcType::drill, "plastic", "roughing", "ceramic", b.d));
        EXPECT_DOUBLE_EQ(r.cuttingSpeed, 400 * 1.6 * b.kD) << b.d;
        EXPECT_DOUBLE_EQ(r.spindleSpeed, b.cap) << b.d;
    }
    const double base = millingFeedPerTooth(QStringLiteral("steel"), QStringLiteral("roughing"), 10);
    const struct {
        int z;
        double kZ;
    } teeth[] = {{1, 1.0}, {2, 1.0}, {3, 0.85}, {4, 0.85}, {5, 0.75}, {8, 0.75}};
    for (const auto& t : teeth) {
        const CuttingResult r
            = service.calculate(job(CuttingCalcType::endMill, "steel", "roughing", "hss", 10, t.z));
        EXPECT_DOUBLE_EQ(r.feedPerTooth, base * t.kZ) << t.z;
    }
    EXPECT_EQ(threadingPasses(0.5), 6);
    EXPECT_EQ(threadingPasses(0.51), 8);
    EXPECT_EQ(threadingPasses(1.0), 8);
    EXPECT_EQ(threadingPasses(2.0), 12);
    EXPECT_EQ(threadingPasses(3.0), 15);
    EXPECT_EQ(threadingPasses(3.01), 18);
}

TEST(CuttingDataService, NoTeethOrNegativeTeethGiveNoFeed)
{
    const CuttingDataService service;
    for (int z : {0, -3}) {
        for (CuttingCalcType type : {CuttingCalcType::endMill, CuttingCalcType::poweredTool}) {
            const CuttingResult r = service.calculate(job(type, "steel", "roughing", "hss", 10, z));
            EXPECT_EQ(r.feed, 0) << z;
            EXPECT_GT(r.feedPerTooth, 0) << z;
        }
    }
}

TEST(CuttingDataService, DepthAndWidthSplitIntoPasses)
{
    const CuttingDataService service;
    // End mill, steel, roughing, D10: ap 1.08 per pass and ae 0.5 · D = 5.
    CuttingInput in = job(CuttingCalcType::endMill, "steel", "roughing", "hss", 10);
    in.totalDepth = 2;
    in.width = 12;
    CuttingResult r = service.calculate(in);
    ASSERT_TRUE(r.depthPasses && r.widthPasses && r.recommendedWidth);
    EXPECT_EQ(r.depthPasses->passes, 2);
    EXPECT_DOUBLE_EQ(r.depthPasses->step, 1.0);
    EXPECT_DOUBLE_EQ(*r.recommendedWidth, 5.0);
    EXPECT_EQ(r.widthPasses->passes, 3);
    EXPECT_DOUBLE_EQ(r.widthPasses->step, 4.0);
    // Finishing takes a tenth of the diameter across.
    in.operation = QStringLiteral("finishing");
    EXPECT_DOUBLE_EQ(*service.calculate(in).recommendedWidth, 1.0);
    // External turning, roughing: 2 mm a pass, so 5 mm in 3 passes; exactly 4 mm in 2.
    CuttingInput turning = job(CuttingCalcType::externalTurning, "steel", "roughing", "hss", 40);
    turning.totalDepth = 5;
    r = service.calculate(turning);
    EXPECT_EQ(r.depthPasses->passes, 3);
    EXPECT_NEAR(r.depthPasses->step, 5.0 / 3, 1e-12);
    turning.totalDepth = 4;
    EXPECT_EQ(service.calculate(turning).depthPasses->passes, 2);
    EXPECT_FALSE(service.calculate(turning).widthPasses);
    // A drill deeper than twice its diameter: pecks of 2 · D.
    CuttingInput drill = job(CuttingCalcType::drill, "steel", "roughing", "hss", 8);
    drill.totalDepth = 40;
    EXPECT_EQ(service.calculate(drill).depthPasses->passes, 3);
    // Nothing given, nothing split.
    EXPECT_FALSE(
        service.calculate(job(CuttingCalcType::endMill, "steel", "roughing", "hss", 10)).depthPasses);
}

TEST(CuttingDataService, ThreadFormSetsTheThreadDepth)
{
    const CuttingDataService service;
    CuttingInput in = job(CuttingCalcType::externalThreading, "steel", "roughing", "hss", 10, 2, 1.5);
    const struct {
        ThreadForm form;
        double depth;
    } forms[]
        = {{ThreadForm::metric, 0.920145}, {ThreadForm::unified, 0.920145}, {ThreadForm::gas, 0.9604905}};
    for (const auto& f : forms) {
        in.threadForm = f.form;
        const CuttingResult r = service.calculate(in);
        EXPECT_NEAR(*r.threadDepth, f.depth, 1e-12);
        EXPECT_NEAR(r.depth, f.depth / 10, 1e-12);
        EXPECT_EQ(r.feed, 1.5);
    }
}

// The rules of thumb against the published ranges: Machinery's Handbook for
// HSS drills in plain carbon steel (70-110 ft/min; feeds 0.002-0.004 in/rev
// at 1/8-1/4 in, 0.004-0.007 at 1/4-1/2 in, 0.007-0.015 at 1/2-1 in), and
// the end-mill tables' top chip load of 0.25 mm per tooth.
TEST(CuttingDataService, RulesOfThumbStayInThePublishedRanges)
{
    const CuttingDataService service;
    constexpr double in = 25.4;
    const struct {
        double d;
        double feedMin, feedMax;  // mm/rev
    } drills[] = {{5, 0.002 * in, 0.004 * in}, {10, 0.004 * in, 0.007 * in}, {20, 0.007 * in, 0.015 * in}};
    for (const auto& c : drills) {
        const CuttingResult r
            = service.calculate(job(CuttingCalcType::drill, "steel", "roughing", "hss", c.d));
        EXPECT_GE(r.cuttingSpeed, 70 * 0.3048) << c.d;
        EXPECT_LE(r.cuttingSpeed, 110 * 0.3048) << c.d;
        const double perRev = r.feed / r.spindleSpeed;
        EXPECT_GE(perRev, c.feedMin) << c.d;
        EXPECT_LE(perRev, c.feedMax) << c.d;
    }
    // Ø50 in aluminium, roughing: 50 · 0.015 · 1.3 = 0.975 would break the edge.
    CuttingResult big = service.calculate(job(CuttingCalcType::endMill, "aluminum", "roughing", "hss", 50));
    EXPECT_DOUBLE_EQ(big.feedPerTooth, 0.25);
    EXPECT_NEAR(big.feed, 2 * 0.25 * big.spindleSpeed, 1e-9);
    big = service.calculate(job(CuttingCalcType::poweredTool, "aluminum", "roughing", "hss", 50));
    EXPECT_DOUBLE_EQ(big.feedPerTooth, 0.6 * 0.25);
    // Below the cap the formula stands: Ø10 steel roughing 0.135.
    EXPECT_DOUBLE_EQ(millingFeedPerTooth(QStringLiteral("steel"), QStringLiteral("roughing"), 10), 0.135);
}

// ISO 68-1, H = 0.866025·P: a nut's thread is 5/8·H = 0.541266·P deep, a
// bolt's 17/24·H = 0.61343·P.
TEST(CuttingDataService, InternalThreadsTakeTheNutDepth)
{
    const CuttingDataService service;
    CuttingInput nut = job(CuttingCalcType::internalThreading, "steel", "roughing", "hss", 10, 2, 1.5);
    nut.threadForm = ThreadForm::metric;
    EXPECT_NEAR(*service.calculate(nut).threadDepth, 0.811899, 1e-6);
    nut.threadForm = ThreadForm::unified;
    EXPECT_NEAR(*service.calculate(nut).threadDepth, 0.811899, 1e-6);
    nut.threadForm = ThreadForm::gas;  // Whitworth: the same depth inside and out
    EXPECT_NEAR(*service.calculate(nut).threadDepth, 0.9604905, 1e-6);
    CuttingInput bolt = nut;
    bolt.calcType = CuttingCalcType::externalThreading;
    bolt.threadForm = ThreadForm::metric;
    EXPECT_NEAR(*service.calculate(bolt).threadDepth, 0.920145, 1e-6);
}
