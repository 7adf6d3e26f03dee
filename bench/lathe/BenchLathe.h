#pragma once

// What the lathe engines' benchmarks share: a fake lathe that keeps no
// record of its calls (a benchmark's millions of steps would fill it), and
// one pass of the engine over a parsed program.
#include "app/dialects/iso/IsoBlockParser.h"
#include "app/lathe/interpreter/IsoLatheInterpreter.h"
#include "app/lathe/interpreter/testsupport/FakeLatheMachine.h"

#include <cstdint>
#include <vector>

namespace dorvilex::lathe::bench {

// The fake lathe with its carrier at `carrier`, recording nothing.
struct QuietFakeLathe : testing::FakeLatheMachine {
    explicit QuietFakeLathe(EnginePoint at)
    {
        recording = false;
        carrier = at;
    }
};

// `engine` (a lathe interpreter, its own type so that its steps are called
// directly) through `program` on channel 1, each block stepped until it no
// longer waits; the steps it took.
template <class Engine>
std::int64_t stepThrough(Engine& engine, const std::vector<dialects::GCodeCommand>& program,
                         LatheMachine& machine, LatheChannelState& state,
                         ProfileBlockSource* profiles = nullptr)
{
    std::int64_t steps = 0;
    for (std::size_t line = 0; line < program.size(); ++line) {
        state.lineIndex = static_cast<int>(line);
        ++steps;
        while (engine.step(program[line], machine, state, 1, profiles) == InterpreterResult::waiting)
            ++steps;
    }
    return steps;
}

}  // namespace dorvilex::lathe::bench
