#include "app/shell/root/RootApp.h"

#include "app/codes/database/CodesDatabase.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/core/services/Services.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/shell/providers/LanguageProvider.h"
#include "app/shell/root/SplashScreen.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/RootOverlay.h"
#include "app/ui/theme/ThemeProvider.h"
#include "app/ui/widgets/AppTheme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace dorvilex::shell {

namespace {

QPointer<ui::Navigator>& rootNavigatorRef()
{
    static QPointer<ui::Navigator> nav;
    return nav;
}

AppLifecycleState fromQt(Qt::ApplicationState state)
{
    switch (state) {
    case Qt::ApplicationActive:
        return AppLifecycleState::resumed;
    case Qt::ApplicationInactive:
        return AppLifecycleState::inactive;
    case Qt::ApplicationHidden:
        return AppLifecycleState::hidden;
    case Qt::ApplicationSuspended:
        break;
    }
    return AppLifecycleState::paused;
}

}  // namespace

const QStringList& supportedLocales()
{
    static const QStringList locales
        = {"it_IT", "en_US", "fr_FR", "de_DE", "es_ES", "pt_BR", "ru_RU", "zh_CN", "hi_IN", "ar_SA"};
    return locales;
}

ui::Navigator* rootNavigator() { return rootNavigatorRef().data(); }

ui::RouteAwareObserver& appRouteObserver()
{
    static ui::RouteAwareObserver observer;
    return observer;
}

RootApp::RootApp(const core::Services& services, codes::CodesDatabase& database, RootAppOptions options,
                 QWidget* parent)
    : QWidget(parent), m_services(services), m_options(std::move(options))
{
    setObjectName(QStringLiteral("rootApp"));
    setWindowTitle(QStringLiteral("Dorvilex V2"));

    // Root providers, in order; the translation service is the existing one.
    m_language = std::make_unique<LanguageProvider>(m_services.preferences);
    m_language->load();
    m_consents = std::make_unique<ConsentsProvider>(m_services.preferences);
    m_consentSub = core::Subscription(*m_consents, [this] { tellConsents(); });
    tellConsents();
    m_theme = std::make_unique<ui::ThemeProvider>(m_services.preferences);
    m_theme->load();
    m_cnc = std::make_unique<controllers::CNCProviderV2>(database);
    ui::ProviderScope::provide(this, m_language.get());
    if (m_options.localization)
        ui::ProviderScope::provide(this, m_options.localization);
    ui::ProviderScope::provide(this, m_consents.get());
    ui::ProviderScope::provide(this, m_theme.get());
    ui::ProviderScope::provide(this, m_cnc.get());

    // The application frame: the menu bar above every page, the page below.
    m_frame = new QWidget(this);
    auto* column = new QVBoxLayout(m_frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (m_options.menuBarBuilder)
        if (QWidget* bar = m_options.menuBarBuilder())
            column->addWidget(bar);
    m_navigator = new ui::Navigator(QStringLiteral("app-root-navigator"), m_frame);
    column->addWidget(m_navigator, 1);
    rootNavigatorRef() = m_navigator;
    if (m_options.analyticsRouteObserver)
        m_navigator->addObserver(m_options.analyticsRouteObserver);
    m_navigator->addObserver(&appRouteObserver());

    SplashScreen::Options splash{m_options.homeBuilder, m_options.versionLabel, m_options.localization};
    m_navigator->registerRoute(QStringLiteral("/home"),
                               [splash, this] { return new SplashScreen(splash, scheduler()); });
    m_navigator->push(new SplashScreen(splash, scheduler()), QStringLiteral("/"));

    m_overlay = new ui::RootOverlay(this, scheduler());

    m_themeSub = core::Subscription(*m_theme, [this] { applyThemeAndDirection(); });
    if (m_options.localization)
        m_languageSub = core::Subscription(*m_options.localization, [this] { applyThemeAndDirection(); });
    applyThemeAndDirection();

    // When first inserted: life-cycle observer, support refresh, services, session tracker, first frame.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState s) { lifecycleChanged(fromQt(s)); });
    if (m_options.refreshSupportUnread) {
        m_options.refreshSupportUnread();
        m_supportTimer = core::ScopedTimer(
            scheduler(), scheduler().repeating(core::Milliseconds(kSupportRefreshMs),
                                               [this] { m_options.refreshSupportUnread(); }));
    }
    if (m_options.initServices)
        QTimer::singleShot(0, this, [this] { m_options.initServices(); });
    if (m_options.firstFrame)
        QTimer::singleShot(0, this, [this] { m_options.firstFrame(); });
}

RootApp::~RootApp()
{
    m_supportTimer.cancel();
    if (m_options.sessionTracker)
        m_options.sessionTracker(AppLifecycleState::detached);
    if (rootNavigatorRef() == m_navigator)
        rootNavigatorRef() = nullptr;
    m_navigator->removeObserver(&appRouteObserver());
    if (m_options.analyticsRouteObserver)
        m_navigator->removeObserver(m_options.analyticsRouteObserver);
    // The pages go before the providers they point at.
    delete m_frame;
    m_frame = nullptr;
}

core::Scheduler& RootApp::scheduler() const { return m_services.scheduler; }

void RootApp::tellConsents()
{
    if (m_options.consentsAnswered)
        m_options.consentsAnswered(m_consents->isDisclaimerAccepted() && m_consents->isPrivacyAccepted());
}

void RootApp::lifecycleChanged(AppLifecycleState state)
{
    if (state == AppLifecycleState::resumed && m_options.refreshSupportUnread)
        m_options.refreshSupportUnread();
    if (m_options.sessionTracker)
        m_options.sessionTracker(state);
}

void RootApp::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_frame->setGeometry(rect());
}

void RootApp::applyThemeAndDirection()
{
    ui::applyTheme(this, m_theme->isDark(ui::systemPrefersDark()));
    const Qt::LayoutDirection direction
        = m_options.localization ? m_options.localization->layoutDirection() : Qt::LeftToRight;
    setLayoutDirection(direction);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        app->setLayoutDirection(direction);
    // Views that paint their own colours follow on the next frame.
    for (auto* w : findChildren<QWidget*>())
        w->update();
}

QWidget* createRootApp(const core::Services& services, codes::CodesDatabase& database, RootAppOptions options)
{
    return new RootApp(services, database, std::move(options));
}

}  // namespace dorvilex::shell
