// A milling program loaded and run on the machine in one of the five engines
// (the first byte chooses: ISO, Siemens, OSP, Klartext, PAL). Each step is one
// 16 ms tick with the queued motion finished at once and a tool change
// reported done, so that an input costs what its lines cost; a run still going
// after kMaxSteps steps is stopped.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/milling/dialect_engines/CreateMillingInterpreter.h"
#include "app/milling/machine/MillingState.h"
#include "app/milling/runner/MillingProgramRunner.h"
#include "fuzz/DialectSelector.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <string_view>

using namespace dorvilex;

namespace {
constexpr int kMaxSteps = 600;
constexpr std::size_t kMaxProgram = 2048;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto input = fuzz::dialectProgram(data, size, kMaxProgram);
    if (!input)
        return 0;
    static core::ScopedLogSink quiet{[](std::string_view) {}};

    const cnc::EngineDialect dialect = input->dialect;
    core::ManualScheduler clock;
    milling::MillingState state(clock);
    // The demo's set-up: the default tools in the magazine, tool 1 in the spindle, the stock clamped.
    state.placement().resetSetup("");
    state.toolManager().prepareTool(1);
    state.toolManager().loadPendingTool();
    state.homeAxes();
    milling::MillingProgramRunner runner(clock, milling::createMillingInterpreter(dialect));
    runner.attach(state);
    FUZZ_CHECK(runner.interpreter().dialect() == dialect);

    runner.load(input->text);
    runner.start();
    for (int step = 0; step < kMaxSteps && runner.state() == cnc::ExecutionState::running; ++step) {
        clock.advance(core::Milliseconds(milling::MillingProgramRunner::kTickMs));
        if (runner.pendingSegmentCount() > 0 || runner.pendingRotaryMove())
            runner.flushMotion();
        if (runner.awaitingToolChange() && runner.toolChangeStarted())
            runner.onToolChangeDone();
        FUZZ_CHECK(runner.callStack().size() <= milling::MillingProgramRunner::kMaxCallDepth + 1);
        const milling::ToolPose& p = state.toolPosition();
        FUZZ_CHECK(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.a)
                   && std::isfinite(p.b));
    }
    runner.reset();
    runner.dispose();
    return 0;
}
