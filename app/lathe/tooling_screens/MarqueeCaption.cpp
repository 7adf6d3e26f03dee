/*
 * Paints the same text several times in a row and shifts the row left by an amount computed from
 * the clock, so no position is stored between frames. A repeating timer only asks for repaints, so
 * a late tick costs smoothness but does not put the text in a wrong place. That timer starts when
 * the widget is shown and is cancelled when it is hidden.
 */
#include "app/lathe/tooling_screens/MarqueeCaption.h"

#include "app/ui/widgets/AppTheme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace dorvilex::lathe::tooling_screens {

MarqueeCaption::MarqueeCaption(QString text, core::Scheduler& clock, QWidget* parent)
    : QWidget(parent), m_clock(clock), m_text(std::move(text)), m_startMs(clock.monotonicMs())
{
    setObjectName(QStringLiteral("marqueeCaption"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setAccessibleName(m_text);
}

void MarqueeCaption::setText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

QFont MarqueeCaption::captionFont() const
{
    QFont f = font();
    f.setPixelSize(11);
    f.setItalic(true);
    f.setWeight(QFont::DemiBold);
    return f;
}

int MarqueeCaption::copyWidth() const { return QFontMetrics(captionFont()).horizontalAdvance(m_text) + kGap; }

int MarqueeCaption::copies() const
{
    // With 100 pixels of text a copy takes 148 with its gap, so a strip of 400 needs 2.7, rounded
    // up to 3, and 2 more make 5. The gap keeps the divisor above zero even for an empty text.
    return static_cast<int>(std::ceil(static_cast<double>(width()) / copyWidth())) + 2;
}

double MarqueeCaption::offset() const
{
    // The remainder brings the shift back to 0 every 7000 ms. By then the second copy stands where
    // the first one began, so the jump cannot be seen.
    const std::int64_t elapsed = (m_clock.monotonicMs() - m_startMs) % kPeriodMs;
    return copyWidth() * static_cast<double>(elapsed) / kPeriodMs;
}

QSize MarqueeCaption::sizeHint() const { return {std::min(copyWidth(), 240), kHeight}; }

QSize MarqueeCaption::minimumSizeHint() const { return {24, kHeight}; }

void MarqueeCaption::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setClipRect(rect());
    p.setFont(captionFont());
    // Amber that still reads on a light page.
    p.setPen(ui::isDarkView(this) ? QColor(0xFF, 0xC1, 0x07) : QColor(0xB2, 0x6A, 0x00));
    const int step = copyWidth();
    const double start = -offset();
    for (int i = 0; i < copies(); ++i)
        p.drawText(QRectF(start + i * step, 0, step, height()),
                   Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void MarqueeCaption::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_frames.isActive())
        return;
    QPointer<MarqueeCaption> self = this;
    m_frames = core::ScopedTimer(m_clock, m_clock.repeating(core::Milliseconds(kFrameMs), [self] {
        if (self)
            self->update();
    }));
}

void MarqueeCaption::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    m_frames.cancel();
}

void MarqueeCaption::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        update();
}

}  // namespace dorvilex::lathe::tooling_screens
