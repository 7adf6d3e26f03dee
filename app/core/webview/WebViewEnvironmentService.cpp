#include "app/core/webview/WebViewEnvironmentService.h"

#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/webview/WebEngineSwitches.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QOpenGLContext>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <exception>

namespace dorvilex::core {
namespace {

struct State {
    bool disabled = false;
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

// Qt WebEngine renders through contexts shared with the GUI; without them its
// context crashes on first use, so such a run counts as having no runtime.
bool sharedContextsReady()
{
    return QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)
           || QOpenGLContext::globalShareContext() != nullptr;
}

}  // namespace

WebViewEnvironmentService::VersionProbe WebViewEnvironmentService::defaultVersionProbe()
{
    return []() -> std::optional<QString> {
        if (!engineProcessPresent())
            return std::nullopt;
        if (!sharedContextsReady()) {
            debugLog("🌐 Qt WebEngine non avviabile: Qt::AA_ShareOpenGLContexts non impostato prima della "
                     "QApplication");
            return std::nullopt;
        }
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
    drawWebViewsInSoftwareWithoutOpenGl();
    const QString folder = userDataFolder();
    QString error;
    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        error = QStringLiteral("impossibile creare la cartella ") + folder;
    } else if (factory) {
        s.environment = factory(folder, &error);
        if (!s.environment && error.isEmpty())
            error = QStringLiteral("profilo non creato");
    }
    if (!s.environment) {
        s.warning = QStringLiteral("WebViewEnvironment non creato (runtime ") + *s.runtimeVersion
                    + QStringLiteral("): le WebView useranno il profilo accanto all'eseguibile. ") + error;
        debugLog("⚠️ WebViewEnvironmentService.init FALLITO: " + error.toStdString());
        return;
    }
    debugLog("🌐 WebView2 " + s.runtimeVersion->toStdString() + ", profilo in " + folder.toStdString());
}

bool WebViewEnvironmentService::disabled() { return state().disabled; }
QWebEngineProfile* WebViewEnvironmentService::environment() { return state().environment; }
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
