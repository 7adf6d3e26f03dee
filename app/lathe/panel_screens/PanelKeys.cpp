/*
 * Draws the panel's keys, their lamps, small icons and the emergency stop button, and reports
 * clicks through callbacks set by the host. A PanelKey takes its kind, label, colours and lit
 * state from setters; background and textColour turn these into colours at paint time. Lamp
 * brightness comes from outside through setPulse, while PanelKeyLamp runs its own animation for
 * the frame around a key. The emergency stop button keeps no logic of its own: it reports the
 * mouse and shows the face it is given.
 */
#include "app/lathe/panel_screens/PanelKeys.h"

#include "app/ui/widgets/AppTheme.h"
#include "app/ui/widgets/AssetIcon.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::panel_screens {
namespace {

// Replaces the colour's alpha instead of multiplying it, so a colour that was already translucent
// does not become fainter still.
QColor withAlpha(QColor c, double opacity)
{
    c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

// Linear blend of all four channels: t = 0 gives a and t = 1 gives b. t is not clamped, so callers
// keep it within 0 to 1.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// Draws the arrow centred in the box, as a square with the side of the box's shorter edge. The
// device pixel ratio is passed on so that the icon stays sharp on high-density screens.
void drawArrow(QPainter& p, const QRectF& box, JogArrow dir, const QColor& colour)
{
    const int size = static_cast<int>(std::min(box.width(), box.height()));
    const QPixmap pm
        = ui::assetIconPixmap(JogArrowIcon::assetOf(dir), colour, size, p.device()->devicePixelRatioF());
    if (!pm.isNull()) {
        p.drawPixmap(QPointF(box.center().x() - size / 2.0, box.center().y() - size / 2.0), pm);
        return;
    }
    // Without the asset a plain triangle keeps the key readable.
    static const int angles[] = {0, 180, 270, 90};
    p.save();
    // The triangle is built pointing up around the origin and then turned clockwise, so 270 points
    // left and 90 points right. The angles are indexed by the JogArrow value and must keep the
    // same order as the names in assetOf.
    p.translate(box.center());
    p.rotate(angles[static_cast<int>(dir)]);
    QPainterPath tri;
    tri.moveTo(0, -size / 2.0);
    tri.lineTo(size / 2.0, size / 3.0);
    tri.lineTo(-size / 2.0, size / 3.0);
    tri.closeSubpath();
    p.fillPath(tri, colour);
    p.restore();
}

}  // namespace

// Each named theme has a fixed key colour and is lit in its accent colour. Without a theme the key
// follows the dark or light look and is lit in amber.
KeyColours KeyColours::of(const ui::AppPalette& palette)
{
    KeyColours c;
    switch (palette.desktopTheme()) {
    case ui::DesktopColorTheme::forge:
        c.key = QColor(QStringLiteral("#222222"));
        break;
    case ui::DesktopColorTheme::coolant:
        c.key = QColor(QStringLiteral("#162D1E"));
        break;
    case ui::DesktopColorTheme::blueprint:
        c.key = QColor(QStringLiteral("#121D42"));
        break;
    case ui::DesktopColorTheme::none:
        c.key = QColor(palette.dark() ? QStringLiteral("#111527") : QStringLiteral("#E0E0E0"));
        break;
    }
    c.keyText = ui::qcolor(palette.textPrimary());
    c.lit = palette.desktopTheme() == ui::DesktopColorTheme::none ? QColor(QStringLiteral("#F39C12"))
                                                                  : ui::qcolor(palette.accent());
    return c;
}

// --- PanelKey ----------------------------------------------------------------------

PanelKey::PanelKey(Kind kind, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_kind(kind), m_label(label)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    // A key stays disabled until setAction gives it something to do.
    setEnabled(false);
    m_colours = KeyColours::of(ui::AppPalette(true, ui::DesktopColorTheme::none));
    // The sound is optional and comes before the action. Without an action the click is silent.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (!m_action)
            return;
        if (m_sound)
            m_sound();
        m_action();
    });
    setAccessibleName(shownLabel());
}

void PanelKey::setKind(Kind kind)
{
    m_kind = kind;
    update();
}

void PanelKey::setLabel(const QString& label)
{
    if (label == m_label)
        return;
    m_label = label;
    setAccessibleName(shownLabel());
    update();
}

// Each space becomes a line break, so "OPT STOP" is shown on two lines. A blank key shows dashes
// whatever its label is.
QString PanelKey::shownLabel() const
{
    if (m_kind == Kind::blank)
        return QStringLiteral("---");
    QString s = m_label;
    s.replace(QLatin1Char(' '), QLatin1Char('\n'));
    return s;
}

void PanelKey::setAction(std::function<void()> action)
{
    m_action = std::move(action);
    // The kind is read at this moment and setKind does not repeat the test, so the kind has to be
    // set before the action. An empty function disables the key again.
    setEnabled(m_kind != Kind::blank && static_cast<bool>(m_action));
    update();
}

void PanelKey::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    update();
}

// A disabled key keeps its m_lit but shows its lamp dark; the lamp comes back once the key is
// enabled.
bool PanelKey::lampLit() const
{
    return (m_kind == Kind::lamp || m_kind == Kind::colouredLamp) && m_lit && isEnabled();
}

void PanelKey::setColours(const KeyColours& colours)
{
    m_colours = colours;
    update();
}

// The fill is used by plain keys and by lit coloured lamps, and the text colour by plain keys
// alone. An empty optional falls back to the theme's colours.
void PanelKey::setFill(std::optional<QColor> fill, std::optional<QColor> text)
{
    m_fill = std::move(fill);
    m_fillText = std::move(text);
    update();
}

void PanelKey::setArrow(std::optional<JogArrow> arrow)
{
    m_arrow = arrow;
    update();
}

void PanelKey::setTextScale(double scale)
{
    m_textScale = scale;
    update();
}

void PanelKey::setPulse(double pulse)
{
    if (pulse == m_pulse)
        return;
    // The phase is stored even while the lamp is dark, so a lamp lit later joins in at the current
    // brightness. Only a lit lamp needs the repaint.
    m_pulse = pulse;
    if (lampLit())
        update();
}

// Being disabled wins over being lit for the two lamp kinds. A plain key ignores both states, and
// a toolbar key looks at the lit state only.
QColor PanelKey::background() const
{
    const bool enabled = isEnabled();
    switch (m_kind) {
    case Kind::plain:
        return m_fill.value_or(m_colours.key);
    case Kind::lamp:
        return !enabled ? withAlpha(m_colours.key, 0.5) : m_lit ? m_colours.lit : m_colours.key;
    case Kind::colouredLamp:
        return !enabled ? withAlpha(m_colours.key, 0.5)
               : m_lit  ? m_fill.value_or(m_colours.lit)
                        : m_colours.key;
    case Kind::toolbar:
        return m_lit ? QColor(QLatin1String(KeyColours::kToolbarLit)) : m_colours.key;
    case Kind::touch:
        return enabled ? m_colours.key : withAlpha(m_colours.key, 0.6);
    case Kind::blank:
        return withAlpha(m_colours.key, 0.4);
    }
    return m_colours.key;
}

// Follows the same order of tests as background, so that text and face change together.
QColor PanelKey::textColour() const
{
    const bool enabled = isEnabled();
    switch (m_kind) {
    case Kind::plain:
        return m_fillText.value_or(m_colours.keyText);
    case Kind::lamp:
    case Kind::colouredLamp:
        return !enabled ? withAlpha(m_colours.keyText, 0.4) : m_lit ? QColor(Qt::white) : m_colours.keyText;
    case Kind::toolbar:
        return m_lit ? QColor(Qt::white) : m_colours.keyText;
    case Kind::touch:
        return enabled ? m_colours.keyText : withAlpha(m_colours.keyText, 0.54);
    case Kind::blank:
        return withAlpha(m_colours.keyText, 0.3);
    }
    return m_colours.keyText;
}

void PanelKey::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool down = isDown();
    // The wider margin at the right and bottom leaves room for the shadow, which is shifted by 1.5
    // px. A 56 px key gets a 52 px face.
    QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -2.5, -2.5);
    if (down) {
        const QPointF c = r.center();
        // A pressed key shrinks to 95 % around its centre, so 52 px become 49.4.
        r = QRectF(c.x() - r.width() * 0.475, c.y() - r.height() * 0.475, r.width() * 0.95,
                   r.height() * 0.95);
    }
    const double radius = std::max(3.0, r.width() * 0.12);
    const QColor bg = background();
    // Shadow, then the face shaded from the top left (reversed while pressed).
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, down ? 50 : 90));
    p.drawRoundedRect(r.translated(down ? 0.5 : 1.5, down ? 0.5 : 1.5), radius, radius);
    QLinearGradient g(r.topLeft(), r.bottomRight());
    const QColor light = bg.lighter(118), dark = bg.darker(125);
    g.setColorAt(0, down ? dark : light);
    g.setColorAt(1, down ? light : dark);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);

    const QColor text = textColour();
    if (m_arrow) {
        // An arrow takes the place of the label, in a fixed 20 px box that does not follow the
        // text scale.
        drawArrow(p, QRectF(r.center().x() - 10, r.center().y() - 10, 20, 20), *m_arrow, text);
    } else {
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(std::max(6, static_cast<int>(std::round(13 * m_textScale))));
        const QString shown = shownLabel();
        // Long words shrink to fit the square.
        QFontMetricsF fm(f);
        double widest = 0;
        for (const QString& line : shown.split(QLatin1Char('\n')))
            widest = std::max(widest, fm.horizontalAdvance(line));
        const int lines = static_cast<int>(shown.count(QLatin1Char('\n'))) + 1;
        // Two lines would run under the lamp ("OPT STOP"): they sit below it.
        const bool lamped = m_kind == Kind::lamp || m_kind == Kind::colouredLamp;
        const QRectF box = lamped && lines > 1 ? r.adjusted(0, 6, 0, 0) : r.adjusted(0, 2, 0, -2);
        // The tighter of width and height decides. On a 52 px face a 60 px wide word gives 48 / 60
        // = 0.8, so a 13 px font becomes 10 px. The lower bounds of 1.0 prevent a division by zero
        // for an empty label.
        const double fit = std::min((r.width() - 4) / std::max(1.0, widest),
                                    box.height() / std::max(1.0, fm.height() * lines));
        // The text is only ever made smaller here, and not below 6 px, so a very long word may
        // still be wider than the key.
        if (fit < 1.0)
            f.setPixelSize(std::max(6, static_cast<int>(f.pixelSize() * fit)));
        p.setFont(f);
        p.setPen(text);
        p.drawText(box, Qt::AlignCenter, shown);
    }

    if (m_kind == Kind::lamp || m_kind == Kind::colouredLamp) {
        // The lamp is a 6 px disc near the top right corner, ending 7 px from the right edge of
        // the face.
        const QRectF lamp(r.right() - 7 - 6, r.top() + 3, 6, 6);
        QRadialGradient lg(lamp.center(), 3);
        if (lampLit()) {
            const double x = m_pulse;
            const QColor c = mix(QColor(QStringLiteral("#006600")), QColor(QStringLiteral("#00FF00")), x);
            QColor glow(0, 255, 0);
            // The glow's opacity rises from 0.2 at pulse 0 to 0.5 at pulse 1.
            glow.setAlphaF(static_cast<float>(0.6 * x + 0.4) * 0.5f);
            p.setBrush(glow);
            // This comes to 3x + 2, so the glow reaches 2 px beyond the lamp at pulse 0 and 5 px
            // at pulse 1.
            const double spread = 2.0 * x + (4 + 2 * x) / 2.0;
            p.drawEllipse(lamp.adjusted(-spread, -spread, spread, spread));
            lg.setColorAt(0, c.lighter(150));
            lg.setColorAt(0.5, c);
            lg.setColorAt(1, c.darker(143));
            p.setBrush(lg);
            p.drawEllipse(lamp);
            // The highlight fades with the pulse and is fully transparent at 0.
            p.setBrush(QColor(255, 255, 255, static_cast<int>(255 * 0.3 * x)));
            p.drawEllipse(QRectF(lamp.left() + 1, lamp.top() + 1, 2, 2));
        } else {
            lg.setColorAt(0, QColor(QStringLiteral("#1A3A5C")));
            lg.setColorAt(0.5, QColor(QStringLiteral("#0D2137")));
            lg.setColorAt(1, QColor(QStringLiteral("#071525")));
            p.setBrush(lg);
            p.setPen(QPen(QColor(QStringLiteral("#1A3A5C")), 0.5));
            p.drawEllipse(lamp);
        }
    }
}

// --- PanelKeyLamp --------------------------------------------------------------------

PanelKeyLamp::PanelKeyLamp(QWidget* key, QWidget* parent) : QWidget(parent), m_key(key)
{
    m_key->setParent(this);
    m_pulse = new QVariantAnimation(this);
    m_pulse->setStartValue(0.0);
    // The middle key value makes each 1400 ms cycle rise to 1 and fall back to 0, so the endless
    // loop has no jump where it restarts.
    m_pulse->setKeyValueAt(0.5, 1.0);
    m_pulse->setEndValue(0.0);
    m_pulse->setDuration(1400);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void PanelKeyLamp::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        m_pulse->start();
    else
        m_pulse->pause();
    update();
}

bool PanelKeyLamp::pulsing() const { return m_pulse->state() == QAbstractAnimation::Running; }

double PanelKeyLamp::pulseValue() const { return m_pulse->currentValue().toDouble(); }

void PanelKeyLamp::resizeEvent(QResizeEvent*) { m_key->setGeometry(rect()); }

void PanelKeyLamp::paintEvent(QPaintEvent*)
{
    if (!m_active)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double t = pulseValue();
    // The brightness moves between 0.45 and 1, so an active frame never fades out completely.
    const double x = 0.45 + 0.55 * t;
    const QColor amber(243, 156, 18);
    QColor shadow = amber;
    shadow.setAlphaF(static_cast<float>(0.7 * x * 0.35));
    p.setPen(Qt::NoPen);
    // The three translucent fills add up where they overlap. The larger two reach past the widget
    // and are cut off at its edge, so they differ mainly at the rounded corners.
    for (int i = 3; i >= 1; --i) {
        p.setBrush(shadow);
        p.drawRoundedRect(QRectF(rect()).adjusted(-i + 1.0, -i + 1.0, i - 1.0, i - 1.0), 7, 7);
    }
    QColor border = amber;
    border.setAlphaF(static_cast<float>(x));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(border, 2.5));
    // Inset by half the 2.5 px pen, so that the whole stroke stays inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.25, 1.25, -1.25, -1.25), 7, 7);
}

// --- icons ---------------------------------------------------------------------------------

JogArrowIcon::JogArrowIcon(JogArrow direction, const QColor& colour, int size, QWidget* parent)
    : QWidget(parent), m_direction(direction), m_colour(colour), m_size(size)
{
    setFixedSize(size, size);
}

// The names are indexed by the JogArrow value, so their order has to match the enum and the angles
// in drawArrow.
QString JogArrowIcon::assetOf(JogArrow direction)
{
    static const char* const names[] = {"jog_up", "jog_down", "jog_left", "jog_right"};
    return QStringLiteral("assets/icons/jog/%1.svg").arg(QLatin1String(names[static_cast<int>(direction)]));
}

void JogArrowIcon::setColour(const QColor& colour)
{
    m_colour = colour;
    update();
}

void JogArrowIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    drawArrow(p, QRectF(0, 0, m_size, m_size), m_direction, m_colour);
}

PanelIcon::PanelIcon(const QString& key, const QString& glyph, const QColor& colour, int size,
                     QMap<QString, QString> icons, QWidget* parent)
    : QWidget(parent), m_key(key), m_glyph(glyph), m_colour(colour), m_size(size), m_icons(std::move(icons))
{
    setFixedSize(size, size);
}

void PanelIcon::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (usesAsset()) {
        const QPixmap pm = ui::assetIconPixmap(m_icons.value(m_key), m_colour, m_size, devicePixelRatioF());
        // An icon that cannot be loaded gives a null pixmap, and drawing then falls through to the
        // glyph.
        if (!pm.isNull()) {
            p.drawPixmap(0, 0, pm);
            return;
        }
    }
    QFont f = font();
    f.setPixelSize(m_size);
    p.setFont(f);
    p.setPen(m_colour);
    p.drawText(rect(), Qt::AlignCenter, m_glyph);
}

// --- emergency stop -------------------------------------------------------------------------

EmergencyStopButton::EmergencyStopButton(QWidget* parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("STOP"));
}

// The face is set from outside; the mouse handlers do not change it, so the host has to call this
// after onDown, onTap or onCancel for the button to look different.
void EmergencyStopButton::setFace(bool pressed, bool latched)
{
    if (pressed == m_pressed && latched == m_latched)
        return;
    m_pressed = pressed;
    m_latched = latched;
    update();
}

void EmergencyStopButton::setSizes(double collar, double ring, double capRest, double capPressed,
                                   double capLatched)
{
    m_collar = collar;
    m_ring = ring;
    m_capRest = capRest;
    m_capPressed = capPressed;
    m_capLatched = capLatched;
    // sizeHint depends on the collar, so the layout has to be told to ask for it again.
    updateGeometry();
    update();
}

QSize EmergencyStopButton::sizeHint() const
{
    // The collar's diameter rounded up plus 2 px on each side: a collar of 59.5 asks for 64.
    const int s = static_cast<int>(std::ceil(m_collar)) + 4;
    return {s, s};
}

void EmergencyStopButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (onDown)
        onDown();
}

void EmergencyStopButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Qt keeps sending the mouse to the widget where the button went down, so a release outside
    // arrives here too. It ends in onCancel instead of onTap, and a press thus gets one of the two
    // answers.
    const bool inside = rect().contains(event->position().toPoint());
    if (inside) {
        if (onTap)
            onTap();
    } else if (onCancel) {
        onCancel();
    }
}

void EmergencyStopButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    // Takes a diameter, while drawEllipse wants radii. The circles are drawn from back to front:
    // shadow, collar, ring, cap.
    auto circle = [&](double d, const QBrush& b, QPointF at) {
        p.setBrush(b);
        p.drawEllipse(at, d / 2.0, d / 2.0);
    };
    p.setPen(Qt::NoPen);
    circle(m_collar + 2, QColor(0, 0, 0, 90), c + QPointF(1, 2));
    QRadialGradient collar(c, m_collar / 2.0);
    collar.setColorAt(0, QColor(QStringLiteral("#FFD54F")));
    collar.setColorAt(1, QColor(QStringLiteral("#F9A825")));
    circle(m_collar, collar, c);
    circle(m_ring, QColor(QStringLiteral("#2B2B2B")), c);
    // Pressed wins over latched for size and offset, whereas the colours below depend on latched
    // alone. A latched button that is pressed again is therefore dark red and at its deepest
    // position.
    const double cap = m_pressed ? m_capPressed : m_latched ? m_capLatched : m_capRest;
    const double dy = m_pressed ? 2.0 : m_latched ? 1.5 : 0.0;
    const QPointF cc = c + QPointF(0, dy);
    QRadialGradient face(cc - QPointF(cap * 0.15, cap * 0.2), cap * 0.6);
    if (m_latched) {
        face.setColorAt(0, QColor(QStringLiteral("#A31515")));
        face.setColorAt(1, QColor(QStringLiteral("#5E0B0B")));
    } else {
        face.setColorAt(0, QColor(QStringLiteral("#FF5252")));
        face.setColorAt(1, QColor(QStringLiteral("#B71C1C")));
    }
    circle(cap, face, cc);
    if (!m_latched) {
        QColor gloss(255, 255, 255, 70);
        p.setBrush(gloss);
        p.drawEllipse(QRectF(cc.x() - cap * 0.3, cc.y() - cap * 0.4, cap * 0.6, cap * 0.3));
    }
    // The word is scaled by the cap's size at rest, not its current size, so it does not change
    // while the cap moves. A rest size of 23 gives 5.5 pt.
    QFont f = font();
    f.setBold(true);
    // 11 pt on the 46 px cap; a smaller button (a short panel) keeps the word on its cap.
    f.setPointSizeF(11 * std::min(1.0, m_capRest / 46.0));
    p.setFont(f);
    p.setPen(Qt::white);
    // The text box is built around the shifted centre, so the word sinks together with the cap.
    p.drawText(QRectF(cc.x() - cap / 2, cc.y() - cap / 2, cap, cap), Qt::AlignCenter, QStringLiteral("STOP"));
}

}  // namespace dorvilex::lathe::panel_screens
