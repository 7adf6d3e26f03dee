#include "app/ui/framework/TopToast.h"

#include "app/ui/framework/Assets.h"
#include "app/ui/framework/RootOverlay.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextOption>

#include <algorithm>
#include <memory>

namespace dorvilex::ui {

namespace {

// The process-wide references of the newest toast.
QPointer<TopToastEntry>& currentEntry()
{
    static QPointer<TopToastEntry> entry;
    return entry;
}

QPointer<QWidget>& currentOverlayEntry()
{
    static QPointer<QWidget> entry;
    return entry;
}

QEasingCurve cubic(double x1, double y1, double x2, double y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve& easeOutCubic()
{
    static const QEasingCurve c = cubic(0.215, 0.61, 0.355, 1.0);
    return c;
}

const QEasingCurve& easeInCubic()
{
    static const QEasingCurve c = cubic(0.55, 0.055, 0.675, 0.19);
    return c;
}

constexpr int kPadH = 16;
constexpr int kPadV = 12;
constexpr int kIcon = 20;
constexpr int kGap = 10;
constexpr int kBottomGap = 16;
constexpr int kShadowBlur = 12;
constexpr int kShadowDy = 4;

QFont messageFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(14);
    f.setWeight(QFont::DemiBold);
    return f;
}

}  // namespace

void showTopToast(const QWidget* view, const QString& message, std::optional<Argb> color,
                  std::optional<core::MessageKind> kind, core::Milliseconds duration)
{
    auto* overlay = RootOverlay::of(view);
    if (!overlay)
        return;
    insertTopToast(overlay, message, color, duration, kind);
}

void insertTopToast(RootOverlay* overlay, const QString& message, std::optional<Argb> color,
                    core::Milliseconds duration, std::optional<core::MessageKind> kind)
{
    if (!overlay)
        return;
    const core::MessageKind resolved = kind ? *kind : toastKindForColor(color);
    if (auto* current = TopToastEntry::current())
        current->dismiss();
    const QColor drawn = QColor::fromRgba(color ? *color : toastDefaultColor(resolved));
    auto self = std::make_shared<QPointer<TopToastEntry>>();
    // The removal clears the references only while this toast is still the newest.
    auto removal = [self] {
        TopToastEntry* entry = self->data();
        if (!entry)
            return;
        if (currentOverlayEntry() == entry) {
            currentOverlayEntry() = nullptr;
            currentEntry() = nullptr;
        }
        entry->hide();
        entry->deleteLater();
    };
    auto* entry = new TopToastEntry(overlay, message, drawn, resolved, duration, std::move(removal));
    *self = entry;
    currentOverlayEntry() = entry;
}

TopToastEntry::TopToastEntry(RootOverlay* overlay, QString message, QColor color, core::MessageKind iconKind,
                             core::Milliseconds duration, std::function<void()> removal)
    : QWidget(overlay),
      m_scheduler(overlay->scheduler()),
      m_message(std::move(message)),
      m_color(std::move(color)),
      m_iconKind(iconKind),
      m_removal(std::move(removal))
{
    setObjectName(QStringLiteral("topToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    overlay->installEventFilter(this);
    currentEntry() = this;
    place();
    show();
    raise();
    // The stay starts together with the entry animation.
    QPointer<TopToastEntry> guard(this);
    m_stayTimer = core::ScopedTimer(m_scheduler, m_scheduler.singleShot(duration, [guard] {
        if (guard)
            guard->dismissAnimated();
    }));
    runAnimation(true, {});
}

TopToastEntry::~TopToastEntry()
{
    if (currentEntry() == this)
        currentEntry() = nullptr;
}

TopToastEntry* TopToastEntry::current() { return currentEntry().data(); }

void TopToastEntry::dismiss()
{
    if (m_dismissed)
        return;
    m_dismissed = true;
    m_stayTimer.cancel();
    m_frameTimer.cancel();
    if (m_removal)
        m_removal();
}

void TopToastEntry::dismissAnimated()
{
    if (m_dismissed)
        return;
    runAnimation(false, [this] { dismiss(); });
}

void TopToastEntry::runAnimation(bool forward, std::function<void()> done)
{
    m_forward = forward;
    m_animStartMs = m_scheduler.monotonicMs();
    m_animFrom = m_value;
    m_animDone = std::move(done);
    QPointer<TopToastEntry> guard(this);
    m_frameTimer = core::ScopedTimer(m_scheduler, m_scheduler.repeating(core::Milliseconds(16), [guard] {
        if (guard)
            guard->stepAnimation();
    }));
}

void TopToastEntry::stepAnimation()
{
    const int total = m_forward ? kEnterMs : kLeaveMs;
    const double t = std::min(1.0, double(m_scheduler.monotonicMs() - m_animStartMs) / total);
    // Forward eases out from where it stands; reverse eases in back to 0.
    const double linear = m_forward ? m_animFrom + (1.0 - m_animFrom) * t : m_animFrom * (1.0 - t);
    m_value = m_forward ? easeOutCubic().valueForProgress(linear) : easeInCubic().valueForProgress(linear);
    if (t >= 1.0) {
        m_value = m_forward ? 1.0 : 0.0;
        m_frameTimer.cancel();
    }
    place();
    update();
    if (t >= 1.0 && m_animDone) {
        auto done = std::move(m_animDone);
        m_animDone = {};
        done();
    }
}

int TopToastEntry::boxHeight(int width) const
{
    const QFontMetrics fm(messageFont(font()));
    const int textWidth = std::max(1, width - 2 * kPadH - kIcon - kGap);
    const QRect text
        = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    const int lines = std::max(1, qRound(double(text.height()) / fm.lineSpacing()));
    const int textHeight = qRound(lines * 14 * 1.3);
    return 2 * kPadV + std::max(kIcon, textHeight);
}

void TopToastEntry::place()
{
    QWidget* overlay = parentWidget();
    if (!overlay)
        return;
    const int boxW = overlay->width() / 2;
    const int boxH = boxHeight(boxW);
    // The widget reaches past the box by the shadow's extent on every side.
    const int margin = kShadowBlur;
    const int slide = qRound(1.2 * boxH * (1.0 - m_value));
    const int boxX = overlay->width() / 4;
    const int boxY = overlay->height() - kBottomGap - boxH + slide;
    setGeometry(boxX - margin, boxY - margin, boxW + 2 * margin, boxH + 2 * margin + kShadowDy);
}

bool TopToastEntry::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void TopToastEntry::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(std::clamp(m_value, 0.0, 1.0));
    const int margin = kShadowBlur;
    const QRectF box(margin, margin, width() - 2 * margin, height() - 2 * margin - kShadowDy);

    // A soft shadow of black at 0.45 opacity, offset (0, 4), blurred over 12 px.
    for (int i = kShadowBlur; i > 0; i -= 2) {
        QPainterPath shadow;
        shadow.addRoundedRect(box.translated(0, kShadowDy).adjusted(-i / 2.0, -i / 2.0, i / 2.0, i / 2.0),
                              12 + i / 2.0, 12 + i / 2.0);
        p.fillPath(shadow, QColor(0, 0, 0, qRound(0x73 * 0.12 * (kShadowBlur - i + 2) / kShadowBlur)));
    }
    QColor fill = m_color;
    fill.setAlphaF(0.95f);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    p.fillPath(path, fill);

    const QRectF content = box.adjusted(kPadH, kPadV, -kPadH, -kPadV);
    const QFont f = messageFont(font());
    const QFontMetrics fm(f);
    const int textWidth = std::max(1, int(content.width()) - kIcon - kGap);
    const QRect measured
        = fm.boundingRect(QRect(0, 0, textWidth, 10000), Qt::AlignCenter | Qt::TextWordWrap, m_message);
    const int rowWidth = kIcon + kGap + std::min(textWidth, measured.width());
    const qreal left = content.left() + (content.width() - rowWidth) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QString icon
        = QStringLiteral("assets/icons/toast/%1.svg").arg(QLatin1String(toastIconName(m_iconKind)));
    const QPixmap pix = renderSvg(icon, Qt::white, kIcon, devicePixelRatioF());
    const qreal iconX = rtl ? left + rowWidth - kIcon : left;
    const qreal textX = rtl ? left : left + kIcon + kGap;
    if (!pix.isNull())
        p.drawPixmap(QPointF(iconX, content.center().y() - kIcon / 2.0), pix);
    p.setPen(Qt::white);
    p.setFont(f);
    p.drawText(QRectF(textX, content.top(), rowWidth - kIcon - kGap, content.height()),
               Qt::AlignCenter | Qt::TextWordWrap, m_message);
}

}  // namespace dorvilex::ui
