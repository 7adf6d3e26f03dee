// The dorvilex executable: opens the main window with the application library
// from data/ beside it, and runs until the window is closed.
#include "app/core/base/Log.h"
#include "app/core/base/Scheduler.h"
#include "runner/spacemouse/SpnavDevice.h"
#include "runner/window/AppLibraryLoader.h"
#include "runner/window/CommandLine.h"
#include "runner/window/MainWindow.h"
#include "runner/window/RunnerReport.h"

#include <QApplication>

#include <cstdio>
#include <exception>
#include <memory>

using namespace dorvilex;

namespace {

QtMessageHandler s_outer = nullptr;

// Qt WebEngine, loaded with the application library, warns that the shared
// contexts were not set before the QApplication. That is on purpose (see
// main), and made good when a page has to be drawn here: the warning would
// only mislead whoever reads the log.
void withoutTheSharedContextsWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtWarningMsg
        && text.startsWith(QLatin1String("Qt WebEngine seems to be initialized from a plugin")))
        return;
    if (s_outer)
        s_outer(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, text)));
}

template <class Load>
auto loadQuietly(Load load)
{
    s_outer = qInstallMessageHandler(withoutTheSharedContextsWarning);
    auto loaded = load();
    qInstallMessageHandler(s_outer);
    return loaded;
}

}  // namespace

int main(int argc, char** argv)
{
    // Taken before QApplication, which strips the options it understands.
    std::vector<std::string> arguments = runner::commandLineArguments(argc, argv);
    // No Qt::AA_ShareOpenGLContexts here: it would make an OpenGL context, and
    // load the graphics driver into this process, at start-up. The pages are
    // drawn by the viewer host; the context the web engine shares is made when
    // a page has to be drawn in this process after all.
    QApplication app(argc, argv);

    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString dataDir = exeDir + QStringLiteral("/data");
    auto entry = loadQuietly([&] { return runner::loadAppEntry(dataDir + QStringLiteral("/libapp.so")); });
    if (!entry) {
        core::debugLog("application library not loaded: " + entry.error().toStdString());
        return 1;
    }

    runner::SpnavDeviceFactory devices;
    auto window = std::make_unique<runner::MainWindow>(
        runner::AppProject{entry.value(), std::move(arguments), exeDir.toStdString()},
        core::defaultScheduler(), devices);
    if (!window->open(QStringLiteral("DORVILEX"), QPoint(10, 10), QSize(1280, 720)))
        return 1;
    if (const QString report = qEnvironmentVariable(runner::kRunnerReportVariable); !report.isEmpty())
        runner::reportWhenShown(*window, report);

    // An exception that escapes an event handler leaves exec(); the application
    // reports it, and the window goes on instead of the process ending.
    const auto onUncaught = runner::loadUncaughtHandler(dataDir + QStringLiteral("/libapp.so"));
    int code = 0;
    for (;;) {
        try {
            code = app.exec();
            break;
        } catch (const std::exception& e) {
            if (!onUncaught)
                throw;
            onUncaught(e.what());
        } catch (...) {
            if (!onUncaught)
                throw;
            onUncaught("unknown exception");
        }
    }
    window.reset();
    return code;
}
