// The work-cycle generators write programs that run on the simulated lathe,
// set up as the examples are, without an alarm, and cut what was asked.
#include "app/lathe/panel/files/CycleGenerators.h"
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dorvilex::lathe::panel {
namespace {

// On the machine an example brings: its bar and its kit.
LatheRunReport run(const QStringList& lines, const char* example)
{
    LatheRunOptions options;
    options.channel1Text = lines.join(QLatin1Char('\n')).toStdString();
    options.example = example;
    // The sink has to live until runLatheProgram returns; it swallows the log lines of the run,
    // while alarms and warnings still arrive in the report.
    core::ScopedLogSink quiet([](std::string_view) {});
    return runLatheProgram(options);
}

// These failures don't stop the test, so one bad run lists its status and the text of every alarm
// and warning together.
void expectCleanRun(const LatheRunReport& report)
{
    EXPECT_EQ(report.status, "completed");
    for (const auto& a : report.alarms)
        ADD_FAILURE() << "alarm " << a.code << ": " << a.text;
    for (const auto& w : report.warnings)
        ADD_FAILURE() << "warning " << w.code << ": " << w.text;
}

// The stock sample nearest `z`.
const LatheRunStockSample& sampleAt(const LatheRunReport& report, double z)
{
    // Needs at least one sample. The strict comparison below keeps the earlier of two equally near
    // samples, and the returned reference points into the report, which must outlive it.
    const LatheRunStockSample* best = &report.stock.samples.front();
    for (const auto& s : report.stock.samples)
        if (std::abs(s.z - z) < std::abs(best->z - z))
            best = &s;
    return *best;
}

double outerAt(const LatheRunReport& report, double z) { return sampleAt(report, z).outer; }

double innerAt(const LatheRunReport& report, double z) { return sampleAt(report, z).inner; }

// Z-20 lies within the 40 mm cut, so the radius is 36 / 2 = 18; Z-45 lies beyond it and must still
// show the untouched bar, 50 / 2 = 25.
TEST(CycleGenerators, OuterTurningRoughsAndFinishesTheDiameter)
{
    TurningCycleParameters p;
    p.startDiameter = 50.0;
    p.endDiameter = 36.0;
    p.length = 40.0;
    ASSERT_TRUE(turningProblem(p).isEmpty());
    const LatheRunReport report = run(turningProgram(p), "foratura1.nc");  // a Ø50 bar
    expectCleanRun(report);
    EXPECT_NEAR(outerAt(report, -20.0), 18.0, 0.05);
    EXPECT_NEAR(outerAt(report, -45.0), 25.0, 0.05);
    EXPECT_EQ(turningDescription(p, QStringLiteral("Tornitura esterna")),
              QStringLiteral("Tornitura esterna Ø50.0→36.0mm × 40.0mm"));
}

TEST(CycleGenerators, DrillingTypesMakeTheirHoles)
{
    // Both types must leave the same hole: at Z-15, halfway down the 30 mm depth, a 12 mm drill
    // gives an inner radius of 6.
    for (const DrillingType type : {DrillingType::drill, DrillingType::peck}) {
        DrillingCycleParameters p;
        p.type = type;
        p.diameter = 12.0;
        p.depth = 30.0;
        ASSERT_TRUE(drillingProblem(p).isEmpty());
        const LatheRunReport report = run(drillingProgram(p), "peck_assiale_g74.nc");  // drill Ø12
        expectCleanRun(report);
        EXPECT_NEAR(innerAt(report, -15.0), 6.0, 0.05);
    }
    // Tapping is checked by its text alone and is not run: the depth of 15 becomes Z-15.000 and
    // the pitch of 1.25 becomes the feed F1.250.
    DrillingCycleParameters tap;
    tap.type = DrillingType::tap;
    tap.diameter = 8.0;
    tap.depth = 15.0;
    tap.pitch = 1.25;
    EXPECT_TRUE(
        drillingProgram(tap).join(QLatin1Char('\n')).contains(QStringLiteral("G84 Z-15.000 R3. F1.250")));
    EXPECT_EQ(drillingDescription(tap, QStringLiteral("maschiatura")),
              QStringLiteral("Foratura maschiatura Ø8.0mm × 15.0mm"));
}

// The G76 line ties its numbers together: P767 is a thread height of 0.767 in thousandths, and X
// is the nominal diameter less twice that height, 8 - 1.534 = 6.466. Z carries the length and F
// the pitch.
TEST(CycleGenerators, ExternalThreadCutsTheThreadWithG76)
{
    ThreadCycleParameters p;
    p.nominalDiameter = 8.0;
    p.pitch = 1.25;
    p.length = 18.0;
    p.toleranceClass = QStringLiteral("6g");
    ASSERT_TRUE(threadProblem(p).isEmpty());
    QStringList lines = threadProgram(p);
    // On the Ø8 bar of the M8 example, turned to size first by that example's set-up tools.
    const LatheRunReport report = run(lines, "filettatura_m8.nc");
    expectCleanRun(report);
    EXPECT_TRUE(
        lines.join(QLatin1Char('\n')).contains(QStringLiteral("G76 X6.466 Z-18.000 P767 Q350 F1.250")))
        << lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(threadSummary(p, QStringLiteral("esterna"), QStringLiteral("interna")),
              QStringLiteral("M8x1.25-6g esterna, L18.0, 60°"));
}

// The fields not set here keep their defaults, so each check turns on the value just changed.
TEST(CycleGenerators, ValuesThatCannotMakeAProgramAreNamed)
{
    TurningCycleParameters turning;
    turning.endDiameter = 60.0;  // larger than the stock for an outer turning
    EXPECT_FALSE(turningProblem(turning).isEmpty());
    // Comparisons with NaN are false, so a plain "larger than the stock" test would let it
    // through; it has to be refused on its own account.
    turning.endDiameter = std::nan("");
    EXPECT_FALSE(turningProblem(turning).isEmpty());
    DrillingCycleParameters drilling;
    drilling.peck = 0.0;
    EXPECT_FALSE(drillingProblem(drilling).isEmpty());
    ThreadCycleParameters thread;
    thread.finishPasses = 0;
    EXPECT_FALSE(threadProblem(thread).isEmpty());
    // Set back to 1 so that the zero passes no longer explain a refusal and the pitch of 50 is
    // what gets tested.
    thread.finishPasses = 1;
    thread.pitch = 50.0;
    EXPECT_FALSE(threadProblem(thread).isEmpty());
}

}  // namespace
}  // namespace dorvilex::lathe::panel
