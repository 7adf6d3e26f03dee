// One machine notification as the operator panel sees it while a 100,000-line
// program is loaded: the controller's listener and the lines the monitor
// shows. Target: under 0.5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "app/core/base/Scheduler.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/LatheControlPanelController.h"
#include "app/lathe/runner/ProgramRunner.h"

namespace {

using namespace dorvilex;

std::string longProgram(int lines)
{
    std::string text;
    text.reserve(static_cast<std::size_t>(lines) * 16);
    for (int i = 0; i < lines; ++i)
        text += "G1 W-0.01 F0.2\n";
    return text;
}

void panelNotification(benchmark::State& st, bool loaded)
{
    core::ManualScheduler clock;
    lathe::LatheState state(clock);
    lathe::ProgramRunner runner(clock);
    runner.attach(state);
    state.mounting.clampChuck(true);
    const std::string program = longProgram(100000);
    lathe::panel::LatheControlPanelController panel(state, runner, clock);
    lathe::panel::PanelInputs in;
    in.readProgram1 = [&program] { return program; };
    in.readProgram2 = [] { return std::string(); };
    in.programRevision1 = [] { return std::uint64_t(1); };
    in.programRevision2 = [] { return std::uint64_t(1); };
    panel.start(std::move(in));
    panel.afterFrame();
    if (loaded)
        panel.memKey();
    std::size_t shown = 0;
    for (auto _ : st) {
        state.notifyOrDefer();
        shown += panel.currentProgramLines(1).size() + panel.currentProgramLines(2).size();
        benchmark::DoNotOptimize(shown);
    }
}

void BM_PanelNotificationProgramInEditor(benchmark::State& st) { panelNotification(st, false); }
void BM_PanelNotificationProgramLoaded(benchmark::State& st) { panelNotification(st, true); }

}  // namespace

BENCHMARK(BM_PanelNotificationProgramInEditor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelNotificationProgramLoaded)->Unit(benchmark::kMicrosecond);
