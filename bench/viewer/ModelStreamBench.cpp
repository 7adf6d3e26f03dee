// A 50 MB model streamed to 20 loopback clients at once: throughput, and the
// growth of the process's peak memory (the file is streamed, never read whole).
#include "app/core/base/Scheduler.h"
#include "app/viewer/server/ViewerPageServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <memory>
#include <vector>

using namespace dorvilex;

namespace {

long peakRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "viewer_model_stream_bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication a(argc, argv);
    return a;
}

}  // namespace

static void BM_ModelToTwentyClients(benchmark::State& state)
{
    app();
    constexpr qint64 kSize = 50LL * 1024 * 1024;
    constexpr int kClients = 20;
    QTemporaryDir dir;
    const QString assets = dir.filePath(QStringLiteral("assets"));
    QDir().mkpath(assets + QStringLiteral("/models"));
    QDir().mkpath(assets + QStringLiteral("/web"));
    {
        QFile page(assets + QStringLiteral("/web/milling_viewer.html"));
        page.open(QIODevice::WriteOnly);
        page.write("<p>bench</p>");
        QFile model(assets + QStringLiteral("/models/fresakwl_v009.glb"));
        model.open(QIODevice::WriteOnly);
        const QByteArray chunk(1024 * 1024, 'm');
        for (qint64 i = 0; i < kSize / chunk.size(); ++i)
            model.write(chunk);
    }
    // A home card's page, as the mill registers it.
    viewer::MachinePage card;
    card.pageAsset = QStringLiteral("assets/web/milling_viewer.html");
    card.modelAsset = QStringLiteral("assets/models/fresakwl_v009.glb");
    card.toolModelRoute = true;
    QString error;
    auto server = viewer::ViewerPageServer::start(
        card, viewer::AssetBundle(assets, dir.filePath(QStringLiteral("three"))), core::defaultScheduler(),
        &error);
    if (!server) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    const long rssBefore = peakRssKb();
    qint64 received = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<QTcpSocket>> clients;
        std::vector<qint64> got(kClients, 0);
        int open = kClients;
        QEventLoop loop;
        const QByteArray request
            = "GET /model.glb HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server->port()) + "\r\n\r\n";
        for (int i = 0; i < kClients; ++i) {
            auto s = std::make_unique<QTcpSocket>();
            QTcpSocket* raw = s.get();
            QObject::connect(raw, &QTcpSocket::connected, [raw, request] { raw->write(request); });
            QObject::connect(raw, &QTcpSocket::readyRead,
                             [raw, &got, i] { got[std::size_t(i)] += raw->readAll().size(); });
            QObject::connect(raw, &QTcpSocket::disconnected, [&open, &loop] {
                if (--open == 0)
                    loop.quit();
            });
            raw->connectToHost(QHostAddress::LocalHost, quint16(server->port()));
            clients.push_back(std::move(s));
        }
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        loop.exec();
        for (qint64 g : got)
            received += g;
    }
    state.SetBytesProcessed(received);
    state.counters["clients"] = kClients;
    state.counters["file_MB"] = double(kSize) / 1048576.0;
    state.counters["peak_rss_growth_MB"] = double(peakRssKb() - rssBefore) / 1024.0;
    state.counters["received_per_iter_MB"] = double(received) / double(state.iterations()) / 1048576.0;
}
BENCHMARK(BM_ModelToTwentyClients)->Unit(benchmark::kMillisecond)->Iterations(3);
