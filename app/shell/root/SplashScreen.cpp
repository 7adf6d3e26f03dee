#include "app/shell/root/SplashScreen.h"

#include "app/codes/database/DefaultDataInitializer.h"
#include "app/controllers/selection/CNCProviderV2.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/shell/providers/StartMode.h"
#include "app/shell/root/HomePlaceholder.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/root/SplashViews.h"
#include "app/ui/framework/Navigator.h"
#include "app/ui/framework/Platform.h"
#include "app/ui/framework/Providers.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AppLogo.h"
#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace dorvilex::shell {

using codes::InitializationMode;

SplashScreen::SplashScreen(Options options, core::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_scheduler(scheduler)
{
    setObjectName(QStringLiteral("splashScreen"));
    m_stack = new QStackedLayout(this);
    m_views = std::make_unique<SplashViews>(
        this, [this](InitializationMode mode) { retryWithMode(mode); }, [this] { retryAutomatic(); });
    m_stack->addWidget(m_views->loading());
    m_stack->addWidget(m_views->error());
    m_stack->addWidget(m_views->legal());
    if (m_options.localization)
        m_languageSub = core::Subscription(*m_options.localization, [this] { refresh(); });
    refresh();
}

SplashScreen::~SplashScreen() = default;

controllers::CNCProviderV2* SplashScreen::provider() const
{
    return ui::findProvider<controllers::CNCProviderV2>(this);
}

QString SplashScreen::modeLabel(InitializationMode mode) const { return core::tr(modeLabelKey(mode)); }

SplashScreen::View SplashScreen::currentView() const
{
    if (m_isLoading)
        return View::loading;
    if (m_hasError)
        return View::error;
    if (m_isReady && !m_legalDone)
        return View::legal;
    return View::home;
}

void SplashScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        m_started = true;
        // After the first frame, so that the splash is on screen while it works.
        QTimer::singleShot(0, this, &SplashScreen::analyze);
    }
}

void SplashScreen::changed()
{
    refresh();
    emit stateChanged();
}

void SplashScreen::analyze()
{
    m_statusText = core::tr("splash.analyzingSystem");
    m_progress = 0.06;
    changed();
    controllers::CNCProviderV2* cnc = provider();
    if (!cnc || !cnc->dataInitializer()) {
        m_hasError = true;
        m_errorMessage = core::tr("splash.errorAnalysis",
                                  {{"error", QStringLiteral("controllers::CNCProviderV2 non disponibile")}});
        m_isLoading = false;
        changed();
        return;
    }
    cnc->dataInitializer()->healthCheckAsync(this, [this](const codes::HealthCheckResult& health) {
        const StartChoice choice = chooseStartMode(health);
        m_mode = choice.mode;
        m_statusText = core::tr(choice.statusKey);
        changed();
        runInitialization();
    });
}

void SplashScreen::runInitialization()
{
    controllers::CNCProviderV2* cnc = provider();
    if (!cnc || !cnc->dataInitializer()) {
        fail(core::tr("splash.errorAnalysis",
                      {{"error", QStringLiteral("controllers::CNCProviderV2 non disponibile")}}));
        return;
    }
    m_statusText = core::tr("splash.initializingSystem", {{"mode", modeLabel(m_mode)}});
    m_progress = 0.1;
    changed();
    cnc->dataInitializer()->initializeSmartAsync(
        m_mode, this,
        [this](double fraction, const std::string& message) {
            m_progress = splashProgressForReport(fraction);
            m_statusText = QString::fromStdString(message);  // the initialiser's own words
            changed();
        },
        [this](const codes::InitializationResult& result) {
            m_initResult = result;
            if (!result.success) {
                const QString error = result.error ? QString::fromStdString(*result.error)
                                                   : QStringLiteral("Inizializzazione fallita");
                fail(QStringLiteral("Exception: ") + error);
                return;
            }
            if (result.allBrandsUpdated)
                m_statusText = core::tr("splash.systemAlreadyUpdated", {{"ms", result.elapsedMs}});
            else
                m_statusText = core::tr("splash.systemOptimized",
                                        {{"count", doneFlagCount(result)}, {"ms", result.elapsedMs}});
            changed();
            m_statusText = core::tr("splash.loadingInterface");
            m_progress = 0.92;
            changed();
            // The provider read the database before the seeding wrote it.
            if (!result.allBrandsUpdated)
                if (controllers::CNCProviderV2* cnc = provider())
                    cnc->reloadAfterSeeding();
            waitForProvider(0);
        });
}

void SplashScreen::waitForProvider(int poll)
{
    controllers::CNCProviderV2* cnc = provider();
    if (!cnc) {
        fail(core::tr("splash.errorAnalysis",
                      {{"error", QStringLiteral("controllers::CNCProviderV2 non disponibile")}}));
        return;
    }
    const ProviderWait wait = providerWaitAfter(poll, cnc->initialized(), cnc->loading());
    if (wait != ProviderWait::ready) {
        if (wait == ProviderWait::fail) {
            fail(QStringLiteral(
                "Exception: Timeout CNC Provider (probabilmente normale con sistema ottimizzato)"));
            return;
        }
        m_pollTimer = core::ScopedTimer(
            scheduler(), scheduler().singleShot(core::Milliseconds(50), [guard = ui::StillShown(this), poll] {
                if (!guard)
                    return;
                guard->m_progress = splashProgressForPoll(poll + 1);
                guard->changed();
                guard->waitForProvider(poll + 1);
            }));
        return;
    }
    m_statusText = core::tr("splash.systemReady");
    m_isReady = true;
    m_progress = 1.0;
    changed();
    m_isLoading = false;
    changed();
    ensureConsents();
}

void SplashScreen::fail(const QString& message)
{
    m_hasError = true;
    m_errorMessage = message;
    m_isLoading = false;
    changed();
}

void SplashScreen::ensureConsents()
{
    auto* consents = ui::findProvider<ConsentsProvider>(this);
    if (consents && consents->isDisclaimerAccepted() && consents->isPrivacyAccepted()) {
        m_legalDone = true;
        changed();
        return;
    }
    askConsents();
}

void SplashScreen::askConsents()
{
    auto* consents = ui::findProvider<ConsentsProvider>(this);
    if (!consents) {
        ui::quitApplication();
        return;
    }
    auto privacyStep = [this] {
        auto* c = ui::findProvider<ConsentsProvider>(this);
        if (c && c->isPrivacyAccepted()) {
            m_legalDone = true;
            changed();
            return;
        }
        showLegalStep(false, [this] {
            auto* again = ui::findProvider<ConsentsProvider>(this);
            if (!again || !again->isPrivacyAccepted()) {
                ui::quitApplication();
                return;
            }
            m_legalDone = true;
            changed();
        });
    };
    if (consents->isDisclaimerAccepted()) {
        privacyStep();
        return;
    }
    showLegalStep(true, [this, privacyStep] {
        auto* again = ui::findProvider<ConsentsProvider>(this);
        if (!again || !again->isDisclaimerAccepted()) {
            ui::quitApplication();
            return;
        }
        privacyStep();
    });
}

void SplashScreen::showLegalStep(bool disclaimer, std::function<void()> after)
{
    ui::Navigator* nav = ui::Navigator::rootOf(this);
    if (!nav) {
        ui::quitApplication();
        return;
    }
    // Wide windows (500 px and more) get the tall side-by-side form.
    const bool wide = nav->width() >= 500;
    LegalPage* page = disclaimer ? static_cast<LegalPage*>(new DisclaimerPage(wide))
                                 : static_cast<LegalPage*>(new PrivacyPolicyPage(wide));
    ui::ModalOptions options;
    options.barrierDismissible = false;
    options.barrierLabel = QStringLiteral("legal");
    if (wide) {
        options.widthFraction = 0.455;
        options.fullHeight = true;
    } else {
        options.widthFraction = 1.0;
        options.fullHeight = true;
    }
    // The step goes on when the page has left the stack; the consent is read afresh then.
    auto* watcher = new QObject(this);
    auto done = std::make_shared<bool>(false);
    connect(nav, &ui::Navigator::routesChanged, watcher,
            [watcher, nav, page, done, after = std::move(after)] {
                // Once only: the next step's own push changes the routes again.
                if (*done || nav->indexOfRouteHolding(page) >= 0)
                    return;
                *done = true;
                watcher->deleteLater();
                after();
            });
    nav->pushModal(page, disclaimer ? QStringLiteral("legal.disclaimer") : QStringLiteral("legal.privacy"),
                   options);
    if (wide) {
        // Fades in over 200 ms; the effect goes afterwards, it would cost every repaint.
        auto* fade = new QGraphicsOpacityEffect(page);
        page->setGraphicsEffect(fade);
        auto* anim = new QPropertyAnimation(fade, "opacity", page);
        anim->setDuration(200);
        anim->setStartValue(0.0);
        anim->setEndValue(1.0);
        connect(anim, &QPropertyAnimation::finished, page, [page] { page->setGraphicsEffect(nullptr); });
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void SplashScreen::retryWithMode(InitializationMode mode)
{
    m_mode = mode;
    resetForRetry();
    m_statusText = core::tr("splash.retryingMode", {{"mode", modeLabel(mode)}});
    changed();
    runInitialization();
}

void SplashScreen::retryAutomatic()
{
    resetForRetry();
    changed();
    analyze();
}

void SplashScreen::resetForRetry()
{
    m_isLoading = true;
    m_hasError = false;
    m_errorMessage.reset();
    m_isReady = false;
    m_legalDone = false;
    m_initResult.reset();
}

void SplashScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Half the window wide from 600 px on, else the full width inside the 40 px margins.
    m_views->setOwnerWidth(width());
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    if (currentView() == View::home)
        return;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    if (ui::isDarkView(this)) {
        g.setColorAt(0, QColor(0xFF0D2137));
        g.setColorAt(1, QColor(0xFF071525));
    } else {
        g.setColorAt(0, QColor(0xFFF5F8FC));
        g.setColorAt(1, QColor(0xFFDCE6F2));
    }
    p.fillRect(rect(), g);
}

void SplashScreen::refresh()
{
    SplashViews::State state;
    state.dark = ui::isDarkView(this);
    state.modeLabel = modeLabel(m_mode);
    state.progress = m_progress;
    state.statusText = m_statusText;
    state.initResult = m_initResult;
    state.versionLabel = m_options.versionLabel;
    state.errorMessage = m_errorMessage;
    m_views->update(state);
    switch (currentView()) {
    case View::loading:
        m_stack->setCurrentWidget(m_views->loading());
        break;
    case View::error:
        m_stack->setCurrentWidget(m_views->error());
        break;
    case View::legal:
        m_stack->setCurrentWidget(m_views->legal());
        break;
    case View::home:
        if (!m_home) {
            m_home = m_options.homeBuilder ? m_options.homeBuilder() : new HomePlaceholder(scheduler());
            m_stack->addWidget(m_home);
        }
        m_stack->setCurrentWidget(m_home);
        break;
    }
    update();
}

}  // namespace dorvilex::shell
