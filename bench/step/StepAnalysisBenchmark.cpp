// How long the local backend takes to answer a STEP upload (HTTP on
// loopback, the worker process, the analysis) against OpenCASCADE alone
// reading, healing and measuring the same file in this process. The
// backend should stay within 1.5 × OpenCASCADE's time + 0.25 s; the last
// lines say so for each file (they report; they do not fail the run).
//
//   step_analysis_benchmark [--with-plates] [benchmark options]
//
// --with-plates adds two perforated plates of 806 and 3,206 faces (minutes
// each here); without it, the smoke run times the three examples.

#include "app/core/backend/HttpClient.h"
#include "tools/local_backend/LocalBackend.h"
#include "tools/step_examples/StepShapes.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <Message_PrinterOStream.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Shape.hxx>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dorvilex;

struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<tools::LocalBackend> backend;
    QByteArray token;
    std::map<std::string, double> occtBest, backendBest;  // seconds
};

Bench* bench = nullptr;

// OpenCASCADE alone: read, heal, measure. The reader heals each root as it
// transfers it (its STEP healing sequence), as the worker relies on; a
// second ShapeFix_Shape pass here would double the yardstick on a plate
// with thousands of holes and mend nothing more.
void occtAlone(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        STEPControl_Reader reader;
        if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) {
            state.SkipWithError("not read");
            return;
        }
        reader.TransferRoots();
        const TopoDS_Shape shape = reader.OneShape();
        GProp_GProps props;
        BRepGProp::VolumeProperties(shape, props);
        TopTools_IndexedMapOfShape faces;
        TopExp::MapShapes(shape, TopAbs_FACE, faces);
        benchmark::DoNotOptimize(props.Mass() + faces.Extent());
        const double s = t.nsecsElapsed() / 1e9;
        state.SetIterationTime(s);
        auto& best = bench->occtBest[path];
        best = best == 0.0 ? s : std::min(best, s);
    }
}

// The backend: one multipart upload over HTTP, answered by its worker.
void backendAnswer(benchmark::State& state, const std::string& path)
{
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    const QByteArray data = file.readAll();
    const QByteArray boundary = "bench-boundary";
    const QByteArray form
        = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"f.step\"\r\n"
          + "Content-Type: application/octet-stream\r\n\r\n" + data + "\r\n--" + boundary + "--\r\n";
    const quint16 port = bench->backend->port();
    const QByteArray request = "POST /api/v1/step/analyze HTTP/1.1\r\nHost: 127.0.0.1:"
                               + QByteArray::number(port) + "\r\nAuthorization: Bearer " + bench->token
                               + "\r\nContent-Type: multipart/form-data; boundary=" + boundary
                               + "\r\nContent-Length: " + QByteArray::number(form.size()) + "\r\n\r\n" + form;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QTcpSocket socket;
        QByteArray answer;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        socket.write(request);
        QTimer::singleShot(20 * 60'000, &loop, &QEventLoop::quit);
        loop.exec();
        const double s = t.nsecsElapsed() / 1e9;
        if (!answer.startsWith("HTTP/1.1 200") && !answer.startsWith("HTTP/1.1 422")) {
            state.SkipWithError(answer.left(60).constData());
            return;
        }
        state.SetIterationTime(s);
        auto& best = bench->backendBest[path];
        best = best == 0.0 ? s : std::min(best, s);
    }
}

QByteArray signUp()
{
    core::HttpClient http(core::defaultScheduler());
    core::HttpRequest r;
    r.method = "POST";
    r.url = bench->backend->baseUrl() + QStringLiteral("/api/v1/auth/register");
    r.jsonBody = nlohmann::ordered_json{{"first_name", "B"},
                                        {"last_name", "B"},
                                        {"email", "bench@example.org"},
                                        {"password", "segreta123"},
                                        {"password_confirmation", "segreta123"},
                                        {"customer_type", "private"}};
    QByteArray body;
    QEventLoop loop;
    http.send(r, [&](const core::HttpResponse& a) {
        body = a.body;
        loop.quit();
    });
    loop.exec();
    const auto j = nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
    return QByteArray::fromStdString(j["data"]["token"].get<std::string>());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_PrinterOStream));
    Bench state;
    bench = &state;
    tools::LocalBackendOptions options;
    options.dataDir = state.dir.path();
    options.assetRoot = QStringLiteral(DORVILEX_SOURCE_ASSETS);
    options.fastKdf = true;
    options.step.program = QStringLiteral(DORVILEX_STEP_WORKER);
    // Timed here, not cut: the large plate takes minutes on a loaded machine.
    options.step.timeLimit = std::chrono::minutes(15);
    state.backend = std::make_unique<tools::LocalBackend>(options);
    QString error;
    if (!state.backend->start(0, &error)) {
        std::fprintf(stderr, "backend: %s\n", qPrintable(error));
        return 1;
    }
    state.token = signUp();

    std::vector<std::tuple<std::string, std::string, int>> files;  // name, path, iterations
    for (const char* name : {"albero_sede_cuscinetto", "boccola_gole_seeger", "perno_fori_radiali_esagono"})
        files.emplace_back(name, std::string(DORVILEX_SOURCE_ASSETS) + "/examples/step/" + name + ".step", 3);
    bool withPlates = false;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--with-plates") {
            withPlates = true;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    // Plates of 806 and 3,206 faces.
    using Plate = std::tuple<const char*, int, int>;
    const std::vector<Plate> plates
        = withPlates ? std::vector<Plate>{{"piastra_806", 40, 20}, {"piastra_3206", 80, 40}}
                     : std::vector<Plate>{};
    for (const auto& [name, columns, rows] : plates) {
        const std::string path = state.dir.filePath(QString::fromLatin1(name) + ".step").toStdString();
        tools::writeStep(tools::perforatedPlate(columns, rows), path);
        files.emplace_back(name, path, 1);
    }
    for (const auto& [name, path, iterations] : files) {
        benchmark::RegisterBenchmark(("occt_alone/" + name).c_str(), occtAlone, path)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
        benchmark::RegisterBenchmark(("backend/" + name).c_str(), backendAnswer, path)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(iterations);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    bool within = true;
    std::printf("\n%-28s %10s %10s %10s\n", "file (best run)", "OCCT s", "backend s", "bound s");
    for (const auto& [name, path, iterations] : files) {
        const double occt = state.occtBest[path], backend = state.backendBest[path];
        const double bound = 1.5 * occt + 0.25;
        within = within && backend <= bound;
        std::printf("%-28s %10.3f %10.3f %10.3f %s\n", name.c_str(), occt, backend, bound,
                    backend <= bound ? "ok" : "OVER");
    }
    // A figure to read, not a gate: the smoke run in CI has no timing threshold.
    std::printf("%s\n", within ? "all within the bound" : "some OVER the bound");
    return 0;
}
