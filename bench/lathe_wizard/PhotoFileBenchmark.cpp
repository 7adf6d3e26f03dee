// The photo source as the profile step's job runs it: a 12 MP JPEG of a
// drawing read from its file, decoded, thumbnailed and analysed. Besides the
// time, "peak_MB" is the process's resident peak over the runs alone (the
// peak is reset after the file is written).
#include "app/lathe/wizard_screens/WizardPhoto.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <fstream>
#include <string>

namespace {

using namespace dorvilex::lathe_wizard;

double residentPeakMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

void resetResidentPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// A 4000 × 3000 sheet: border, a stepped shaft above and below its axis, a
// hatch, drawn in a photo's grey on off-white and saved as a camera would.
QString writeDrawingPhoto(const QString& dir)
{
    QImage sheet(4000, 3000, QImage::Format_RGB32);
    sheet.fill(QColor(245, 243, 238));
    {
        QPainter p(&sheet);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 30, 35), 4));
        p.drawRect(100, 100, 3800, 2800);
        const int steps[][2] = {{900, 500}, {1500, 700}, {2300, 600}, {3100, 800}, {3700, 400}};
        int x = 500;
        for (const auto& s : steps) {
            p.drawLine(x, 1500 - s[1], s[0], 1500 - s[1]);
            p.drawLine(x, 1500 + s[1], s[0], 1500 + s[1]);
            p.drawLine(s[0], 1500 - s[1], s[0], 1500 + s[1]);
            x = s[0];
        }
        p.setPen(QPen(QColor(60, 60, 70), 2, Qt::DashDotLine));
        p.drawLine(300, 1500, 3700, 1500);
        for (int k = 0; k < 40; ++k)
            p.drawLine(2000 + 20 * k, 2300, 2300 + 20 * k, 2700);
    }
    const QString path = QDir(dir).filePath(QStringLiteral("drawing.jpg"));
    sheet.save(path, "JPEG", 90);
    return path;
}

void BM_PhotoFile12MP(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeDrawingPhoto(dir.path());
    resetResidentPeak();
    std::size_t lines = 0;
    for (auto _ : state) {
        PhotoAnalysis photo = analysePhotoFile(path);
        if (!photo.result.success || photo.thumbnail.isNull())
            state.SkipWithError("the photo was not analysed");
        lines = photo.result.lines.size();
        benchmark::DoNotOptimize(photo.result.lines.data());
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.counters["peak_MB"] = residentPeakMb();
}
BENCHMARK(BM_PhotoFile12MP)->Unit(benchmark::kMillisecond);

}  // namespace
