// The viewer's loopback servers reading a request: whatever bytes a
// connection sent, the verdict the server acts on, and for a dispatched GET
// the asset file its decoded path may reach.
#include "app/viewer/server/AssetBundle.h"
#include "app/viewer/server/HttpServer.h"
#include "fuzz/FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

using namespace dorvilex::viewer;

namespace {

// A three.js package and an asset tree, with a secret beside them and a link
// in the package that points at it: no request may reach the secret.
struct Tree {
    QTemporaryDir dir;
    QString three = dir.filePath(QStringLiteral("three"));
    QString assets = dir.filePath(QStringLiteral("assets"));
    QString secret = dir.filePath(QStringLiteral("secret.txt"));
    AssetBundle bundle{assets, three};

    Tree()
    {
        for (const QString& path :
             {three + "/build/three.module.js", three + "/examples/jsm/controls/Orbit.js",
              assets + "/web/lathe_viewer.html", secret}) {
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            if (f.open(QIODevice::WriteOnly))
                f.write("x");
        }
        QFile::link(secret, three + "/build/escape.js");
    }
    QString canonical(const QString& path) const { return QFileInfo(path).canonicalFilePath(); }
};

bool isLower(const QByteArray& name)
{
    for (const char c : name)
        if (c >= 'A' && c <= 'Z')
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const Tree tree;
    static const std::vector<QByteArray> hosts = {"127.0.0.1:51823", "[::1]:51823"};
    const QByteArray received(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RequestVerdict verdict = HttpServer::judge(received, hosts);
    const qsizetype headEnd = received.indexOf("\r\n\r\n");

    switch (verdict.kind) {
    case RequestVerdict::Kind::waitForMore:
        FUZZ_CHECK(headEnd < 0 && received.size() <= HttpServer::kMaxHeaderBytes);
        return 0;
    case RequestVerdict::Kind::refuse:
        FUZZ_CHECK(verdict.status == 400 || verdict.status == 403 || verdict.status == 405
                   || verdict.status == 431);
        FUZZ_CHECK((verdict.status == 431) == (headEnd < 0));
        break;
    case RequestVerdict::Kind::dispatch: {
        const HttpRequest& r = verdict.request;
        FUZZ_CHECK(r.method == "GET");
        FUZZ_CHECK(std::find(hosts.begin(), hosts.end(), r.header("host").toLower()) != hosts.end());
        FUZZ_CHECK(r.rawPath.startsWith('/') && !r.rawPath.contains('?'));
        FUZZ_CHECK(r.target == (r.target.contains('?') ? r.rawPath + '?' + r.query : r.rawPath));
        for (const auto& [name, value] : r.headers) {
            FUZZ_CHECK(!name.isEmpty() && isLower(name) && !name.contains(':'));
            FUZZ_CHECK(!name.contains('\n') && !value.contains('\n'));
            FUZZ_CHECK(value == value.trimmed());
        }
        // The routes decode before they look; the file a key names stays under its root.
        const QString path = QUrl::fromPercentEncoding(r.rawPath);
        if (path.startsWith(QLatin1String("/three/"))) {
            const QString rest = path.mid(7);
            const auto file = isSafeRelativePath(rest)
                                  ? tree.bundle.fileOf(QStringLiteral("assets/web/three/") + rest)
                                  : std::nullopt;
            if (file) {
                FUZZ_CHECK(file->startsWith(tree.canonical(tree.three) + QLatin1Char('/')));
                FUZZ_CHECK(*file != tree.canonical(tree.secret));
            }
        }
        break;
    }
    }
    // One request per connection: what follows the head never changes the verdict,
    // and the head cut short of its end is waited for.
    if (headEnd >= 0) {
        const RequestVerdict more = HttpServer::judge(received + "GET / HTTP/1.1\r\n\r\n", hosts);
        FUZZ_CHECK(more.kind == verdict.kind && more.status == verdict.status);
        const RequestVerdict cut = HttpServer::judge(received.left(headEnd + 3), hosts);
        FUZZ_CHECK(cut.kind == RequestVerdict::Kind::waitForMore || cut.status == 431);
    }
    return 0;
}
