#include "app/shell/root/SplashViews.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/shell/providers/StartMode.h"
#include "app/ui/widgets/AppLogo.h"
#include "app/ui/widgets/AssetIcon.h"
#include "app/ui/widgets/PlainTextLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace dorvilex::shell {

using codes::InitializationMode;

namespace {

QLabel* label(QWidget* parent, int pixelSize, bool bold, Qt::Alignment align = Qt::AlignCenter)
{
    QLabel* l = ui::sizedPlainLabel({}, pixelSize, bold, parent);
    l->setAlignment(align);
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

SplashViews::SplashViews(QWidget* owner, std::function<void(InitializationMode)> retryWithMode,
                         std::function<void()> retryAutomatic)
    : m_retryWithMode(std::move(retryWithMode)), m_retryAutomatic(std::move(retryAutomatic))
{
    m_loading = buildLoadingView(owner);
    m_error = buildErrorView(owner);
    m_legal = buildLegalView(owner);
}

void SplashViews::setOwnerWidth(int width)
{
    // Half the window wide from 600 px on, else the full width inside the 40 px margins.
    const int w = width >= 600 ? width / 2 : width - 80;
    m_t.progressBlock->setFixedWidth(std::max(120, w));
}

void SplashViews::update(const State& s)
{
    Texts& t = m_t;
    const bool dark = s.dark;
    if (!m_colorsDark || *m_colorsDark != dark) {
        m_colorsDark = dark;
        const QString textColor = dark ? QStringLiteral("#F1F5F9") : QStringLiteral("#0D2137");
        const QString mutedColor = dark ? QStringLiteral("#94A3B8") : QStringLiteral("#3D5A7A");
        for (QLabel* l : {t.title, t.errorTitle, t.legalTitle, t.percent})
            l->setStyleSheet(QStringLiteral("color: %1;").arg(textColor));
        for (QLabel* l : {t.optimized, t.status, t.tryDifferent, t.legalMessage})
            l->setStyleSheet(QStringLiteral("color: %1;").arg(mutedColor));
        t.timing->setStyleSheet(QStringLiteral("QLabel { color: %1; border: 1px solid rgba(25,118,210,0.45); "
                                               "border-radius: 8px; padding: 4px 10px;"
                                               " background: rgba(25,118,210,0.08); }")
                                    .arg(textColor));
    }

    t.optimized->setText(core::tr("splash.optimizedSystem", {{"mode", s.modeLabel}}));
    t.bar->setValue(qRound(s.progress * 1000));
    t.percent->setText(splashPercentText(s.progress));
    t.status->setText(s.statusText);
    if (s.initResult) {
        QString timing = core::tr("splash.time", {{"ms", s.initResult->elapsedMs}});
        if (s.initResult->estimatedSavedMs >= 1)
            timing += core::tr("splash.timeSaved",
                               {{"s", QString::number(s.initResult->estimatedSavedMs / 1000.0, 'f', 1)}});
        t.timing->setText(timing);
        t.timing->show();
    } else {
        t.timing->hide();
    }
    t.versionBadge->setText(s.versionLabel + QStringLiteral(" SMART"));

    t.errorTitle->setText(core::tr("splash.errorTitle"));
    t.errorBox->setVisible(s.errorMessage.has_value());
    t.errorBox->setText(s.errorMessage.value_or(QString()));
    t.tryDifferent->setText(core::tr("splash.tryDifferentMode"));
    t.retryAuto->setText(core::tr("splash.retryAutomatic"));
    t.legalTitle->setText(core::tr("legal.termsOfService"));
    t.legalMessage->setText(core::tr("legal.legalFlowMessage"));
}

QWidget* SplashViews::buildLoadingView(QWidget* owner)
{
    QVBoxLayout* col = nullptr;
    QWidget* view = centredColumn(owner, col);
    view->setObjectName(QStringLiteral("splashLoading"));
    col->addWidget(new ui::AppLogo(150, view), 0, Qt::AlignHCenter);
    m_t.title = label(view, 30, true);
    m_t.title->setText(QStringLiteral("DORVILEX"));
    col->addWidget(m_t.title);
    m_t.optimized = label(view, 14, false);
    col->addWidget(m_t.optimized);

    m_t.progressBlock = new QWidget(view);
    auto* block = new QVBoxLayout(m_t.progressBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(6);
    m_t.bar = new QProgressBar(m_t.progressBlock);
    m_t.bar->setObjectName(QStringLiteral("splashProgress"));
    m_t.bar->setRange(0, 1000);
    m_t.bar->setTextVisible(false);
    m_t.bar->setFixedHeight(10);
    m_t.bar->setStyleSheet(
        QStringLiteral("QProgressBar { background: rgba(25,118,210,0.18); border: none; border-radius: 5px; }"
                       "QProgressBar::chunk { background: qlineargradient(x1:0,y1:0,x2:1,y2:0, stop:0 "
                       "#1976D2, stop:1 #42A5F5);"
                       " border-radius: 5px; }"));
    block->addWidget(m_t.bar);
    m_t.percent = label(m_t.progressBlock, 13, true);
    m_t.percent->setObjectName(QStringLiteral("splashPercent"));
    block->addWidget(m_t.percent);
    col->addWidget(m_t.progressBlock, 0, Qt::AlignHCenter);

    m_t.status = label(view, 13, false);
    m_t.status->setObjectName(QStringLiteral("splashStatus"));
    m_t.status->setMaximumWidth(300);
    m_t.status->setMinimumHeight(36);
    col->addWidget(m_t.status, 0, Qt::AlignHCenter);

    m_t.timing = label(view, 12, false);
    m_t.timing->setObjectName(QStringLiteral("splashTiming"));
    col->addWidget(m_t.timing, 0, Qt::AlignHCenter);

    auto* badges = new QHBoxLayout;
    badges->setSpacing(8);
    badges->addStretch(1);
    m_t.versionBadge = label(view, 11, true);
    m_t.versionBadge->setWordWrap(false);
    m_t.versionBadge->setStyleSheet(QStringLiteral(
        "QLabel { color: white; background: #1976D2; border-radius: 10px; padding: 3px 10px; }"));
    badges->addWidget(m_t.versionBadge);
    auto* fast = new QWidget(view);
    fast->setStyleSheet(QStringLiteral("background: #2E7D32; border-radius: 10px;"));
    auto* fastRow = new QHBoxLayout(fast);
    fastRow->setContentsMargins(8, 3, 10, 3);
    fastRow->setSpacing(4);
    fastRow->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/common/speed.svg"), Qt::white, 14, fast));
    m_t.fastBadge = label(fast, 11, true);
    m_t.fastBadge->setWordWrap(false);
    m_t.fastBadge->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_t.fastBadge->setText(QStringLiteral("FAST"));
    fastRow->addWidget(m_t.fastBadge);
    badges->addWidget(fast);
    badges->addStretch(1);
    col->addLayout(badges);
    col->addStretch(1);
    return view;
}

QWidget* SplashViews::buildErrorView(QWidget* owner)
{
    QVBoxLayout* col = nullptr;
    QWidget* view = centredColumn(owner, col);
    view->setObjectName(QStringLiteral("splashError"));
    auto* circle = new QWidget(view);
    circle->setFixedSize(96, 96);
    circle->setObjectName(QStringLiteral("splashErrorCircle"));
    circle->setAttribute(Qt::WA_StyledBackground);
    // Named, so that the tint does not fall on the icon inside as a square.
    circle->setStyleSheet(
        QStringLiteral("#splashErrorCircle { background: rgba(244,67,54,0.15); border-radius: 48px; }"));
    auto* circleLayout = new QVBoxLayout(circle);
    circleLayout->addWidget(
        new ui::AssetIcon(QStringLiteral("assets/icons/common/warning.svg"), QColor(0xFFF44336), 52, circle),
        0, Qt::AlignCenter);
    col->addWidget(circle, 0, Qt::AlignHCenter);
    m_t.errorTitle = label(view, 22, true);
    col->addWidget(m_t.errorTitle);
    m_t.errorBox = label(view, 12, false);
    m_t.errorBox->setObjectName(QStringLiteral("splashErrorMessage"));
    // A readable box rather than a column of words; margins instead of style-sheet
    // padding, which the label leaves out when it works out its wrapped height.
    m_t.errorBox->setMinimumWidth(360);
    m_t.errorBox->setMaximumWidth(520);
    m_t.errorBox->setContentsMargins(10, 10, 10, 10);
    m_t.errorBox->setStyleSheet(QStringLiteral("QLabel { border: 1px solid rgba(244,67,54,0.6); background: "
                                               "rgba(244,67,54,0.08); border-radius: 8px; }"));
    col->addWidget(m_t.errorBox, 0, Qt::AlignHCenter);
    m_t.tryDifferent = label(view, 13, false);
    col->addWidget(m_t.tryDifferent);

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
        button->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 14px;"
                           " padding: 7px 16px; min-height: 16px; font-weight: 600; }")
                .arg(QLatin1String(b.color)));
        const InitializationMode mode = b.mode;
        QObject::connect(button, &QPushButton::clicked, owner, [this, mode] { m_retryWithMode(mode); });
        modes->addWidget(button);
    }
    modes->addStretch(1);
    col->addLayout(modes);
    m_t.retryAuto = new QPushButton(view);
    m_t.retryAuto->setObjectName(QStringLiteral("retryAutomatic"));
    m_t.retryAuto->setProperty("raised", true);
    m_t.retryAuto->setCursor(Qt::PointingHandCursor);
    m_t.retryAuto->setIcon(
        QIcon(ui::assetIconPixmap(QStringLiteral("assets/icons/common/refresh.svg"), Qt::white, 18)));
    m_t.retryAuto->setMinimumHeight(44);
    QObject::connect(m_t.retryAuto, &QPushButton::clicked, owner, [this] { m_retryAutomatic(); });
    col->addWidget(m_t.retryAuto, 0, Qt::AlignHCenter);
    col->addStretch(1);
    return view;
}

QWidget* SplashViews::buildLegalView(QWidget* owner)
{
    QVBoxLayout* col = nullptr;
    QWidget* view = centredColumn(owner, col);
    view->setObjectName(QStringLiteral("splashLegal"));
    col->addWidget(new ui::AppLogo(100, view), 0, Qt::AlignHCenter);
    m_t.legalTitle = label(view, 22, true);
    col->addWidget(m_t.legalTitle);
    m_t.legalMessage = label(view, 13, false);
    m_t.legalMessage->setMaximumWidth(300);
    col->addWidget(m_t.legalMessage, 0, Qt::AlignHCenter);
    col->addWidget(new Spinner(view), 0, Qt::AlignHCenter);
    col->addStretch(1);
    return view;
}

}  // namespace dorvilex::shell
