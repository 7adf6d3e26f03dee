/*
 * Paints a "-" key, the word "Jog" and a "+" key under a wheel widget, and turns mouse presses on
 * the keys into calls on JogKeysController. keyRect serves both painting and hit testing, so the
 * drawn key and the pressable area match at every scale. A press starts a jog at once and arms a
 * one-shot timer, which calls startJog again with false if the button is still held; the release
 * stops the timer and the jog. The pressed look is read back from the controller at each paint,
 * not kept here.
 */
#include "app/lathe/panel_pages_screens/JogArea.h"

#include "app/lathe/panel_pages/Jog.h"
#include "app/lathe/panel_pages/JogKeysController.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::pages {
namespace {

constexpr double kKey = 32.0;
constexpr double kRowGap = 14.0;
constexpr double kBelowWheel = 6.0;

QColor argb(ui::Argb v) { return QColor::fromRgba(v); }

// The key colour of the panel's keys for the colour theme.
QColor keyColour(const ui::AppPalette& p)
{
    switch (p.desktopTheme()) {
    case ui::DesktopColorTheme::forge:
        return QColor(0x22, 0x22, 0x22);
    case ui::DesktopColorTheme::coolant:
        return QColor(0x16, 0x2D, 0x1E);
    case ui::DesktopColorTheme::blueprint:
        return QColor(0x12, 0x1D, 0x42);
    case ui::DesktopColorTheme::none:
        break;
    }
    return p.dark() ? QColor(0x11, 0x15, 0x27) : QColor(0xE0, 0xE0, 0xE0);
}

QColor pressedColour(const ui::AppPalette& p)
{
    return p.desktopTheme() == ui::DesktopColorTheme::none ? QColor(0xF3, 0x9C, 0x12) : argb(p.accent());
}

}  // namespace

QColor panelTextColour(const ui::AppPalette& palette)
{
    return argb(ui::AppPalette(true, palette.desktopTheme()).textPrimary());
}

JogArea::JogArea(JogKeysController& keys, QWidget* parent)
    : QWidget(parent), m_keys(keys), m_longPress(new QTimer(this))
{
    setObjectName(QStringLiteral("jogArea"));
    m_longPress->setSingleShot(true);
    m_longPress->setInterval(QGuiApplication::styleHints()->mousePressAndHoldInterval());
    connect(m_longPress, &QTimer::timeout, this, [this] {
        // m_pressDirection is 0 while no key is held, so a timeout without a held key starts
        // nothing.
        if (m_pressDirection != 0)
            m_keys.startJog(m_pressDirection, false);
    });
    setMinimumSize(80, 60);
}

void JogArea::setWheel(QWidget* wheel)
{
    // A null wheel leaves the current one in place. A replaced wheel is hidden but stays a child
    // of this area.
    if (!wheel)
        return;
    if (m_wheel && m_wheel != wheel)
        m_wheel->hide();
    wheel->setParent(this);
    m_wheel = wheel;
    // setParent hides a widget, so it has to be shown again after the move.
    wheel->show();
    place();
}

void JogArea::setLook(const ui::AppPalette& palette, bool jogMode)
{
    m_palette = palette;
    m_jogMode = jogMode;
    update();
}

void JogArea::resizeEvent(QResizeEvent*) { place(); }

void JogArea::place()
{
    m_wheelSize = jogWheelSize(width(), height());
    const int s = static_cast<int>(std::floor(m_wheelSize));
    const double rowH = kKey * rowScale();
    const double top = height() - rowH - kBelowWheel - s;
    // In an area that is too short the wheel stops at the top edge: with height 160, s 140 and
    // full-size keys, top is 160 - 32 - 6 - 140 = -18 and becomes 0.
    if (m_wheel)
        m_wheel->setGeometry((width() - s) / 2, static_cast<int>(std::max(0.0, top)), s, s);
}

// Shrinks the row when it is wider than the area and never enlarges it. If "Jog" is 24 px wide the
// row needs 64 + 28 + 24 = 116 px, so a width of 80 gives about 0.69.
double JogArea::rowScale() const
{
    const QFont f = font();
    QFont label = f;
    label.setPixelSize(14);
    const double rowW = kKey * 2 + kRowGap * 2 + QFontMetrics(label).horizontalAdvance(QStringLiteral("Jog"));
    return std::min(1.0, width() / rowW);
}

// Only the sign of direction counts. The row is centred and sits on the bottom edge: at width 200
// with a 24 px word, left is 42 and the "+" key starts at 42 + 116 - 32 = 126.
QRectF JogArea::keyRect(int direction) const
{
    QFont label = font();
    label.setPixelSize(14);
    const double k = rowScale();
    const double textW = QFontMetrics(label).horizontalAdvance(QStringLiteral("Jog"));
    const double rowW = (kKey * 2 + kRowGap * 2 + textW) * k;
    const double left = (width() - rowW) / 2;
    const double y = height() - kKey * k;
    // "-" on the left and "+" on the right in every language: they are the axis's directions.
    const double x = direction < 0 ? left : left + rowW - kKey * k;
    return {x, y, kKey * k, kKey * k};
}

void JogArea::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = rowScale();
    const QColor text = argb(m_palette.textPrimary());
    for (int dir : {-1, +1}) {
        // Half a pixel inward keeps the 1 px outline inside the key's rectangle.
        const QRectF r = keyRect(dir).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool pressed = dir < 0 ? m_keys.minusPressed() : m_keys.plusPressed();
        const QColor border = m_jogMode ? pressedColour(m_palette) : argb(m_palette.border());
        p.setPen(QPen(border, 1.0));
        p.setBrush(pressed ? pressedColour(m_palette) : keyColour(m_palette));
        p.drawRoundedRect(r, 6 * k, 6 * k);
        QFont f = font();
        // A font's pixel size must be above zero, hence the floor of 1 at very small scales.
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(18 * k))));
        f.setBold(true);
        p.setFont(f);
        p.setPen(pressed ? QColor(Qt::white) : text);
        p.drawText(r, Qt::AlignCenter, dir < 0 ? QStringLiteral("-") : QStringLiteral("+"));
    }
    QFont f = font();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(14 * k))));
    p.setFont(f);
    p.setPen(panelTextColour(m_palette));
    const QRectF minus = keyRect(-1), plus = keyRect(+1);
    p.drawText(QRectF(minus.right(), minus.top(), plus.left() - minus.right(), minus.height()),
               Qt::AlignCenter, QStringLiteral("Jog"));
}

void JogArea::mousePressEvent(QMouseEvent* event)
{
    for (int dir : {-1, +1})
        if (keyRect(dir).contains(event->position())) {
            m_pressDirection = dir;
            m_keys.startJog(dir, true);
            m_longPress->start();
            update();
            return;
        }
}

// stopJog is called on every release, also when the press missed both keys, so it has to accept a
// call with no jog under way.
void JogArea::mouseReleaseEvent(QMouseEvent*)
{
    m_longPress->stop();
    m_pressDirection = 0;
    m_keys.stopJog();
    update();
}

}  // namespace dorvilex::lathe::pages
