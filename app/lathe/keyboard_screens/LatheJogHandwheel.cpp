/*
 * Draws the handwheel and feeds it from the mouse. Presses and moves go through WheelDrag, and
 * each non-zero distance of an enabled wheel reaches moved, which JogHandwheel passes to a
 * callback and LatheJogHandwheel dispatches to the machine. Releasing after a fast drag starts a
 * timer that turns only the drawn wheel, until it slows down, its time runs out or a new press
 * stops it. A disabled wheel still turns on screen but moves nothing.
 */
#include "app/lathe/keyboard_screens/LatheJogHandwheel.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/lathe/machine/LatheState.h"
#include "app/ui/framework/Assets.h"
#include "app/ui/widgets/AppTheme.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>

namespace dorvilex::lathe::keyboard_screens {

// The angle is in radians, growing clockwise on the screen. Only the width of the square sets the
// scale, so a rectangle that is not square would be drawn as a circle of that width.
void paintJogWheel(QPainter& p, const QRectF& square, double angle, bool enabled, bool dragging,
                   int lastDirection, bool dark, const QImage& logo)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = square.center();
    const double side = square.width();
    // Base: the housing.
    QRadialGradient base(c, side / 2);
    base.setColorAt(0, dark ? QColor(70, 74, 82) : QColor(236, 238, 242));
    base.setColorAt(1, dark ? QColor(28, 30, 34) : QColor(176, 182, 192));
    p.setPen(QPen(dark ? QColor(12, 12, 14) : QColor(120, 126, 136), 1.5));
    p.setBrush(base);
    p.drawEllipse(c, side / 2 - 1, side / 2 - 1);
    // Rim, turned with the wheel.
    const double rim = side * 75.0 / 97.0 / 2.0;
    // From here on everything is drawn around the origin and turns with the wheel; the housing had
    // to come before this to stay still.
    p.translate(c);
    // QPainter takes degrees, the wheel keeps radians.
    p.rotate(angle * 180.0 / M_PI);
    QRadialGradient body(QPointF(0, 0), rim);
    body.setColorAt(0, dark ? QColor(48, 52, 58) : QColor(214, 218, 224));
    body.setColorAt(1, dark ? QColor(20, 22, 26) : QColor(150, 156, 166));
    p.setPen(QPen(enabled ? QColor(243, 156, 18) : QColor(120, 120, 120), dragging ? 3 : 2));
    p.setBrush(body);
    p.drawEllipse(QPointF(0, 0), rim, rim);
    for (int i = 0; i < 100; ++i) {
        const double a = i * 2.0 * M_PI / 100.0;
        // Every tenth mark starts further in, which makes it longer.
        const double inner = rim * (i % 10 == 0 ? 0.82 : 0.9);
        // The side of the last direction is lit while dragging.
        const bool lit = dragging && lastDirection != 0 && (lastDirection > 0) == (std::sin(a) > 0);
        p.setPen(QPen(lit ? QColor(243, 156, 18) : (dark ? QColor(200, 200, 200) : QColor(40, 40, 40)),
                      i % 10 == 0 ? 1.6 : 0.8));
        p.drawLine(QPointF(std::cos(a) * inner, std::sin(a) * inner),
                   QPointF(std::cos(a) * rim * 0.97, std::sin(a) * rim * 0.97));
    }
    const double logoSide = side * 51.0 / 97.0;
    const QRectF logoRect(-logoSide / 2, -logoSide / 2, logoSide, logoSide);
    if (!logo.isNull()) {
        p.drawImage(logoRect, logo);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(dark ? QColor(34, 36, 40) : QColor(232, 234, 238));
        p.drawEllipse(logoRect);
    }
    // The finger dimple.
    p.setBrush(enabled ? QColor(243, 156, 18) : QColor(130, 130, 130));
    p.setPen(Qt::NoPen);
    // Sits above the centre at angle 0 and moves with the rotation, which makes the turning
    // visible even with a plain centre.
    p.drawEllipse(QPointF(0, -rim * 0.62), rim * 0.1, rim * 0.1);
    p.restore();
}

JogHandwheel::JogHandwheel(core::Scheduler& clock, QWidget* parent) : QWidget(parent), m_clock(clock)
{
    setObjectName(QStringLiteral("jogHandwheel"));
    // Dragging the wheel must not take the keyboard focus from an entry that is being edited.
    setFocusPolicy(Qt::NoFocus);
    QImageReader reader(ui::assetFile(QStringLiteral("assets/tornio_images/jog_wheel_logo.png")));
    const QSize size = reader.size();
    // The size is asked for before decoding, so a large logo is scaled while it is read: 1000 by
    // 500 becomes 400 by 200. If the image cannot be read, the logo stays null and the painter
    // draws a plain disc.
    if (size.isValid() && size.width() > 400)
        reader.setScaledSize(QSize(400, size.height() * 400 / size.width()));
    m_logo = reader.read();
}

// The timer callback captures this, so it has to be cancelled before the widget goes. The
// scheduler must therefore still exist at this point.
JogHandwheel::~JogHandwheel() { stopCoast(); }

void JogHandwheel::setWheelEnabled(bool on)
{
    m_enabled = on;
    update();
}

void JogHandwheel::stopCoast()
{
    m_clock.cancel(m_coastTimer);
    // Zero means that no coast is running.
    m_coastTimer = 0;
}

void JogHandwheel::dragStart(const QPointF& p)
{
    stopCoast();
    m_drag.start(p.y(), m_clock.monotonicMs());
    if (m_enabled)
        started();
    update();
}

void JogHandwheel::dragUpdate(const QPointF& p)
{
    // Runs for a disabled wheel too, so the drawing follows the pointer; only the movement below
    // depends on the enabled flag.
    const keyboard::WheelDrag::Step s = m_drag.update(p.y(), m_clock.monotonicMs());
    // hapticTick may be set to an empty function, and calling one would throw.
    if (s.directionTick && hapticTick)
        hapticTick();
    if (m_enabled && s.d != 0.0)
        moved(s.d);
    update();
}

// Sends distance times step, so the host gets a finished amount: 10 pixels up at 0.1 is 1.0.
void JogHandwheel::moved(double d)
{
    if (onJog)
        onJog(m_axis, d * m_step);
}

void JogHandwheel::dragEnd()
{
    // True only if the last measured speed is above the coast threshold; a slow release just
    // stops.
    if (m_drag.end()) {
        m_coastStartMs = m_clock.monotonicMs();
        m_coastTimer = m_clock.repeating(core::Milliseconds(keyboard::WheelDrag::kFrameMs), [this] {
            const bool more = m_drag.coastFrame();
            update();
            // Whichever comes first ends the coast, the speed running out or the time limit. The
            // timer is cancelled from inside its own callback.
            if (!more || m_clock.monotonicMs() - m_coastStartMs >= keyboard::WheelDrag::kCoastMs)
                stopCoast();
        });
    }
    update();
}

void JogHandwheel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const double side = std::min(width(), height());
    // The largest centred square, so the wheel stays round in a widget of another shape.
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    paintJogWheel(p, square, m_drag.wheelAngle(), m_enabled, m_drag.dragging(), m_drag.lastDirection(),
                  ui::isDarkView(this), m_logo);
}

void JogHandwheel::mousePressEvent(QMouseEvent* event) { dragStart(event->position()); }
void JogHandwheel::mouseMoveEvent(QMouseEvent* event) { dragUpdate(event->position()); }
void JogHandwheel::mouseReleaseEvent(QMouseEvent*) { dragEnd(); }

// --- the lathe's wheel ---------------------------------------------------------------

LatheJogHandwheel::LatheJogHandwheel(LatheState& state, core::Scheduler& clock, QWidget* parent)
    : JogHandwheel(clock, parent), m_state(state)
{
    setObjectName(QStringLiteral("latheJogHandwheel"));
    // Repaints on each change of the state.
    m_sub = core::Subscription(m_state, [this] { update(); });
}

void LatheJogHandwheel::started()
{
    // Only warns; the movement itself is held back in wheelDispatch.
    if (axis() == "C" && m_state.spindle.isRotating && onWarning)
        onWarning(core::tr(QStringLiteral("lathe.jog_cAxisWarning")));
}

void LatheJogHandwheel::moved(double d)
{
    // The machine is read afresh for every movement, so a spindle that starts during a drag blocks
    // C from the next movement on. Distance and step are passed separately because some operations
    // ignore the step.
    keyboard::applyWheelAction(
        m_state, keyboard::wheelDispatch(keyboard::WheelMachine::of(m_state), axis(), m_channel2, d, step()));
}

}  // namespace dorvilex::lathe::keyboard_screens
