/*
 * Draws a side view of a chuck holding a part: filled above the axis, outlined below it, with a
 * length chain and a diameter mark. paint() first turns the three lengths into x positions and the
 * canvas height into radii, and the later steps all build on those. Mirrored shapes come from
 * small lambdas that take a sign, 1 for the upper half and -1 for the lower. The view supplies its
 * own size and takes the painter from example() at each paint.
 */
#include "app/lathe/setup_screens/ChuckSchematicPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace dorvilex::lathe::setup_screens {

namespace {

QColor alpha(QColor c, double a)
{
    c.setAlphaF(a);
    return c;
}

QLinearGradient vertical(const QRectF& r, std::initializer_list<std::pair<double, QRgb>> stops)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    for (const auto& [at, rgb] : stops)
        g.setColorAt(at, QColor(rgb));
    return g;
}

// A dashed line whose dashes are cut at its end; shorter than 1 px: nothing.
void dashed(QPainter& p, QPointF a, QPointF b, std::initializer_list<double> pattern)
{
    const QPointF d = b - a;
    const double length = std::hypot(d.x(), d.y());
    if (length < 1.0)
        return;
    // The length test above also protects this division from zero.
    const QPointF u = d / length;
    double at = 0.0;
    bool draw = true;
    // The pattern repeats until the end is reached, so its steps must add up to more than zero.
    // Over 14 px, {4, 3} draws 0 to 4 and 7 to 11, then ends in a gap.
    while (at < length) {
        for (double step : pattern) {
            const double end = std::min(length, at + step);
            if (draw)
                p.drawLine(a + u * at, a + u * end);
            at = end;
            // The flag carries on from one pass to the next, so a pattern needs an even number of
            // steps to begin each pass with a dash.
            draw = !draw;
            if (at >= length)
                break;
        }
    }
}

}  // namespace

double ChuckSchematicPainter::partRadius(const QSizeF& size) const
{
    // The same formula gives h in paint(); the two must stay equal or the part could stand taller
    // than the chuck body.
    const double h = (size.height() - 36.0) * 0.68;
    // The radius stays between 5 px and h. On a canvas lower than about 43 px, h drops below 5,
    // and the max keeps clamp's bounds in order. At height 160, h is 84.32, and m_d at half of
    // m_dref gives 42.16.
    return std::clamp(m_dref > 0.0 ? h * m_d / m_dref : 5.0, 5.0, std::max(5.0, h));
}

void ChuckSchematicPainter::paint(QPainter& p, const QSizeF& size) const
{
    const double W = size.width(), H = size.height();
    const double h = (H - 36.0) * 0.68;
    const double cy = 8.0 + h;
    const double pr = partRadius(size);
    const double sum = m_l1 + m_l2 + m_l3;
    // The lengths share the width less 74 px: 22 on the left and 52 on the right, where the axis
    // overhang and the diameter mark go. A sum of zero falls back to 1 to avoid the division.
    const double k = sum > 0.0 ? (W - 74.0) / sum : 1.0;
    // With W = 400 and lengths 80, 40 and 43, k is 2, so x1 = 182, x2 = 262 and x3 = 348. xm = 222
    // halves the second length into the full-height jaw and the part it grips.
    const double x0 = 22.0, x1 = x0 + m_l1 * k, x2 = x1 + m_l2 * k, x3 = x2 + m_l3 * k, xm = (x1 + x2) / 2.0;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);

    // For sign 1 the second corner lies above the first, which gives a negative height;
    // normalized() swaps the edges so that topLeft() really is the top for the gradients.
    const auto body
        = [&](double sign) { return QRectF(QPointF(x0, cy), QPointF(x1, cy - sign * h)).normalized(); };
    const auto jaws
        = [&](double sign) { return QRectF(QPointF(x1, cy), QPointF(xm, cy - sign * h)).normalized(); };
    const auto grip
        = [&](double sign) { return QRectF(QPointF(xm, cy), QPointF(x2, cy - sign * pr)).normalized(); };
    const auto over
        = [&](double sign) { return QRectF(QPointF(x2, cy), QPointF(x3, cy - sign * pr)).normalized(); };
    const QList<std::pair<double, QRgb>> steel{
        {0.0, 0x8A8A8A}, {0.25, 0x606060}, {0.5, 0x404040}, {0.75, 0x606060}, {1.0, 0x8A8A8A}};

    // Upper half, filled.
    p.setPen(QPen(QColor(0x505050), 1.0));
    p.setBrush(vertical(
        body(1), {{0.0, 0xD0D0D0}, {0.2, 0xA8A8A8}, {0.5, 0x888888}, {0.8, 0xA8A8A8}, {1.0, 0xD0D0D0}}));
    p.drawRect(body(1));
    p.setPen(QPen(QColor(0x707070), 0.8));
    // Four lines divide the height into five equal bands, kept 3 px clear of both ends of the
    // body.
    for (int n = 1; n <= 4; ++n)
        p.drawLine(QPointF(25.0, cy - h + n * h / 5.0), QPointF(x1 - 3.0, cy - h + n * h / 5.0));
    for (const QRectF& r : {jaws(1), grip(1)}) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        for (const auto& [at, rgb] : steel)
            g.setColorAt(at, QColor(rgb));
        p.setBrush(g);
        p.setPen(QPen(QColor(0x404040), 1.0));
        p.drawRect(r);
    }
    // Draws the step from jaw height down to part radius at xm, then four 5 px grip marks ending
    // at x2. With pr = 40 the marks lie 32, 24, 16 and 8 px from the axis.
    const auto face = [&](double sign, double a) {
        p.setPen(QPen(alpha(QColor(0x202020), a), 1.8));
        p.drawLine(QPointF(xm, cy - sign * h), QPointF(xm, cy - sign * pr));
        p.setPen(QPen(alpha(QColor(0x1A1A1A), a), 1.2));
        for (int n = 1; n <= 4; ++n) {
            const double y = cy - sign * (pr - n * pr / 5.0);
            p.drawLine(QPointF(x2 - 5.0, y), QPointF(x2, y));
        }
    };
    face(1, 1.0);
    p.setPen(QPen(QColor(0x607080), 1.0));
    p.setBrush(vertical(over(1), {{0.0, 0xE0E5EA}, {0.2, 0xB8C4CC}, {0.65, 0x8899A6}, {1.0, 0x607080}}));
    p.drawRect(over(1));
    p.setPen(QPen(alpha(Qt::white, 0.3), 1.5));
    p.drawLine(QPointF(x2 + 4.0, cy - pr + 2.0), QPointF(x3 - 4.0, cy - pr + 2.0));

    // Lower half: outlines only, at half strength.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(alpha(QColor(0x505050), 0.5), 1.0));
    p.drawRect(body(-1));
    p.setPen(QPen(alpha(QColor(0x404040), 0.5), 1.0));
    p.drawRect(jaws(-1));
    p.drawRect(grip(-1));
    face(-1, 0.5);
    p.setPen(QPen(alpha(QColor(0x607080), 0.5), 1.0));
    p.drawRect(over(-1));

    // Axis, dash-dot.
    p.setPen(QPen(QColor(0x888888), 0.8));
    // Runs 8 px past the body on the left and 32 px past the part's face on the right, which ends
    // it 20 px inside the canvas when the lengths have a positive sum.
    dashed(p, QPointF(14.0, cy), QPointF(x3 + 32.0, cy), {12.0, 3.0, 4.0, 3.0});

    // Length chain.
    QFont mono(QStringLiteral("monospace"));
    mono.setPixelSize(9);
    p.setFont(mono);
    const double yc = cy + 7.0;
    const std::pair<double, double> spans[] = {{x0, x1}, {x1, x2}, {x2, x3}};
    // Neighbouring spans share an end, so the chain has no gaps, and each label is centred in its
    // own span.
    for (int i = 0; i < 3; ++i) {
        const auto [a, b] = spans[i];
        p.setPen(QPen(QColor(0x999999), 0.9));
        p.drawLine(QPointF(a, yc), QPointF(b, yc));
        p.drawLine(QPointF(a, yc - 4.0), QPointF(a, yc + 4.0));
        p.drawLine(QPointF(b, yc - 4.0), QPointF(b, yc + 4.0));
        p.drawText(QRectF(a, cy + 12.0, b - a, 12.0), Qt::AlignHCenter | Qt::AlignTop,
                   QStringLiteral("L") + QString::number(i + 1));
    }

    if (pr >= 3.0) {
        p.setPen(QPen(QColor(0x888888), 0.8));
        dashed(p, QPointF(x3, cy - pr), QPointF(x3 + 14.0, cy - pr), {4.0, 3.0});
        dashed(p, QPointF(x3, cy + pr), QPointF(x3 + 14.0, cy + pr), {4.0, 3.0});
        p.setPen(QPen(QColor(0x999999), 0.9));
        // The measuring line stands where the dashed extension lines stop and spans both halves,
        // since D is the full diameter while pr is a radius.
        const double xd = x3 + 14.0;
        p.drawLine(QPointF(xd, cy - pr), QPointF(xd, cy + pr));
        p.drawLine(QPointF(xd - 4.0, cy - pr), QPointF(xd + 4.0, cy - pr));
        p.drawLine(QPointF(xd - 4.0, cy + pr), QPointF(xd + 4.0, cy + pr));
        p.drawText(QRectF(x3 + 17.0, cy - 15.0 - 6.0, 20.0, 12.0), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("D"));
    }

    // Work-zero symbol on the part's face.
    const QPointF z(x3, cy);
    p.setPen(Qt::NoPen);
    p.setBrush(alpha(Qt::black, 0.4));
    p.drawEllipse(z + QPointF(1, 1), 4.05, 4.05);
    const QRectF box(z - QPointF(3.75, 3.75), QSizeF(7.5, 7.5));
    QRadialGradient light(box.topLeft() + QPointF(0.25 * 7.5, 0.25 * 7.5), 1.2 * 3.75);
    light.setColorAt(0.0, QColor(0xF5F5F5));
    light.setColorAt(0.5, QColor(0xE0E0E0));
    light.setColorAt(1.0, QColor(0xBDBDBD));
    for (int q = 0; q < 4; ++q) {
        // Qt's angles run counter-clockwise from 3 o'clock: upper-right first.
        const bool dark = q == 1 || q == 3;
        p.setBrush(dark ? QBrush(Qt::black) : QBrush(light));
        // drawPie counts in sixteenths of a degree, hence the 16. Quarters 1 and 3, upper left and
        // lower right, come out black.
        p.drawPie(box, q * 90 * 16, 90 * 16);
    }
    p.restore();
}

ChuckSchematicView::ChuckSchematicView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("chuckSchematic"));
    // At this height h is 84.32 and the axis lies at y = 92.32; a wider widget stretches only the
    // lengths.
    setFixedHeight(160);
}

void ChuckSchematicView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    ChuckSchematicPainter::example().paint(p, QSizeF(width(), height()));
}

}  // namespace dorvilex::lathe::setup_screens
