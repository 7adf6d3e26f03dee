#include "app/milling/setup_screens/AxisTriadView.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace dorvilex::milling::setup_screens {

namespace {

const QColor kAxisColours[5] = {QColor(0xE5, 0x39, 0x35), QColor(0x43, 0xA0, 0x47), QColor(0x1E, 0x88, 0xE5),
                                QColor(0xFB, 0x8C, 0x00), QColor(0x8E, 0x24, 0xAA)};

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour)
{
    p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    if (len < 1)
        return;
    const QPointF u = d / len, n(-u.y(), u.x());
    QPainterPath head;
    head.moveTo(to + u * 4);
    head.lineTo(to - u * 8 + n * 5);
    head.lineTo(to - u * 8 - n * 5);
    head.closeSubpath();
    p.fillPath(head, colour);
}

}  // namespace

AxisTriadView::AxisTriadView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("axisTriad"));
    setFixedHeight(150);
    // Axis names read left to right in every language.
    setLayoutDirection(Qt::LeftToRight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AxisTriadView::setInput(const AxisTriadInput& input)
{
    if (input == m_input)
        return;
    m_input = input;
    update();
}

void AxisTriadView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(Qt::LeftToRight);
    const QColor text = m_input.dark ? QColor(0xE6, 0xEA, 0xF0) : QColor(0x1F, 0x29, 0x37);
    const QPointF o(width() / 2.0 - 30, height() / 2.0 + 28);
    const double l = 56;
    // Screen directions of the machine's +X, +Y and +Z in the isometric view.
    const QPointF shown[3] = {QPointF(l * 0.95, l * 0.35), QPointF(l * 0.6, -l * 0.5), QPointF(0, -l)};
    QFont f = font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    for (int k = 0; k < 3; ++k) {
        const QPointF tip = o + shown[k] * (m_input.positive[static_cast<std::size_t>(k)] ? 1.0 : -1.0);
        arrow(p, o, tip, kAxisColours[k]);
        p.setPen(text);
        const QString label
            = QString::fromStdString(m_input.letters[static_cast<std::size_t>(k)])
              + (m_input.positive[static_cast<std::size_t>(k)] ? QStringLiteral("+") : QStringLiteral("−"));
        p.drawText(QRectF(tip.x() - 16, tip.y() - 22, 32, 18), Qt::AlignCenter, label);
    }
    // A turns about X (drawn round the X arrow), B tilts about Y.
    auto rotary = [&](int k, QPointF centre, const QString& label, bool below) {
        const QColor c = kAxisColours[k];
        p.setPen(QPen(c, 2.5));
        const QRectF r(centre.x() - 16, centre.y() - 10, 32, 20);
        const bool pos = m_input.positive[static_cast<std::size_t>(k)];
        p.drawArc(r, 30 * 16, 280 * 16);
        const double a = (pos ? 310.0 : 30.0) * M_PI / 180.0;
        const QPointF end(centre.x() + 16 * std::cos(a), centre.y() - 10 * std::sin(a));
        p.setBrush(c);
        p.drawEllipse(end, 3.5, 3.5);
        p.setBrush(Qt::NoBrush);
        p.setPen(text);
        const QRectF box = below ? QRectF(centre.x() - 20, centre.y() + 11, 40, 16)
                                 : QRectF(centre.x() - 62, centre.y() - 9, 42, 18);
        p.drawText(box, below ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter),
                   label + (pos ? QStringLiteral("+") : QStringLiteral("−")));
    };
    if (m_input.showA)
        rotary(3, o + shown[0] * 0.45, QString::fromStdString(m_input.letters[3]), true);
    if (m_input.showB)
        rotary(4, o + shown[1] * 0.45, QString::fromStdString(m_input.letters[4]), false);
    p.setPen(Qt::NoPen);
    p.setBrush(text);
    p.drawEllipse(o, 3.5, 3.5);
}

}  // namespace dorvilex::milling::setup_screens
