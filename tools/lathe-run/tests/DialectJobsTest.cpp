// One part programmed in each lathe dialect runs to the end on a control of
// that dialect, sweeps the same tool-path extents as the FANUC program and
// leaves the same stock profile.
#include "app/core/base/Log.h"
#include "tests/support/FileText.h"
#include "tests/support/SourcePaths.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace dorvilex::lathe {
namespace {

namespace fs = std::filesystem;

// A file of the source tree, whole; empty when there is none.
std::string sourceText(const fs::path& path)
{
    return dorvilex::testing::readFileText(fs::path(dorvilex::testing::sourceRoot().toStdString()) / path);
}

// A program in one dialect, and the engine of that dialect.
struct DialectFile {
    const char* file;
    EngineDialect dialect;
};

// The widest gap between two runs' stock profiles, outside or in the bore;
// their samples stand at the same places.
double widestGap(const LatheRunStock& a, const LatheRunStock& b)
{
    double worst = 0.0;
    for (std::size_t i = 0; i < a.samples.size(); ++i) {
        worst = std::max(worst, std::abs(a.samples[i].outer - b.samples[i].outer));
        worst = std::max(worst, std::abs(a.samples[i].inner - b.samples[i].inner));
    }
    return worst;
}

LatheRunReport runCase(const char* file, EngineDialect dialect)
{
    const std::string text = sourceText(fs::path("tests/cases/lathe_dialects") / file);
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.channel1Text = text;
    options.dialect = dialect;
    // The bar of the drawing, G54 on its free face: every dialect cuts it.
    options.setup.stockDiameter = 104.0;
    options.setup.stockLength = 120.0;
    options.setup.workFrame = true;
    options.maxSteps = 100000;
    // The roughing tool and the 60° threading tool the part calls.
    LatheTool rough;
    rough.toolNumber = 1;
    LatheTool thread;
    thread.toolNumber = 3;
    thread.type = ToolType::threadingExternal;
    thread.insertShape = InsertShape::T;
    thread.noseRadius = 0.1;
    thread.threadPitch = 2.0;
    options.setup.tools = {rough, thread};
    return runLatheProgram(options);
}

TEST(DialectJobs, EachDialectEndsWithTheExtentsOfTheFanucProgram)
{
    const LatheRunReport fanuc = runCase("fanuc.nc", EngineDialect::fanuc);
    ASSERT_EQ(fanuc.status, "completed");
    ASSERT_EQ(fanuc.channels.size(), 1u);
    ASSERT_TRUE(fanuc.channels[0].min && fanuc.channels[0].max);
    const DialectFile cases[] = {{"siemens.mpf", EngineDialect::siemens},
                                 {"osp.min", EngineDialect::okuma},
                                 {"pal.nc", EngineDialect::pal},
                                 {"dinplus.nc", EngineDialect::heidenhain}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const LatheRunReport run = runCase(c.file, c.dialect);
        EXPECT_EQ(run.status, "completed");
        for (const auto& alarm : run.alarms)
            ADD_FAILURE() << alarm.text;
        ASSERT_EQ(run.channels.size(), 1u);
        const LatheRunChannel& got = run.channels[0];
        ASSERT_TRUE(got.min && got.max);
        const LatheRunChannel& want = fanuc.channels[0];
        EXPECT_NEAR(got.min->x, want.min->x, 0.01);
        EXPECT_NEAR(got.min->z, want.min->z, 0.01);
        EXPECT_NEAR(got.max->x, want.max->x, 0.01);
        EXPECT_NEAR(got.max->z, want.max->z, 0.01);
        EXPECT_NEAR(got.final.x, want.final.x, 0.01);
        EXPECT_NEAR(got.final.z, want.final.z, 0.01);
        EXPECT_GT(run.blocks, 10);
        // The same part comes out: the stock profiles agree within 0.05 mm.
        ASSERT_EQ(run.stock.samples.size(), fanuc.stock.samples.size());
        EXPECT_LE(widestGap(run.stock, fanuc.stock), 0.05);
        EXPECT_GT(fanuc.stock.removedMm3, 0.0);
        EXPECT_FALSE(fanuc.stock.samples.empty());
    }
}

// The demo program a FANUC, Siemens, Okuma or Heidenhain control opens with
// runs to the end on the two-axis demo machine and turns the demo's pin.
TEST(DialectJobs, EachDialectDemoTurnsTheDemoPin)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions fanucOptions;
    fanucOptions.demo = LatheRunDemo::twoAxis;
    const LatheRunReport fanuc = runLatheProgram(fanucOptions);
    ASSERT_EQ(fanuc.status, "completed");
    // The 3 mm relief groove ends where the M30 thread starts: a blade as wide
    // as a turning insert's inscribed circle would cut into the thread.
    const auto outerAt = [&](double z) {
        for (const auto& sample : fanuc.stock.samples)
            if (std::abs(sample.z - z) < 1e-6)
                return sample.outer;
        return -1.0;
    };
    EXPECT_NEAR(outerAt(-48.5), 13.0, 0.01);
    for (const double crest : {-43.0, -40.0, -37.0})
        EXPECT_NEAR(outerAt(crest), 15.0, 0.01) << "thread crest at Z" << crest;
    const DialectFile cases[] = {{"demo_fanuc_lathe.nc", EngineDialect::fanuc},
                                 {"demo_siemens_lathe.mpf", EngineDialect::siemens},
                                 {"demo_okuma_lathe.min", EngineDialect::okuma},
                                 {"demo_heidenhain_lathe.nc", EngineDialect::heidenhain}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = sourceText(fs::path("assets/gcode_examples") / c.file);
        ASSERT_FALSE(text.empty()) << "missing asset";
        LatheRunOptions options;
        options.demo = LatheRunDemo::twoAxis;
        options.channel1Text = text;
        options.dialect = c.dialect;
        const LatheRunReport run = runLatheProgram(options);
        EXPECT_EQ(run.status, "completed");
        for (const auto& alarm : run.alarms)
            ADD_FAILURE() << alarm.text;
        for (const auto& warning : run.warnings)
            ADD_FAILURE() << warning.text;
        EXPECT_EQ(run.pieces, 1);
        ASSERT_EQ(run.stock.samples.size(), fanuc.stock.samples.size());
        EXPECT_LE(widestGap(run.stock, fanuc.stock), 0.05);
    }
}

// The pickup's two waits in each dialect's own blocks: channel 1 gives its
// consent (signal 1) and waits for the clamp (2), channel 2 clamps after a
// dwell, signals 2 and waits for the open chuck (3). Both channels meet in
// the same order as on the ISO control; a channel 1 that ends without
// signal 3 leaves channel 2 waiting at its M96 until the operator stops the
// run, with no alarm.
TEST(DialectJobs, TheTwoChannelsMeetAtEachWaitInEveryDialect)
{
    const struct {
        const char* name;
        EngineDialect dialect;
        const char* head;  // the lines before the moves
        const char* dwell1;  // channel 2's clamp, 1 s
        const char* dwellHalf;  // channel 1's open chuck, 0.5 s
        const char* end;
    } cases[] = {
        {"FANUC", EngineDialect::fanuc, "", "G04 P1000", "G04 P500", ""},
        {"SINUMERIK", EngineDialect::siemens, "", "G4 F1", "G4 F0.5", ""},
        {"OSP", EngineDialect::okuma, "", "G04 F1", "G04 F0.5", ""},
        {"DIN PLUS", EngineDialect::heidenhain, "PROGRAM HEAD\nMACHINING\n", "G4 F1", "G4 F0.5", "END\n"},
        {"PAL", EngineDialect::pal, "", "G4 F1", "G4 F0.5", ""},
    };
    const std::vector<std::string> meeting = {
        "🔄 Canale 2: in attesa consenso da CAN1 (M97 P1)", "📤 Canale 1: M97 P1 - Segnale 1 inviato",
        "⏳ Canale 1: M96 P2 - Attendo segnale 2",          "📤 Canale 2: M97 P2 - Segnale 2 inviato",
        "🔄 Canale 1: Segnale ricevuto, proseguo",          "⏳ Canale 2: M96 P3 - Attendo segnale 3",
        "📤 Canale 1: M97 P3 - Segnale 3 inviato",          "🔄 Canale 2: Segnale ricevuto, proseguo",
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string head = c.head;
        for (const bool answered : {true, false}) {
            SCOPED_TRACE(answered ? "answered" : "signal 3 never given");
            std::vector<std::string> sync;
            core::ScopedLogSink sink([&sync](std::string_view line) {
                for (const char* mark : {"📤 Canale", "⏳ Canale", "🔄 Canale"})
                    if (line.starts_with(mark))
                        sync.emplace_back(line);
            });
            LatheRunOptions options;
            options.channel1Text = head + "G0 X30 Z5\nM97 P1\nM96 P2\n" + c.dwellHalf + "\nG0 X40\n"
                                   + (answered ? "M97 P3\n" : "") + "M30\n" + c.end;
            options.channel2Text
                = head + "G0 X20 Z-3\n" + c.dwell1 + "\nM97 P2\nM96 P3\nG0 X25\nM30\n" + c.end;
            options.dialect = c.dialect;
            options.maxSteps = 10000;
            const LatheRunReport run = runLatheProgram(options);
            if (answered) {
                EXPECT_EQ(run.status, "completed");
                EXPECT_TRUE(run.alarms.empty());
                EXPECT_EQ(sync, meeting);
                ASSERT_EQ(run.channels.size(), 2u);
                EXPECT_DOUBLE_EQ(run.channels[0].final.x, 40.0);
                EXPECT_DOUBLE_EQ(run.channels[1].final.x, 25.0);
                continue;
            }
            // Still waiting at the step bound, 10000 one-second steps on.
            EXPECT_EQ(run.status, "running");
            EXPECT_TRUE(run.alarms.empty());
            EXPECT_EQ(run.steps, 10000);
            EXPECT_EQ(run.simulatedMs, 10000000);
            EXPECT_EQ(sync, std::vector<std::string>(meeting.begin(), meeting.end() - 2));
            ASSERT_EQ(run.channels.size(), 2u);
            EXPECT_DOUBLE_EQ(run.channels[0].final.x, 40.0);
            // The move after the wait never ran.
            EXPECT_DOUBLE_EQ(run.channels[1].final.x, 20.0);
        }
    }
}

// Each channel's DIN PLUS program has its own sections: the sub-spindle's
// program head, read while channel 1 waits, does not end channel 1's
// MACHINING, whose move after the wait still runs.
TEST(DialectJobs, EachDinPlusChannelKeepsItsOwnSection)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.channel1Text = "PROGRAM HEAD\nMACHINING\nG0 X30 Z5\nM97 P1\nM96 P2\nG0 X40\nM30\nEND\n";
    options.channel2Text = "PROGRAM HEAD\n[CHANNEL 2]\nM97 P2\nMACHINING\nG0 X20 Z-3\nM30\nEND\n";
    options.dialect = EngineDialect::heidenhain;
    options.maxSteps = 10000;
    const LatheRunReport run = runLatheProgram(options);
    EXPECT_EQ(run.status, "completed");
    EXPECT_TRUE(run.alarms.empty());
    ASSERT_EQ(run.channels.size(), 2u);
    EXPECT_DOUBLE_EQ(run.channels[0].final.x, 40.0);
    EXPECT_DOUBLE_EQ(run.channels[1].final.x, 20.0);
}

TEST(DialectJobs, TheForeignDialectRefusalStaysForTheIsoControl)
{
    const LatheRunReport run = runCase("siemens.mpf", EngineDialect::fanuc);
    EXPECT_NE(run.status, "completed");
    ASSERT_EQ(run.alarms.size(), 1u);
    EXPECT_EQ(run.alarms[0].code, "wrongDialect");
}

}  // namespace
}  // namespace dorvilex::lathe
