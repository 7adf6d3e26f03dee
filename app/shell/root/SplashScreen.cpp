#include "app/shell/root/SplashScreen.h"

#include "app/codes/database/DefaultDataInitializer.h"
#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/framework/Navigator.h"
#include "app/shell/framework/Platform.h"
#include "app/shell/framework/Providers.h"
#include "app/shell/framework/StillShown.h"
#include "app/shell/providers/CNCProviderV2.h"
#include "app/shell/providers/ConsentsProvider.h"
#include "app/shell/providers/StartMode.h"
#include "app/shell/root/HomePlaceholder.h"
#include "app/shell/root/LegalPages.h"
#include "app/shell/widgets/AppLogo.h"
#include "app/shell/widgets/AppTheme.h"
#include "app/shell/widgets/AssetIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace dorvilex::shell {

using codes::InitializationMode;

namespace {

QLabel* label(QWidget* parent, int pixelSize, bool bold, Qt::Alignment align = Qt::AlignCenter)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(true);
    l->setAlignment(align);
    QFont f = l->font();
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    l->setFont(f);
    return l;
}

// A small turning arc while the consents are checked.
class Spinner : public QWidget {
public:
    explicit Spinner(QWidget* parent) : QWidget(parent), m_timer(this)
    {
        setFixedSize(28, 28);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 12) % 360;
            update();
        });
    }

protected:
    void showEvent(QShowEvent*) override { m_timer.start(16); }
    void hideEvent(QHideEvent*) override { m_timer.stop(); }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xFF1976D2), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(3, 3, 22, 22), -m_angle * 16, 270 * 16);
    }

private:
    QTimer m_timer;
    int m_angle = 0;
};

QWidget* centredColumn(QWidget* parent, QVBoxLayout*& column)
{
    auto* view = new QWidget(parent);
    column = new QVBoxLayout(view);
    column->setContentsMargins(40, 24, 40, 24);
    column->setSpacing(14);
    column->addStretch(1);
    return view;
}

}  // namespace

struct SplashScreen::Texts {
    QLabel* title = nullptr;
    QLabel* optimized = nullptr;
    QWidget* progressBlock = nullptr;
    QProgressBar* bar = nullptr;
    QLabel* percent = nullptr;
    QLabel* status = nullptr;
    QLabel* timing = nullptr;
    QLabel* versionBadge = nullptr;
    QLabel* fastBadge = nullptr;
    QLabel* errorTitle = nullptr;
    QLabel* errorBox = nullptr;
    QLabel* tryDifferent = nullptr;
    QPushButton* retryAuto = nullptr;
    QLabel* legalTitle = nullptr;
    QLabel* legalMessage = nullptr;
};

SplashScreen::SplashScreen(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_texts(std::make_unique<Texts>())
{
    setObjectName(QStringLiteral("splashScreen"));
    m_stack = new QStackedLayout(this);
    m_loadingView = buildLoadingView();
    m_errorView = buildErrorView();
    m_legalView = buildLegalView();
    m_stack->addWidget(m_loadingView);
    m_stack->addWidget(m_errorView);
    m_stack->addWidget(m_legalView);
    if (auto* l10n = core::LocalizationProvider::instance())
        m_languageSub = core::Subscription(*l10n, [this] { refresh(); });
    refresh();
}

SplashScreen::~SplashScreen() = default;

core::Scheduler& SplashScreen::scheduler() const
{
    return m_options.scheduler ? *m_options.scheduler : core::defaultScheduler();
}

CNCProviderV2* SplashScreen::provider() const
{
    return findProvider<CNCProviderV2>(this);
}

QString SplashScreen::modeLabel(InitializationMode mode) const
{
    return core::tr(modeLabelKey(mode));
}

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
    CNCProviderV2* cnc = provider();
    if (!cnc || !cnc->dataInitializer()) {
        m_hasError = true;
        m_errorMessage = core::tr("splash.errorAnalysis", {{"error", QStringLiteral("CNCProviderV2 non disponibile")}});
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
    CNCProviderV2* cnc = provider();
    if (!cnc || !cnc->dataInitializer()) {
        fail(core::tr("splash.errorAnalysis", {{"error", QStringLiteral("CNCProviderV2 non disponibile")}}));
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
            waitForProvider(0);
        });
}

void SplashScreen::waitForProvider(int poll)
{
    CNCProviderV2* cnc = provider();
    if (!cnc) {
        fail(core::tr("splash.errorAnalysis", {{"error", QStringLiteral("CNCProviderV2 non disponibile")}}));
        return;
    }
    if (!cnc->initialized()) {
        if (poll >= 20) {
            fail(QStringLiteral("Exception: Timeout CNC Provider (probabilmente normale con sistema ottimizzato)"));
            return;
        }
        m_pollTimer = core::ScopedTimer(scheduler(), scheduler().singleShot(core::Milliseconds(50),
                                                                            [guard = StillShown(this), poll] {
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
    auto* consents = findProvider<ConsentsProvider>(this);
    if (consents && consents->isDisclaimerAccepted() && consents->isPrivacyAccepted()) {
        m_legalDone = true;
        changed();
        return;
    }
    askConsents();
}

void SplashScreen::askConsents()
{
    auto* consents = findProvider<ConsentsProvider>(this);
    if (!consents) {
        quitApplication();
        return;
    }
    auto privacyStep = [this] {
        auto* c = findProvider<ConsentsProvider>(this);
        if (c && c->isPrivacyAccepted()) {
            m_legalDone = true;
            changed();
            return;
        }
        showLegalStep(false, [this] {
            auto* again = findProvider<ConsentsProvider>(this);
            if (!again || !again->isPrivacyAccepted()) {
                quitApplication();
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
        auto* again = findProvider<ConsentsProvider>(this);
        if (!again || !again->isDisclaimerAccepted()) {
            quitApplication();
            return;
        }
        privacyStep();
    });
}

void SplashScreen::showLegalStep(bool disclaimer, std::function<void()> after)
{
    Navigator* nav = Navigator::rootOf(this);
    if (!nav) {
        quitApplication();
        return;
    }
    // Wide windows (500 px and more) get the tall side-by-side form.
    const bool wide = nav->width() >= 500;
    LegalPage* page = disclaimer ? static_cast<LegalPage*>(new DisclaimerPage(wide))
                                 : static_cast<LegalPage*>(new PrivacyPolicyPage(wide));
    ModalOptions options;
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
    connect(nav, &Navigator::routesChanged, watcher, [watcher, nav, page, done, after = std::move(after)] {
        // Once only: the next step's own push changes the routes again.
        if (*done || nav->indexOfRouteHolding(page) >= 0)
            return;
        *done = true;
        watcher->deleteLater();
        after();
    });
    nav->pushModal(page, disclaimer ? QStringLiteral("legal.disclaimer") : QStringLiteral("legal.privacy"), options);
}

void SplashScreen::retryWithMode(InitializationMode mode)
{
    m_mode = mode;
    m_isLoading = true;
    m_hasError = false;
    m_errorMessage.reset();
    m_isReady = false;
    m_legalDone = false;
    m_initResult.reset();
    m_statusText = core::tr("splash.retryingMode", {{"mode", modeLabel(mode)}});
    changed();
    runInitialization();
}

void SplashScreen::retryAutomatic()
{
    m_isLoading = true;
    m_hasError = false;
    m_errorMessage.reset();
    m_isReady = false;
    m_legalDone = false;
    m_initResult.reset();
    changed();
    analyze();
}

void SplashScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Half the window wide from 600 px on, else the full width inside the 40 px margins.
    const int w = width() >= 600 ? width() / 2 : width() - 80;
    m_texts->progressBlock->setFixedWidth(std::max(120, w));
}

void SplashScreen::paintEvent(QPaintEvent*)
{
    if (currentView() == View::home)
        return;
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    if (isDarkView(this)) {
        g.setColorAt(0, QColor(0xFF0D2137));
        g.setColorAt(1, QColor(0xFF071525));
    } else {
        g.setColorAt(0, QColor(0xFFF5F8FC));
        g.setColorAt(1, QColor(0xFFDCE6F2));
    }
    p.fillRect(rect(), g);
}

QWidget* SplashScreen::buildLoadingView()
{
    QVBoxLayout* col = nullptr;
    QWidget* view = centredColumn(this, col);
    view->setObjectName(QStringLiteral("splashLoading"));
    col->addWidget(new AppLogo(150, view), 0, Qt::AlignHCenter);
    m_texts->title = label(view, 30, true);
    m_texts->title->setText(QStringLiteral("DORVILEX"));
    col->addWidget(m_texts->title);
    m_texts->optimized = label(view, 14, false);
    col->addWidget(m_texts->optimized);

    m_texts->progressBlock = new QWidget(view);
    auto* block = new QVBoxLayout(m_texts->progressBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    m_texts->bar = new QProgressBar(m_texts->progressBlock);
    m_texts->bar->setObjectName(QStringLiteral("splashProgress"));
    m_texts->bar->setRange(0, 1000);
    m_texts->bar->setTextVisible(false);
    m_texts->bar->setFixedHeight(10);
    m_texts->bar->setStyleSheet(QStringLiteral(
        "QProgressBar { background: rgba(25,118,210,0.18); border: none; border-radius: 5px; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 #1976D2, stop:1 #42A5F5);"
        " border-radius: 5px; }"));
    block->addWidget(m_texts->bar);
    m_texts->percent = label(m_texts->progressBlock, 13, true);
    m_texts->percent->setObjectName(QStringLiteral("splashPercent"));
    block->addWidget(m_texts->percent);
    col->addWidget(m_texts->progressBlock, 0, Qt::AlignHCenter);

    m_texts->status = label(view, 13, false);
    m_texts->status->setObjectName(QStringLiteral("splashStatus"));
    m_texts->status->setMaximumWidth(300);
    m_texts->status->setMinimumHeight(36);
    col->addWidget(m_texts->status, 0, Qt::AlignHCenter);

    m_texts->timing = label(view, 12, false);
    m_texts->timing->setObjectName(QStringLiteral("splashTiming"));
    col->addWidget(m_texts->timing, 0, Qt::AlignHCenter);

    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addStretch(1);
    m_texts->versionBadge = label(view, 11, true);
    m_texts->versionBadge->setWordWrap(false);
    m_texts->versionBadge->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: #1976D2; border-radius: 10px; padding: 3px 10px; }"));
    badges->addWidget(m_texts->versionBadge);
    auto* fast = new QWidget(view);
    fast->setStyleSheet(QStringLiteral("background: #2E7D32; border-radius: 10px;"));
    auto* fastRow = new QHBoxLayout(fast);
    fastRow->setContentsMargins(8, 3, 10, 3);
    fastRow->setSpacing(4);
    fastRow->addWidget(new AssetIcon(QStringLiteral("assets/icons/common/speed.svg"), Qt::white, 14, fast));
    m_texts->fastBadge = label(fast, 11, true);
    m_texts->fastBadge->setWordWrap(false);
    m_texts->fastBadge->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_texts->fastBadge->setText(QStringLiteral("FAST"));
    fastRow->addWidget(m_texts->fastBadge);
    badges->addWidget(fast);
    badges->addStretch(1);
    col->addLayout(badges);
    col->addStretch(1);
    return view;
}

QWidget* SplashScreen::buildErrorView()
{
    QVBoxLayout* col = nullptr;
    QWidget* view = centredColumn(this, col);
    view->setObjectName(QStringLiteral("splashError"));
    auto* circle = new QWidget(view);
    circle->setFixedSize(96, 96);
    circle->setStyleSheet(QStringLiteral("background: rgba(244,67,54,0.15); border-radius: 48px;"));
    auto* circleLayout = new QVBoxLayout(circle);
    circleLayout->addWidget(new AssetIcon(QStringLiteral("assets/icons/common/warning.svg"), QColor(0xFFF44336), 52, circle),
                            0, Qt::AlignCenter);
    col->addWidget(circle, 0, Qt::AlignHCenter);
    m_texts->errorTitle = label(view, 22, true);
    col->addWidget(m_texts->errorTitle);
    m_texts->errorBox = label(view, 12, false);
    m_texts->errorBox->setObjectName(QStringLiteral("splashErrorMessage"));
    m_texts->errorBox->setMaximumWidth(520);
    m_texts->errorBox->setStyleSheet(QStringLiteral(
        "QLabel { border: 1px solid rgba(244,67,54,0.6); background: rgba(244,67,54,0.08); border-radius: 8px;"
        " padding: 10px; }"));
    col->addWidget(m_texts->errorBox, 0, Qt::AlignHCenter);
    m_texts->tryDifferent = label(view, 13, false);
    col->addWidget(m_texts->tryDifferent);

    auto* modes = new QHBoxLayout;
    modes->setSpacing(8);
    modes->addStretch(1);
    struct ModeButton {
        const char* text;
        InitializationMode mode;
        const char* color;
    };
    const ModeButton buttons[] = {{"Debug", InitializationMode::debug, "#6A1B9A"},
                                  {"Minimal", InitializationMode::minimal, "#455A64"},
                                  {"Fast", InitializationMode::fast, "#2E7D32"},
                                  {"Smart", InitializationMode::smart, "#1565C0"}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), view);
        button->setObjectName(QStringLiteral("retry") + QString::fromLatin1(b.text));
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 16px;"
                                             " padding: 7px 16px; font-weight: 600; }")
                                  .arg(QLatin1String(b.color)));
        const InitializationMode mode = b.mode;
        connect(button, &QPushButton::clicked, this, [this, mode] { retryWithMode(mode); });
        modes->addWidget(button);
    }
    modes->addStretch(1);
    col->addLayout(modes);
    m_texts->retryAuto = new QPushButton(view);
    m_texts->retryAuto->setObjectName(QStringLiteral("retryAutomatic"));
    m_texts->retryAuto->setProperty("raised", true);
    m_texts->retryAuto->setCursor(Qt::PointingHandCursor);
    m_texts->retryAuto->setIcon(QIcon(assetIconPixmap(QStringLiteral("assets/icons/common/refresh.svg"), Qt::white, 18)));
    m_texts->retryAuto->setMinimumHeight(44);
    connect(m_texts->retryAuto, &QPushButton::clicked, this, &SplashScreen::retryAutomatic);
    col->addWidget(m_texts->retryAuto, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return view;
}

QWidget* SplashScreen::buildLegalView()
{
    QVBoxLayout* col = nullptr;
    QWidget* view = centredColumn(this, col);
    view->setObjectName(QStringLiteral("splashLegal"));
    col->addWidget(new AppLogo(100, view), 0, Qt::AlignHCenter);
    m_texts->legalTitle = label(view, 22, true);
    col->addWidget(m_texts->legalTitle);
    m_texts->legalMessage = label(view, 13, false);
    m_texts->legalMessage->setMaximumWidth(300);
    col->addWidget(m_texts->legalMessage, 0, Qt::AlignHCenter);
    col->addWidget(new Spinner(view), 0, Qt::AlignHCenter);
    col->addStretch(1);
    return view;
}

void SplashScreen::refresh()
{
    Texts& t = *m_texts;
    const bool dark = isDarkView(this);
    if (!m_colorsDark || *m_colorsDark != dark) {
        m_colorsDark = dark;
        const QString textColor = dark ? QStringLiteral("#F1F5F9") : QStringLiteral("#0D2137");
        const QString mutedColor = dark ? QStringLiteral("#94A3B8") : QStringLiteral("#3D5A7A");
        for (QLabel* l : {t.title, t.errorTitle, t.legalTitle, t.percent})
            l->setStyleSheet(QStringLiteral("color: %1;").arg(textColor));
        for (QLabel* l : {t.optimized, t.status, t.tryDifferent, t.legalMessage})
            l->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColor));
        t.timing->setStyleSheet(QStringLiteral(
            "QLabel { color: %1; border: 1px solid rgba(25,118,210,0.45); border-radius: 8px; padding: 4px 10px;"
            " background: rgba(25,118,210,0.08); }").arg(textColor));
    }

    t.optimized->setText(core::tr("splash.optimizedSystem", {{"mode", modeLabel(m_mode)}}));
    t.bar->setValue(qRound(m_progress * 1000));
    t.percent->setText(splashPercentText(m_progress));
    t.status->setText(m_statusText);
    if (m_initResult) {
        QString timing = core::tr("splash.time", {{"ms", m_initResult->elapsedMs}});
        if (m_initResult->estimatedSavedMs >= 1)
            timing += core::tr("splash.timeSaved",
                               {{"s", QString::number(m_initResult->estimatedSavedMs / 1000.0, 'f', 1)}});
        t.timing->setText(timing);
        t.timing->show();
    } else {
        t.timing->hide();
    }
    t.versionBadge->setText(m_options.versionLabel + QStringLiteral(" SMART"));

    t.errorTitle->setText(core::tr("splash.errorTitle"));
    t.errorBox->setVisible(m_errorMessage.has_value());
    t.errorBox->setText(m_errorMessage.value_or(QString()));
    t.tryDifferent->setText(core::tr("splash.tryDifferentMode"));
    t.retryAuto->setText(core::tr("splash.retryAutomatic"));
    t.legalTitle->setText(core::tr("legal.termsOfService"));
    t.legalMessage->setText(core::tr("legal.legalFlowMessage"));

    switch (currentView()) {
    case View::loading: m_stack->setCurrentWidget(m_loadingView); break;
    case View::error: m_stack->setCurrentWidget(m_errorView); break;
    case View::legal: m_stack->setCurrentWidget(m_legalView); break;
    case View::home:
        if (!m_home) {
            m_home = m_options.homeBuilder ? m_options.homeBuilder() : new HomePlaceholder;
            m_stack->addWidget(m_home);
        }
        m_stack->setCurrentWidget(m_home);
        break;
    }
    update();
}

}  // namespace dorvilex::shell
