#include "tests/support/SourcePaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// A loopback relay in front of the backend that counts what the application
// sends through it: connections, bytes and request lines.
class CountingRelay {
public:
    explicit CountingRelay(quint16 backendPort) : m_backendPort(backendPort)
    {
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { accept(); });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    int connections() const { return m_connections; }
    qint64 bytes() const { return m_bytes; }
    // The request lines seen ("POST /api/v1/analytics/events"), in order.
    QStringList requests() const
    {
        QStringList out;
        for (const QString& line : QString::fromLatin1(m_sent).split(QStringLiteral("\r\n")))
            for (const char* method : {"GET ", "POST ", "PUT ", "PATCH ", "DELETE "})
                if (line.startsWith(QLatin1String(method)) && line.contains(QLatin1String(" HTTP/1.")))
                    out << line.section(QLatin1Char(' '), 0, 1);
        return out;
    }

private:
    void accept()
    {
        while (QTcpSocket* client = m_server.nextPendingConnection()) {
            ++m_connections;
            auto* upstream = new QTcpSocket(client);
            upstream->connectToHost(QHostAddress::LocalHost, m_backendPort);
            QObject::connect(client, &QTcpSocket::readyRead, client, [this, client, upstream] {
                const QByteArray data = client->readAll();
                m_bytes += data.size();
                m_sent += data;
                upstream->write(data);
            });
            QObject::connect(upstream, &QTcpSocket::readyRead, client,
                             [client, upstream] { client->write(upstream->readAll()); });
            QObject::connect(upstream, &QTcpSocket::disconnected, client,
                             [client] { client->disconnectFromHost(); });
            QObject::connect(client, &QTcpSocket::disconnected, client, [client] { client->deleteLater(); });
        }
    }

    QTcpServer m_server;
    quint16 m_backendPort;
    int m_connections = 0;
    qint64 m_bytes = 0;
    QByteArray m_sent;
};

void pumpFor(int ms)
{
    QDeadlineTimer until(ms);
    while (!until.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
}

struct Home {
    QTemporaryDir dir;
    QProcessEnvironment env(const QString& backendUrl) const
    {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert("QT_QPA_PLATFORM", "offscreen");
        e.insert("HOME", dir.path());
        e.insert("DORVILEX_HOME", dir.filePath("dorvilex"));
        for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
            e.insert(xdg, dir.filePath(QString::fromLatin1(xdg).toLower()));
        e.insert("DORVILEX_BACKEND_URL", backendUrl);
        // The application's own clock runs ten times faster: the 16-26 s a user
        // would wait on the disclaimer pass in a few seconds.
        e.insert("DORVILEX_CLOCK_RATE", "10");
        return e;
    }
};

struct Backend {
    QTemporaryDir data;
    QProcess process;
    quint16 port = 0;
    bool start()
    {
        const QString urlFile = data.filePath("url");
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(dorvilex::testing::binDir() + "/dorvilex-backend",
                      {"--port", "0", "--data", data.filePath("db"), "--url-file", urlFile, "--assets",
                       dorvilex::testing::binDir() + "/data/assets"});
        QDeadlineTimer until(20000);
        while (!until.hasExpired() && !QFile::exists(urlFile))
            pumpFor(50);
        QFile file(urlFile);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        port = quint16(QUrl(QString::fromUtf8(file.readAll()).trimmed()).port());
        return port != 0;
    }
    ~Backend()
    {
        process.terminate();
        if (!process.waitForFinished(5000))
            process.kill();
    }
};

// Runs the real application for `ms` of wall time, then ends it.
QString runApplicationFor(const Home& home, const QString& backendUrl, int ms)
{
    QProcess app;
    app.setProcessEnvironment(home.env(backendUrl));
    app.setProcessChannelMode(QProcess::MergedChannels);
    app.start(dorvilex::testing::binDir() + "/dorvilex", {});
    if (!app.waitForStarted(10000))
        return QStringLiteral("not started");
    pumpFor(ms);
    const bool stillRunning = app.state() == QProcess::Running;
    app.kill();
    app.waitForFinished(10000);
    const QString output = QString::fromUtf8(app.readAll());
    return stillRunning ? output : QStringLiteral("ended early:\n") + output;
}

void writeAcceptedConsents(const Home& home)
{
    const QString folder = home.dir.filePath("dorvilex/AppData");
    QDir().mkpath(folder);
    QFile prefs(folder + "/preferences.json");
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write(R"({"disclaimer_accepted": true, "disclaimer_version": 1,)"
                R"( "privacy_policy_accepted": true, "privacy_version": 1})");
}

}  // namespace

TEST(ConsentEndToEnd, NothingReachesTheBackendWhileTheDisclaimerWaitsAndEventsFlowOnceAccepted)
{
    Backend backend;
    ASSERT_TRUE(backend.start()) << backend.process.readAll().toStdString();

    struct Case {
        const char* name;
        bool accepted;
    };
    for (const Case& c : {Case{"fresh home, disclaimer on screen", false}, Case{"consents on file", true}}) {
        SCOPED_TRACE(c.name);
        CountingRelay relay(backend.port);
        ASSERT_TRUE(relay.listen());
        Home home;
        if (c.accepted)
            writeAcceptedConsents(home);
        // 12 s of wall time: past 100 s on the application's clock.
        const QString output = runApplicationFor(home, relay.url(), 12000);
        ASSERT_FALSE(output.startsWith("ended early") || output == "not started") << output.toStdString();
        if (!c.accepted) {
            EXPECT_EQ(relay.connections(), 0) << relay.requests().join('\n').toStdString();
            EXPECT_EQ(relay.bytes(), 0);
        } else {
            // The same run with consent on file does talk to the backend: the relay is in the path.
            EXPECT_TRUE(relay.requests().contains("POST /api/v1/analytics/events"))
                << relay.requests().join('\n').toStdString() << "\n"
                << output.right(4000).toStdString();
        }
    }
}
