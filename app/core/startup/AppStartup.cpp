#include "app/core/startup/AppStartup.h"

#include "app/core/backend/CrashReportTransport.h"
#include "app/core/base/Folders.h"
#include "app/core/base/Log.h"
#include "app/core/base/PreferencesStore.h"
#include "app/core/crash/ErrorHandlers.h"
#include "app/core/crash/FatalSignals.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/i18n/QtStandardTexts.h"
#include "app/core/startup/SqliteProbe.h"
#include "app/core/webview/WebViewEnvironmentService.h"

#include <QEventLoop>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace dorvilex::core {
namespace {

// Kept for the whole process and never released: views read it until the last
// one is gone, which is after the application object at exit.
// Where a run that a fatal signal ended leaves its record for the next start.
QString fatalSignalRecord() { return folders().applicationSupport + QStringLiteral("/crash/last_crash.txt"); }

LocalizationProvider*& translationService()
{
    static LocalizationProvider* service = nullptr;
    return service;
}

}  // namespace

AppStartup::AppStartup(Options options, Scheduler& clock, CrashReporting& reporter)
    : m_options(std::move(options)), m_clock(clock), m_reporter(reporter)
{
}

LocalizationProvider* AppStartup::translations() { return translationService(); }

void AppStartup::start(std::function<void(QWidget*)> rootReady)
{
    m_rootReady = std::move(rootReady);

    m_guard = PrefsGuard::check(preferencesFilePath(), m_clock);
    // Before the web engine and its GPU thread: a driver fault must leave a trace.
    installFatalSignalRecorder(fatalSignalRecord());

    QString sqliteError;
    if (!probeSqlite(&sqliteError)) {
        // Nothing works without the codes database: the host reports a start failure.
        debugLog("❌ SQLite non disponibile: " + sqliteError.toStdString());
        m_rootReady(nullptr);
        return;
    }
    installSqliteFactory();

    WebViewEnvironmentService::init();

    if (!translationService())
        translationService() = new LocalizationProvider(m_options.assetRoot);
    translationService()->whenReady([this] { afterTranslations(); });
}

void AppStartup::afterTranslations()
{
    // Qt's dialogs speak the user's language too; kept as long as the translations.
    static QtStandardTexts* qtTexts = nullptr;
    if (!qtTexts)
        qtTexts = new QtStandardTexts(*translationService());
    const QString logo = m_options.assetRoot + QLatin1Char('/') + QLatin1String(kAppLogoAsset);
    precacheAppLogo(
        logo,
        [this] {
            openLatheSimulatorHook() = m_options.openLathe;
            openMillSimulatorHook() = m_options.openMill;
            startRootView();
        },
        m_clock, m_options.logoLoader ? m_options.logoLoader : threadPoolImageLoader());
}

void AppStartup::startRootView()
{
    CrashReporting& reporter = m_reporter;
    installCrashReportTransport(reporter, backendHttp());
    reporter.setLocaleFields([] { return localeFields(); });

    QWidget* root = nullptr;
    installErrorHandlers(
        reporter,
        [&] {
            runGuarded([&] {
                if (m_options.createRootView)
                    root = m_options.createRootView();
            });
        },
        [&reporter] { setCrashContext(reporter); });
    if (!root) {
        debugLog("❌ Vista principale non creata");
        m_rootReady(nullptr);
        return;
    }
    if (const auto warning = WebViewEnvironmentService::warning())
        reporter.reportWarning(*warning);
    // The web engine starts with the first page drawn in this process, if any: its warning comes then.
    WebViewEnvironmentService::setWarningListener(
        [&reporter](const QString& w) { reporter.reportWarning(w); });
    if (m_guard)
        reporter.reportWarning(QStringLiteral("Preferenze corrotte messe da parte all'avvio: ")
                               + m_guard->text());
    if (const auto crash = takeRecordedCrash(fatalSignalRecord())) {
        debugLog("💥 La sessione precedente è terminata per un segnale: "
                 + crash->section(QLatin1Char('\n'), 0, 0).toStdString());
        reporter.report(QStringLiteral("fatal"), crash->section(QLatin1Char('\n'), 0, 0), *crash);
    }
    m_rootReady(root);
}

QWidget* AppStartup::run()
{
    QPointer<QWidget> root;
    bool ended = false;
    QEventLoop loop;
    start([&](QWidget* view) {
        root = view;
        ended = true;
        loop.quit();
    });
    if (!ended)
        loop.exec();
    return root;
}

}  // namespace dorvilex::core
