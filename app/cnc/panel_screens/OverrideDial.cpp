/*
 * Implements a draggable override knob and the row that sizes several of them together. A drag
 * turns mouse movement into a proposed value for onChanged, and the shown value changes only when
 * the host answers with setValue. Value, press state and animation steps go through setLook, which
 * decides whether to repaint. The row measures its dials with sizeAt, picks one scale for them and
 * then places them.
 */
#include "app/cnc/panel_screens/OverrideDial.h"

#include "app/cnc/panel/Overrides.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace dorvilex::cnc {
namespace {

QFont captionFont(const QFont& base, double scale)
{
    QFont f = base;
    // The 9 px floor makes the caption shrink less than the knob: at scale 0.5 the product rounds
    // to 6, yet 9 is used.
    f.setPixelSize(std::max(9, static_cast<int>(std::lround(11 * scale))));
    f.setBold(true);
    return f;
}

}  // namespace

OverrideDial::OverrideDial(const OverrideScale& scale, QWidget* parent)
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
    // Each animation step copies the current look and changes press alone, so a value set by the
    // host during the animation is kept.
    connect(m_press, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        OverrideKnobLook next = m_look;
        next.press = v.toDouble();
        setLook(next);
    });
    setCursor(Qt::SizeVerCursor);
}

// Does not call onChanged, so a host may call this from its own onChanged handler without starting
// a loop.
void OverrideDial::setValue(double value)
{
    OverrideKnobLook next = m_look;
    next.value = value;
    setLook(next);
}

void OverrideDial::setScale(double scale)
{
    // Clamped before the comparison, so repeated requests below the minimum count as unchanged and
    // cause no new layout.
    scale = std::clamp(scale, kMinScale, 1.0);
    if (scale == m_scale)
        return;
    m_scale = scale;
    updateGeometry();
    update();
}

void OverrideDial::setColours(QColor caption, bool light)
{
    if (caption == m_captionColour && light == m_look.light)
        return;
    m_captionColour = caption;
    // Written directly rather than through setLook, because repaintAgainst compares only value,
    // pressed and press and would miss a change of light alone.
    m_look.light = light;
    update();
}

void OverrideDial::setLook(const OverrideKnobLook& look)
{
    // Must be worked out before m_look is overwritten, or the new look would be compared with
    // itself and nothing would repaint.
    const bool repaint = look.repaintAgainst(m_look);
    m_look = look;
    if (repaint)
        update();
}

int OverrideDial::captionHeight(double scale) const
{
    return static_cast<int>(std::ceil(captionFont(font(), scale).pixelSize() * 1.2));
}

// Heights add up as gap, caption, gap, face. At scale 1 that is 4 + 14 + 4 + 66 = 88; at 0.5 it is
// 4 + 11 + 4 + 33 = 52, more than half, since the gaps are fixed and the caption has a floor.
QSize OverrideDial::sizeAt(double scale) const
{
    const int face = static_cast<int>(std::lround(kFace * scale));
    const int captionWidth = QFontMetrics(captionFont(font(), scale)).horizontalAdvance(m_caption);
    return {std::max(face, captionWidth), 4 + captionHeight(scale) + 4 + face};
}

QRectF OverrideDial::faceRect() const
{
    const double face = kFace * m_scale;
    // The top offset has to match the sum in sizeAt, or the face would run past the bottom of the
    // widget. It is centred across because a long caption can make the widget wider than the face.
    return QRectF((width() - face) / 2.0, 4 + captionHeight(m_scale) + 4, face, face);
}

void OverrideDial::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(captionFont(font(), m_scale));
    p.setPen(m_captionColour);
    p.drawText(QRectF(0, 4, width(), captionHeight(m_scale)), Qt::AlignCenter, m_caption);

    // The face: a shaded disc that sinks a little while pressed.
    const QRectF face = faceRect();
    // Only the disc shrinks, by up to 1.5 px a side; the scale and blade are still painted into
    // the full face and so stay in place during a press.
    const double shrink = 1.5 * m_look.press;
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

void OverrideDial::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_lastY = event->position().y();
    OverrideKnobLook next = m_look;
    next.pressed = true;
    setLook(next);
    // Changing the direction of a running animation turns it round from where it stands, so a
    // press during the release does not jump. Only a stopped one needs starting.
    m_press->setDirection(QAbstractAnimation::Forward);
    if (m_press->state() != QAbstractAnimation::Running)
        m_press->start();
    if (hapticTick)
        hapticTick();
}

void OverrideDial::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_look.pressed)
        return;
    const double y = event->position().y();
    const double dy = y - m_lastY;
    // Stored before the result is looked at, so each event measures from the one before, even when
    // no change came of it. Widget y grows downwards, so an upward drag gives a negative dy.
    m_lastY = y;
    const std::optional<cnc::DialChange> change
        = cnc::dialDrag(m_look.value, dy, m_look.minimum, m_look.maximum);
    if (!change)
        return;
    // m_look.value is not touched here. If the host does not pass the value back, the next
    // movement starts again from the old one.
    if (onChanged)
        onChanged(change->value);
    if (change->tick && hapticTick)
        hapticTick();
}

void OverrideDial::mouseReleaseEvent(QMouseEvent*) { release(); }

// Plays the press animation backwards from its current point and leaves the value as it is.
void OverrideDial::release()
{
    OverrideKnobLook next = m_look;
    next.pressed = false;
    setLook(next);
    m_press->setDirection(QAbstractAnimation::Backward);
    if (m_press->state() != QAbstractAnimation::Running)
        m_press->start();
}

// --- the row ----------------------------------------------------------------------

OverrideRow::OverrideRow(QWidget* parent) : QWidget(parent) {}

OverrideDial* OverrideRow::addDial(const OverrideScale& scale)
{
    auto* dial = new OverrideDial(scale, this);
    dial->setScale(m_scale);
    m_dials.push_back(dial);
    updateGeometry();
    layoutDials();
    return dial;
}

// layoutDials divides the available space by this hint, so it must not depend on the current
// scale; otherwise each shrink would change the basis of the next.
QSize OverrideRow::sizeHint() const
{
    // At full size, whatever the current scale.
    int w = 0, h = 0;
    for (const OverrideDial* d : m_dials) {
        const QSize full = d->sizeAt(1.0);
        w += full.width();
        h = std::max(h, full.height());
    }
    if (!m_dials.empty())
        w += kGap * static_cast<int>(m_dials.size() - 1);
    return {w, h};
}

QSize OverrideRow::minimumSizeHint() const
{
    const QSize full = sizeHint();
    return {static_cast<int>(full.width() * OverrideDial::kMinScale),
            static_cast<int>(full.height() * OverrideDial::kMinScale)};
}

void OverrideRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutDials();
}

void OverrideRow::layoutDials()
{
    const QSize full = sizeHint();
    // Covers a row without dials, which would otherwise lead to a division by zero below.
    if (full.isEmpty())
        return;
    // The captions keep a legible size, so a dial shrinks a little less than
    // its knob: step down from the proportional scale until the row fits.
    auto fits = [this](double scale) {
        int w = 0, h = 0;
        for (const OverrideDial* d : m_dials) {
            const QSize size = d->sizeAt(scale);
            w += size.width();
            h = std::max(h, size.height());
        }
        w += static_cast<int>(std::lround(kGap * scale)) * static_cast<int>(m_dials.size() - 1);
        return w <= width() && h <= height();
    };
    // The proportional scale is only a first guess. With a full height of 88 and 70 px given, it
    // starts near 0.795, where a dial is still too tall; near 0.775 it needs 4 + 11 + 4 + 51 = 70
    // and fits if the width does too.
    double scale = std::clamp(std::min({1.0, static_cast<double>(width()) / full.width(),
                                        static_cast<double>(height()) / full.height()}),
                              OverrideDial::kMinScale, 1.0);
    // The lower bound ends the loop even when nothing fits, so at the minimum scale the dials may
    // still be larger than the row.
    while (scale > OverrideDial::kMinScale && !fits(scale))
        scale = std::max(OverrideDial::kMinScale, scale - 0.01);
    m_scale = scale;
    int x = 0;
    for (OverrideDial* d : m_dials) {
        // The scale has to be set first, since sizeHint is computed from the dial's own scale.
        d->setScale(m_scale);
        const QSize hint = d->sizeHint();
        // Dials stand on the bottom edge; one taller than the row is pinned to the top and
        // overhangs below instead.
        d->setGeometry(x, std::max(0, height() - hint.height()), hint.width(), hint.height());
        x += hint.width() + static_cast<int>(std::lround(kGap * m_scale));
    }
}

}  // namespace dorvilex::cnc
