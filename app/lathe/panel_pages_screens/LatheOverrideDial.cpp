/*
 * Draws a captioned override knob and turns vertical dragging into new values for its host. All
 * that the knob shows is held in m_look, and changes to the value, the pressed flag and the press
 * animation go through setLook, which repaints only when the look reports a visible difference. A
 * drag does not alter m_look.value: it calls onChanged, and the host has to answer with setValue,
 * or the next move starts from the old value again.
 */
#include "app/lathe/panel_pages_screens/LatheOverrideDial.h"

#include "app/lathe/panel_pages/Overrides.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>

namespace dorvilex::lathe::pages {
namespace {

QFont captionFont(const QFont& base)
{
    QFont f = base;
    f.setPixelSize(11);
    f.setBold(true);
    return f;
}

}  // namespace

LatheOverrideDial::LatheOverrideDial(const OverrideScale& scale, QWidget* parent)
    : QWidget(parent), m_caption(QString::fromStdString(scale.label)), m_press(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("overrideDial_") + m_caption);
    m_look.minimum = scale.minimum;
    m_look.maximum = scale.maximum;
    for (const std::string& l : scale.labels)
        m_look.labels.push_back(QString::fromStdString(l));
    m_press->setDuration(300);
    m_press->setStartValue(0.0);
    m_press->setEndValue(1.0);
    // The animation changes just the press depth in a copy of the current look, so a value set
    // while it runs is kept.
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        OverrideKnobLook next = m_look;
        next.press = v.toDouble();
        setLook(next);
    });
    setCursor(Qt::SizeVerCursor);
}

void LatheOverrideDial::setValue(double value)
{
    OverrideKnobLook next = m_look;
    next.value = value;
    setLook(next);
}

void LatheOverrideDial::setColours(QColor caption, bool light)
{
    if (caption == m_captionColour && light == m_look.light)
        return;
    // The caption colour is not part of the look, so this method compares and repaints by itself
    // instead of using setLook.
    m_captionColour = caption;
    m_look.light = light;
    update();
}

void LatheOverrideDial::setLook(const OverrideKnobLook& look)
{
    // The comparison has to come before the assignment, while m_look is still the old look. The
    // new look is stored even when no repaint is needed.
    const bool repaint = look.repaintAgainst(m_look);
    m_look = look;
    if (repaint)
        update();
}

// Line height of 1.2 times the 11 px caption font: 13.2, rounded up to 14.
int LatheOverrideDial::captionHeight() const { return static_cast<int>(std::ceil(11 * 1.2)); }

QSize LatheOverrideDial::sizeHint() const
{
    const int captionWidth = QFontMetrics(captionFont(font())).horizontalAdvance(m_caption);
    // The height is 4 + 14 + 4 + 66 = 88; faceRect uses the same sum, so the knob starts at y =
    // 22.
    return {std::max(kFace, captionWidth), 4 + captionHeight() + 4 + kFace};
}

QRectF LatheOverrideDial::faceRect() const
{
    return QRectF((width() - kFace) / 2.0, 4 + captionHeight() + 4, kFace, kFace);
}

void LatheOverrideDial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(captionFont(font()));
    p.setPen(m_captionColour);
    p.drawText(QRectF(0, 4, width(), captionHeight()), Qt::AlignCenter, m_caption);

    // The face: a shaded disc that sinks a little while pressed.
    const QRectF face = faceRect();
    const double shrink = 1.5 * m_look.press;
    // The disc is inset by 1 px at rest and 2.5 px when fully pressed, so its diameter goes from
    // 64 to 61.
    const QRectF disc = face.adjusted(1 + shrink, 1 + shrink, -1 - shrink, -1 - shrink);
    QRadialGradient g(disc.center() - QPointF(disc.width() * 0.15, disc.height() * 0.2), disc.width() * 0.75);
    if (m_look.light) {
        g.setColorAt(0.0, QColor(0xF5, 0xF7, 0xF9));
        g.setColorAt(1.0, QColor(0xC9, 0xD2, 0xDA));
    } else {
        g.setColorAt(0.0, QColor(0x1F, 0x2A, 0x3D));
        g.setColorAt(1.0, QColor(0x0A, 0x12, 0x1E));
    }
    p.setPen(QPen(m_look.light ? QColor(0x9E, 0xA9, 0xB4) : QColor(0x02, 0x06, 0x0C), 1.0));
    p.setBrush(g);
    p.drawEllipse(disc);
    paintOverrideKnob(p, face, m_look);
}

void LatheOverrideDial::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_lastY = event->position().y();
    OverrideKnobLook next = m_look;
    next.pressed = true;
    setLook(next);
    m_press->setDirection(QAbstractAnimation::Forward);
    // A running animation just turns round from where it is, so a quick press and release does not
    // jump; a stopped one has to be started.
    if (m_press->state() != QAbstractAnimation::Running)
        m_press->start();
    if (hapticTick)
        hapticTick();
}

void LatheOverrideDial::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_look.pressed)
        return;
    const double y = event->position().y();
    const double dy = y - m_lastY;
    // The distance is measured from the previous move, not from the press, so the position is
    // stored even when dialDrag gives no change.
    m_lastY = y;
    const std::optional<DialChange> change = dialDrag(m_look.value, dy, m_look.minimum, m_look.maximum);
    if (!change)
        return;
    if (onChanged)
        onChanged(change->value);
    if (change->tick && hapticTick)
        hapticTick();
}

void LatheOverrideDial::mouseReleaseEvent(QMouseEvent*) { release(); }

void LatheOverrideDial::release()
{
    OverrideKnobLook next = m_look;
    next.pressed = false;
    setLook(next);
    m_press->setDirection(QAbstractAnimation::Backward);
    // Started backward from a stop, the animation begins at 1.0 and runs down to 0.0.
    if (m_press->state() != QAbstractAnimation::Running)
        m_press->start();
}

}  // namespace dorvilex::lathe::pages
