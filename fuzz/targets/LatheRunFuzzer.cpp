// A program loaded and run on the lathe, both channels. The run goes block by
// block in single-block mode, where a move applies at once, so that an input
// costs what its blocks cost and not the simulated time of its moves; a run
// still going after kMaxSteps blocks is stopped (a loop without end is a
// program's own business, a block that never returns is a finding).
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "fuzz/FuzzSupport.h"

#include <string_view>

using namespace dorvilex;

namespace {
constexpr int kMaxSteps = 400;
constexpr std::size_t kMaxProgram = 4096;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxProgram)
        return 0;
    // The engines log every block; a campaign does not want them.
    static core::ScopedLogSink quiet{[](std::string_view) {}};

    core::ManualScheduler clock;
    lathe::LatheState state(clock);
    for (int number : {1, 2, 3}) {
        lathe::LatheTool tool;
        tool.toolNumber = number;
        state.toolTable.turret(1).addTool(tool);
        state.toolTable.turret(2).addTool(tool);
    }
    lathe::ProgramRunner runner(clock);
    runner.attach(state);

    const lathe::ChannelTexts texts
        = lathe::splitChannels(std::string_view(reinterpret_cast<const char*>(data), size));
    runner.load(texts.channel1, texts.channel2);
    runner.setSingleBlock(true);
    for (int step = 0; step < kMaxSteps; ++step) {
        if (runner.state() == lathe::ExecutionState::loaded
            || runner.state() == lathe::ExecutionState::paused)
            runner.start();
        if (runner.state() != lathe::ExecutionState::running)
            break;
        runner.runStep();
        clock.runDue();
        FUZZ_CHECK(runner.callStack(1).size() <= lathe::ProgramRunner::kMaxCallDepth + 1);
        FUZZ_CHECK(runner.callStack(2).size() <= lathe::ProgramRunner::kMaxCallDepth + 1);
    }
    runner.reset();
    return 0;
}
