// Every built-in example program, loaded from the panel on the lathe a new
// user has, runs to its end without an alarm or a warning and leaves on the
// part what its title promises. The lathe is built by the code the
// application runs: the route's fresh machine, the launcher's first frame
// (no tool library, default view settings), the workspace's start (nothing
// saved) and its work frames; then the panel's example loading, and the MEM
// key's load of the two editors.
#include "app/lathe/panel/files/ExamplePrograms.h"
#include "app/core/base/Log.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheStatePersistence.h"
#include "app/lathe/panel/files/ProgramFileActions.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "app/lathe/stock/StockMaterialRemoval.h"
#include "app/lathe/view_settings/ViewSettings.h"
#include "app/lathe/workspace/LatheWorkspace.h"
#include "app/lathe/workspace/ToolLibrary.h"
#include "app/lathe/workspace/TornioLauncher.h"
#include "app/lathe/workspace/WorkspacePersistence.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TempPreferences.h"
#include "tools/lathe-run/LatheRun.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>

namespace dorvilex::lathe::panel {
namespace {

// The home, preferences and view settings of a user who has never opened
// the lathe; their clock is never advanced, so nothing is saved behind the run.
struct NewUser {
    core::ManualScheduler clock;
    dorvilex::testing::TempPreferences prefs{clock};
    core::Folders folders = prefs.home().folders();
    lathe::ViewSettings settings{prefs.store()};
    QString editor1;
    QString editor2;

    cnc::ProgramEditors editors()
    {
        return {[this] { return editor1; }, [this] { return editor2; },
                [this](const QString& t) { editor1 = t; }, [this](const QString& t) { editor2 = t; }};
    }

    // The lathe as the route opens it, then the example loaded from the panel
    // (or only its text, as a program opened from the library is); the texts
    // the MEM key loads.
    ChannelTexts openLatheAndLoad(LatheState& lathe, const char* file, bool withItsSetUp = true)
    {
        workspace::ToolLibraries libraries(lathe, folders, clock);
        workspace::TornioLauncher(lathe, settings, libraries, {prefs.store(), clock, folders, {}, {}, {}, {}})
            .onFirstFrame(std::nullopt);
        LatheStatePersistence persistence(prefs.store(), clock);
        workspace::WorkspacePersistence::Editors workspaceEditors;
        workspaceEditors.text
            = [this](int channel) { return (channel == 2 ? editor2 : editor1).toStdString(); };
        workspaceEditors.set = [this](const std::string& a, const std::string& b) {
            editor1 = QString::fromStdString(a);
            editor2 = QString::fromStdString(b);
        };
        workspace::WorkspacePersistence workspace(lathe, persistence, prefs.store(), clock, std::nullopt,
                                                  workspaceEditors, {[] { return true; }, {}});
        EXPECT_FALSE(workspace.restoreSavedState());
        workspace::openWorkFrames(lathe);
        EXPECT_FALSE(lathe.toolTable.hasTools()) << "a new user's turret is empty";

        const PanelMessage loaded
            = loadExampleProgram(editors(), dorvilex::testing::sourceAssets(), QString::fromUtf8(file),
                                 withItsSetUp ? &lathe : nullptr, nullptr);
        EXPECT_EQ(loaded.key, QStringLiteral("lathe.mc_exampleLoadedCh1")) << file;
        return {editor1.toStdString(), editor2.toStdString()};
    }
};

struct RunResult {
    LatheRunReport report;
    std::vector<StockThread> threads;
};

RunResult runExample(const ExampleProgram& entry)
{
    NewUser user;
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.prepare = [&user, &entry](LatheState& lathe) { return user.openLatheAndLoad(lathe, entry.file); };
    RunResult result;
    options.inspect
        = [&result](const LatheState& lathe) { result.threads = lathe.rig(1).workpiece().threads; };
    result.report = runLatheProgram(options);
    return result;
}

// The sample nearest to program Z.
const LatheRunStockSample& sampleAt(const LatheRunStock& stock, double z)
{
    const LatheRunStockSample* best = &stock.samples.front();
    for (const auto& s : stock.samples)
        if (std::abs(s.z - z) < std::abs(best->z - z))
            best = &s;
    return *best;
}

TEST(ExamplePrograms, TheListHoldsElevenDistinctFilesThatAllExist)
{
    std::set<std::string> files;
    for (const ExampleProgram& entry : examplePrograms()) {
        files.insert(entry.file);
        EXPECT_TRUE(QFile::exists(dorvilex::testing::sourceAssets() + "/gcode_examples/" + entry.file))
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

const Probe kProbes[] = {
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

TEST(ExamplePrograms, EachCutsWhatItsTitleSays)
{
    std::map<std::string, LatheRunReport> reports;
    for (const ExampleProgram& entry : examplePrograms())
        reports[entry.file] = runExample(entry).report;
    for (const Probe& p : kProbes) {
        const LatheRunStockSample& s = sampleAt(reports.at(p.file).stock, p.z);
        EXPECT_NEAR(p.inner ? s.inner : s.outer, p.radius, 0.05) << p.file << " at Z" << p.z;
    }
}

// The screen runs the examples animated, every move in 20 ms ticks with the
// checks of each tick (a tool change among them: its retract is made with
// the tool that was over the part, and only then does the turret index).
TEST(ExamplePrograms, EachRunsToItsEndThroughTheAnimatedRunAndCutsTheSame)
{
    for (const ExampleProgram& entry : examplePrograms()) {
        SCOPED_TRACE(entry.file);
        NewUser user;
        core::ScopedLogSink quiet([](std::string_view) {});
        core::ManualScheduler clock;
        LatheState lathe(clock);
        stock::installStockModel(lathe);
        const ChannelTexts texts = user.openLatheAndLoad(lathe, entry.file);
        const double before = partVolume(lathe);
        ProgramRunner runner(clock);
        runner.attach(lathe);
        runner.load(texts.channel1, texts.channel2);
        runner.start();
        for (int tick = 0; tick < 100'000 && runner.state() == ExecutionState::running; ++tick)
            clock.advance(core::Milliseconds(20));
        EXPECT_EQ(runner.state(), ExecutionState::completed);
        for (const LatheAlarm& alarm : lathe.status.alarms())
            ADD_FAILURE() << alarm.toDisplayString();
        const LatheRunStock stock = partReport(lathe, before);
        EXPECT_GT(stock.removedMm3, 0.0);
        for (const Probe& p : kProbes) {
            if (entry.file != std::string_view(p.file))
                continue;
            const LatheRunStockSample& s = sampleAt(stock, p.z);
            EXPECT_NEAR(p.inner ? s.inner : s.outer, p.radius, 0.05) << "at Z" << p.z;
        }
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

// The same text on the new user's lathe without the set-up its example
// brings: the empty turret stops the first tool call with a message that
// names the station, and nothing is cut.
TEST(ExamplePrograms, WithoutItsSetUpTheFirstToolCallFindsTheNewTurretEmpty)
{
    NewUser user;
    core::ScopedLogSink quiet([](std::string_view) {});
    LatheRunOptions options;
    options.prepare = [&user](LatheState& lathe) {
        return user.openLatheAndLoad(lathe, "sgrossatura_esterna.nc", false);
    };
    const LatheRunReport report = runLatheProgram(options);
    EXPECT_EQ(report.status, "paused");
    ASSERT_EQ(report.alarms.size(), 1u);
    EXPECT_EQ(report.alarms[0].code, "emptyToolStation");
    EXPECT_EQ(report.alarms[0].line, 7);  // T0101, under the % line and the header
    EXPECT_TRUE(report.warnings.empty());
    EXPECT_EQ(report.stock.removedMm3, 0.0);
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
