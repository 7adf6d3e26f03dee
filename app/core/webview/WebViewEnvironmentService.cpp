#include "app/core/webview/WebViewEnvironmentService.h"

#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/webview/WebEngineSwitches.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <exception>

QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace dorvilex::core {
namespace {

struct State {
    bool disabled = false;
    // The engine starts with the first page drawn in this process, not with the run.
    bool engineStarted = false;
    WebViewEnvironmentService::ProfileFactory factory;
    std::function<void(const QString&)> warningListener;
    QWebEngineProfile* environment = nullptr;
    std::optional<QString> runtimeVersion;
    std::optional<QString> warning;
};

State& state()
{
    static State s;
    return s;
}

constexpr char kMissingRuntimeWarning[]
    = "Runtime Qt WebEngine assente o non avviabile: nessuna WebView incorporata viene montata; le schermate "
      "3D, "
      "CAD/CAM e del pannello mostrano l'avviso con il link per installare il componente.";

bool engineProcessPresent()
{
    const QString configured = qEnvironmentVariable("QTWEBENGINEPROCESS_PATH");
    if (!configured.isEmpty())
        return QFileInfo(configured).isExecutable();
    const QString bundled = QCoreApplication::applicationDirPath() + QStringLiteral("/QtWebEngineProcess");
    const QString system
        = QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess");
    return QFileInfo(bundled).isExecutable() || QFileInfo(system).isExecutable();
}

// Qt WebEngine renders through contexts shared with the GUI, and crashes on
// first use without them. Qt::AA_ShareOpenGLContexts set before the
// QApplication makes that context, and so loads the graphics driver, at
// start-up, which a run whose pages the viewer host draws never needs: here
// it is made when the first page drawn in this process asks for it.
void shareContextsNow()
{
    if (QOpenGLContext::globalShareContext() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    auto* shared = new QOpenGLContext(QCoreApplication::instance());
    // An invalid context is still the one shared: the software fallback below reads it.
    shared->create();
    // The engine and the window's composition take it as the attribute's
    // context; the attribute itself can no longer be set once the application exists.
    qt_gl_set_global_share_context(shared);
}

}  // namespace

WebViewEnvironmentService::VersionProbe WebViewEnvironmentService::defaultVersionProbe()
{
    return []() -> std::optional<QString> {
        if (!engineProcessPresent())
            return std::nullopt;
        return QString::fromLatin1(qWebEngineChromiumVersion());
    };
}

WebViewEnvironmentService::ProfileFactory WebViewEnvironmentService::defaultProfileFactory()
{
    return [](const QString& folder, QString* error) -> QWebEngineProfile* {
        // A named profile keeps cookies, local storage and caches under our
        // folder; it is process-wide and never released.
        auto* profile = new QWebEngineProfile(QStringLiteral("dorvilex"), QCoreApplication::instance());
        profile->setPersistentStoragePath(folder);
        profile->setCachePath(folder + QStringLiteral("/cache"));
        if (QDir::cleanPath(profile->persistentStoragePath()) != QDir::cleanPath(folder)) {
            if (error)
                *error = QStringLiteral("il profilo non accetta la cartella ") + folder;
            delete profile;
            return nullptr;
        }
        return profile;
    };
}

std::optional<QString> WebViewEnvironmentService::probeRuntimeVersion(const VersionProbe& probe)
{
    try {
        const std::optional<QString> answer = probe ? probe() : std::nullopt;
        if (!answer || answer->trimmed().isEmpty())
            return std::nullopt;
        return answer->trimmed();
    } catch (const std::exception& e) {
        debugLog(std::string("⚠️ WebView2 getAvailableVersion non risponde: ") + e.what());
    } catch (...) {
        debugLog("⚠️ WebView2 getAvailableVersion non risponde: errore sconosciuto");
    }
    return QString::fromLatin1(kUnknownVersion);
}

void WebViewEnvironmentService::init(const VersionProbe& probe, const ProfileFactory& factory)
{
    applyWebEngineSwitches();
    State& s = state();
    s.runtimeVersion = probeRuntimeVersion(probe);
    if (!s.runtimeVersion) {
        s.disabled = true;
        s.warning = QString::fromUtf8(kMissingRuntimeWarning);
        debugLog("⚠️ Runtime WebView2 assente: WebView disattivate");
        return;
    }
    s.factory = factory;
    // The folder is settled now: the viewer host stores under it too, and a
    // failure is reported with the other warnings of the start.
    const QString folder = userDataFolder();
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir())
        environmentFailed(QStringLiteral("impossibile creare la cartella ") + folder);
}

void WebViewEnvironmentService::environmentFailed(const QString& error)
{
    State& s = state();
    s.warning = QStringLiteral("WebViewEnvironment non creato (runtime ") + *s.runtimeVersion
                + QStringLiteral("): le WebView useranno il profilo accanto all'eseguibile. ") + error;
    debugLog("⚠️ WebViewEnvironmentService.init FALLITO: " + error.toStdString());
}

void WebViewEnvironmentService::startEngine()
{
    State& s = state();
    if (s.disabled || s.engineStarted || !s.runtimeVersion)
        return;
    s.engineStarted = true;
    shareContextsNow();
    drawWebViewsInSoftwareWithoutOpenGl();
    // Without its folder the engine's default profile serves; that was reported at init.
    if (s.warning)
        return;
    const QString folder = userDataFolder();
    QString error;
    if (s.factory) {
        s.environment = s.factory(folder, &error);
        if (!s.environment && error.isEmpty())
            error = QStringLiteral("profilo non creato");
    }
    if (!s.environment) {
        environmentFailed(error);
        if (s.warningListener)
            s.warningListener(*s.warning);
        return;
    }
    debugLog("🌐 WebView2 " + s.runtimeVersion->toStdString() + ", profilo in " + folder.toStdString());
}

bool WebViewEnvironmentService::disabled() { return state().disabled; }
QWebEngineProfile* WebViewEnvironmentService::environment()
{
    startEngine();
    return state().environment;
}
bool WebViewEnvironmentService::engineStarted() { return state().engineStarted; }
void WebViewEnvironmentService::setWarningListener(std::function<void(const QString&)> listener)
{
    state().warningListener = std::move(listener);
}
std::optional<QString> WebViewEnvironmentService::runtimeVersion() { return state().runtimeVersion; }
std::optional<QString> WebViewEnvironmentService::warning() { return state().warning; }

QString WebViewEnvironmentService::userDataFolder()
{
    return folders().documents + QStringLiteral("/dorvilex/WebView2");
}

void WebViewEnvironmentService::resetForTests()
{
    State& s = state();
    delete s.environment;
    s = State{};
}

}  // namespace dorvilex::core
