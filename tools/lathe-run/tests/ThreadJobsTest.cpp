// Thread jobs on a set-up lathe, G54 Z0 on the finished face, run with the
// moves applied at once and animated as the screen runs them: each leaves
// the full thread profile at its pitch and depth where the program put it,
// its lead-in chamfer and relief groove as turned, and runs to the end.
#include "app/core/base/Log.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/tests/GoldenCases.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace dorvilex::lathe {
namespace {

struct ThreadJob {
    const char* name;
    double crest;  // radius
    double root;
    double pitch;
    double startZ;  // program Z the tool starts the thread from: the crests' phase
    double endZ;
    double chamferEndZ;  // the full diameter from here on
    double faceRadius;  // where the 45 degree chamfer starts, on the face
    double threadFrom;  // where the chamfer rises through the root: worked out by hand
    double grooveFrom = 0.0;  // where a relief groove begins, none when 0
};

const ThreadJob kJobs[] = {
    // M20 x 2.5 over 33 mm, 13.2 pitches.
    // Chamfer from X16 Z0: r 8 + 0.465 = 8.465 at Z-0.465.
    {"g76_thread_any_length", 9.999, 8.465, 2.5, 5.0, -28.0, -2.0, 8.0, -0.465},
    // M50 x 2, 1.3 mm deep, no relief groove; chamfer from X46: 23 + 0.7 = 23.7.
    {"g76_deep_thread", 25.0, 23.7, 2.0, 5.0, -30.0, -2.0, 23.0, -0.7},
    // Chamfer from X17: 8.5 + 0.58 = 9.08.
    {"g92_thread_without_relief", 10.0, 9.08, 1.5, 5.0, -20.0, -1.5, 8.5, -0.58},
    // Into a relief groove to Ø17 from Z-20 to Z-23.
    {"g92_thread_with_relief", 10.0, 9.08, 1.5, 5.0, -21.5, -1.5, 8.5, -0.58, -20.0},
    // M20 x 1.5 by five G32 passes of a standard schedule (0.35, 0.25, 0.15,
    // 0.10 and 0.07 mm a side, one ending by W): 0.6134 x 1.5 = 0.920 deep.
    {"g32_thread_passes", 10.0, 9.08, 1.5, 5.0, -20.0, -1.5, 8.5, -0.58},
    // The same thread by G76.
    {"g76_thread_m20x1_5", 10.0, 9.08, 1.5, 5.0, -20.0, -1.5, 8.5, -0.58},
};

class ThreadJobs : public ::testing::TestWithParam<std::tuple<ThreadJob, bool>> {
protected:
    core::ScopedLogSink quiet{[](std::string_view) {}};
};

TEST_P(ThreadJobs, LeaveTheWholeThreadWhereProgrammed)
{
    const auto& [job, animate] = GetParam();
    LatheRunOptions options = golden::caseOptions(job.name);
    options.animate = animate;
    WorkpieceGeometry stock;
    double programToStock = 0.0;  // stock z of program Z0
    options.inspect = [&](const LatheState& lathe) {
        const ChannelRig& rig = lathe.rig(1);
        stock = rig.workpiece().copy();
        programToStock = rig.stockZ(rig.activeWorkOffset().offset.z);
    };
    const LatheRunReport report = runLatheProgram(options);

    // The part as turned, before the threading tool.
    LatheRunOptions turning = options;
    turning.channel1Text = turning.channel1Text.substr(0, turning.channel1Text.find("T0202")) + "M30\n";
    WorkpieceGeometry turned;
    turning.inspect = [&turned](const LatheState& lathe) { turned = lathe.rig(1).workpiece().copy(); };
    ASSERT_EQ(runLatheProgram(turning).status, "completed");
    EXPECT_EQ(report.status, "completed");
    for (const auto& alarm : report.alarms)
        ADD_FAILURE() << alarm.code << " " << alarm.text;
    const auto outerAt = [&](double programZ) { return stock.outerRadiusAt(programToStock + programZ); };

    // The groove's own floor lies below the thread.
    const double threadEnd = job.grooveFrom < 0.0 ? job.grooveFrom : job.endZ;
    int crests = 0;
    for (double z = job.startZ; z >= threadEnd - 1e-9; z -= job.pitch) {
        if (z <= job.chamferEndZ) {
            EXPECT_NEAR(outerAt(z), job.crest, 0.01) << "crest at Z" << z;
            ++crests;
        }
        if (z - job.pitch / 2 >= threadEnd && z - job.pitch / 2 <= job.chamferEndZ) {
            EXPECT_NEAR(outerAt(z - job.pitch / 2), job.root, 0.01) << "root at Z" << z - job.pitch / 2;
        }
    }
    EXPECT_GE(crests, 8);
    // Everywhere else the thread only takes away what lies above its form:
    // the lead-in chamfer and the relief groove stay as turned.
    const auto form = [&job](double z) {
        const double u = (z - job.startZ) / job.pitch;
        const double f = u - std::floor(u);
        return job.crest - (job.crest - job.root) * (1.0 - std::abs(1.0 - 2.0 * f));
    };
    for (int i = 20; i >= static_cast<int>(std::lround(job.endZ * 20.0)) - 100; --i) {
        const double z = i / 20.0;
        if (z < job.endZ && z > job.endZ - 0.06)
            continue;  // the wall the groove of the thread ends in
        const double before = turned.outerRadiusAt(programToStock + z);
        const double expected = z >= job.endZ ? std::min(before, form(z)) : before;
        EXPECT_NEAR(outerAt(z), expected, 0.01) << "at Z" << z;
    }
    ASSERT_EQ(stock.threads.size(), 1u);
    EXPECT_NEAR(stock.threads[0].zStart - programToStock, job.endZ, 1e-6);
    EXPECT_NEAR(stock.threads[0].pitch, job.pitch, 1e-9);
}

// The last half millimetre of the faced and chamfered bar, moves at once or
// in ticks: the face stands square, the chamfer runs straight into its
// corner on the face, and the thread starts where the chamfer rises through
// its root.
TEST_P(ThreadJobs, TheChamferRunsIntoTheFaceAndTheThreadStartsOnIt)
{
    const auto& [job, animate] = GetParam();
    LatheRunOptions options = golden::caseOptions(job.name);
    options.animate = animate;
    LatheRunOptions turning = options;
    turning.channel1Text = turning.channel1Text.substr(0, turning.channel1Text.find("T0202")) + "M30\n";
    WorkpieceGeometry turned;
    double programToStock = 0.0;
    turning.inspect = [&](const LatheState& lathe) {
        const ChannelRig& rig = lathe.rig(1);
        turned = rig.workpiece().copy();
        programToStock = rig.stockZ(rig.activeWorkOffset().offset.z);
    };
    ASSERT_EQ(runLatheProgram(turning).status, "completed");
    for (const double z : {0.0, -0.1, -0.25, -0.5, -1.0})
        EXPECT_NEAR(turned.outerRadiusAt(programToStock + z), job.faceRadius - z, 1e-3) << "at Z" << z;
    // In front of the face only the stub the facing pass left at the axis.
    EXPECT_LT(turned.outerRadiusAt(programToStock + 0.01), 0.2);

    const LatheRunReport report = runLatheProgram(options);
    ASSERT_EQ(report.stock.made.size(), 1u);
    const std::string& made = report.stock.made.front();
    ASSERT_TRUE(made.starts_with("made thread external Z")) << made;
    EXPECT_NEAR(std::stod(made.substr(made.find(" Z") + 2)), job.threadFrom, 1e-3) << made;
}

// The thread cut pass by pass with G32 is the one G76 cuts: one outline
// from the face to beyond the thread's end.
TEST(ThreadByG32, MatchesTheSameThreadByG76)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    const auto outline = [](const char* name) {
        LatheRunOptions options = golden::caseOptions(name);
        std::vector<double> radii;
        options.inspect = [&radii](const LatheState& lathe) {
            const ChannelRig& rig = lathe.rig(1);
            const double zero = rig.stockZ(rig.activeWorkOffset().offset.z);
            for (int i = 0; i >= -2500; --i)
                radii.push_back(rig.workpiece().outerRadiusAt(zero + i / 100.0));
        };
        EXPECT_EQ(runLatheProgram(options).status, "completed") << name;
        return radii;
    };
    const std::vector<double> byG32 = outline("g32_thread_passes");
    const std::vector<double> byG76 = outline("g76_thread_m20x1_5");
    ASSERT_EQ(byG32.size(), 2501u);
    ASSERT_EQ(byG76.size(), byG32.size());
    for (std::size_t i = 0; i < byG32.size(); ++i)
        EXPECT_NEAR(byG32[i], byG76[i], 0.01) << "at Z" << -static_cast<double>(i) / 100.0;
}

INSTANTIATE_TEST_SUITE_P(BothPaths, ThreadJobs,
                         ::testing::Combine(::testing::ValuesIn(kJobs), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<ThreadJob, bool>>& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "_animated" : "_at_once");
                         });

}  // namespace
}  // namespace dorvilex::lathe
