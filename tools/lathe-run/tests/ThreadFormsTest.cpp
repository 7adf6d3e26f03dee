// Thread forms beyond the straight FANUC thread of channel 1: a taper
// thread by G32, G92 R and G76 R follows its cone, and a G32 on channel 2
// cuts the part on the sub-spindle, which turns for it.
#include "app/core/base/Log.h"
#include "app/lathe/machine/DemoSetups.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/LatheRun.h"
#include "tools/lathe-run/tests/RunChecks.h"
#include "tools/run_common/Rs274Lathe.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <locale>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace dorvilex::lathe {
namespace {

// A Ø30 × 61 bar, program Z0 on the face left after 1 mm of facing, turned
// by a sharp-nosed tool to a cone from Ø20 at Z0 to Ø24 at Z-20 (radius
// 10 - 0.1 Z), then a 60° threading tool.
LatheRunSetup coneSetup()
{
    std::string error;
    const auto setup = latheRunSetupFromJson(nlohmann::ordered_json::parse(R"({
        "stock": {"diameter": 30, "length": 61}, "workFrame": true, "faceAllowance": 1,
        "tools": [
          {"toolNumber": 1, "name": "PCLNR 2525 CNMG 12", "type": 0, "insertShape": "C", "tip": 3,
           "noseRadius": 0.0, "inscribedDiameter": 12.7},
          {"toolNumber": 2, "name": "THREAD 1.5", "type": 5, "tip": 3, "noseRadius": 0.1,
           "threadPitch": 1.5, "threadAngle": 60}]})"),
                                             error);
    EXPECT_TRUE(setup) << error;
    return setup.value_or(LatheRunSetup{});
}

constexpr const char* kCone = "G21 G18 G40 G99\nT0101\nG97 S1000 M04\nG0 X32 Z1\nG1 Z0 F0.2\nG1 X-1 F0.15\n"
                              "G0 X20 Z1\nG1 Z0 F0.2\nG1 X24 Z-20\nG1 X32\nG0 X60 Z50\n";

struct TaperJob {
    const char* name;
    const char* threading;  // from T0202 on, the tool at X26 Z5
};

// M1.5 on the cone from Z5 to Z-20, finished 0.6134 x 1.5 = 0.920 deep: the
// last pass's tip runs from X17.16 (radius 9.5 - 0.92) at Z5 to X22.16
// (12 - 0.92) at Z-20, so R = 8.58 - 11.08 = -2.5.
const TaperJob kTaperJobs[] = {
    {"g32", "X18\nG32 X23 Z-20 F1.5\nG0 X26\nZ5\nX17.16\nG32 X22.16 Z-20 F1.5\nG0 X26\nZ5\n"},
    {"g32_incremental", "X18\nG32 U5 W-25 F1.5\nG0 X26\nZ5\nX17.16\nG32 U5 W-25 F1.5\nG0 X26\nZ5\n"},
    {"g92", "G92 X23 Z-20 R-2.5 F1.5\nX22.16\nG0 X26 Z5\n"},
    {"g76", "G76 P010060 Q50 R0\nG76 X22.16 Z-20 P920 Q400 R-2.5 F1.5\n"},
};

class TaperThread : public ::testing::TestWithParam<std::tuple<TaperJob, bool>> {
protected:
    core::ScopedLogSink quiet{[](std::string_view) {}};
};

TEST_P(TaperThread, CrestsAndRootsFollowTheCone)
{
    const auto& [job, animate] = GetParam();
    LatheRunOptions options;
    options.setup = coneSetup();
    options.animate = animate;
    options.channel1Text
        = std::string(kCone) + "T0202\nG97 S600 M04\nG0 X26 Z5\n" + job.threading + "G0 X60 Z50\nM30\n";
    const auto [stock, zero, report] = runs::channel1StockAtEnd(options);
    // Crests a whole pitch from Z5 on the turned cone, roots half a pitch
    // beyond on the tip's line 9.08 - 0.1 Z.
    int crests = 0;
    for (double z = -1.0; z >= -19.0; z -= 1.5) {
        EXPECT_NEAR(stock.outerRadiusAt(zero + z), 10.0 - 0.1 * z, 0.01) << "crest at Z" << z;
        const double root = z - 0.75;
        EXPECT_NEAR(stock.outerRadiusAt(zero + root), 9.08 - 0.1 * root, 0.01) << "root at Z" << root;
        ++crests;
    }
    EXPECT_EQ(crests, 13);
    // The shoulder beyond the thread's end stays whole.
    EXPECT_NEAR(stock.outerRadiusAt(zero - 21.0), 15.0, 1e-6);
    ASSERT_EQ(stock.threads.size(), 1u);
    EXPECT_NEAR(stock.threads[0].pitch, 1.5, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(EveryCode, TaperThread,
                         ::testing::Combine(::testing::ValuesIn(kTaperJobs), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<TaperJob, bool>>& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + (std::get<1>(info.param) ? "_animated" : "_at_once");
                         });

// The same cone and taper thread in the SINUMERIK and OSP dialects: their
// G33 passes (K, or F, the lead along Z) cut what FANUC's G32 cuts.
struct DialectTaperJob {
    const char* name;
    EngineDialect dialect;
    const char* program;
};

const DialectTaperJob kDialectTaperJobs[] = {
    {"sinumerik", EngineDialect::siemens,
     "G71 G18 G40 G95\nT1 D1\nG97 S1000 M4\nG0 X32 Z1\nG1 Z0 F0.2\nG1 X-1 F0.15\nG0 X20 Z1\nG1 Z0 F0.2\n"
     "G1 X24 Z-20\nG1 X32\nG0 X60 Z50\nT2 D1\nG97 S600 M4\nG0 X26 Z5\nX18\nG33 X23 Z-20 K1.5\n"
     "G0 X26\nZ5\nX17.16\nG33 X=IC(5) Z=IC(-25) K1.5\nG0 X26\nZ5\nG0 X60 Z50\nM30\n"},
    {"osp", EngineDialect::okuma,
     "G95\nT0101\nG97 S1000 M04\nG0 X32 Z1\nG1 Z0 F0.2\nG1 X-1 F0.15\nG0 X20 Z1\nG1 Z0 F0.2\n"
     "G1 X24 Z-20\nG1 X32\nG0 X60 Z50\nT0202\nG97 S600 M04\nG0 X26 Z5\nX18\nG33 X23 Z-20 F1.5\n"
     "G0 X26\nZ5\nX17.16\nG33 X22.16 Z-20 F1.5\nG0 X26\nZ5\nG0 X60 Z50\nM02\n"},
};

class DialectTaperThread : public ::testing::TestWithParam<DialectTaperJob> {
protected:
    core::ScopedLogSink quiet{[](std::string_view) {}};
};

TEST_P(DialectTaperThread, G33CutsTheThreadFanucsG32Cuts)
{
    const DialectTaperJob& job = GetParam();
    LatheRunOptions options;
    options.setup = coneSetup();
    options.dialect = job.dialect;
    options.channel1Text = job.program;
    const auto [stock, zero, report] = runs::channel1StockAtEnd(options);
    for (double z = -1.0; z >= -19.0; z -= 1.5) {
        EXPECT_NEAR(stock.outerRadiusAt(zero + z), 10.0 - 0.1 * z, 0.01) << "crest at Z" << z;
        const double root = z - 0.75;
        EXPECT_NEAR(stock.outerRadiusAt(zero + root), 9.08 - 0.1 * root, 0.01) << "root at Z" << root;
    }
    EXPECT_NEAR(stock.outerRadiusAt(zero - 21.0), 15.0, 1e-6);
    ASSERT_EQ(stock.threads.size(), 1u);
    EXPECT_NEAR(stock.threads[0].pitch, 1.5, 1e-9);
    // The tool ends each pass at the thread's end, as G32 leaves it, and
    // retracts from there: no stroke out of the cone nor back along it.
    ASSERT_EQ(report.channels.size(), 1u);
    ASSERT_TRUE(report.channels[0].min);
    EXPECT_NEAR(report.channels[0].min->z, -20.0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(BothDialects, DialectTaperThread, ::testing::ValuesIn(kDialectTaperJobs),
                         [](const ::testing::TestParamInfo<DialectTaperJob>& info) {
                             return std::string(info.param.name);
                         });

// Where each synchronised pass of channel 1 ended, in program
// coordinates (X a diameter): the thread moves of the drawn tool path.
std::vector<LatheRunPosition> threadingEnds(const LatheState& lathe)
{
    const ChannelRig& rig = lathe.rig(1);
    const Point3 zero = rig.activeWorkOffset().offset;
    std::vector<LatheRunPosition> ends;
    for (std::size_t i = 0; i < rig.toolPathTrace.size(); ++i) {
        const TraceEntry& e = rig.toolPathTrace.at(i);
        if (e.kind == ToolPathType::threading)
            ends.push_back({2.0 * (e.to.x - zero.x), e.to.z - zero.z});
    }
    return ends;
}

// The ends of the spindle-synchronised feeds LinuxCNC's rs274 makes of a
// lathe program (G7: X a diameter); none when rs274 is not installed.
std::optional<std::vector<LatheRunPosition>> rs274ThreadEnds(const std::string& program)
{
    const QString rs274 = QStandardPaths::findExecutable(QStringLiteral("rs274"));
    if (rs274.isEmpty())
        return std::nullopt;
    const std::optional<std::string> run = tools::rs274LatheOutput(rs274, program);
    EXPECT_TRUE(run) << "rs274 did not run to its end";
    const std::string output = run.value_or(std::string());
    EXPECT_NE(output.find("PROGRAM_END()"), std::string::npos) << output;
    std::vector<LatheRunPosition> ends;
    std::istringstream lines(output);
    bool synchronised = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("START_SPEED_FEED_SYNC(") != std::string::npos)
            synchronised = true;
        if (line.find("STOP_SPEED_FEED_SYNCH(") != std::string::npos)
            synchronised = false;
        if (!synchronised || line.find("STRAIGHT_FEED(") == std::string::npos)
            continue;
        std::vector<double> v = tools::rs274Arguments(line);
        v.resize(3);
        // The canonical calls give X as a radius.
        ends.push_back({2.0 * v[0], v[2]});
    }
    return ends;
}

// The taper passes end where LinuxCNC's G33 (FANUC's G32, K the lead)
// ends them, by G32 and by the SINUMERIK and OSP G33.
TEST(TaperThreadTwin, ThePassesEndWhereRs274EndsThem)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    const auto twin
        = rs274ThreadEnds("G7 G18 G21 G90 G95\nS600 M4\nG0 X26 Z5\nX18\nG33 X23 Z-20 K1.5\nG0 X26\n"
                          "Z5\nX17.16\nG33 X22.16 Z-20 K1.5\nG0 X26\nZ5\nM30\n");
    if (!twin)
        GTEST_SKIP() << "rs274 is not installed (Debian package linuxcnc-uspace, in scripts/setup.sh)";
    ASSERT_EQ(twin->size(), 2u);
    const struct {
        const char* name;
        std::optional<EngineDialect> dialect;
        std::string program;
    } runs[] = {
        {"fanuc", std::nullopt,
         std::string(kCone) + "T0202\nG97 S600 M04\nG0 X26 Z5\n" + kTaperJobs[0].threading
             + "G0 X60 Z50\nM30\n"},
        {"sinumerik", kDialectTaperJobs[0].dialect, kDialectTaperJobs[0].program},
        {"osp", kDialectTaperJobs[1].dialect, kDialectTaperJobs[1].program},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        LatheRunOptions options;
        options.setup = coneSetup();
        options.dialect = run.dialect;
        options.channel1Text = run.program;
        std::vector<LatheRunPosition> ends;
        options.inspect = [&ends](const LatheState& lathe) { ends = threadingEnds(lathe); };
        EXPECT_EQ(runLatheProgram(options).status, "completed");
        ASSERT_EQ(ends.size(), twin->size());
        for (std::size_t i = 0; i < ends.size(); ++i) {
            EXPECT_NEAR(ends[i].x, (*twin)[i].x, 0.001) << "pass " << i + 1;
            EXPECT_NEAR(ends[i].z, (*twin)[i].z, 0.001) << "pass " << i + 1;
        }
    }
}

// The two-channel demo hands its part to the sub-spindle; channel 2 then
// faces the second face at Z-1 (its own G54) and threads M50 x 2 by G32
// with a threading tool of its own turret, the sub-spindle turning.
TEST(SubSpindleThread, AG32OnChannel2CutsThePartOnTheSubSpindle)
{
    core::ScopedLogSink quiet{[](std::string_view) {}};
    for (const bool animate : {false, true}) {
        SCOPED_TRACE(animate ? "animated" : "at once");
        LatheRunOptions options;
        options.animate = animate;
        options.prepare = [](LatheState& lathe) {
            loadDemo(lathe, true, false);
            const LatheTool* thread = lathe.toolTable.turret(1).toolByNumber(6);
            EXPECT_TRUE(thread);
            if (thread) {
                LatheTool own = *thread;
                own.toolNumber = 3;
                lathe.toolTable.turret(2).addTool(own);
            }
            std::string channel2 = lathe.programText(2);
            // The demo's second face, then the thread in place of its drilling.
            channel2 = channel2.substr(0, channel2.find("M105"));
            channel2 += "T0303\nG97 S600 M104\nG00 X54. Z5.\nX49.\nG32 Z-20. F2.\nG00 X54.\nZ5.\n"
                        "X48.\nG32 Z-20. F2.\nG00 X54.\nZ5.\nX47.546\nG32 Z-20. F2.\nG00 X54.\nZ5.\n"
                        "G00 X100. Z50.\nM105\nM30\n";
            return ChannelTexts{lathe.programText(1), channel2};
        };
        const std::optional<WorkpieceGeometry> handedOver = runs::subSpindlePartAtEnd(options);
        ASSERT_TRUE(handedOver);
        const WorkpieceGeometry& part = *handedOver;
        // Beside channel 1's M30 x 1.5 at the other end, the M50 x 2.
        ASSERT_EQ(part.threads.size(), 2u);
        const StockThread& t = part.threads.front().pitch == 2.0 ? part.threads.front() : part.threads.back();
        EXPECT_NEAR(t.pitch, 2.0, 1e-9);
        // From the Ø50 crest down to the last pass's X47.546: 1.227 mm, the
        // 0.613434 x 2 of an external ISO thread.
        EXPECT_NEAR(t.majorRadius, 25.0, 1e-6);
        EXPECT_NEAR(t.minorRadius, 23.773, 1e-6);
        // Program Z0 of channel 2 on the end of the part as handed over
        // (299 mm long): crests every 2 mm from Z5, roots halfway.
        for (double z = -5.0; z >= -17.0; z -= 2.0) {
            EXPECT_NEAR(part.outerRadiusAt(part.length + z), 25.0, 0.01) << "crest at Z" << z;
            EXPECT_NEAR(part.outerRadiusAt(part.length + z - 1.0), 23.773, 0.01) << "root at Z" << z - 1.0;
        }
        // The thread runs from Z-20 to where the chamfer through X46 Z-1
        // rises above the root: Z-1 - (47.546 - 46) / 2.
        EXPECT_NEAR(t.zStart - part.length, -20.0, 1e-6);
        EXPECT_NEAR(t.zEnd - part.length, -1.773, 1e-3);
    }
}

}  // namespace
}  // namespace dorvilex::lathe
