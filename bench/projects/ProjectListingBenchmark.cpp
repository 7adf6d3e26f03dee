// What the projects screens read each time they open a folder: the lathe's
// program library with 1,000 programs, its project folder with 200 projects,
// and the mill's program folder with 1,000 programs; then the two screens
// themselves, from opening such a folder to its cards shown (offscreen).
// Target: each listing below 100 ms.
#include <benchmark/benchmark.h>

#include "app/lathe/machine/LatheState.h"
#include "app/lathe/panel/files_screens/LatheProjectsScreen.h"
#include "app/lathe/panel/files_screens/SavedProjectListView.h"
#include "app/lathe/project/LatheProjectManager.h"
#include "app/milling/programs/MillingProgramStorage.h"
#include "app/milling/programs_screens/MillingProjectsScreen.h"
#include "app/milling/programs_screens/SavedProgramsList.h"
#include "app/ui/framework/Assets.h"
#include "tests/support/SourcePaths.h"
#include "tests/support/TestServices.h"

#include <QApplication>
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
            lathe.saveFullProject(QStringLiteral("Albero %1").arg(i), state,
                                  QStringLiteral("Albero %1").arg(i), QStringLiteral("FANUC/0i-TF"));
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

QApplication& application()
{
    static int argc = 1;
    static char name[] = "projects_listing_benchmark";
    static char* argv[] = {name, nullptr};
    // Never freed: destroyed among the exit handlers, after Qt's own statics,
    // the application would crash the process on its way out.
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        auto* made = new QApplication(argc, argv);
        // The screens' icons drawn from the real pictures, as in the application.
        ui::setAssetRoot(testing::sourceAssets());
        return made;
    }();
    return *app;
}

// The lathe's "My Projects" opening a control folder of 200 projects, up to
// the cards laid out and painted.
void BM_LatheProjectsScreen200(benchmark::State& bench)
{
    application();
    Library& lib = library();
    auto store = std::shared_ptr<lathe::project::LatheProjectManager>(&lib.lathe, [](auto*) {});
    lathe::LatheState state{lib.ts.clock};
    lathe::panel::LatheProjectsScreen screen(store, state);
    screen.resize(460, 800);
    screen.show();
    QApplication::processEvents();
    std::size_t n = 0;
    for (auto _ : bench) {
        screen.openControlFolder(QStringLiteral("FANUC"), QStringLiteral("0i-TF"));
        QApplication::processEvents();
        n = std::size_t(screen.projectList()->cardModel()->rowCount());
        bench.PauseTiming();
        screen.goBack();
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench.ResumeTiming();
    }
    bench.counters["cards"] = static_cast<double>(n);
}
BENCHMARK(BM_LatheProjectsScreen200)->Unit(benchmark::kMillisecond);

// The mill's "My Projects" opening on the machine's folder of 1,000
// programs, up to the list laid out and painted.
void BM_MillingProjectsScreen1000(benchmark::State& bench)
{
    application();
    Library& lib = library();
    const ui::AppPalette palette{false, ui::DesktopColorTheme::none};
    std::size_t n = 0;
    for (auto _ : bench) {
        auto* screen = new milling::MillingProjectsScreen(
            lib.mill, [&] { return new milling::MillingSavedProgramsList(lib.mill, palette, {}); });
        screen->resize(460, 800);
        screen->show();
        QApplication::processEvents();
        n = screen->programList() ? screen->programList()->programs().size() : 0;
        bench.PauseTiming();
        delete screen;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        bench.ResumeTiming();
    }
    bench.counters["programs"] = static_cast<double>(n);
}
BENCHMARK(BM_MillingProjectsScreen1000)->Unit(benchmark::kMillisecond);

}  // namespace
