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

namespace {

QByteArray withFlag(const QByteArray& flags, const QByteArray& flag)
{
    const QList<QByteArray> parts = flags.simplified().split(' ');
    if (parts.contains(flag))
        return flags;
    const QByteArray trimmed = flags.trimmed();
    return trimmed.isEmpty() ? flag : trimmed + ' ' + flag;
}

}  // namespace

QByteArray withGpuBlocklistIgnored(const QByteArray& flags) { return withFlag(flags, "--ignore-gpu-blocklist"); }

QByteArray withGpuCompositingDisabled(const QByteArray& flags)
{
    return withFlag(flags, "--disable-gpu-compositing");
}

bool isSoftwareOpenGlRenderer(const QByteArray& renderer)
{
    const QByteArray name = renderer.toLower();
    for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swiftshader"})
        if (name.contains(software))
            return true;
    return false;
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

std::optional<QByteArray> openGlRenderer()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    // A context of its own: the shared one must stay free for the engine's GPU thread.
    QOpenGLContext context;
    if (!context.create())
        return std::nullopt;
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    if (!context.makeCurrent(&surface))
        return std::nullopt;
    const auto* name = reinterpret_cast<const char*>(context.functions()->glGetString(GL_RENDERER));
    const QByteArray renderer = name ? QByteArray(name) : QByteArray();
    context.doneCurrent();
    return renderer;
}

bool composeWebViewsOnTheCpuWithSoftwareOpenGl(const std::function<std::optional<QByteArray>()>& renderer)
{
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray composed = withGpuCompositingDisabled(flags);
    if (composed == flags || !renderer)
        return false;
    const std::optional<QByteArray> name = renderer();
    if (!name || !isSoftwareOpenGlRenderer(*name))
        return false;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", composed);
    debugLog("⚠️ OpenGL software (" + name->toStdString()
             + "): le WebView compongono le pagine senza GPU, WebGL resta attivo");
    return true;
}

}  // namespace dorvilex::core
