// The side panel taking the page's report of a 2,000-entity drawing: the
// report read, the rows built and the list updated, as each drag step of the
// page sends one. A step must stay well under one 16 ms frame.
#include "app/cad/sketcher_view/CadCamReport.h"
#include "app/cad/sketcher_view/CadCamSidePanel.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListView>

using namespace dorvilex;
using Json = nlohmann::ordered_json;

namespace {

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: it must outlive every widget the runs leave behind.
    static QApplication* a = new QApplication(argc, argv);
    return *a;
}

Json drawing(int n)
{
    Json list = Json::array();
    for (int i = 0; i < n; ++i)
        list.push_back(
            {{"type", i % 3 ? "line" : "arc"},
             {"id", i + 1},
             {"layer", i % 2 ? "A" : "B"},
             {"pts",
              Json::array({{{"x", i}, {"z", 0}}, {{"x", i + 1}, {"z", 1}}, {{"x", i + 2}, {"z", 0}}})}});
    list.push_back({{"layers", Json::array({{{"name", "A"}, {"count", n / 2}, {"active", true}},
                                            {{"name", "B"}, {"count", n / 2}}})}});
    return list;
}

// A drag moves one entity: the same rows, one of them changed.
void BM_PanelReportMovingOneEntity(benchmark::State& state)
{
    app();
    cad::CadCamSidePanel panel({QString(), QString()}, [](const QString& k) { return k; }, true, {});
    panel.resize(260, 700);
    panel.show();
    Json list = drawing(int(state.range(0)));
    panel.setReport(cad::readCadCamReport(list));
    bool sel = false;
    for (auto _ : state) {
        sel = !sel;
        list[500]["sel"] = sel;
        // The report as it arrives, already decoded from the page's message.
        state.PauseTiming();
        Json arrived = list;
        state.ResumeTiming();
        panel.setReport(cad::readCadCamReport(std::move(arrived)));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PanelReportMovingOneEntity)->Arg(2000)->Unit(benchmark::kMillisecond);

// A new entity: the rows change, the list starts again.
void BM_PanelReportAddingOneEntity(benchmark::State& state)
{
    app();
    cad::CadCamSidePanel panel({QString(), QString()}, [](const QString& k) { return k; }, true, {});
    panel.resize(260, 700);
    panel.show();
    const Json base = drawing(int(state.range(0)));
    Json more = base;
    more.insert(more.begin(), Json{{"type", "circle"}, {"id", 99999}, {"layer", "A"}});
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        state.PauseTiming();
        Json arrived = flip ? more : base;
        state.ResumeTiming();
        panel.setReport(cad::readCadCamReport(std::move(arrived)));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_PanelReportAddingOneEntity)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
