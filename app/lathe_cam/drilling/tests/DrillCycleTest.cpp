// The drilling generator against values worked by hand.
#include "app/lathe_cam/drilling/DrillCycle.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dorvilex::lathe_cam {
namespace {

using dialects::PostLanguage;

// Whole lines are compared, so a word that is only part of a longer line does not count.
bool has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(DrillCycle, IncrementsRetractsAndPecks)
{
    // 0.4 × 10, 0.5 × 2, 0.5 × 1 raised to 1, 0.3 × 40 capped at 10.
    EXPECT_DOUBLE_EQ(defaultPeckIncrement(10), 4.0);
    EXPECT_DOUBLE_EQ(defaultPeckIncrement(2), 1.0);
    EXPECT_DOUBLE_EQ(defaultPeckIncrement(1), 1.0);
    EXPECT_DOUBLE_EQ(defaultPeckIncrement(40), 10.0);
    DrillCycleParameters p;
    p.peckType = TipoPeck::standard;
    p.peckIncrement = 4;
    const DrillCycleResult r = computeDrillCycle(p);
    // Seven full pecks of 4 reach 28; the eighth is cut to the 2 mm left, so the list ends exactly
    // on the depth of 30.
    EXPECT_EQ(r.peckDepths, (std::vector<double>{4, 8, 12, 16, 20, 24, 28, 30}));
    EXPECT_DOUBLE_EQ(r.peckIncrements.back(), 2);
    EXPECT_DOUBLE_EQ(r.retract, 1.5);
    // 30 / 80 × 60 = 22.5 s, plus 8 pecks of 1 s (0.3 s fast), plus the 0.5 s dwell.
    EXPECT_NEAR(r.estimatedTime, 31.0, 1e-9);
    p.peckType = TipoPeck::altaVelocita;
    // Only the cost of a peck changes: 22.5 + 8 × 0.3 + 0.5 = 25.4 s.
    EXPECT_NEAR(computeDrillCycle(p).estimatedTime, 25.4, 1e-9);
    p.peckType = TipoPeck::nessuno;
    // Without pecks the cut and the dwell remain: 22.5 + 0.5 = 23 s.
    EXPECT_NEAR(computeDrillCycle(p).estimatedTime, 23.0, 1e-9);
    p.depth = 150;
    p.peckType = TipoPeck::standard;
    p.peckIncrement = 1;
    // 150 deep in steps of 1 would ask for 150 pecks; the count has to stop at 100.
    EXPECT_EQ(computeDrillCycle(p).peckCount, 100);
}

TEST(DrillCycle, ValidationAllowsTheAxisAndRefusesTheRest)
{
    // Each case starts from fresh default parameters and changes just what it names, so the
    // message belongs to that change. A validation that passes holds no message and comes back as
    // an empty string.
    const auto message = [](auto change) {
        DrillCycleParameters p;
        change(p);
        return validateDrillCycle(p).value_or("");
    };
    EXPECT_EQ(message([](DrillCycleParameters&) {}), "");  // X0: on the spindle axis
    EXPECT_EQ(message([](DrillCycleParameters& p) { p.x = -1; }), "ui.cl_vXCoord");
    EXPECT_EQ(message([](DrillCycleParameters& p) { p.diameter = 0; }), "ui.cl_vHoleDiameter");
    EXPECT_EQ(message([](DrillCycleParameters& p) { p.feed = 0; }), "ui.cl_vFeed");
    EXPECT_EQ(message([](DrillCycleParameters& p) { p.dwell = -1; }), "ui.cl_vDwell");
    EXPECT_EQ(message([](DrillCycleParameters& p) { p.peckIncrement = 0; }),
              "L'incremento peck deve essere maggiore di zero");
    // The limit is three diameters: for the default Ø10 a pecked hole 29.9 deep gets the advice,
    // while one of exactly 30 passes.
    EXPECT_EQ(message([](DrillCycleParameters& p) {
                  p.peckType = TipoPeck::standard;
                  p.depth = 29.9;
              }),
              "ui.cl_vPeckAdvice");
    EXPECT_EQ(message([](DrillCycleParameters& p) {
                  p.peckType = TipoPeck::standard;
                  p.depth = 30;
              }),
              "");
}

TEST(DrillCycle, TheToolWordIsTheStationAsked)
{
    const struct {
        int tool;
        const char* word;
    } cases[] = {{8, "T0808"}, {3, "T0303"}, {12, "T1212"}, {99, "T9999"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        DrillProgramOptions o;
        o.toolNumber = c.tool;
        const auto program = generateDrillCycle(o, DrillCycleParameters{}, PostLanguage::english);
        ASSERT_TRUE(program);
        EXPECT_TRUE(has(*program, c.word));
        // rfind from position 0 matches only at the start of a line, so this counts the lines that
        // begin with T. A second tool call would fail here even with the right word present.
        EXPECT_EQ(std::count_if(program->begin(), program->end(),
                                [](const std::string& line) { return line.rfind('T', 0) == 0; }),
                  1);
    }
    // The word has two digits for the station, which leaves 1 to 99; either side of that range has
    // to give an error, not a program.
    for (const int tool : {0, -1, 100}) {
        DrillProgramOptions o;
        o.toolNumber = tool;
        EXPECT_FALSE(generateDrillCycle(o, DrillCycleParameters{}, PostLanguage::english)) << tool;
    }
}

TEST(DrillCycle, TheStationIsTheTablesDrillOfTheHolesDiameter)
{
    // Ø8 in station 3, Ø10 in stations 7 and 9, a Ø10 in no station at all.
    const std::vector<TurretDrill> table{{3, 8.0}, {0, 10.0}, {7, 10.0}, {9, 10.0}};
    const struct {
        double hole;
        std::optional<int> station;
    } cases[] = {
        {10.0, 7},  // the first that fits
        {8.0, 3},
        {10.01, 7},  // a hundredth over still fits
        {9.99, 7},
        {10.02, std::nullopt},
        {12.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hole);
        // The Ø10 without a station stands before station 7 in the table, so a search that took
        // the first matching diameter alone would answer 0 for 10.0. Between stations 7 and 9 the
        // table's order decides.
        EXPECT_EQ(drillStationFor(table, c.hole), c.station);
    }
    EXPECT_EQ(drillStationFor({}, 10.0), std::nullopt);
}

TEST(DrillCycle, ProgramsFeedPerMinute)
{
    DrillCycleParameters p;
    DrillProgramOptions o;
    auto g81 = generateDrillCycle(o, p, PostLanguage::english);
    ASSERT_TRUE(g81);
    EXPECT_TRUE(has(*g81, "G00 X0.000 Z4.000"));
    EXPECT_TRUE(has(*g81, "G98"));
    EXPECT_TRUE(has(*g81, "G81 Z-28.000 R2.000 F80.0"));
    // The dwell is held in seconds and written in milliseconds, 0.5 s as P500.
    EXPECT_TRUE(has(*g81, "G04 P500"));
    EXPECT_TRUE(has(*g81, "(Estimated time: 23.0s)"));
    o.cycle = TipoCicloForatura::g83;
    p.peckType = TipoPeck::standard;
    auto g83 = generateDrillCycle(o, p, PostLanguage::italian);
    ASSERT_TRUE(g83);
    // No increment is set on p, so Q is the automatic one, 0.4 × 10 = 4.
    EXPECT_TRUE(has(*g83, "G83 Z-28.000 R2.000 Q4.000 F80.0"));
    EXPECT_TRUE(has(*g83, "(Tipo: cieca)"));
    // The moves written out run at the feed per minute the form asks for.
    o.cycle = TipoCicloForatura::manuale;
    // p still carries the pecking of the G83 case, so it is switched off to get a single feed move
    // to the bottom.
    p.peckType = TipoPeck::nessuno;
    auto manual = generateDrillCycle(o, p, PostLanguage::english);
    ASSERT_TRUE(manual);
    const auto g98 = std::find(manual->begin(), manual->end(), "G98");
    const auto feed = std::find(manual->begin(), manual->end(), "G01 Z-28.000 F80.0");
    ASSERT_NE(feed, manual->end());
    // G98 selects feed per minute, so it must stand before the move whose F80.0 relies on it. Were
    // it missing, g98 would be end() and this check would fail too.
    EXPECT_LT(g98, feed);
    p.x = -5;
    auto bad = generateDrillCycle(o, p, PostLanguage::english);
    ASSERT_FALSE(bad);
    // The generator validates the parameters itself and puts the untranslated message key after a
    // fixed prefix.
    EXPECT_EQ(bad.error(), "Parametri non validi: ui.cl_vXCoord");
}

}  // namespace
}  // namespace dorvilex::lathe_cam
