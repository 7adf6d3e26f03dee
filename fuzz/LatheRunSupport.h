#pragma once

#include "app/core/base/Scheduler.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "fuzz/FuzzSupport.h"

#include <memory>
#include <string_view>
#include <utility>

namespace dorvilex::fuzz {

// Tools 1 to 3 on both turrets, so that a program's tool calls find a tool.
inline void equipTurrets(lathe::LatheState& state)
{
    for (int number : {1, 2, 3}) {
        lathe::LatheTool tool;
        tool.toolNumber = number;
        state.toolTable.turret(1).addTool(tool);
        state.toolTable.turret(2).addTool(tool);
    }
}

// Loads both channels of `program` and runs it block by block in single-block
// mode, where a move applies at once, so that an input costs what its blocks
// cost; a run still going after `maxSteps` blocks is stopped.
inline void runSingleBlocks(lathe::ProgramRunner& runner, core::ManualScheduler& clock,
                            std::string_view program, int maxSteps)
{
    const lathe::ChannelTexts texts = lathe::splitChannels(program);
    runner.load(texts.channel1, texts.channel2);
    runner.setSingleBlock(true);
    for (int step = 0; step < maxSteps; ++step) {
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
}

// A lathe of the target's own: both turrets equipped, a runner on `engine`
// (ISO when none) attached to it.
struct FuzzLathe {
    explicit FuzzLathe(std::unique_ptr<lathe::LatheInterpreter> engine = {})
        : state(clock), runner(clock, std::move(engine))
    {
        equipTurrets(state);
        runner.attach(state);
    }

    // `program` run as runSingleBlocks does, then the runner reset.
    void run(std::string_view program, int maxSteps)
    {
        runSingleBlocks(runner, clock, program, maxSteps);
        runner.reset();
    }

    core::ManualScheduler clock;
    lathe::LatheState state;
    lathe::ProgramRunner runner;
};

}  // namespace dorvilex::fuzz
