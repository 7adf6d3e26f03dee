// What the projects screens read each time they open a folder: the lathe's
// program library with 1,000 programs, its project folder with 200 projects,
// and the mill's program folder with 1,000 programs. Target: each listing
// below 100 ms.
#include <benchmark/benchmark.h>

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "tests/support/TestServices.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace {

using namespace dorvilex;

// One home for every run: the files are made once.
struct Library {
    testing::TestServices ts;
    QTemporaryDir assets;
    lathe::project::LatheProjectManager lathe{ts.services(), assets.path()};
    milling::MillingProgramStorage mill{ts.services()};

    Library()
    {
        lathe::LatheState state{ts.clock};
        state.setProgramText(1, "O1000\nG0 X50 Z2\nG1 X40 F0.2\nG1 Z-30\nG0 X60\nM30");
        state.setProgramText(2, "O2000\nG0 X20\nM30");
        for (int i = 0; i < 1000; ++i) {
            ts.clock.advance(core::Milliseconds(1000));
            lathe.saveProgram(QStringLiteral("O%1").arg(i + 1, 4, 10, QLatin1Char('0')), state);
            mill.save("Piastra " + std::to_string(i), "G0 X0 Y0 Z5\nG1 Z-2 F200\nG1 X50\nM30", std::nullopt,
                      std::nullopt, std::nullopt);
        }
        for (int i = 0; i < 200; ++i) {
            ts.clock.advance(core::Milliseconds(1000));
            lathe.saveFullProject(QStringLiteral("Albero %1").arg(i), state,
                                  QStringLiteral("Albero %1").arg(i));
        }
    }
};

Library& library()
{
    static Library lib;
    return lib;
}

void BM_LatheProgramsList1000(benchmark::State& bench)
{
    Library& lib = library();
    std::size_t n = 0;
    for (auto _ : bench)
        n = lib.lathe.listPrograms().size();
    bench.counters["programs"] = static_cast<double>(n);
}
BENCHMARK(BM_LatheProgramsList1000)->Unit(benchmark::kMillisecond);

void BM_LatheProjectsList200(benchmark::State& bench)
{
    Library& lib = library();
    std::size_t n = 0;
    for (auto _ : bench)
        n = lib.lathe.listFullProjects().size();
    bench.counters["projects"] = static_cast<double>(n);
}
BENCHMARK(BM_LatheProjectsList200)->Unit(benchmark::kMillisecond);

void BM_MillingProgramsList1000(benchmark::State& bench)
{
    Library& lib = library();
    std::size_t n = 0;
    for (auto _ : bench)
        n = lib.mill.listPrograms().size();
    bench.counters["programs"] = static_cast<double>(n);
}
BENCHMARK(BM_MillingProgramsList1000)->Unit(benchmark::kMillisecond);

}  // namespace
