// A program loaded and run on the lathe, both channels, in one of the five
// engines (the first byte chooses: ISO, Sinumerik, OSP, DIN PLUS, PAL), block
// by block in single-block mode as fuzz_lathe_run does for ISO alone.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "app/lathe/dialect_engines/CreateLatheInterpreter.h"
#include "app/lathe/interpreter/ProgramLoading.h"
#include "app/lathe/machine/LatheState.h"
#include "app/lathe/machine/LatheTool.h"
#include "app/lathe/runner/ProgramRunner.h"
#include "fuzz/FuzzSupport.h"

#include <string_view>
#include <utility>

using namespace dorvilex;

namespace {
constexpr int kMaxSteps = 400;
constexpr std::size_t kMaxProgram = 4096;
// The first byte: "I", "S", "O", "H" or "P" (the corpus writes them), any other byte by its value.
cnc::EngineDialect dialectOf(std::uint8_t selector)
{
    constexpr std::pair<char, cnc::EngineDialect> kDialects[] = {
        {'I', cnc::EngineDialect::fanuc}, {'S', cnc::EngineDialect::siemens},
        {'O', cnc::EngineDialect::okuma}, {'H', cnc::EngineDialect::heidenhain},
        {'P', cnc::EngineDialect::pal},
    };
    for (const auto& [letter, dialect] : kDialects)
        if (selector == static_cast<std::uint8_t>(letter))
            return dialect;
    return kDialects[selector % std::size(kDialects)].second;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > kMaxProgram + 1)
        return 0;
    static core::ScopedLogSink quiet{[](std::string_view) {}};

    const cnc::EngineDialect dialect = dialectOf(data[0]);
    core::ManualScheduler clock;
    lathe::LatheState state(clock);
    for (int number : {1, 2, 3}) {
        lathe::LatheTool tool;
        tool.toolNumber = number;
        state.toolTable.turret(1).addTool(tool);
        state.toolTable.turret(2).addTool(tool);
    }
    lathe::ProgramRunner runner(clock, lathe::createLatheInterpreter(dialect));
    runner.attach(state);
    FUZZ_CHECK(runner.engine().dialect() == dialect);

    const lathe::ChannelTexts texts
        = lathe::splitChannels(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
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
