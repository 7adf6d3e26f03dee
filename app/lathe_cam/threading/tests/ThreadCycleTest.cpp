// The threading generator against values worked by hand from the thread
// standards (ISO 68-1, ISO 228-1, ASME B1.1).
#include "app/lathe_cam/threading/ThreadCycle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe_cam {
namespace {

using dialects::PostLanguage;

// Compares whole lines, so one space or one decimal more is a miss. Where the line stands and how
// often it occurs are not tested.
bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ThreadCycle, M12ScheduleAndG76Program)
{
    // M12x1.75 6g: major 11.976, minor 12 - 1.25 × 1.75 × √3/2 = 10.105569,
    // depth 0.935215, first cut 0.35 × depth = 0.327325, least cut 0.098198.
    const ThreadCycleParameters p;
    // The ASSERT on the result ends the test before the arrow operator reads an empty one. The
    // size check further down guards the indexing in the loop in the same way.
    const auto s = computeSchedule(p);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->startDiameter, 11.976, 1e-9);
    EXPECT_NEAR(s->finalDiameter, 10.105569, 1e-6);
    EXPECT_NEAR(s->depth, 0.935215, 1e-6);
    EXPECT_NEAR(s->firstCut, 0.327325, 1e-6);
    EXPECT_NEAR(s->minCut, 0.098198, 1e-6);
    // The depths fit the first cut times √k while the step stays above the least cut: 0.327325 ×
    // √2 = 0.4629, × √3 = 0.5669. The fourth would be 0.6547, a step of only 0.0877, so 0.0982 is
    // added instead, giving 0.6651. The last values stop at the full depth. The list is rounded to
    // three decimals, hence the 0.0006 tolerance.
    const double want[] = {0.327, 0.463, 0.567, 0.665, 0.763, 0.862, 0.935, 0.935};
    ASSERT_EQ(s->passDepths.size(), 8u);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_NEAR(s->passDepths[k], want[k], 0.0006) << k;
    EXPECT_EQ(s->roughPasses, 7);
    const auto lines = generateThreadProgram({}, p, PostLanguage::english);
    ASSERT_TRUE(lines);
    // G76 takes depths as whole thousandths of a millimetre: the least cut 0.098198 is Q98 here,
    // and the next block has P935 for the depth and Q327 for the first cut.
    EXPECT_TRUE(has(*lines, "G76 P020060 Q98 R0"));
    EXPECT_TRUE(has(*lines, "G76 X10.106 Z-20.000 P935 Q327 F1.750"));
    EXPECT_TRUE(has(*lines, "(Passes: 8 (7 rough + 2 fin))"));
    EXPECT_TRUE(has(*lines, "T0101"));
    // The cycle starts from the clearance point, never on the crest.
    EXPECT_TRUE(has(*lines, "G00 X15.976 Z2.000"));
    EXPECT_FALSE(has(*lines, "G00 X11.976 Z0.000"));
}

TEST(ThreadCycle, G32PassesEnterRadiallyWithARunIn)
{
    ThreadProgramOptions o;
    o.cycleType = TipoCicloFilettatura::g32;
    o.coolant = false;
    const auto lines = generateThreadProgram(o, ThreadCycleParameters{}, PostLanguage::italian);
    ASSERT_TRUE(lines);
    // Pass 1 at 11.976 - 2 × 0.327325 = 11.32135: in at Z2, then the cut.
    const auto at = std::find(lines->begin(), lines->end(), "G00 X15.976 Z2.000");
    // Must be an ASSERT, since the lines after it read past this position. The search gives the
    // first match, so those lines belong to pass 1.
    ASSERT_NE(at, lines->end());
    EXPECT_EQ(*(at + 1), "G00 X11.321");
    EXPECT_EQ(*(at + 2), "G32 Z-20.000 F1.750");
    EXPECT_EQ(*(at + 3), "G00 X15.976");
    EXPECT_FALSE(has(*lines, "M08"));
    EXPECT_TRUE(has(*lines, "(--- Passata 8/8 - finitura ---)"));
}

TEST(ThreadCycle, TableStandardsTakeOnePitchFromTheTable)
{
    // G1/2: 14 threads per inch, 1.814 mm, whatever pitch was typed.
    ThreadCycleParameters gas;
    gas.standard = TipoFiletto::gas;
    gas.nominalDiameter = 20.955;
    gas.pitch = 1.75;
    const auto d = threadDiameters(gas);
    ASSERT_TRUE(d);
    // 25.4 / 14 = 1.814286, which the program writes as F1.814.
    EXPECT_NEAR(d->pitch, 25.4 / 14, 1e-9);
    // Set here, where the typed 1.75 disagrees with the table. The UNC case below, which is given
    // by its threads per inch, expects it empty.
    ASSERT_TRUE(d->enteredPitch);
    const auto lines = generateThreadProgram({}, gas, PostLanguage::english);
    ASSERT_TRUE(lines);
    // The cycle has two G76 blocks. "G76 X" picks the second, which carries the feed, and leaves
    // the table-dependent diameter and depth open.
    EXPECT_TRUE(std::any_of(lines->begin(), lines->end(), [](const std::string& l) {
        return l.starts_with("G76 X") && l.ends_with(" F1.814");
    }));
    // 1/4 UNC: 20 threads per inch, minor 6.35 - 1.25 × 1.27 × √3/2 = 4.975185.
    ThreadCycleParameters unc;
    unc.standard = TipoFiletto::unc;
    // Deliberately not the exact size: the expected major of 6.35 shows that the diameter comes
    // from the table and not from the 7 typed here.
    unc.nominalDiameter = 7;
    unc.tpi = 20;
    const auto u = threadDiameters(unc);
    ASSERT_TRUE(u);
    EXPECT_NEAR(u->major, 6.35, 1e-9);
    EXPECT_NEAR(u->minor, 4.975185, 1e-6);
    EXPECT_FALSE(u->enteredPitch);
    ThreadCycleParameters missing = gas;
    // A diameter with no matching G size must fail and not fall back on a neighbour.
    missing.nominalDiameter = 12;
    EXPECT_FALSE(threadDiameters(missing));
}

TEST(ThreadCycle, InternalThreadsAreCutOutwardFromTheBore)
{
    // M20x1.5 nut: D1 = 20 - 1.25 × 1.5 × √3/2 = 18.376202 (ISO 68-1
    // 18.376), to D = 20.
    ThreadCycleParameters nut;
    nut.position = PosizioneFiletto::interna;
    nut.nominalDiameter = 20;
    nut.pitch = 1.5;
    nut.toleranceClass = ClasseTolleranza::H6;
    const auto s = computeSchedule(nut);
    ASSERT_TRUE(s);
    EXPECT_NEAR(s->startDiameter, 18.376202, 1e-6);
    EXPECT_NEAR(s->finalDiameter, 20, 1e-9);
    EXPECT_NEAR(s->depth, 0.811899, 1e-6);
    // Depths are positive distances from the start diameter for a nut too. The direction shows
    // only in start and final diameter: (20 - 18.376202) / 2 = 0.811899.
    for (const double depth : s->passDepths)
        EXPECT_GT(depth, 0);
    const auto lines = generateThreadProgram({}, nut, PostLanguage::english);
    ASSERT_TRUE(lines);
    // Into the bore, 2 mm under its radius; the cycle's end diameter is the major.
    EXPECT_TRUE(has(*lines, "G00 X14.376 Z2.000"));
    EXPECT_TRUE(has(*lines, "G76 X20.000 Z-20.000 P812 Q284 F1.500"));
}

TEST(ThreadCycle, ValidationNamesTheFirstBrokenRule)
{
    // Applies one change to a fresh default set and returns the key of the fault, or an empty
    // string if there is none. The first check below proves that the defaults pass, so each later
    // key is due to its own change.
    const auto key = [](auto change) {
        ThreadCycleParameters p;
        change(p);
        const auto v = validate(p);
        return v ? v->key : std::string();
    };
    EXPECT_EQ(key([](ThreadCycleParameters&) {}), "");
    EXPECT_EQ(key([](ThreadCycleParameters& p) { p.nominalDiameter = 0; }), "ui.cl_vNominalDiameter");
    EXPECT_EQ(key([](ThreadCycleParameters& p) { p.pitch.reset(); }), "ui.cl_vPitch");
    EXPECT_EQ(key([](ThreadCycleParameters& p) {
                  p.standard = TipoFiletto::unf;
                  p.tpi = 0;
              }),
              "ui.cl_vTpi");
    EXPECT_EQ(key([](ThreadCycleParameters& p) { p.zEnd = p.zStart; }), "ui.cl_vThreadLength");
    EXPECT_EQ(key([](ThreadCycleParameters& p) { p.finishPasses = 0; }), "ui.cl_vFinishPasses");
    // An unset first cut passes, as the defaults show, but a negative one that is set does not.
    EXPECT_EQ(key([](ThreadCycleParameters& p) { p.firstCut = -1; }), "ui.cl_vFirstCut");
    EXPECT_EQ(key([](ThreadCycleParameters& p) { p.minDepth = 0; }), "ui.cl_vMinDepth");
    ThreadCycleParameters bad;
    bad.finishPasses = 0;
    // The generator validates on its own as well, and its error carries the bare key where the
    // form would show the translated text.
    const auto r = generateThreadProgram({}, bad, PostLanguage::english);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Parametri non validi: ui.cl_vFinishPasses");
}

}  // namespace
}  // namespace dorvilex::lathe_cam
