/*
 * Gives the shared axis frame a second look, with round-capped arrows whose direction ignores the
 * sign of the axis. paint() works out origin height and arrow length from the canvas, wraps them
 * in callbacks and hands over to paintAxisFrame, which also refuses unusable sizes.
 */
#include "app/lathe/setup_screens/BarFeedAxesPainter.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace dorvilex::lathe::setup_screens {

namespace {

void roundArrow(QPainter& p, QPointF from, QPointF to, const QColor& colour, const QString& label)
{
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    // Keeps the division below away from zero, and the negated form also stops NaN.
    if (!(length >= 1.0))
        return;
    const QPointF u = d / length;
    // n is u turned by a right angle, so the head's corners lie 3.2 px to either side of the
    // shaft.
    const QPointF n(-u.y(), u.x());
    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(from, to);
    QPainterPath head;
    head.moveTo(to);
    head.lineTo(to - 8.0 * u + 3.2 * n);
    head.lineTo(to - 8.0 * u - 3.2 * n);
    head.closeSubpath();
    p.fillPath(head, colour);

    useAxisLabelFont(p);
    const QFontMetricsF fm(p.font());
    const QSizeF box(fm.horizontalAdvance(label), fm.height());
    // Centring the label 12 px beyond the tip, along the arrow, suits any direction without
    // choosing a side.
    const QPointF centre = to + 12.0 * u;
    p.setPen(colour);
    p.drawText(QRectF(centre - QPointF(box.width() / 2, box.height() / 2), box), Qt::AlignCenter, label);
}

QString signedName(bool positive, const std::string& name)
{
    return QString::fromUtf8(positive ? "+" : "-") + QString::fromStdString(name);
}

}  // namespace

double BarFeedAxesPainter::arrowLength(const QSizeF& size)
{
    // The second bound keeps upward arrows and their labels on the canvas. At 600 x 160 the origin
    // is at y = 84, so the length is min(84, 68) = 68.
    return std::min(0.14 * size.width(), originY(size) - 16.0);
}

QPointF BarFeedAxesPainter::arrow(const setup::AxisRow& row, int axisCount, double length)
{
    if (row.function == "longitudinale")
        return {-length, 0};
    if (row.function == "radiale")
        return {0, -(length - 10.0)};
    // Only a count of exactly 2 drops this arrow, whereas axisArrow needs a count above 2.
    if (row.function == "verticale" && axisCount != 2)
        return {-0.7 * length, 0.5 * length};
    return {};
}

void BarFeedAxesPainter::paint(QPainter& p, const QSizeF& size) const
{
    const double L = arrowLength(size);
    AxisFrame frame;
    frame.cy = originY(size);
    frame.vector = [&](const setup::AxisRow& row) { return arrow(row, m_input.axisCount, L); };
    frame.label = [](const setup::AxisRow& row) { return signedName(row.isPositive, row.name); };
    // The feed arrow points right whatever its sign, which shows in the label. At 400 x 160, L is
    // 56 and the tip is at 60 + 67.2 = 127.2.
    frame.barFeedTip = QPointF(0.15 * size.width() + 1.2 * L, frame.cy);
    frame.barFeedLabel = signedName(m_input.barFeed.positive, m_input.barFeed.name);
    frame.arrow = roundArrow;
    paintAxisFrame(p, size, m_input, frame);
}

}  // namespace dorvilex::lathe::setup_screens
