// dorvilex-viewer-host: runs the application's 3D pages in a process of their
// own. Started by the application with the name of its socket; the secret it
// must present comes in the environment.
#include "app/core/base/Log.h"
#include "app/core/webview/WebViewEnvironmentService.h"
#include "app/viewer/schemes/ActionSchemes.h"
#include "app/viewer/web/HostProtocol.h"
#include "runner/viewer_host/HostSession.h"

#include <QApplication>
#include <QCommandLineParser>

using namespace dorvilex;

int main(int argc, char** argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // The host lives as long as the application's socket, windows or not.
    QApplication::setQuitOnLastWindowClosed(false);
    QCommandLineParser parser;
    const QCommandLineOption socket(QStringLiteral("socket"), QStringLiteral("the application's socket"),
                                    QStringLiteral("name"));
    const QCommandLineOption storage(QStringLiteral("storage"), QStringLiteral("the pages' storage folder"),
                                     QStringLiteral("folder"));
    const QCommandLineOption schemes(QStringLiteral("schemes"),
                                     QStringLiteral("the pages' action schemes, comma separated"),
                                     QStringLiteral("names"));
    parser.addOptions({socket, storage, schemes});
    parser.process(app);
    const QByteArray token = qgetenv(viewer::host::kTokenVariable);
    // The engine's own processes have no use for it.
    qunsetenv(viewer::host::kTokenVariable);
    if (!parser.isSet(socket) || token.isEmpty()) {
        core::debugLog("dorvilex-viewer-host: started by the application only");
        return 2;
    }
    // The application's machines' schemes, learnt before the web engine's first profile.
    QString refused;
    const QStringList names = parser.value(schemes).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!viewer::registerActionSchemes(std::vector<QString>(names.begin(), names.end()), &refused))
        core::debugLog("dorvilex-viewer-host: " + refused.toStdString());
    const QString folder = parser.value(storage);
    core::WebViewEnvironmentService::init(core::WebViewEnvironmentService::defaultVersionProbe(),
                                          [folder](const QString& standard, QString* error) {
                                              return core::WebViewEnvironmentService::defaultProfileFactory()(
                                                  folder.isEmpty() ? standard : folder, error);
                                          });
    if (core::WebViewEnvironmentService::disabled())
        return 5;
    runner::HostSession session(parser.value(socket), token);
    return app.exec();
}
