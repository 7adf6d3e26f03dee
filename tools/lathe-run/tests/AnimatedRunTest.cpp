// The animated path the screen runs (each move replayed in 20 ms ticks by
// the runner's move animation) against the moves applied at once: every
// golden case set up with its stock ends alike both ways and leaves one
// stock within 0.01 mm.
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/tests/GoldenCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dorvilex::lathe {
namespace {

std::vector<std::string> alarmLines(const LatheRunReport& report)
{
    std::vector<std::string> lines;
    for (const auto* list : {&report.alarms, &report.warnings})
        for (const auto& alarm : *list)
            lines.push_back(alarm.code + (alarm.line ? " line " + std::to_string(*alarm.line) : ""));
    return lines;
}

using Profile = std::function<double(double)>;

// A wall: the profile climbs steeper than 4:1 within 0.05 mm of z. There
// the radius is either side's, and the turning cut leaves the end wall of a
// pass where its last stations put it, up to a few tenths apart along Z
// whether the pass is one move or 600 ticks; thread flanks (1.2:1 for a
// 60 degree form) and chamfers are no walls.
bool onWall(const Profile& r, double z)
{
    for (double a = z - 0.05; a < z + 0.05 - 1e-9; a += 0.01)
        if (std::abs(r(a + 0.01) - r(a)) > 0.04)
            return true;
    return false;
}

bool wallNear(const Profile& r, double z)
{
    for (double a = z - 0.5; a <= z + 0.5 + 1e-9; a += 0.05)
        if (onWall(r, a))
            return true;
    return false;
}

// How far one profile is from the other at z: 0 where both stand on a wall.
double mismatch(const Profile& a, const Profile& b, double z)
{
    if (onWall(a, z) || onWall(b, z))
        return (wallNear(a, z) && wallNear(b, z)) ? 0.0 : std::abs(a(z) - b(z));
    return std::abs(a(z) - b(z));
}

struct BothRun {
    LatheRunReport report;
    WorkpieceGeometry stock;
    double toProgramZ = 0.0;  // program Z of profile z 0
};

BothRun runCase(LatheRunOptions options)
{
    BothRun run;
    options.inspect = [&run](const LatheState& lathe) {
        const ChannelRig& rig = lathe.rig(1);
        run.stock = rig.workpiece().copy();
        run.toProgramZ = -rig.zLongOffset + rig.workpieceZOffset - rig.activeWorkOffset().offset.z;
    };
    run.report = runLatheProgram(options);
    return run;
}

// The features the run made. A slot, notch or sweep is a path recorded from
// the tool's positions a few tenths apart, as they come: the moves at once
// or the ticks; it is told by its kind and start. A thread starts where the
// faced end reaches its root, on the face's slope, which the two paths leave
// within the profile tolerance: its start is compared apart.
std::vector<std::string> madeFeatures(const LatheRunReport& report)
{
    std::vector<std::string> made = report.stock.made;
    for (std::string& line : made) {
        const bool path = line.starts_with("made radial slot") || line.starts_with("made face slot")
                          || line.starts_with("made rim notch") || line.starts_with("made face sweep");
        if (path)
            line = line.substr(0, line.find(" to "));
        else if (line.starts_with("made thread "))
            line.erase(line.find(" Z"), line.find(" to ") - line.find(" Z"));
    }
    return made;
}

std::vector<double> threadStarts(const LatheRunReport& report)
{
    std::vector<double> starts;
    for (const std::string& line : report.stock.made)
        if (line.starts_with("made thread "))
            starts.push_back(std::stod(line.substr(line.find(" Z") + 2)));
    return starts;
}

class BothWays : public ::testing::TestWithParam<std::string> {
protected:
    core::ScopedLogSink quiet{[](std::string_view) {}};
};

TEST_P(BothWays, AnimatedRunLeavesTheStockOfTheRunAtOnce)
{
    LatheRunOptions options = golden::caseOptions(GetParam());
    const BothRun atOnce = runCase(options);
    options.animate = true;
    const BothRun animated = runCase(options);
    EXPECT_EQ(animated.report.status, atOnce.report.status);
    EXPECT_EQ(alarmLines(animated.report), alarmLines(atOnce.report));
    EXPECT_EQ(animated.report.blocks, atOnce.report.blocks);
    EXPECT_EQ(madeFeatures(animated.report), madeFeatures(atOnce.report));
    const std::vector<double> startsA = threadStarts(animated.report);
    const std::vector<double> startsB = threadStarts(atOnce.report);
    ASSERT_EQ(startsA.size(), startsB.size());
    for (std::size_t i = 0; i < startsA.size(); ++i)
        EXPECT_NEAR(startsA[i], startsB[i], 0.05) << "thread " << i;
    ASSERT_EQ(animated.report.stock.samples.size(), atOnce.report.stock.samples.size());
    const WorkpieceGeometry& a = animated.stock;
    const WorkpieceGeometry& b = atOnce.stock;
    const auto outerA = [&a](double z) { return a.outerRadiusAt(z); };
    const auto outerB = [&b](double z) { return b.outerRadiusAt(z); };
    const auto innerA = [&a](double z) { return a.innerRadiusAt(z); };
    const auto innerB = [&b](double z) { return b.innerRadiusAt(z); };
    for (double z = 0.0; z <= b.length + 1e-9; z += 0.5) {
        const double d = std::max(mismatch(outerA, outerB, z), mismatch(innerA, innerB, z));
        EXPECT_LE(d, 0.01) << "at Z" << z + atOnce.toProgramZ << ": outer " << a.outerRadiusAt(z)
                           << " animated, " << b.outerRadiusAt(z) << " at once; inner " << a.innerRadiusAt(z)
                           << " and " << b.innerRadiusAt(z);
    }
}

bool hasStock(const std::string& name)
{
    const LatheRunSetup& setup = golden::caseOptions(name).setup;
    return setup.stockDiameter || setup.stockLength;
}

std::vector<std::string> casesWithStock()
{
    std::vector<std::string> names = golden::caseNames();
    std::erase_if(names, [](const std::string& name) { return !hasStock(name); });
    return names;
}

INSTANTIATE_TEST_SUITE_P(Lathe, BothWays, ::testing::ValuesIn(casesWithStock()), golden::testName);

// The demos the screen offers, run as the screen runs them: the tool
// change's retract is the outgoing tool's move, so no wrong-spindle alarm
// stops them halfway, and the part is handed over as at once.
class AnimatedDemo : public ::testing::TestWithParam<LatheRunDemo> {
protected:
    core::ScopedLogSink quiet{[](std::string_view) {}};
};

TEST_P(AnimatedDemo, RunsToItsEndAsAtOnce)
{
    LatheRunOptions options;
    options.demo = GetParam();
    const BothRun atOnce = runCase(options);
    options.animate = true;
    const BothRun animated = runCase(options);
    EXPECT_EQ(animated.report.status, "completed");
    EXPECT_EQ(alarmLines(animated.report), std::vector<std::string>{});
    EXPECT_EQ(animated.report.blocks, atOnce.report.blocks);
    EXPECT_EQ(animated.report.pieces1, atOnce.report.pieces1);
    EXPECT_EQ(animated.report.pieces2, atOnce.report.pieces2);
    EXPECT_EQ(animated.report.partOnSubSpindle, atOnce.report.partOnSubSpindle);
    ASSERT_EQ(animated.report.channels.size(), atOnce.report.channels.size());
    for (std::size_t i = 0; i < atOnce.report.channels.size(); ++i) {
        EXPECT_NEAR(animated.report.channels[i].final.x, atOnce.report.channels[i].final.x, 1e-6);
        EXPECT_NEAR(animated.report.channels[i].final.z, atOnce.report.channels[i].final.z, 1e-6);
    }
}

INSTANTIATE_TEST_SUITE_P(Lathe, AnimatedDemo,
                         ::testing::Values(LatheRunDemo::twoAxis, LatheRunDemo::twoChannel),
                         [](const ::testing::TestParamInfo<LatheRunDemo>& info) {
                             return info.param == LatheRunDemo::twoAxis ? std::string("twoAxis")
                                                                        : std::string("twoChannel");
                         });

}  // namespace
}  // namespace dorvilex::lathe
