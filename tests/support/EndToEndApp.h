// The real runner under Xvfb against the local backend, shared by the tests
// that load a driving application library in place of data/libapp.so.
#pragma once

#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace dorvilex::testing {

// dorvilex-backend on a free loopback port with a data folder of its own.
class LocalBackend {
public:
    explicit LocalBackend(const QString& dir)
    {
        const QString urlFile = dir + QStringLiteral("/backend-url");
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(binDir() + "/dorvilex-backend",
                        {QStringLiteral("--data"), dir + QStringLiteral("/backend"),
                         QStringLiteral("--assets"), binDir() + "/data/assets", QStringLiteral("--url-file"),
                         urlFile});
        if (!m_process.waitForStarted(10000))
            return;
        QElapsedTimer wait;
        wait.start();
        while (wait.elapsed() < 10000 && m_process.state() == QProcess::Running) {
            QFile file(urlFile);
            if (file.open(QIODevice::ReadOnly)) {
                m_url = QString::fromUtf8(file.readAll()).trimmed();
                if (!m_url.isEmpty())
                    return;
            }
            QThread::msleep(50);
        }
    }
    ~LocalBackend()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }
    LocalBackend(const LocalBackend&) = delete;
    LocalBackend& operator=(const LocalBackend&) = delete;
    const QString& url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};

// A copy of the runner and its viewer host in its own folder, with the driving application
// library `appLibrary` as its data/libapp.so and the build's assets,
// three.js and the sketch page's polygon engine beside it. Answers what went
// wrong, or nothing.
inline QString installRunner(const QString& dir, const QString& appLibrary, QString& exe)
{
    const QString bin = dir + QStringLiteral("/bin");
    QDir().mkpath(bin + QStringLiteral("/data"));
    exe = bin + QStringLiteral("/dorvilex");
    const QString built = binDir() + "/dorvilex";
    if (!QFile::copy(built, exe) || !QFile::setPermissions(exe, QFile::permissions(built)))
        return QStringLiteral("cannot copy ") + built;
    if (!QFile::copy(appLibrary, bin + QStringLiteral("/data/libapp.so")))
        return QStringLiteral("cannot copy ") + appLibrary;
    // The viewer host beside the executable, as the build lays it out (when it
    // builds one): the 3D pages run in it.
    const QString host = binDir() + "/dorvilex-viewer-host";
    const QString hostCopy = bin + QStringLiteral("/dorvilex-viewer-host");
    if (QFile::exists(host)
        && (!QFile::copy(host, hostCopy) || !QFile::setPermissions(hostCopy, QFile::permissions(host))))
        return QStringLiteral("cannot copy ") + host;
    for (const char* name : {"assets", "three", "clipper-lib"}) {
        const QString beside = binDir() + "/data/" + QString::fromLatin1(name);
        const QString target = QFileInfo(beside).canonicalFilePath();
        if (target.isEmpty())
            return beside + QStringLiteral(" is missing (three.js comes with the npm packages)");
        if (!QFile::link(target, bin + QStringLiteral("/data/") + QString::fromLatin1(name)))
            return QStringLiteral("cannot link ") + target;
    }
    return {};
}

struct AppRun {
    bool finished = false;
    bool crashed = false;
    int exitCode = -1;
    std::string output;
    nlohmann::json report;
    qint64 ms = 0;
    // The last lines, for a failure's message.
    std::string tail() const { return output.substr(output.size() > 6000 ? output.size() - 6000 : 0); }
    // A crashed process's exit code is the signal that ended it. What the
    // driver wrote of it goes first: a log that shows a failure's first lines
    // would lose it behind a long tail.
    std::string crashReport() const
    {
        // The application's own recorder replaces the driver's handler once it
        // starts, so its line is the one a crash leaves; the driver's covers the
        // time before.
        auto at = output.rfind("[e2e] fatal signal");
        if (at == std::string::npos)
            at = output.rfind("💥 Dorvilex terminato dal segnale");
        return "the application crashed (signal " + std::to_string(exitCode) + "):\n"
               + (at == std::string::npos ? std::string("(no report of a fatal signal)") : output.substr(at))
               + "\nthe output's end:\n" + tail();
    }
};

// The runner copy in `dir` with a first-start home, the backend's address and
// the driver's report; `extra` adds to the environment.
inline AppRun runApplication(const QTemporaryDir& dir, const QString& exe, const QString& backendUrl,
                             const QProcessEnvironment& extra, int timeoutMs)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString home = dir.filePath(QStringLiteral("home"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("DORVILEX_HOME"), home + QStringLiteral("/dorvilex"));
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.insert(QString::fromLatin1(xdg), home + QLatin1Char('/') + QString::fromLatin1(xdg).toLower());
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("TMPDIR"), dir.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DORVILEX_BACKEND_URL"), backendUrl);
    env.insert(QStringLiteral("DORVILEX_CLOCK_RATE"), QStringLiteral("8"));
    const QString reportPath = dir.filePath(QStringLiteral("report.json"));
    env.insert(QStringLiteral("DORVILEX_E2E_REPORT"), reportPath);
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));

    AppRun run;
    QProcess app;
    app.setProcessEnvironment(env);
    app.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer took;
    took.start();
    app.start(exe, {});
    if (!app.waitForStarted(10000))
        return run;
    run.finished = app.waitForFinished(timeoutMs);
    if (!run.finished)
        app.kill();
    run.ms = took.elapsed();
    run.crashed = app.exitStatus() != QProcess::NormalExit;
    run.exitCode = app.exitCode();
    run.output = QString::fromUtf8(app.readAll()).toStdString();
    QFile file(reportPath);
    if (file.open(QIODevice::ReadOnly))
        run.report = nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
    return run;
}

// A machine and its backend, ready for runs of the application library
// `appLibrary`, each allowed `timeoutMs`.
class EndToEndFixture : public ::testing::Test {
protected:
    EndToEndFixture(QString appLibrary, int timeoutMs)
        : m_appLibrary(std::move(appLibrary)), m_timeoutMs(timeoutMs)
    {
    }

    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "runs under xvfb-run";
        ASSERT_TRUE(dir.isValid());
        backend = std::make_unique<LocalBackend>(dir.path());
        ASSERT_FALSE(backend->url().isEmpty()) << "the local backend did not start";
        const QString installError = installRunner(dir.path(), m_appLibrary, exe);
        ASSERT_TRUE(installError.isEmpty()) << installError.toStdString();
    }
    AppRun run(const QProcessEnvironment& extra = {})
    {
        return runApplication(dir, exe, backend->url(), extra, m_timeoutMs);
    }

    QTemporaryDir dir;
    std::unique_ptr<LocalBackend> backend;
    QString exe;

private:
    QString m_appLibrary;
    int m_timeoutMs;
};

// A run ended on its own, without a crash, with its driver's report saying
// every step was reached; otherwise why not, with the report and the output's
// end.
inline ::testing::AssertionResult walkedToTheEnd(const AppRun& app)
{
    if (!app.finished)
        return ::testing::AssertionFailure() << "the application did not end in time\n" << app.tail();
    if (app.crashed)
        return ::testing::AssertionFailure() << app.crashReport();
    if (!app.report.is_object())
        return ::testing::AssertionFailure() << "no report from the driver\n" << app.tail();
    if (app.report.value("ok", false) != true)
        return ::testing::AssertionFailure() << app.report.dump(2) << "\n" << app.tail();
    return ::testing::AssertionSuccess();
}

#ifdef E2E_APP_LIBRARY
// The fixture of a walk: the driving library its test target was built with,
// each run allowed `TimeoutMs`.
template <int TimeoutMs = 600'000>
struct DrivenWalk : EndToEndFixture {
    DrivenWalk() : EndToEndFixture(QStringLiteral(E2E_APP_LIBRARY), TimeoutMs) {}

    // One run into `app`, as far as walkedToTheEnd: ASSERT_TRUE(walk()) stops
    // the test there; the exit code and the report are the test's to check.
    ::testing::AssertionResult walk(const QProcessEnvironment& extra = {})
    {
        app = run(extra);
        return walkedToTheEnd(app);
    }

    AppRun app;
};
#endif

}  // namespace dorvilex::testing
