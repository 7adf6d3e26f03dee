#include "app/core/webview/WebEngineSwitches.h"

#include "app/core/base/Log.h"

#include <QGuiApplication>
#include <QList>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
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

bool isSoftwareOpenGlRenderer(const QString& renderer)
{
    static const char* const software[]
        = {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"};
    const QString lower = renderer.toLower();
    for (const char* name : software)
        if (lower.contains(QLatin1String(name)))
            return true;
    return false;
}

QString openGlRenderer()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QOpenGLContext context;
    if (QOpenGLContext* shared = QOpenGLContext::globalShareContext())
        context.setShareContext(shared);
    QOffscreenSurface surface;
    surface.create();
    if (!context.create() || !context.makeCurrent(&surface))
        return {};
    const auto* text = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QString renderer = text ? QString::fromLatin1(text) : QString();
    context.doneCurrent();
    return renderer;
}

void applyWebEngineSwitches(bool runningAsRoot, bool softwareOpenGl)
{
    if (runningAsRoot)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (softwareOpenGl) {
        // Flags the user set stay as they are.
        debugLog("⚠️ OpenGL software: la lista di blocco GPU del motore web resta attiva");
        return;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", withGpuBlocklistIgnored(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

void applyWebEngineSwitches()
{
    const QString renderer = openGlRenderer();
    applyWebEngineSwitches(::geteuid() == 0, isSoftwareOpenGlRenderer(renderer));
}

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
