// dorvilex-backend: the local service that plays the maker's backend on this
// machine. scripts/run starts it when no backend address is configured.
//
//   dorvilex-backend [--port N] [--data DIR] [--assets DIR] [--url-file FILE]
//   dorvilex-backend reply [--url URL] [--status STATUS] TICKET "text"
//
// It listens on 127.0.0.1 and ::1 only; with --url-file it writes its base
// address there once it listens (port 0, the default, picks a free port).
// At start it prints the support staff's key of this run; "reply" answers a
// ticket as the support staff, with that key in DORVILEX_STAFF_KEY and the
// service's address in --url (else DORVILEX_BACKEND_URL).

#include "app/core/base/Folders.h"
#include "tools/local_backend/LocalBackend.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTimer>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdio>

namespace {

void quitOnSignal(int) { QCoreApplication::quit(); }

// "reply": one staff message to the running service.
int staffReply(QCoreApplication& app)
{
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption urlOption("url", "The service's address (else DORVILEX_BACKEND_URL).", "URL");
    const QCommandLineOption statusOption(
        "status", "The ticket's status after the answer: in_attesa (default), aperto, risolto, chiuso.",
        "STATUS", "in_attesa");
    parser.addOptions({urlOption, statusOption});
    parser.addPositionalArgument("reply", "Answer a support ticket as the support staff.");
    parser.addPositionalArgument("ticket", "The ticket number (DVX-…).");
    parser.addPositionalArgument("text", "The answer.");
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    const QByteArray key = qgetenv("DORVILEX_STAFF_KEY").trimmed();
    const QString base
        = parser.isSet(urlOption) ? parser.value(urlOption) : qEnvironmentVariable("DORVILEX_BACKEND_URL");
    const QUrl url(base.trimmed());
    if (args.size() != 3 || key.isEmpty() || !url.isValid()
        || (url.host() != QLatin1String("127.0.0.1") && url.host() != QLatin1String("::1")
            && url.host() != QLatin1String("localhost"))) {
        std::fprintf(stderr,
                     "usage: DORVILEX_STAFF_KEY=KEY dorvilex-backend reply --url http://127.0.0.1:PORT "
                     "TICKET \"text\"\n(the key and the address are printed by the service at start)\n");
        return 2;
    }
    QUrl target = url;
    target.setPath(QStringLiteral("/api/v1/staff/tickets/%1/reply")
                       .arg(QString::fromLatin1(QUrl::toPercentEncoding(args[1]))),
                   QUrl::StrictMode);
    QNetworkRequest request(target);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("X-Staff-Key", key);
    const nlohmann::ordered_json body
        = {{"message", args[2].toStdString()}, {"status", parser.value(statusOption).toStdString()}};
    QNetworkAccessManager network;
    QNetworkReply* reply = network.post(request, QByteArray::fromStdString(body.dump()));
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30'000, &loop, &QEventLoop::quit);
    loop.exec();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->isFinished() ? reply->readAll() : QByteArray("no answer in 30 s");
    if (status != 200) {
        std::fprintf(stderr, "dorvilex-backend reply: %d %s\n", status, answer.constData());
        return 1;
    }
    std::printf("Answer posted on %s\n", qPrintable(args[1]));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "reply") == 0)
        return staffReply(app);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption portOption("port", "Port on 127.0.0.1 and ::1 (0: a free one).", "N", "0");
    const QCommandLineOption dataOption("data", "Folder of the database and documents.", "DIR");
    const QCommandLineOption assetsOption("assets", "The application's assets folder.", "DIR");
    const QCommandLineOption urlFileOption("url-file", "Write the base address to FILE once listening.",
                                           "FILE");
    parser.addOptions({portOption, dataOption, assetsOption, urlFileOption});
    parser.process(app);

    dorvilex::tools::LocalBackendOptions options;
    options.dataDir = parser.isSet(dataOption) ? parser.value(dataOption)
                                               : dorvilex::core::folders().applicationSupport + "/backend";
    options.assetRoot = parser.isSet(assetsOption) ? parser.value(assetsOption)
                                                   : QCoreApplication::applicationDirPath() + "/data/assets";
    options.crashReportApiKey = qgetenv("DORVILEX_CRASH_REPORT_API_KEY").trimmed();

    dorvilex::tools::LocalBackend backend(options);
    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    QString error;
    if (!portOk || port > 65535 || !backend.start(static_cast<quint16>(port), &error)) {
        std::fprintf(stderr, "dorvilex-backend: %s\n", qPrintable(error.isEmpty() ? "bad port" : error));
        return 1;
    }
    if (parser.isSet(urlFileOption)) {
        QSaveFile file(parser.value(urlFileOption));
        if (!file.open(QIODevice::WriteOnly) || file.write(backend.baseUrl().toUtf8() + "\n") < 0
            || !file.commit()) {
            std::fprintf(stderr, "dorvilex-backend: cannot write %s\n",
                         qPrintable(parser.value(urlFileOption)));
            return 1;
        }
    }
    std::signal(SIGTERM, quitOnSignal);
    std::signal(SIGINT, quitOnSignal);
    std::printf("dorvilex-backend listening on %s%s\n", qPrintable(backend.baseUrl()),
                backend.listensOnIpv6() ? " and [::1]" : "");
    // For whoever answers support tickets on this machine; valid for this run only.
    std::printf("support staff: DORVILEX_STAFF_KEY=%s dorvilex-backend reply --url %s TICKET \"text\"\n",
                backend.staffKey().constData(), qPrintable(backend.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
