#include "tests/support/SourcePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    QString output;
};

ProcessRun runDorvilex(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The real application writes preferences and profiles: into a home of its own.
    QTemporaryDir home;
    env.insert("HOME", home.path());
    env.insert("DORVILEX_HOME", home.filePath("dorvilex"));
    for (const char* xdg : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        env.insert(xdg, home.filePath(QString::fromLatin1(xdg).toLower()));
    for (const QString& key : extra.keys())
        env.insert(key, extra.value(key));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    ProcessRun run;
    run.finished = process.waitForFinished(60000);
    if (!run.finished)
        process.kill();
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

nlohmann::json readJson(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return nlohmann::json::parse(file.readAll().toStdString(), nullptr, false);
}

// A copy of the runner in its own folder, with `library` (or nothing) as its
// data/libapp.so: the runner finds its application relative to itself.
QString installRunner(const QTemporaryDir& dir, const QString& library)
{
    const QString bin = dir.filePath("bin");
    QDir().mkpath(bin + "/data");
    const QString exe = bin + "/dorvilex";
    QFile::copy(dorvilex::testing::binDir() + "/dorvilex", exe);
    QFile::setPermissions(exe, QFile::permissions(dorvilex::testing::binDir() + "/dorvilex"));
    if (!library.isEmpty())
        QFile::copy(library, bin + "/data/libapp.so");
    return exe;
}

}  // namespace

TEST(RunnerEndToEnd, OpensTheWindowAndAnswersIsAvailableThroughTheApplicationEnd)
{
    QTemporaryDir dir;
    const QString report = dir.filePath("report.json");
    QProcessEnvironment env;
    env.insert("DORVILEX_RUNNER_REPORT", report);
    const ProcessRun run = runDorvilex(dorvilex::testing::binDir() + "/dorvilex", {}, env);
    ASSERT_TRUE(run.finished) << run.output.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();

    const auto json = readJson(report);
    ASSERT_TRUE(json.is_object()) << run.output.toStdString();
    EXPECT_EQ(json["title"], "DORVILEX");
    // The offscreen screen has 96 dpi: logical units are pixels.
    EXPECT_EQ(json["x"], 10);
    EXPECT_EQ(json["y"], 10);
    EXPECT_EQ(json["width"], 1280);
    EXPECT_EQ(json["height"], 720);
    EXPECT_EQ(json["minimumWidth"], 900);
    EXPECT_EQ(json["minimumHeight"], 600);
    EXPECT_EQ(json["visible"], true);
    // Whether spacenavd runs here decides the answer; it must be a plain bool.
    ASSERT_TRUE(json["isAvailable"].is_boolean()) << json.dump();
    EXPECT_EQ(json["isAvailable"].get<bool>(), QFileInfo::exists("/var/run/spnav.sock"));
}

TEST(RunnerEndToEnd, HandsTheApplicationEveryArgumentAsUtf8)
{
    QTemporaryDir dir;
    const QString exe = installRunner(dir, QStringLiteral(PROBE_APP_LIBRARY));
    QProcessEnvironment env;
    env.insert("DORVILEX_PROBE_OUT", dir.filePath("probe.json"));
    env.insert("DORVILEX_RUNNER_REPORT", dir.filePath("report.json"));
    const ProcessRun run = runDorvilex(exe,
                                       {"plain",
                                        QString::fromUtf8("\xC3\xA0"
                                                          "ccento"),
                                        ""},
                                       env);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    const auto probe = readJson(dir.filePath("probe.json"));
    ASSERT_TRUE(probe.is_object()) << run.output.toStdString();
    EXPECT_EQ(probe["arguments"], (nlohmann::json{"plain",
                                                  "\xC3\xA0"
                                                  "ccento",
                                                  ""}));
    EXPECT_EQ(probe["executableDir"], QFileInfo(exe).absolutePath().toStdString());
    EXPECT_EQ(probe["hasMessenger"], true);
}

TEST(RunnerEndToEnd, ExitsWithOneWhenTheApplicationCannotBeCreated)
{
    struct Case {
        const char* name;
        QString library;
        bool nullRootView;
    };
    const std::vector<Case> cases = {
        {"library missing", QString(), false},
        {"entry point missing", QStringLiteral(NO_ENTRY_LIBRARY), false},
        {"no root view", QStringLiteral(PROBE_APP_LIBRARY), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString exe = installRunner(dir, c.library);
        QProcessEnvironment env;
        env.insert("DORVILEX_RUNNER_REPORT", dir.filePath("report.json"));
        env.insert("DORVILEX_PROBE_OUT", dir.filePath("probe.json"));
        if (c.nullRootView)
            env.insert("DORVILEX_PROBE_NULL", "1");
        const ProcessRun run = runDorvilex(exe, {}, env);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 1) << run.output.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("report.json")));  // never shown
    }
}
