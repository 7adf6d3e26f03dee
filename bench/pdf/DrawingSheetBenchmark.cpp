// An A3 drawing sheet whose drawing holds 100,000 lines and 20,000 arcs,
// written to PDF in memory through the content callback, with progress.
#include "app/ui/pdf/DrawingSheet.h"
#include "bench/GuiApp.h"

#include <QBuffer>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using namespace dorvilex::ui::pdf;

constexpr int kLines = 100000;
constexpr int kArcs = 20000;

DrawingSheetRequest bigSheet()
{
    DrawingSheetRequest r;
    r.paper = PdfPaper::A3;
    r.titleBlock.titolo = QStringLiteral("Piastra forata");
    r.titleBlock.disegnatoDa = QStringLiteral("Banco prova");
    r.date = QDate(2026, 1, 1);
    r.language = QStringLiteral("it");
    r.content = [](QPainter& p, QSizeF area, const std::function<bool(double)>& progress) {
        p.setPen(QPen(Qt::black, 0.18));
        const double w = area.width(), h = area.height();
        for (int i = 0; i < kLines; ++i) {
            const double t = double(i) / kLines;
            p.drawLine(QPointF(w * t, h * std::fmod(t * 37, 1.0)),
                       QPointF(w * std::fmod(t * 11, 1.0), h * t));
            if (i % 10000 == 0 && !progress(0.8 * t))
                return false;
        }
        for (int i = 0; i < kArcs; ++i) {
            const double t = double(i) / kArcs;
            const QRectF box(w * t * 0.9, h * std::fmod(t * 7, 1.0) * 0.9, 4 + 6 * t, 4 + 6 * t);
            p.drawArc(box, int(t * 360 * 16), 120 * 16);
            if (i % 5000 == 0 && !progress(0.8 + 0.2 * t))
                return false;
        }
        return progress(1.0);
    };
    return r;
}

void A3SheetWithLinesAndArcs(benchmark::State& state)
{
    dorvilex::bench::guiApp();
    const DrawingSheetRequest request = bigSheet();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray pdf;
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        const auto error = writeDrawingSheet(request, buffer, [](double) { return true; });
        if (error)
            state.SkipWithError(error->toStdString().c_str());
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["pdf_kB"] = double(bytes) / 1024.0;
}
BENCHMARK(A3SheetWithLinesAndArcs)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
