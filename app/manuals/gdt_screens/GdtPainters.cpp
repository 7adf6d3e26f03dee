#include "app/manuals/gdt_screens/GdtPainters.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <functional>

namespace dorvilex::manuals {

namespace {

const QColor kReal(0x19, 0x76, 0xD2);
const QColor kMedian(0x42, 0xA5, 0xF5);
const QColor kZone(0xF4, 0x43, 0x36);
const QColor kDatum(0x38, 0x8E, 0x3C);
const QColor kGrey(0x9E, 0x9E, 0x9E);
const QColor kOrange(0xFF, 0x98, 0x00);
const QColor kPurple(0x9C, 0x27, 0xB0);

QPen stroke(const QColor& c, double width)
{
    QPen pen(c, width);
    return pen;
}

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(static_cast<float>(opacity));
    return c;
}

void fillRect(QPainter& p, const QRectF& r, double opacity) { p.fillRect(r, withOpacity(kZone, opacity)); }

void fillPath(QPainter& p, const QPainterPath& path, const QColor& c)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

void strokePath(QPainter& p, const QPainterPath& path, const QPen& pen)
{
    p.save();
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.restore();
}

void line(QPainter& p, QPointF a, QPointF b, const QPen& pen)
{
    p.setPen(pen);
    p.drawLine(a, b);
}

void circle(QPainter& p, QPointF c, double r, const QPen& pen)
{
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
}

void filledCircle(QPainter& p, QPointF c, double r, double opacity)
{
    p.setPen(Qt::NoPen);
    p.setBrush(withOpacity(kZone, opacity));
    p.drawEllipse(c, r, r);
    p.setBrush(Qt::NoBrush);
}

// Samples every 5 px (or `step`) from x0 while x <= x1, beginning with moveTo(start).
QPainterPath wave(QPointF start, double x0, double x1, const std::function<double(double)>& y,
                  double step = 5)
{
    QPainterPath path(start);
    for (double x = x0; x <= x1; x += step)
        path.lineTo(x, y(x));
    return path;
}

QPainterPath closedCurve(QPointF c, const std::function<double(double)>& r)
{
    QPainterPath path;
    int i = 0;
    for (double t = 0; t < 6.28; t = 0.1 * ++i) {
        const QPointF pt(c.x() + r(t) * std::cos(t), c.y() + r(t) * std::sin(t));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

// Qt turns counter-clockwise on screen; these angles turn clockwise.
void arc(QPainter& p, QPointF centre, double radius, double start, double sweep, const QPen& pen)
{
    const double deg = 180.0 / M_PI;
    QPainterPath path;
    const QRectF square(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    path.arcMoveTo(square, -start * deg);
    path.arcTo(square, -start * deg, -sweep * deg);
    strokePath(p, path, pen);
}

}  // namespace

std::vector<QLineF> dashSegments(QPointF from, QPointF to)
{
    std::vector<QLineF> out;
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0)
        return out;
    const QPointF u = d / length;
    double t = 0;
    bool down = true;
    while (t < length) {
        const double piece = std::min(down ? 5.0 : 3.0, length - t);
        if (down)
            out.emplace_back(from + u * t, from + u * (t + piece));
        t += piece;
        down = !down;
    }
    return out;
}

void drawDashedLine(QPainter& p, QPointF from, QPointF to, const QPen& pen)
{
    p.setPen(pen);
    for (const QLineF& l : dashSegments(from, to))
        p.drawLine(l);
}

// A tolerance zone between two parallel edges: the area from corner `a` to
// corner `b` shaded, and its two edges `along` that direction dashed.
void zoneBand(QPainter& p, QPointF a, QPointF b, double opacity, const QPen& edge, Qt::Orientation along)
{
    fillRect(p, QRectF(a, b), opacity);
    if (along == Qt::Horizontal) {
        drawDashedLine(p, a, {b.x(), a.y()}, edge);
        drawDashedLine(p, {a.x(), b.y()}, b, edge);
    } else {
        drawDashedLine(p, a, {a.x(), b.y()}, edge);
        drawDashedLine(p, {b.x(), a.y()}, b, edge);
    }
}

QColor gdtLabelColour(bool isDark) { return isDark ? QColor(255, 255, 255, 179) : QColor(0, 0, 0, 221); }

void drawCanvasLabel(QPainter& p, const QString& text, QPointF topLeft, bool isDark)
{
    QFont font = p.font();
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    p.save();
    p.setFont(font);
    p.setPen(gdtLabelColour(isDark));
    p.drawText(topLeft + QPointF(0, QFontMetricsF(font).ascent()), text);
    p.restore();
}

GdtZonePainter::GdtZonePainter(GdtPicture picture, bool isDark, QString firstLabel, QString secondLabel)
    : m_picture(picture), m_dark(isDark), m_first(std::move(firstLabel)), m_second(std::move(secondLabel))
{
}

void GdtZonePainter::paint(QPainter& p, QSizeF size) const
{
    const double w = size.width();
    const double h = size.height();
    const QPointF c(w / 2, h / 2);
    const double cx = c.x();
    const double cy = c.y();
    const QPen zoneEdge = stroke(kZone, 1.5);
    const QPen zoneEdge2 = stroke(kZone, 2);
    const QPen real3 = stroke(kReal, 3);
    const QPen real2 = stroke(kReal, 2);
    const QPen datum3 = stroke(kDatum, 3);
    const QPen grey1 = stroke(kGrey, 1);
    auto label
        = [&](const QString& text, double x, double y) { drawCanvasLabel(p, text, QPointF(x, y), m_dark); };
    auto labels = [&](double x1, double y1, double x2, double y2) {
        label(m_first, x1, y1);
        if (!m_second.isEmpty())
            label(m_second, x2, y2);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    switch (m_picture) {
    case GdtPicture::straightness:
        zoneBand(p, {0.2 * w, 0.4 * h}, {0.8 * w, 0.6 * h}, 0.3, zoneEdge, Qt::Horizontal);
        strokePath(p,
                   wave({0.2 * w, 0.5 * h}, 0.2 * w, 0.8 * w,
                        [&](double x) { return 0.5 * h + 8 * std::sin(x / 50); }),
                   real3);
        labels(0.05 * w, 0.45 * h, 0.05 * w, 0.25 * h);
        break;
    case GdtPicture::flatness:
        strokePath(p,
                   wave({0.2 * w, 0.5 * h}, 0.2 * w, 0.8 * w,
                        [&](double x) { return 0.5 * h + 10 * std::sin(x / 30) + 5 * std::cos(x / 20); }),
                   real2);
        zoneBand(p, {0.2 * w, 0.35 * h}, {0.8 * w, 0.65 * h}, 0.2, zoneEdge, Qt::Horizontal);
        labels(0.05 * w, 0.15 * h, 0.05 * w, 0.75 * h);
        break;
    case GdtPicture::circularity: {
        const double r0 = 0.25 * w;
        QPainterPath ring;
        ring.setFillRule(Qt::OddEvenFill);
        ring.addEllipse(c, r0 + 15, r0 + 15);
        ring.addEllipse(c, r0 - 15, r0 - 15);
        fillPath(p, ring, withOpacity(kZone, 0.2));
        circle(p, c, r0 + 15, zoneEdge);
        circle(p, c, r0 - 15, zoneEdge);
        strokePath(p,
                   closedCurve(c, [&](double t) { return r0 + 8 * std::sin(3 * t) + 3 * std::cos(5 * t); }),
                   real3);
        labels(0.05 * w, 0.15 * h, 0.05 * w, 0.85 * h);
        break;
    }
    case GdtPicture::cylindricity:
        fillRect(p, QRectF(0.3 * w - 10, 0.2 * h, 0.4 * w + 20, 0.6 * h), 0.15);
        p.setPen(real2);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(w / 2, 0.2 * h), 0.2 * w, 0.06 * w);
        p.drawEllipse(QPointF(w / 2, 0.8 * h), 0.2 * w, 0.06 * w);
        line(p, {0.3 * w, 0.2 * h}, {0.3 * w, 0.8 * h}, real2);
        line(p, {0.7 * w, 0.2 * h}, {0.7 * w, 0.8 * h}, real2);
        labels(0.05 * w, 0.05 * h, 0, 0);
        break;
    case GdtPicture::lineProfile: {
        QPainterPath upper({0.2 * w, 0.65 * h});
        upper.quadTo({0.5 * w, 0.25 * h}, {0.8 * w, 0.65 * h});
        QPainterPath lower({0.2 * w, 0.75 * h});
        lower.quadTo({0.5 * w, 0.35 * h}, {0.8 * w, 0.75 * h});
        QPainterPath zone = upper;
        zone.addPath(lower);
        zone.setFillRule(Qt::WindingFill);
        fillPath(p, zone, withOpacity(kZone, 0.2));
        strokePath(p, upper, zoneEdge);
        strokePath(p, lower, zoneEdge);
        strokePath(p,
                   wave({0.2 * w, 0.7 * h}, 0.2 * w, 0.8 * w,
                        [&](double x) {
                            const double s = 2 * (x - 0.2 * w) / (0.6 * w) - 1;
                            return 0.7 * h - 0.4 * h * (1 - s * s) + 8 * std::sin(x / 20);
                        }),
                   real3);
        labels(0.05 * w, 0.15 * h, 0, 0);
        break;
    }
    case GdtPicture::surfaceProfile: {
        fillRect(p, QRectF(QPointF(0.15 * w, 0.25 * h), QPointF(0.85 * w, 0.75 * h)), 0.15);
        QPainterPath upper({0.2 * w, 0.3 * h});
        upper.quadTo({0.5 * w, 0.2 * h}, {0.8 * w, 0.4 * h});
        QPainterPath lower({0.2 * w, 0.6 * h});
        lower.quadTo({0.5 * w, 0.7 * h}, {0.8 * w, 0.5 * h});
        strokePath(p, upper, real2);
        strokePath(p, lower, real2);
        strokePath(p,
                   wave({0.2 * w, 0.45 * h}, 0.2 * w, 0.8 * w,
                        [&](double x) { return 0.5 * h + 15 * std::sin(x / 40) + 8 * std::cos(x / 25); }),
                   real3);
        labels(0.05 * w, 0.15 * h, 0, 0);
        break;
    }
    case GdtPicture::parallelism:
        line(p, {0.2 * w, 0.7 * h}, {0.8 * w, 0.7 * h}, datum3);
        zoneBand(p, {0.2 * w, 0.25 * h}, {0.8 * w, 0.4 * h}, 0.2, zoneEdge, Qt::Horizontal);
        strokePath(p,
                   wave({0.2 * w, 0.32 * h}, 0.2 * w, 0.8 * w,
                        [&](double x) { return 0.32 * h + 6 * std::sin(x / 100); }),
                   real3);
        labels(0.05 * w, 0.75 * h, 0.05 * w, 0.1 * h);
        break;
    case GdtPicture::perpendicularity:
        line(p, {0.2 * w, 0.7 * h}, {0.8 * w, 0.7 * h}, datum3);
        zoneBand(p, {0.45 * w, 0.2 * h}, {0.55 * w, 0.7 * h}, 0.2, zoneEdge, Qt::Vertical);
        line(p, {0.48 * w, 0.2 * h}, {0.52 * w, 0.7 * h}, real3);
        drawDashedLine(p, {0.5 * w, 0.2 * h}, {0.5 * w, 0.7 * h}, grey1);
        labels(0.05 * w, 0.75 * h, 0.6 * w, 0.15 * h);
        break;
    case GdtPicture::angularity: {
        line(p, {0.2 * w, 0.7 * h}, {0.8 * w, 0.7 * h}, datum3);
        QPainterPath zone({0.3 * w, 0.7 * h});
        zone.lineTo(0.65 * w, 0.25 * h);
        zone.lineTo(0.7 * w, 0.3 * h);
        zone.lineTo(0.35 * w, 0.75 * h);
        zone.closeSubpath();
        fillPath(p, zone, withOpacity(kZone, 0.2));
        drawDashedLine(p, {0.3 * w, 0.7 * h}, {0.65 * w, 0.25 * h}, zoneEdge);
        drawDashedLine(p, {0.35 * w, 0.75 * h}, {0.7 * w, 0.3 * h}, zoneEdge);
        line(p, {0.32 * w, 0.72 * h}, {0.67 * w, 0.28 * h}, real3);
        drawDashedLine(p, {0.325 * w, 0.7 * h}, {0.675 * w, 0.275 * h}, grey1);
        arc(p, {0.3 * w, 0.7 * h}, 30, 0, -0.785, zoneEdge);
        label(m_first, 0.05 * w, 0.75 * h);
        label(QStringLiteral("45°"), 0.32 * w, 0.6 * h);
        break;
    }
    case GdtPicture::position: {
        filledCircle(p, c, 30, 0.2);
        circle(p, c, 30, zoneEdge);
        line(p, {cx - 10, cy}, {cx + 10, cy}, stroke(kGrey, 2));
        line(p, {cx, cy - 10}, {cx, cy + 10}, stroke(kGrey, 2));
        const QPointF real(cx + 8, cy - 5);
        circle(p, real, 15, real3);
        line(p, {cx + 8, cy - 25}, {cx + 8, cy + 15}, real2);
        line(p, c, real, stroke(kOrange, 2));
        labels(0.05 * w, 0.15 * h, 0.6 * w, 0.3 * h);
        label(QStringLiteral("Zona \u2316t"), 0.05 * w, 0.85 * h);
        break;
    }
    case GdtPicture::concentricity:
        circle(p, c, 60, datum3);
        filledCircle(p, c, 25, 0.2);
        circle(p, c, 25, zoneEdge);
        circle(p, {cx + 8, cy - 5}, 30, real3);
        line(p, {cx, cy - 80}, {cx, cy + 80}, grey1);
        line(p, {cx + 8, cy - 55}, {cx + 8, cy + 45}, real2);
        labels(0.05 * w, 0.15 * h, 0.6 * w, 0.3 * h);
        break;
    case GdtPicture::symmetry:
        line(p, {w / 2, 0.2 * h}, {w / 2, 0.8 * h}, datum3);
        zoneBand(p, {w / 2 - 10, 0.3 * h}, {w / 2 + 10, 0.7 * h}, 0.2, zoneEdge, Qt::Vertical);
        p.setPen(real3);
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(QPointF(0.25 * w, 0.35 * h), QPointF(0.4 * w, 0.65 * h)));
        p.drawRect(QRectF(QPointF(0.62 * w, 0.37 * h), QPointF(0.77 * w, 0.67 * h)));
        line(p, {w / 2 + 3, 0.3 * h}, {w / 2 + 3, 0.7 * h}, stroke(kMedian, 2));
        labels(0.05 * w, 0.15 * h, 0.55 * w, 0.15 * h);
        break;
    case GdtPicture::radialRunout: {
        line(p, {w / 2, 0.1 * h}, {w / 2, 0.9 * h}, datum3);
        strokePath(p, closedCurve(c, [](double t) { return 50 + 8 * std::sin(2 * t); }), real3);
        circle(p, c, 50, grey1);
        line(p, {cx + 70, cy}, {cx + 90, cy}, stroke(kOrange, 3));
        const QPen purple = stroke(kPurple, 2);
        arc(p, c, 70, 0, 1.57, purple);
        line(p, {cx, cy - 70}, {cx - 8, cy - 62}, purple);
        line(p, {cx, cy - 70}, {cx + 8, cy - 62}, purple);
        labels(0.05 * w, 0.15 * h, 0.7 * w, 0.45 * h);
        break;
    }
    case GdtPicture::axialRunout: {
        const double x0 = 0.2 * w;
        const double x1 = 0.8 * w;
        auto s = [&](double x) { return 15 * std::sin(6.28 * 2 * (x - x0) / (0.6 * w)); };
        line(p, {0.1 * w, h / 2}, {0.9 * w, h / 2}, datum3);
        QPainterPath outline;
        for (double x = x0; x <= x1; x += 5) {
            if (x == x0) {
                outline.moveTo(x0, h / 2 - 30 + s(x0));
                outline.lineTo(x0, h / 2 + 30 + s(x0));
            } else {
                outline.lineTo(x, h / 2 - 30 + s(x));
            }
        }
        for (double x = x1; x >= x0; x -= 5)
            outline.lineTo(x, h / 2 + 30 + s(x));
        outline.closeSubpath();
        strokePath(p, outline, real3);
        line(p, {0.6 * w, h / 2 - 50}, {0.6 * w, h / 2 + 50}, stroke(kOrange, 3));
        arc(p, {0.3 * w, h / 2}, 40, -1.57, 1.57, stroke(kPurple, 2));
        labels(0.05 * w, 0.15 * h, 0.65 * w, 0.2 * h);
        break;
    }
    case GdtPicture::totalRadialRunout:
        filledCircle(p, c, 60, 0.2);
        circle(p, c, 60, zoneEdge2);
        strokePath(p,
                   closedCurve(c,
                               [](double t) {
                                   return 40 + 8 * std::sin(3 * t) + 12 * std::sin(t / 2)
                                          + 6 * std::cos(1.5 * t);
                               }),
                   real3);
        for (int k = 0; k < 4; ++k) {
            const double a = 1.57 * k;
            const QPointF u(std::cos(a), std::sin(a));
            line(p, c + 70 * u, c + 85 * u, stroke(kOrange, 2));
        }
        labels(0.05 * w, 0.15 * h, 0.05 * w, 0.85 * h);
        break;
    case GdtPicture::totalAxialRunout: {
        const double x0 = 0.2 * w;
        const double x1 = 0.8 * w;
        auto m = [&](double x) {
            const double q = 6.28 * (x - x0) / (0.6 * w);
            return h / 2 + 6 * std::sin(3 * q) + 10 * std::sin(0.8 * q) + 4 * std::cos(2 * q);
        };
        const QRectF zone(0.2 * w, h / 2 - 40, 0.6 * w, 80);
        fillRect(p, zone, 0.2);
        p.setPen(zoneEdge2);
        p.setBrush(Qt::NoBrush);
        p.drawRect(zone);
        QPainterPath band;
        for (double x = x0; x <= x1; x += 3) {
            if (x == x0) {
                band.moveTo(x0, m(x0) - 20);
                band.lineTo(x0, m(x0) + 20);
            } else {
                band.lineTo(x, m(x) - 20);
            }
        }
        for (double x = x1; x >= x0; x -= 3)
            band.lineTo(x, m(x) + 20);
        band.closeSubpath();
        fillPath(p, band, kReal);
        for (double x = 0.3 * w; x <= 0.7 * w + 1e-9; x += 0.2 * w)
            line(p, {x, h / 2 - 60}, {x, h / 2 + 60}, stroke(kOrange, 2));
        labels(0.05 * w, 0.15 * h, 0.05 * w, 0.85 * h);
        break;
    }
    }
    p.restore();
}

}  // namespace dorvilex::manuals
