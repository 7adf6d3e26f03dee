#include "app/milling/screens/MillingScreenWidgets.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/milling/machine/MillingState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dorvilex::milling {
namespace {

QColor roleColour(const QString& letter, const MillingMachineConfig& config)
{
    const auto is = [&](const std::string& l) { return letter == QString::fromStdString(l); };
    if (is(config.axisXLetter))
        return QColor(0xEF, 0x53, 0x50);
    if (is(config.axisYLetter))
        return QColor(0x66, 0xBB, 0x6A);
    if (is(config.axisZLetter))
        return QColor(0x42, 0xA5, 0xF5);
    if (config.hasAAxis && is(config.axis4Letter))
        return QColor(0xF0, 0x62, 0x92);
    if (config.hasBAxis && is(config.axis5Letter))
        return QColor(0xFF, 0xA7, 0x26);
    if (letter == QLatin1String("A"))
        return QColor(0xF0, 0x62, 0x92);
    if (letter == QLatin1String("B"))
        return QColor(0xFF, 0xA7, 0x26);
    return QColor(255, 255, 255, 138);
}

QString fixed3(double v)
{
    // Rounding to three decimals must not print "-0.000".
    const double r = std::round(v * 1000.0) / 1000.0;
    return QString::number(r == 0.0 ? 0.0 : r, 'f', 3);
}

}  // namespace

std::vector<ReadoutRow> millingReadoutRows(const MillingState& state)
{
    const MillingMachineConfig& config = state.machineConfig();
    const Point3& offset = state.workOffsets().active().vector;
    const ToolPose& pose = state.toolPosition();
    std::vector<ReadoutRow> rows;
    const auto add = [&](const std::string& letter, double value) {
        const QString l = QString::fromStdString(letter);
        rows.push_back({l, roleColour(l, config), fixed3(value)});
    };
    add(config.axisXLetter, pose.x - offset.x);
    add(config.axisYLetter, pose.y - offset.y);
    add(config.axisZLetter, pose.z - offset.z);
    if (config.hasAAxis)
        add(config.axis4Letter, pose.a);
    if (config.hasBAxis)
        add(config.axis5Letter, pose.b);
    const MillingSpindleState& spindle = state.spindle();
    rows.push_back({QStringLiteral("F"), QColor(0x66, 0xBB, 0x6A),
                    QString::number(static_cast<long long>(std::llround(spindle.effectiveFeed())))});
    const double speed = spindle.running() ? std::trunc(spindle.effectiveSpeed()) : 0.0;
    rows.push_back(
        {QStringLiteral("S"), QColor(0xFF, 0xA7, 0x26), QString::number(static_cast<long long>(speed))});
    rows.push_back(
        {QStringLiteral("T"), QColor(255, 255, 255, 138),
         QStringLiteral("%1").arg(state.toolManager().activeToolNumber(), 2, 10, QLatin1Char('0'))});
    return rows;
}

MillingPositionReadout::MillingPositionReadout(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("millingPositionReadout"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void MillingPositionReadout::setState(MillingState* state)
{
    m_state = state;
    m_watch.reset();
    if (state)
        m_watch = core::Subscription(*state, [this] { update_(); });
    update_();
}

void MillingPositionReadout::update_()
{
    m_rows = m_state ? millingReadoutRows(*m_state) : std::vector<ReadoutRow>{};
    const int bottom = geometry().bottom();
    updateGeometry();
    adjustSize();
    // Placed by its screen above the view's bottom edge: rows that come or go
    // grow or shrink it upwards. It grew downwards once, its last rows cut off
    // by the window's edge at 1280 x 720 until the window was resized.
    if (testAttribute(Qt::WA_Moved))
        move(x(), bottom - height() + 1);
    update();
}

QSize MillingPositionReadout::sizeHint() const
{
    const QFontMetrics fm(font());
    return {150, 14 + fm.height() * (static_cast<int>(m_rows.size()) + 1) + 10};
}

void MillingPositionReadout::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The painter takes the application's direction: in Arabic "-250.000"
    // would be drawn "250.000-".
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 22, 40, 190));
    p.drawRoundedRect(rect(), 8, 8);
    const QFontMetrics fm(font());
    int y = 8 + fm.ascent();
    p.setPen(QColor(255, 255, 255, 160));
    p.drawText(10, y, core::tr(QStringLiteral("fresa.readout_channel1")));
    y += fm.height();
    QFont mono = font();
    mono.setFamily(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::Monospace);
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const ReadoutRow& row = m_rows[i];
        if (row.letter == QLatin1String("F")) {
            p.setPen(QColor(255, 255, 255, 60));
            p.drawLine(10, y - fm.ascent() + 2, width() - 10, y - fm.ascent() + 2);
            y += 4;
        }
        QFont bold = mono;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(row.colour);
        p.drawText(10, y, row.letter);
        p.setFont(mono);
        p.setPen(Qt::white);
        const int w = QFontMetrics(mono).horizontalAdvance(row.value);
        p.drawText(width() - 10 - w, y, row.value);
        y += fm.height();
    }
}

// --- the tab -----------------------------------------------------------------------

MillingPanelTab::MillingPanelTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("milling_right_panel_tab"));
    setFixedWidth(kWidth);
    setCursor(Qt::PointingHandCursor);
}

void MillingPanelTab::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    update();
}

void MillingPanelTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF handle(2, (height() - kHandle) / 2.0, kWidth - 4, kHandle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x3A, 0x5F));
    p.drawRoundedRect(handle, 6, 6);
    p.setPen(QPen(QColor(0xB0, 0xC4, 0xD8), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const double cx = handle.center().x();
    const double cy = handle.center().y();
    // Right while unfolded (folding pushes it right), left while folded.
    const double d = m_collapsed ? -3 : 3;
    QPainterPath chevron;
    chevron.moveTo(cx - d, cy - 6);
    chevron.lineTo(cx + d, cy);
    chevron.lineTo(cx - d, cy + 6);
    p.setBrush(Qt::NoBrush);
    p.drawPath(chevron);
}

void MillingPanelTab::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    m_dragging = false;
    m_start = m_last = event->position();
    m_speed = 0.0;
    m_sinceMove.start();
}

void MillingPanelTab::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF pos = event->position();
    if (!m_dragging && std::abs(pos.x() - m_start.x()) >= 4) {
        m_dragging = true;
        if (onDragStart)
            onDragStart();
        m_last = m_start;
    }
    if (!m_dragging)
        return;
    const double dx = pos.x() - m_last.x();
    const qint64 ms = std::max<qint64>(1, m_sinceMove.restart());
    m_speed = dx * 1000.0 / static_cast<double>(ms);
    m_last = pos;
    if (onDragUpdate)
        onDragUpdate(dx);
}

void MillingPanelTab::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        // A pointer that rested before the release throws nothing.
        const double speed = m_sinceMove.elapsed() > 100 ? 0.0 : m_speed;
        if (onDragEnd)
            onDragEnd(speed);
        return;
    }
    if (onTap)
        onTap();
}

}  // namespace dorvilex::milling
