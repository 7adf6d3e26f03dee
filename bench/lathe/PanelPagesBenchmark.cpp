// The panel's pages on each notification of the machine (50 a second while
// a program runs) with a program of 100,000 lines loaded: the monitor's
// lines, the overview, the listing, the position page.
// Target: under 0.5 ms per notification, whatever the program's length.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/pages/PositionPage.h"
#include "app/lathe/panel/pages/RunnerLines.h"
#include "app/lathe/panel/pages_screens/ProgramMonitor.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "bench/GuiApp.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPlainTextEdit>

#include <string>

namespace {

using namespace dorvilex;
using namespace dorvilex::lathe;
using namespace dorvilex::lathe::pages;

std::string longProgram(int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 28);
    for (int i = 0; i < lines; ++i)
        text += "N" + std::to_string(i) + " G01 X" + std::to_string(20 + i % 30) + " Z-"
                + std::to_string(i % 100) + " F0.2\n";
    return text + "M30";
}

QApplication& application() { return bench::offscreenApp<QApplication>("lathe_panel_pages_benchmark"); }

struct Machine {
    core::ManualScheduler clock;
    LatheState state{clock};
    ProgramRunner runner{clock};
    Machine() { runner.attach(state); }
};

// The models alone: lines (not split again), both overview windows with
// their ten lines, the listing's current line and the position page. Arg 0:
// the program in the editor (runner idle); 1: loaded into the runner.
void modelsPerNotification(benchmark::State& bench)
{
    core::ScopedLogSink quiet([](std::string_view) {});
    Machine m;
    const std::string program = longProgram(100'000);
    const QString text = QString::fromStdString(program);
    RunnerMonitorLines lines;
    lines.setRunner(&m.runner);
    m.state.mounting.setTailstockType(TailstockType::subSpindle);
    if (bench.range(0) == 1)
        m.runner.load(program, program);
    std::uint64_t revision = 1;
    int cursor = 0;
    for (auto _ : bench) {
        lines.updateEditor(1, revision, [&] { return text; });
        lines.updateEditor(2, revision, [&] { return text; });
        if (bench.range(0) == 1)
            m.runner.moveLineCursor(1, (++cursor % 2000) == 0 ? -1999 : 1);
        for (int ch = 1; ch <= 2; ++ch) {
            const cnc::OverviewWindow w
                = cnc::overviewWindow(lines.count(ch), lines.currentLine(ch), ch == 1);
            for (int k = w.start; k < w.end; ++k)
                benchmark::DoNotOptimize(lines.line(ch, k));
        }
        benchmark::DoNotOptimize(lines.version(1));
        benchmark::DoNotOptimize(positionPage(m.state, &m.runner, 1));
    }
    bench.counters["splits"] = lines.editorCache(1).splits();
}
BENCHMARK(modelsPerNotification)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The monitor widget's refresh on the overview (0), the listing (1) and the
// position page (3), the runner stepping its line each time (so that every
// notification changes what is shown); with the second argument 1 the frame
// that follows is painted too (offscreen, one frame per notification).
void monitorRefreshPerNotification(benchmark::State& bench)
{
    application();
    core::ScopedLogSink quiet([](std::string_view) {});
    Machine m;
    const std::string program = longProgram(100'000);
    QPlainTextEdit editor1, editor2;
    editor1.setPlainText(QString::fromStdString(program));
    m.state.mounting.setTailstockType(TailstockType::subSpindle);
    m.runner.load(program, "");
    ProgramMonitor monitor{LatheText{}};
    MonitorHost host;
    host.state = &m.state;
    host.runner = &m.runner;
    host.programEditors = {&editor1, &editor2};
    monitor.setHost(host);
    monitor.resize(400, 240);
    monitor.setPage(static_cast<int>(bench.range(0)));
    monitor.show();
    QCoreApplication::processEvents();
    int cursor = 0;
    for (auto _ : bench) {
        m.runner.moveLineCursor(1, (++cursor % 2000) == 0 ? -1999 : 1);
        m.state.rig(1).toolPosition.x += 0.001;  // the position page changes too
        monitor.refresh();
        // The frame: what the refresh marked as changed is painted.
        if (bench.range(1) == 1)
            QCoreApplication::processEvents();
    }
    bench.counters["splits"] = monitor.lines().editorCache(1).splits();
}
BENCHMARK(monitorRefreshPerNotification)->ArgsProduct({{0, 1, 3}, {0, 1}})->Unit(benchmark::kMicrosecond);

}  // namespace
