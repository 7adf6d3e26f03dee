// Every built-in example program runs on the simulated lathe, set up as its
// title says, to its end without an alarm or a warning, and leaves on the
// part what its title promises.
#include "app/lathe/panel_files/ExamplePrograms.h"
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace dorvilex::lathe::panel {
namespace {

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string stem(const char* file)
{
    std::string name(file);
    return name.substr(0, name.size() - 3);
}

struct RunResult {
    LatheRunReport report;
    std::vector<StockThread> threads;
};

RunResult runExample(const ExampleProgram& entry)
{
    const std::string program = readText(std::string(DORVILEX_SOURCE_ASSETS "/gcode_examples/") + entry.file);
    EXPECT_FALSE(program.empty()) << entry.file;
    const auto json = nlohmann::ordered_json::parse(
        readText(std::string(TEST_DATA_DIR "/examples/") + stem(entry.file) + ".setup.json"), nullptr, false);
    std::string error;
    const auto setup = latheRunSetupFromJson(json, error);
    EXPECT_TRUE(setup) << entry.file << ": " << error;
    core::ScopedLogSink quiet([](std::string_view) {});
    const ChannelTexts texts = splitChannels(program);
    LatheRunOptions options;
    options.channel1Text = texts.channel1;
    options.channel2Text = texts.channel2;
    if (setup)
        options.setup = *setup;
    RunResult result;
    options.inspect
        = [&result](const LatheState& lathe) { result.threads = lathe.rig(1).workpiece().threads; };
    result.report = runLatheProgram(options);
    return result;
}

// The sample nearest to program Z.
const LatheRunStockSample& sampleAt(const LatheRunReport& report, double z)
{
    const LatheRunStockSample* best = &report.stock.samples.front();
    for (const auto& s : report.stock.samples)
        if (std::abs(s.z - z) < std::abs(best->z - z))
            best = &s;
    return *best;
}

TEST(ExamplePrograms, TheListHoldsElevenDistinctFilesThatAllExist)
{
    std::set<std::string> files;
    for (const ExampleProgram& entry : examplePrograms()) {
        files.insert(entry.file);
        EXPECT_TRUE(QFile::exists(QStringLiteral(DORVILEX_SOURCE_ASSETS "/gcode_examples/") + entry.file))
            << entry.file;
    }
    EXPECT_EQ(files.size(), 11u);
}

TEST(ExamplePrograms, EachRunsToItsEndWithoutAlarmOrWarning)
{
    for (const ExampleProgram& entry : examplePrograms()) {
        SCOPED_TRACE(entry.file);
        const LatheRunReport report = runExample(entry).report;
        EXPECT_EQ(report.status, "completed");
        for (const auto& a : report.alarms)
            ADD_FAILURE() << "alarm " << a.code << " line " << a.line.value_or(0) << ": " << a.text;
        for (const auto& w : report.warnings)
            ADD_FAILURE() << "warning " << w.code << " line " << w.line.value_or(0) << ": " << w.text;
        EXPECT_GT(report.stock.removedMm3, 0.0);
    }
}

// Where each program's title puts its work: the outer or inner radius of the
// part at a program Z.
struct Probe {
    const char* file;
    double z;
    bool inner;
    double radius;
};

TEST(ExamplePrograms, EachCutsWhatItsTitleSays)
{
    const Probe probes[] = {
        {"foratura1.nc", -50.0, true, 7.5},  // Ø15 drill 55 deep
        {"foratura1.nc", -62.0, true, 0.0},
        {"sgrossatura_esterna.nc", -20.0, false, 7.0},  // Ø20 to Ø14
        {"sgrossatura_esterna.nc", -45.0, false, 10.0},
        {"barenatura_g71.nc", -10.0, true, 18.0},  // bored Ø36, then Ø30
        {"barenatura_g71.nc", -30.0, true, 15.0},
        {"sgrossatura_g02_g03.nc", -8.0, false, 15.0},
        {"sgrossatura_g02_g03.nc", -21.0, false, 22.0},
        {"sgrossatura_frontale_g72.nc", -5.0, false, 20.0},  // Ø80 faced down to Ø40
        {"sgrossatura_frontale_g72.nc", -20.0, false, 40.0},
        {"gole_radiali_g75.nc", -18.5, false, 20.0},  // three grooves Ø40, 3 wide
        {"gole_radiali_g75.nc", -28.5, false, 20.0},
        {"gole_radiali_g75.nc", -38.5, false, 20.0},
        {"gole_radiali_g75.nc", -25.0, false, 24.0},
        {"peck_assiale_g74.nc", -20.0, true, 6.0},  // Ø12, 30 deep
        {"foratura_profonda_g83.nc", -50.0, true, 6.0},  // Ø12, 60 deep
        {"maschiatura_g84.nc", -21.0, true, 3.4},  // Ø6.8 tap drill below the 18 deep thread
        {"sgrossatura_pattern_g73.nc", -10.0, false, 15.0},
        {"sgrossatura_pattern_g73.nc", -25.0, false, 19.0},
    };
    std::map<std::string, LatheRunReport> reports;
    for (const ExampleProgram& entry : examplePrograms())
        reports[entry.file] = runExample(entry).report;
    for (const Probe& p : probes) {
        const LatheRunStockSample& s = sampleAt(reports.at(p.file), p.z);
        EXPECT_NEAR(p.inner ? s.inner : s.outer, p.radius, 0.05) << p.file << " at Z" << p.z;
    }
}

TEST(ExamplePrograms, TheThreadingAndTappingExamplesLeaveTheirThreads)
{
    struct Thread {
        const char* file;
        bool external;
        double pitch;
    };
    for (const Thread& t :
         {Thread{"filettatura_m8.nc", true, 1.25}, Thread{"maschiatura_g84.nc", false, 1.25}}) {
        for (const ExampleProgram& entry : examplePrograms()) {
            if (std::string(entry.file) != t.file)
                continue;
            const RunResult result = runExample(entry);
            ASSERT_EQ(result.threads.size(), 1u) << t.file;
            EXPECT_EQ(result.threads.front().isExternal, t.external) << t.file;
            EXPECT_DOUBLE_EQ(result.threads.front().pitch, t.pitch) << t.file;
        }
    }
}

TEST(ExamplePrograms, TitlesFallBackToTheItalianTextWithoutATranslation)
{
    const ExampleProgram& drilling = examplePrograms()[1];
    const TranslationLookup none = [](const QString& key) { return key; };
    EXPECT_EQ(exampleTitle(drilling, none), QStringLiteral("Foratura Ø15"));
    EXPECT_EQ(exampleDescription(drilling, none), QString::fromUtf8(drilling.description));
    const TranslationLookup english = [](const QString& key) {
        return key == QLatin1String("lathe.ex_foratura1_name") ? QStringLiteral("Drilling Ø15") : key;
    };
    EXPECT_EQ(exampleTitle(drilling, english), QStringLiteral("Drilling Ø15"));
    ASSERT_TRUE(exampleKeys(examplePrograms()[0]));
    EXPECT_STREQ(exampleKeys(examplePrograms()[0])->titleKey, "lathe.ex_filettatura_m8_name");
    for (const ExampleProgram& entry : examplePrograms())
        EXPECT_TRUE(exampleKeys(entry)) << entry.file;
}

}  // namespace
}  // namespace dorvilex::lathe::panel
