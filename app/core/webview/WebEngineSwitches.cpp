#include "app/core/webview/WebEngineSwitches.h"

#include "app/core/base/Log.h"

#include <QGuiApplication>
#include <QList>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include <unistd.h>

namespace dorvilex::core {

QByteArray withGpuBlocklistIgnored(const QByteArray& flags)
{
    static const QByteArray flag = "--ignore-gpu-blocklist";
    const QList<QByteArray> parts = flags.simplified().split(' ');
    if (parts.contains(flag))
        return flags;
    const QByteArray trimmed = flags.trimmed();
    return trimmed.isEmpty() ? flag : trimmed + ' ' + flag;
}

void applyWebEngineSwitches(bool runningAsRoot)
{
    if (runningAsRoot)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withGpuBlocklistIgnored(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

void applyWebEngineSwitches() { applyWebEngineSwitches(::geteuid() == 0); }

bool openGlAvailable()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return true;  // nothing to ask yet; the web views' own start decides
    // With Qt::AA_ShareOpenGLContexts the application made this context at its
    // start; it exists even when it could not be created.
    if (QOpenGLContext* shared = QOpenGLContext::globalShareContext())
        return shared->isValid();
    QOpenGLContext probe;
    return probe.create();
}

bool drawWebViewsInSoftwareWithoutOpenGl(const std::function<bool()>& openGl)
{
    // Asked by name: QQuickWindow::graphicsApi() would settle the renderer before it is chosen here.
    const QString software = QStringLiteral("software");
    if (QQuickWindow::sceneGraphBackend() == software || qEnvironmentVariable("QT_QUICK_BACKEND") == software
        || !openGl || openGl())
        return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    debugLog("⚠️ OpenGL non disponibile: le WebView disegnano senza GPU (Qt Quick software)");
    return true;
}

}  // namespace dorvilex::core
