#include "app/ui/widgets/UpdateNotice.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/framework/StillShown.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QDesktopServices>
#include <QEasingCurve>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <exception>

namespace dorvilex::ui {
namespace {

UrlOpener& openerSlot()
{
    static UrlOpener opener;
    return opener;
}

bool& reducedMotion()
{
    static bool reduced = false;
    return reduced;
}

QFont pillFont(const QWidget* w)
{
    QFont f = w->font();
    f.setPixelSize(10);
    f.setWeight(QFont::DemiBold);
    return f;
}

constexpr int kIcon = 12;
constexpr int kPadX = 8;
constexpr int kGap = 4;

}  // namespace

void setUrlOpener(UrlOpener opener) { openerSlot() = std::move(opener); }

bool openExternalUrl(const QUrl& url)
{
    if (openerSlot())
        return openerSlot()(url);
    return QDesktopServices::openUrl(url);
}

std::optional<QString> openUpdateDownload(const core::UpdateInfo& update)
{
    // The address comes from the network: only https goes to the system opener.
    if (!core::isSafeDownloadUrl(update.downloadUrl))
        return QStringLiteral("Impossibile aprire ") + update.downloadUrl;
    try {
        if (!openExternalUrl(QUrl(update.downloadUrl.trimmed())))
            return QStringLiteral("Impossibile aprire ") + update.downloadUrl;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

UpdateNotice::UpdateNotice(core::UpdateNotifier& notifier, core::Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), m_notifier(notifier), m_scheduler(scheduler), m_pulse(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("updateNotice"));
    setCursor(Qt::PointingHandCursor);
    // Forward and back without end: 0 → 1 → 0, 1.1 s each way.
    m_pulse->setDuration(2 * kPulseMs);
    m_pulse->setStartValue(0.0);
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.0);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_sub = core::Subscription(m_notifier, [this] { rebuild(); });
    rebuild();
}

UpdateNotice::~UpdateNotice() = default;

void UpdateNotice::setReducedMotion(bool reduced) { reducedMotion() = reduced; }

bool UpdateNotice::isPulsing() const { return m_pulse->state() == QAbstractAnimation::Running; }

double UpdateNotice::strength() const
{
    if (reducedMotion() || !isPulsing())
        return 1.0;
    QEasingCurve ease(QEasingCurve::BezierSpline);
    ease.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return ease.valueForProgress(m_pulse->currentValue().toDouble());
}

QColor UpdateNotice::color() const
{
    return m_openFailed ? QColor(0xD3, 0x2F, 0x2F) : QColor(0xF9, 0x73, 0x16);
}

QString UpdateNotice::text() const
{
    const auto& update = m_notifier.value();
    if (!update)
        return {};
    if (m_openFailed)
        return core::tr(QStringLiteral("ui.af_retry"));
    const QString label = core::updateVersionLabel(*update);
    const QWidget* w = window();
    if (w && w->width() >= kWideWindow)
        return core::tr(QStringLiteral("appheader.updateFooter"), {{QStringLiteral("version"), label}});
    return QStringLiteral("▲ ") + label + QStringLiteral(" · ")
           + core::tr(QStringLiteral("appheader.updateNow"));
}

void UpdateNotice::rebuild()
{
    const bool shown = m_notifier.value().has_value();
    if (!shown)
        m_pulse->stop();
    else if (!reducedMotion() && !isPulsing())
        m_pulse->start();
    setToolTip(shown ? m_notifier.value()->downloadUrl : QString());
    updateGeometry();
    update();
}

QSize UpdateNotice::sizeHint() const
{
    if (!m_notifier.value())
        return {0, 0};
    const QFontMetrics fm(pillFont(this));
    return {kPadX + kIcon + kGap + fm.horizontalAdvance(text()) + kPadX, std::max(kIcon, fm.height()) + 8};
}

bool UpdateNotice::eventFilter(QObject* watched, QEvent* event)
{
    // The text's form follows the window's width.
    if (watched == m_watchedWindow && event->type() == QEvent::Resize)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

void UpdateNotice::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWidget* w = window(); w != this && w != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = w;
        w->installEventFilter(this);
    }
    updateGeometry();
}

void UpdateNotice::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LayoutDirectionChange)
        updateGeometry();
}

void UpdateNotice::paintEvent(QPaintEvent*)
{
    if (!m_notifier.value())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = color();
    QColor bg = c;
    bg.setAlphaF(static_cast<float>(backgroundOpacity()));
    QColor border = c;
    border.setAlphaF(static_cast<float>(borderOpacity()));
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(border, 1));
    p.setBrush(bg);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);

    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QPixmap icon
        = assetIconPixmap(m_openFailed ? QStringLiteral("assets/icons/notices/error_outline.svg")
                                       : QStringLiteral("assets/icons/notices/system_update.svg"),
                          c, kIcon);
    const int iconX = rtl ? width() - kPadX - kIcon : kPadX;
    p.drawPixmap(iconX, (height() - kIcon) / 2, icon);
    p.setFont(pillFont(this));
    p.setPen(c);
    const QRect textRect = rtl ? QRect(kPadX, 0, width() - 2 * kPadX - kIcon - kGap, height())
                               : QRect(kPadX + kIcon + kGap, 0, width() - 2 * kPadX - kIcon - kGap, height());
    p.drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), text());
}

void UpdateNotice::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

void UpdateNotice::click()
{
    const auto info = m_notifier.value();
    if (!info)
        return;
    const std::optional<QString> error = openUpdateDownload(*info);
    if (!error)
        return;
    m_openFailed = true;
    updateGeometry();
    update();
    m_retryTimer
        = core::ScopedTimer(m_scheduler, m_scheduler.singleShot(core::Milliseconds(kRetryMs),
                                                                [guard = StillShown<UpdateNotice>(this)] {
                                                                    if (!guard)
                                                                        return;
                                                                    guard->m_openFailed = false;
                                                                    guard->updateGeometry();
                                                                    guard->update();
                                                                }));
}

}  // namespace dorvilex::ui
