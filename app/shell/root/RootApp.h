#pragma once

#include "app/core/base/UiOnly.h"

#include "app/core/base/ChangeNotifier.h"
#include "app/core/base/Scheduler.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

namespace dorvilex::core {
class LocalizationProvider;
struct Services;
}  // namespace dorvilex::core
namespace dorvilex::codes {
class CodesDatabase;
}

namespace dorvilex::controllers {
class CNCProviderV2;
}

namespace dorvilex::ui {
class Navigator;
class RootOverlay;
class RouteAwareObserver;
class RouteObserver;
class ThemeProvider;
}  // namespace dorvilex::ui

namespace dorvilex::shell {

class ConsentsProvider;
class LanguageProvider;

// Life-cycle states of the application, as the observers see them.
enum class AppLifecycleState { resumed, inactive, hidden, paused, detached };

// What the start-up hands the root view besides the services; everything but
// the translation service is optional, and a missing service is simply not started.
struct RootAppOptions {
    core::LocalizationProvider* localization = nullptr;  // the existing service; not owned
    QString versionLabel;  // appVersionLabel(), for the splash and footers

    std::function<void()> initServices;  // started without waiting
    std::function<void()> firstFrame;  // show, maximise, focus after the first frame
    std::function<void()> refreshSupportUnread;  // support tickets' unread count, every 180 s
    std::function<void(AppLifecycleState)> sessionTracker;  // analytics session life cycle
    ui::RouteObserver* analyticsRouteObserver = nullptr;  // screen views; before appRouteObserver
    std::function<QWidget*()> homeBuilder;  // the home screen; a placeholder when empty
    std::function<QWidget*()> menuBarBuilder;  // the desktop menu bar above every page
    // Whether the disclaimer and the privacy notice are both accepted: told once at
    // construction, before any service starts, and again at every change.
    std::function<void(bool accepted)> consentsAnswered;
};

// The root view: the root providers (language, translations, consents, theme,
// code reference), the one navigator with its observers, the theme and the
// layout direction of the current language, the overlay for toasts, and the
// start screen. It lives as long as the application.
class RootApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSupportRefreshMs = 180000;

    // `services` (its scheduler drives the root's timers, its store keeps the
    // language, theme and consents) and `database` outlive the root view.
    RootApp(const core::Services& services, codes::CodesDatabase& database, RootAppOptions options,
            QWidget* parent = nullptr);
    ~RootApp() override;

    ui::Navigator* navigator() const { return m_navigator; }
    ui::RootOverlay* overlay() const { return m_overlay; }
    ui::ThemeProvider& theme() const { return *m_theme; }
    ConsentsProvider& consents() const { return *m_consents; }
    controllers::CNCProviderV2& cnc() const { return *m_cnc; }
    LanguageProvider& language() const { return *m_language; }
    // For the subsystem roots installed on this view.
    const core::Services& services() const { return m_services; }

    void lifecycleChanged(AppLifecycleState state);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyThemeAndDirection();
    void tellConsents();
    core::Scheduler& scheduler() const;

    const core::Services& m_services;
    RootAppOptions m_options;
    std::unique_ptr<LanguageProvider> m_language;
    std::unique_ptr<ConsentsProvider> m_consents;
    std::unique_ptr<ui::ThemeProvider> m_theme;
    std::unique_ptr<controllers::CNCProviderV2> m_cnc;
    QWidget* m_frame = nullptr;
    ui::Navigator* m_navigator = nullptr;
    ui::RootOverlay* m_overlay = nullptr;
    core::ScopedTimer m_supportTimer;
    core::Subscription m_themeSub;
    core::Subscription m_languageSub;
    core::Subscription m_consentSub;
};

// The ten locales of the interface, in this order.
const QStringList& supportedLocales();

// The root view as start-up creates it; the caller owns the widget.
QWidget* createRootApp(const core::Services& services, codes::CodesDatabase& database,
                       RootAppOptions options);

// The root navigator ("app-root-navigator"), null while no root view exists.
ui::Navigator* rootNavigator();
// The process-wide observer screens subscribe to for being covered and uncovered.
ui::RouteAwareObserver& appRouteObserver();

}  // namespace dorvilex::shell
