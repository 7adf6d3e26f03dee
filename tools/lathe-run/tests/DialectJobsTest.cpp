// One part programmed in each lathe dialect runs to the end on a control of
// that dialect, sweeps the same tool-path extents as the FANUC program and
// leaves the same stock profile.
#include "app/core/base/Log.h"
#include "tests/support/SourcePaths.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace dorvilex::lathe {
namespace {

namespace fs = std::filesystem;

LatheRunReport runCase(const char* file, EngineDialect dialect)
{
    std::ifstream in(fs::path(dorvilex::testing::sourceRoot().toStdString()) / "tests/cases/lathe_dialects"
                         / file,
                     std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.channel1Text = text.str();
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
    const struct {
        const char* file;
        EngineDialect dialect;
    } cases[] = {{"siemens.mpf", EngineDialect::siemens},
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
        double worst = 0.0;
        for (std::size_t i = 0; i < run.stock.samples.size(); ++i) {
            worst = std::max(worst, std::abs(run.stock.samples[i].outer - fanuc.stock.samples[i].outer));
            worst = std::max(worst, std::abs(run.stock.samples[i].inner - fanuc.stock.samples[i].inner));
        }
        EXPECT_LE(worst, 0.05);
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
    const struct {
        const char* file;
        EngineDialect dialect;
    } cases[] = {{"demo_fanuc_lathe.nc", EngineDialect::fanuc},
                 {"demo_siemens_lathe.mpf", EngineDialect::siemens},
                 {"demo_okuma_lathe.min", EngineDialect::okuma},
                 {"demo_heidenhain_lathe.nc", EngineDialect::heidenhain}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::ifstream in(fs::path(dorvilex::testing::sourceRoot().toStdString()) / "assets/gcode_examples"
                             / c.file,
                         std::ios::binary);
        ASSERT_TRUE(in) << "missing asset";
        std::ostringstream text;
        text << in.rdbuf();
        LatheRunOptions options;
        options.demo = LatheRunDemo::twoAxis;
        options.channel1Text = text.str();
        options.dialect = c.dialect;
        const LatheRunReport run = runLatheProgram(options);
        EXPECT_EQ(run.status, "completed");
        for (const auto& alarm : run.alarms)
            ADD_FAILURE() << alarm.text;
        for (const auto& warning : run.warnings)
            ADD_FAILURE() << warning.text;
        EXPECT_EQ(run.pieces, 1);
        ASSERT_EQ(run.stock.samples.size(), fanuc.stock.samples.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < run.stock.samples.size(); ++i) {
            worst = std::max(worst, std::abs(run.stock.samples[i].outer - fanuc.stock.samples[i].outer));
            worst = std::max(worst, std::abs(run.stock.samples[i].inner - fanuc.stock.samples[i].inner));
        }
        EXPECT_LE(worst, 0.05);
    }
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
