#include "app/lathe/screens/LatheWidgets.h"

#include "app/core/i18n/LocalizationProvider.h"
#include "app/ui/widgets/PixelFonts.h"

#include <QDateTime>
#include <QFontMetrics>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>

namespace dorvilex::lathe::screens {
namespace {

// Each step of `animation` stored in `value` and painted.
void paintEachStep(QVariantAnimation* animation, QWidget* widget, double& value)
{
    QObject::connect(animation, &QVariantAnimation::valueChanged, widget,
                     [widget, &value](const QVariant& v) {
                         value = v.toDouble();
                         widget->update();
                     });
}

QColor withAlpha(QColor c, double a)
{
    c.setAlphaF(static_cast<float>(a));
    return c;
}
QColor valueColour(workspace::ReadoutRow::Kind kind)
{
    switch (kind) {
    case workspace::ReadoutRow::Kind::feed:
        return QColor(0x69, 0xF0, 0xAE);
    case workspace::ReadoutRow::Kind::speed:
        return QColor(0xFF, 0xAB, 0x40);
    case workspace::ReadoutRow::Kind::tool:
        return withAlpha(Qt::white, 0.54);
    case workspace::ReadoutRow::Kind::axis:
        break;
    }
    return Qt::white;
}
constexpr int kRowHeight = 17;

}  // namespace

// --- readout -------------------------------------------------------------------

ChannelReadoutPanel::ChannelReadoutPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("channelReadout"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Numbers read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
}

void ChannelReadoutPanel::setReadout(workspace::ChannelReadout readout)
{
    const bool sameShape = readout.rows.size() == m_readout.rows.size();
    m_readout = std::move(readout);
    if (!sameShape)
        updateGeometry();
    update();
}

QSize ChannelReadoutPanel::sizeHint() const
{
    // 112 px, wider only when a value would not fit ("0.15 mm/giro").
    int widest = 0;
    for (const workspace::ReadoutRow& row : m_readout.rows) {
        const bool axis = row.kind == workspace::ReadoutRow::Kind::axis;
        widest = std::max(widest, QFontMetrics(ui::monoFont(axis ? 12 : 11, false))
                                      .horizontalAdvance(QString::fromStdString(row.value)));
    }
    return {std::max(112, widest + 42), 24 + static_cast<int>(m_readout.rows.size()) * kRowHeight + 10};
}

QString ChannelReadoutPanel::heading() const
{
    return core::tr(QStringLiteral("lathe.mc_chAbbr")) + QLatin1Char(' ')
           + QString::number(m_readout.channel);
}

void ChannelReadoutPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The painter takes the application's direction, not the widget's: in
    // Arabic "-1.000" would be drawn "1.000-".
    p.setLayoutDirection(Qt::LeftToRight);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.fillPath(box, QColor(16, 20, 26, 200));
    p.setPen(QPen(withAlpha(Qt::white, 0.12), 1));
    p.drawPath(box);
    QFont head = font();
    head.setPixelSize(9);
    head.setBold(true);
    head.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    p.setFont(head);
    p.setPen(withAlpha(Qt::white, 0.45));
    p.drawText(QRect(8, 5, width() - 16, 14), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
               heading());
    int y = 22;
    bool divided = false;
    for (const workspace::ReadoutRow& row : m_readout.rows) {
        const bool axis = row.kind == workspace::ReadoutRow::Kind::axis;
        if (!axis && !divided) {
            p.setPen(QPen(withAlpha(Qt::white, 0.15), 1));
            p.drawLine(8, y + 2, width() - 8, y + 2);
            y += 5;
            divided = true;
        }
        QColor labelColour;
        if (axis) {
            const workspace::AxisColor c = workspace::readoutAxisColor(row.label);
            labelColour = withAlpha(QColor(QString::fromLatin1(c.rgb)), c.opacity * 0.85);
        } else {
            labelColour = withAlpha(valueColour(row.kind), 0.65 * valueColour(row.kind).alphaF());
        }
        QFont lf = font();
        lf.setPixelSize(10);
        lf.setBold(true);
        p.setFont(lf);
        p.setPen(labelColour);
        p.drawText(QRect(8, y, 16, kRowHeight), Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString(row.label));
        p.setFont(ui::monoFont(axis ? 12 : 11, false));
        p.setPen(axis ? QColor(Qt::white) : valueColour(row.kind));
        p.drawText(QRect(26, y, width() - 34, kRowHeight),
                   Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(row.value));
        y += kRowHeight;
    }
}

// --- view toggle ----------------------------------------------------------------

LatheViewToggle::LatheViewToggle(QWidget* parent) : QWidget(parent), m_anim(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("latheViewToggle"));
    setCursor(Qt::PointingHandCursor);
    m_anim->setDuration(200);
    paintEachStep(m_anim, this, m_pos);
}

QString LatheViewToggle::label(int segment) const
{
    return segment == 0 ? QStringLiteral("⬡ ") + core::tr(QStringLiteral("lathe.vt_lathe3d"))
                        : QStringLiteral("📐 CAD-CAM");
}

int LatheViewToggle::segmentWidth(int segment) const
{
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(13);
    return QFontMetrics(f).horizontalAdvance(label(segment)) + 28;
}

QSize LatheViewToggle::sizeHint() const { return {segmentWidth(0) + segmentWidth(1) + 6, 34}; }

void LatheViewToggle::setMode(workspace::ViewMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    m_anim->stop();
    m_anim->setStartValue(m_pos);
    m_anim->setEndValue(mode == workspace::ViewMode::cadcam ? 1.0 : 0.0);
    m_anim->start();
}

void LatheViewToggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bar;
    bar.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 17, 17);
    p.fillPath(bar, QColor(20, 24, 30, 220));
    const int w0 = segmentWidth(0), w1 = segmentWidth(1);
    const double x = 3 + m_pos * w0;
    const double w = w0 + (w1 - w0) * m_pos;
    QPainterPath sel;
    sel.addRoundedRect(QRectF(x, 3, w, height() - 6), 14, 14);
    p.fillPath(sel, palette().color(QPalette::Highlight));
    for (int s = 0; s < 2; ++s) {
        const bool selected = (s == 1) == (m_mode == workspace::ViewMode::cadcam);
        QFont f = font();
        f.setPixelSize(13);
        f.setBold(selected);
        p.setFont(f);
        p.setPen(selected ? QColor(Qt::white) : withAlpha(Qt::white, 0.55));
        const QRect r(s == 0 ? 3 : 3 + w0, 0, s == 0 ? w0 : w1, height());
        p.drawText(r, Qt::AlignCenter, label(s));
    }
}

void LatheViewToggle::mousePressEvent(QMouseEvent* event)
{
    const bool second = event->position().x() > 3 + segmentWidth(0);
    if (onSelect)
        onSelect(second ? workspace::ViewMode::cadcam : workspace::ViewMode::lathe3d);
}

// --- right panel tab ---------------------------------------------------------------

RightPanelTab::RightPanelTab(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("desktop_right_panel_tab"));
    setFixedWidth(18);
    setCursor(Qt::PointingHandCursor);
}

void RightPanelTab::setCollapsed(bool collapsed)
{
    m_collapsed = collapsed;
    update();
}

QRect RightPanelTab::tabRect() const { return QRect(0, (height() - 72) / 2, 18, 72); }

void RightPanelTab::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = tabRect();
    QPainterPath path;
    path.moveTo(r.right(), r.top());
    path.lineTo(r.left() + 8, r.top());
    path.quadTo(r.left(), r.top(), r.left(), r.top() + 8);
    path.lineTo(r.left(), r.bottom() - 8);
    path.quadTo(r.left(), r.bottom(), r.left() + 8, r.bottom());
    path.lineTo(r.right(), r.bottom());
    path.closeSubpath();
    p.fillPath(path, withAlpha(palette().color(QPalette::Mid), 0.8));
    // Pointing left when collapsed (the panel comes in), right when expanded.
    p.setPen(QPen(palette().color(QPalette::WindowText), 2));
    const QPointF c = r.center();
    const double d = m_collapsed ? 3 : -3;
    p.drawLine(QPointF(c.x() + d, c.y() - 6), QPointF(c.x() - d, c.y()));
    p.drawLine(QPointF(c.x() - d, c.y()), QPointF(c.x() + d, c.y() + 6));
}

void RightPanelTab::mousePressEvent(QMouseEvent* event)
{
    m_pressed = tabRect().contains(event->position().toPoint());
    m_dragging = false;
    m_start = m_last = event->globalPosition();
    m_lastMs = QDateTime::currentMSecsSinceEpoch();
    m_velocity = 0.0;
}

void RightPanelTab::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF pos = event->globalPosition();
    if (!m_dragging && std::abs(pos.x() - m_start.x()) > 4) {
        m_dragging = true;
        if (onDragStart)
            onDragStart();
    }
    if (m_dragging) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const double dx = pos.x() - m_last.x();
        if (now > m_lastMs)
            m_velocity = dx * 1000.0 / static_cast<double>(now - m_lastMs);
        m_last = pos;
        m_lastMs = now;
        if (onDragUpdate)
            onDragUpdate(dx);
    }
}

void RightPanelTab::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_pressed)
        return;
    m_pressed = false;
    if (m_dragging) {
        if (onDragEnd)
            onDragEnd(m_velocity);
    } else if (onTap) {
        onTap();
    }
    m_dragging = false;
}

// --- alarm panel ---------------------------------------------------------------------

AlarmPanelView::AlarmPanelView(QWidget* parent) : QWidget(parent), m_fade(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("latheAlarmPanel"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_fade->setDuration(120);
    paintEachStep(m_fade, this, m_opacity);
}

void AlarmPanelView::setPanel(std::optional<workspace::LatheWorkspace::AlarmPanel> panel, bool blinkOn)
{
    const double target = panel && panel->emergency && !blinkOn ? 0.35 : 1.0;
    const bool shapeChanged = !panel != !m_panel
                              || (panel && m_panel && panel->alarms.size() != m_panel->alarms.size())
                              || (panel && m_panel && panel->emergency != m_panel->emergency);
    m_panel = std::move(panel);
    setVisible(m_panel.has_value());
    if (target != m_fade->endValue().toDouble() || m_fade->endValue().isNull()) {
        m_fade->stop();
        m_fade->setStartValue(m_opacity);
        m_fade->setEndValue(target);
        m_fade->start();
    }
    if (shapeChanged)
        updateGeometry();
    update();
}

QSize AlarmPanelView::sizeHint() const
{
    if (!m_panel)
        return {0, 0};
    if (m_panel->emergency)
        return {width(), 96};
    return {width(), 16 + 24 * static_cast<int>(m_panel->alarms.size())};
}

void AlarmPanelView::paintEvent(QPaintEvent*)
{
    if (!m_panel)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor red(0xE5, 0x39, 0x35), orange(0xFB, 0x8C, 0x00);
    QPainterPath box;
    box.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 10, 10);
    if (m_panel->emergency) {
        p.setOpacity(m_opacity);
        p.fillPath(box, withAlpha(red, 0.92));
        p.setPen(
            QPen(m_opacity > 0.5 ? QColor(Qt::white) : withAlpha(Qt::white, 0.3), m_opacity > 0.5 ? 3 : 1));
        p.drawPath(box);
        QFont big = ui::monoFont(22, true);
        big.setLetterSpacing(QFont::AbsoluteSpacing, 6);
        p.setFont(big);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 8, width(), 32), Qt::AlignCenter, QStringLiteral("⚠  EMERGENZA  ⚠"));
        QFont small = font();
        small.setPixelSize(13);
        small.setBold(true);
        p.setFont(small);
        p.drawText(QRect(0, 42, width(), 20), Qt::AlignCenter, QStringLiteral("STOP DI EMERGENZA ATTIVATO"));
        small.setBold(false);
        p.setFont(small);
        p.drawText(QRect(0, 64, width(), 20), Qt::AlignCenter,
                   core::tr(QStringLiteral("lathe.ls_releaseEstopReset")));
        return;
    }
    const QColor tint = m_panel->anyError ? red : orange;
    p.fillPath(box, QColor(24, 16, 16, 225));
    p.setPen(QPen(tint, 2));
    p.drawPath(box);
    int y = 8;
    for (const LatheAlarm& a : m_panel->alarms) {
        const QColor c = a.isError() ? red : orange;
        p.setPen(c);
        p.setFont(ui::monoFont(13, true));
        const QString text
            = QString::fromUtf8(a.isError() ? "⊗  " : "⚠  ") + QString::fromStdString(a.toDisplayString());
        p.drawText(QRect(12, y, width() - 24, 24), Qt::AlignCenter, text);
        y += 24;
    }
}

}  // namespace dorvilex::lathe::screens
