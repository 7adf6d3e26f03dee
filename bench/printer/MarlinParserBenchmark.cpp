// The Marlin hot path: slicer lines parsed, then parsed and executed by the
// interpreter as the runner's step does, with the allocations per line
// counted (the figure must stay 0).
#include "app/printer/gcode/MarlinBlock.h"
#include "app/printer/machine/MarlinInterpreter.h"
#include "app/printer/machine/PrinterMachine.h"
#include "tests/support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace dorvilex;
using namespace dorvilex::printer;

// A perimeter-like ring of G1 moves with E, layer changes and comments, as
// CuraEngine writes them.
std::vector<std::string> slicerLines(int count)
{
    std::vector<std::string> lines;
    lines.reserve(static_cast<std::size_t>(count));
    double e = 0.0;
    for (int k = 0; static_cast<int>(lines.size()) < count; ++k) {
        char text[96];
        if (k % 500 == 0) {
            std::snprintf(text, sizeof text, ";LAYER:%d", k / 500);
            lines.emplace_back(text);
            std::snprintf(text, sizeof text, "G0 F9000 X400 Y400 Z%.1f", 0.2 + 0.2 * (k / 500));
            lines.emplace_back(text);
            continue;
        }
        e += 0.04;
        std::snprintf(text, sizeof text, "G1 X%.3f Y%.3f E%.5f", 400.0 + 50.0 * std::cos(0.01 * k),
                      400.0 + 50.0 * std::sin(0.01 * k), e);
        lines.emplace_back(text);
    }
    return lines;
}

void BM_ParseMarlinLine(benchmark::State& state)
{
    const auto lines = slicerLines(10000);
    long long allocations = 0;
    for (auto _ : state) {
        allocations += testing::allocationsDuring([&] {
            for (const auto& line : lines)
                benchmark::DoNotOptimize(parseMarlinLine(line));
        });
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(lines.size()));
    state.counters["allocs/line"]
        = static_cast<double>(allocations) / static_cast<double>(state.iterations() * lines.size());
}
BENCHMARK(BM_ParseMarlinLine);

void BM_InterpreterStep(benchmark::State& state)
{
    const auto lines = slicerLines(10000);
    core::ManualScheduler scheduler;
    PrinterMachine machine(scheduler);
    MarlinModalState modal;
    MarlinInterpreter interpreter(machine, modal);
    // Homed, so moves carry no notice text.
    machine.startHoming();
    long long allocations = 0;
    for (auto _ : state) {
        allocations += testing::allocationsDuring([&] {
            for (const auto& line : lines) {
                const MarlinStepResult r = interpreter.execute(parseMarlinLine(line));
                if (r.move) {
                    machine.setPosition(r.move->x, r.move->y, r.move->z);
                    machine.setExtruder(r.move->e, r.move->e - machine.e());
                }
            }
        });
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long long>(lines.size()));
    state.counters["allocs/line"]
        = static_cast<double>(allocations) / static_cast<double>(state.iterations() * lines.size());
}
BENCHMARK(BM_InterpreterStep);

}  // namespace
