// The local backend's routes behind the framing, over its real loopback
// server: the first byte chooses a route, the second whether the request is
// signed in and how its body is typed (JSON, multipart, a web form, none);
// the rest is the body. Every request gets an answer, and a JSON answer is
// JSON. A signed-in user exists throughout (made again when the input
// deleted it or signed it out), and the backend's clock moves a quarter of an
// hour per input, so that no limit of a client freezes the campaign.
#include "fuzz/FuzzSupport.h"
#include "tools/local_backend/LocalBackend.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <nlohmann/json.hpp>

#include <memory>

using namespace dorvilex;
using namespace dorvilex::tools;
using Json = nlohmann::ordered_json;

namespace {

struct Route {
    const char* method;
    const char* path;
};

constexpr Route kRoutes[] = {
    {"POST", "/api/v1/auth/login"},
    {"POST", "/api/v1/auth/register"},
    {"POST", "/api/v1/auth/forgot-password"},
    {"POST", "/api/v1/auth/resend-verification"},
    {"POST", "/api/v1/auth/logout"},
    {"GET", "/api/v1/auth/user"},
    {"POST", "/api/v1/auth/email"},
    {"POST", "/api/v1/auth/set-password"},
    {"DELETE", "/api/v1/auth/account"},
    {"POST", "/api/v1/auth/google"},
    {"POST", "/api/v1/auth/desktop/exchange"},
    {"POST", "/api/v1/auth/student-document"},
    {"GET", "/api/v1/auth/student-document"},
    {"GET", "/api/v1/support/my-tickets"},
    {"POST", "/api/v1/support/tickets"},
    {"POST", "/api/v1/support/tickets/unread"},
    {"POST", "/api/v1/support/tickets/TK-1/reply"},
    {"POST", "/api/v1/support/tickets/TK-1/view"},
    {"GET", "/api/v1/cloud/projects"},
    {"POST", "/api/v1/cloud/projects"},
    {"GET", "/api/v1/cloud/projects/1"},
    {"PUT", "/api/v1/cloud/projects/1"},
    {"DELETE", "/api/v1/cloud/projects/1"},
    {"GET", "/api/v1/cloud/projects/1/gcode"},
    {"GET", "/api/v1/tutorials?category=lathe"},
    {"GET", "/api/v1/tutorials/1"},
    {"POST", "/api/v1/tutorials/1/view"},
    {"POST", "/api/v1/tutorials/1/like"},
    {"GET", "/api/v1/tutorials/1/comments"},
    {"POST", "/api/v1/tutorials/1/comments"},
    {"POST", "/api/v1/analytics/events"},
    {"POST", "/api/v1/app/check-update"},
    {"POST", "/api/v1/crash-report"},
    {"POST", "/api/custom-control/notify-me"},
    {"GET", "/auth/desktop/google?state=abcdefghijklmnopqrstuvwxyz012345&port=51999"},
    {"POST", "/auth/desktop/google"},
    {"GET", "/register"},
    {"POST", "/register"},
    {"GET", "/elimina-account"},
    {"POST", "/elimina-account"},
};

constexpr const char* kTypes[] = {"application/json", "multipart/form-data; boundary=XyZ",
                                  "application/x-www-form-urlencoded", nullptr, "text/plain; charset=utf-8"};

struct Answer {
    int status = 0;
    QByteArray type;
    QByteArray body;
};

// The source tree's assets (the tutorial catalogue, the pages' texts), found
// from the seed corpus folder every run is given: <root>/fuzz/corpus/<target>.
QString& assetRoot()
{
    static QString root;
    return root;
}

struct Backend {
    QTemporaryDir dir;
    std::int64_t wallMs = 1'767'225'600'000;  // 2026-01-01
    std::unique_ptr<LocalBackend> server;
    QByteArray token;
    int sinceSignIn = 0;
    int accounts = 0;

    Backend()
    {
        LocalBackendOptions options;
        options.dataDir = dir.path();
        options.assetRoot = assetRoot();
        options.fastKdf = true;
        options.clockMs = [this] { return wallMs; };
        server = std::make_unique<LocalBackend>(options);
        QString error;
        if (!server->start(0, &error)) {
            std::fprintf(stderr, "the backend did not start: %s\n", qPrintable(error));
            std::abort();
        }
    }

    Answer send(const QByteArray& method, const QByteArray& path, const char* type, const QByteArray& body,
                bool signedIn)
    {
        QByteArray request = method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:"
                             + QByteArray::number(server->port()) + "\r\nConnection: close\r\n";
        if (type)
            request += QByteArray("Content-Type: ") + type + "\r\n";
        if (signedIn && !token.isEmpty())
            request += "Authorization: Bearer " + token + "\r\n";
        request += "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;

        QTcpSocket socket;
        QByteArray all;
        QEventLoop loop;
        QObject::connect(&socket, &QTcpSocket::readyRead, &loop, [&] { all += socket.readAll(); });
        QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QTcpSocket::connected, &loop, [&] { socket.write(request); });
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        socket.connectToHost(QStringLiteral("127.0.0.1"), server->port());
        loop.exec();
        all += socket.readAll();
        Answer a;
        const qsizetype end = all.indexOf("\r\n\r\n");
        if (!all.startsWith("HTTP/1.1 ") || end < 0)
            return a;
        const QByteArray head = all.left(end);
        a.status = head.mid(9, 3).toInt();
        for (const QByteArray& line : head.split('\n'))
            if (line.toLower().startsWith("content-type:"))
                a.type = line.mid(13).trimmed();
        a.body = all.mid(end + 4);
        return a;
    }

    void signIn()
    {
        const Json user{{"first_name", "Anna"},
                        {"last_name", "Verdi"},
                        {"email", "anna@example.com"},
                        {"password", "segreta123"},
                        {"password_confirmation", "segreta123"},
                        {"customer_type", "private"}};
        send("POST", "/api/v1/auth/register", "application/json", QByteArray::fromStdString(user.dump()),
             false);
        const Answer a = send("POST", "/api/v1/auth/login", "application/json",
                              R"({"email": "anna@example.com", "password": "segreta123"})", false);
        const Json body = Json::parse(a.body.toStdString(), nullptr, false);
        token.clear();
        for (const char* key : {"token", "access_token"})
            if (body.is_object() && body.contains(key) && body[key].is_string())
                token = QByteArray::fromStdString(body[key].get<std::string>());
        if (token.isEmpty() && body.is_object() && body.contains("data") && body["data"].is_object()
            && body["data"].contains("token") && body["data"]["token"].is_string())
            token = QByteArray::fromStdString(body["data"]["token"].get<std::string>());
        sinceSignIn = 0;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    const QString seeds = QStringLiteral("/fuzz/corpus/fuzz_backend_routes");
    for (int i = 1; i < *argc; ++i) {
        QString arg = QString::fromLocal8Bit((*argv)[i]);
        while (arg.endsWith(QLatin1Char('/')))
            arg.chop(1);
        if (arg.endsWith(seeds))
            assetRoot() = arg.left(arg.size() - seeds.size()) + QStringLiteral("/assets");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 65536)
        return 0;
    static Backend backend;
    const Route& route = kRoutes[data[0] % std::size(kRoutes)];
    const bool signedIn = data[1] & 0x80;
    const char* type = kTypes[(data[1] & 0x7f) % std::size(kTypes)];
    const QByteArray body(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2));

    backend.wallMs += 16 * 60 * 1000;
    if (signedIn && (backend.token.isEmpty() || ++backend.sinceSignIn > 500))
        backend.signIn();
    const Answer a = backend.send(route.method, route.path, type, body, signedIn);
    FUZZ_CHECK(a.status >= 200 && a.status < 600);
    if (a.type.startsWith("application/json"))
        FUZZ_CHECK(!Json::parse(a.body.constData(), a.body.constData() + a.body.size(), nullptr, false)
                        .is_discarded());
    if (a.status == 401)
        backend.token.clear();
    return 0;
}
