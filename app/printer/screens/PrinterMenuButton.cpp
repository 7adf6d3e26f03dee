/*
 * Draws a checkable tool button whose hover and selection highlights fade in and out, and which
 * times its own tooltip. Enter, leave, toggle and disable events only set a fade's target; the
 * level is computed from the scheduler's clock whenever it is asked for. One repeating timer,
 * shared by both fades, requests repaints until both have settled. Painting combines the two
 * levels into the background and then draws the pixmap or the glyph on top.
 */
#include "app/printer/screens/PrinterMenuButton.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolTip>

#include <algorithm>
#include <utility>

namespace dorvilex::printer {

namespace {

const QColor kAccent(47, 125, 225);
const QColor kMutedIcon(0xB0, 0xC4, 0xD8);

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

}  // namespace

PrinterMenuButton::PrinterMenuButton(core::Scheduler& scheduler, const QString& label, QPixmap muted,
                                     QPixmap lit, const QString& glyph, QWidget* parent)
    : QToolButton(parent),
      m_scheduler(scheduler),
      m_muted(std::move(muted)),
      m_lit(std::move(lit)),
      m_glyph(glyph)
{
    setToolTip(label);
    setAccessibleName(label);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
    // Selection follows the checked state alone, so a change made by code fades just like a click.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { fadeTo(m_select, on ? 1.0 : 0.0); });
}

bool PrinterMenuButton::event(QEvent* event)
{
    // The label shows on our own delay, not on the platform's.
    if (event->type() == QEvent::ToolTip)
        return true;
    // A press also drops a tooltip that is still waiting, and the event goes on to the base class
    // so that the click works as usual.
    if (event->type() == QEvent::MouseButtonPress)
        hideTooltip();
    return QToolButton::event(event);
}

void PrinterMenuButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    fadeTo(m_hover, 1.0);
    // The timer callbacks hold a guarded pointer, which turns null if the button is destroyed
    // before they run.
    QPointer<PrinterMenuButton> guard(this);
    m_tooltipTimer
        = core::ScopedTimer(m_scheduler, m_scheduler.singleShot(core::Milliseconds(kTooltipDelayMs), [guard] {
              if (!guard || !guard->m_hovered || guard->toolTip().isEmpty())
                  return;
              guard->m_tooltipShown = true;
              QToolTip::showText(guard->mapToGlobal(QPoint(0, guard->height() + 4)), guard->toolTip(), guard);
          }));
    QToolButton::enterEvent(event);
}

void PrinterMenuButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    hideTooltip();
    fadeTo(m_hover, 0.0);
    QToolButton::leaveEvent(event);
}

void PrinterMenuButton::changeEvent(QEvent* event)
{
    // A disabled item cannot stay lit from a hover it will not see end.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && m_hovered) {
        m_hovered = false;
        hideTooltip();
        fadeTo(m_hover, 0.0);
    }
    QToolButton::changeEvent(event);
}

// Covers both stages, waiting and shown. QToolTip is shared by the whole application, so the text
// is hidden only if this button put it up.
void PrinterMenuButton::hideTooltip()
{
    m_tooltipTimer.cancel();
    if (m_tooltipShown) {
        m_tooltipShown = false;
        QToolTip::hideText();
    }
}

// Linear in time and clamped at both ends: a fade from 0 to 1 stands at 0.5 after 60 ms and stays
// at 1 from 120 ms on.
double PrinterMenuButton::level(const Fade& fade) const
{
    const double t = std::clamp(double(m_scheduler.monotonicMs() - fade.startMs) / kFadeMs, 0.0, 1.0);
    return fade.from + (fade.target - fade.from) * t;
}

void PrinterMenuButton::fadeTo(Fade& fade, double target)
{
    // A repeated request for the same target must not restart a fade that is under way.
    if (fade.target == target)
        return;
    // The current level has to be read before target and startMs are overwritten. Leaving 60 ms
    // into a hover thus starts at 0.5 and falls to 0 without a jump, over a full 120 ms.
    fade.from = level(fade);
    fade.target = target;
    fade.startMs = m_scheduler.monotonicMs();
    if (!m_frameTimer.isActive()) {
        QPointer<PrinterMenuButton> guard(this);
        m_frameTimer = core::ScopedTimer(m_scheduler, m_scheduler.repeating(core::Milliseconds(16), [guard] {
            if (guard)
                guard->stepFades();
        }));
    }
}

void PrinterMenuButton::stepFades()
{
    // The levels are read from the clock; the timer only repaints until both settle.
    if (level(m_hover) == m_hover.target && level(m_select) == m_select.target)
        m_frameTimer.cancel();
    // Also runs on the tick that cancels the timer, so the settled state gets painted.
    update();
}

void PrinterMenuButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 8, 8);
    // The selection's fill and border take over from the hover's light fill.
    const double sel = level(m_select);
    // With selection halfway at 0.5 and hover at 1, the hover counts 0.5 and its white fill has an
    // alpha of 0.04.
    const double hover = level(m_hover) * (1.0 - sel);
    if (hover > 0)
        p.fillPath(shape, withAlpha(Qt::white, 0.08 * hover));
    if (sel > 0) {
        p.fillPath(shape, withAlpha(kAccent, 0.25 * sel));
        p.setPen(QPen(withAlpha(kAccent, 0.5 * sel), 1));
        p.drawPath(shape);
    }
    // Set after the background is painted, so only the icon or glyph is dimmed.
    if (!isEnabled())
        p.setOpacity(0.4);
    const bool lit = isChecked() || m_hovered;
    if (!m_muted.isNull()) {
        const QPixmap& icon = lit ? m_lit : m_muted;
        // Size in logical pixels: a 40 pixel icon with a ratio of 2 measures 20 and starts at 7 in
        // the 34 pixel button.
        const QSizeF size = QSizeF(icon.size()) / icon.devicePixelRatio();
        p.drawPixmap(QPointF((width() - size.width()) / 2, (height() - size.height()) / 2), icon);
        return;
    }
    QFont f = font();
    f.setPixelSize(17);
    p.setFont(f);
    p.setPen(lit ? QColor(Qt::white) : kMutedIcon);
    p.drawText(rect(), Qt::AlignCenter, m_glyph);
}

}  // namespace dorvilex::printer
