#include "app/milling_cad/screens/MillingQPainterCanvas.h"

#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace dorvilex::milling_cad {

namespace {

QColor qc(std::uint32_t argb) { return QColor::fromRgba(argb); }
QPointF qp(Point p) { return {p.u, p.v}; }
constexpr double degrees = 180.0 / std::numbers::pi;

}  // namespace

MillingQPainterCanvas::MillingQPainterCanvas(QPainter& painter) : m_painter(painter)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

QFont MillingQPainterCanvas::font(double pixelSize, int weight) const
{
    QFont f = m_painter.font();
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    f.setWeight(static_cast<QFont::Weight>(weight));
    return f;
}

const QStaticText& MillingQPainterCanvas::layout(const std::string& text, double pixelSize, int weight)
{
    const QString key = QString::number(pixelSize) + QLatin1Char('/') + QString::number(weight)
                        + QLatin1Char('/') + QString::fromStdString(text);
    auto it = m_layouts.find(key);
    if (it == m_layouts.end()) {
        QStaticText laid(QString::fromStdString(text));
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font(pixelSize, weight));
        it = m_layouts.insert(key, laid);
    }
    return *it;
}

void MillingQPainterCanvas::usePen(const Stroke& stroke)
{
    // Runs of lines share a stroke: the pen is set once for them.
    if (m_penSet && m_pen.color == stroke.color && m_pen.width == stroke.width
        && m_pen.roundCap == stroke.roundCap)
        return;
    m_penSet = true;
    m_pen = stroke;
    QPen pen(qc(stroke.color), stroke.width);
    pen.setCapStyle(stroke.roundCap ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(stroke.roundCap ? Qt::RoundJoin : Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
}

void MillingQPainterCanvas::fillRect(double x, double y, double w, double h, std::uint32_t color)
{
    m_painter.fillRect(QRectF(x, y, w, h), qc(color));
}

void MillingQPainterCanvas::line(Point a, Point b, const Stroke& stroke)
{
    usePen(stroke);
    m_painter.drawLine(qp(a), qp(b));
}

void MillingQPainterCanvas::polyline(const std::vector<Point>& points, bool closed, const Stroke& stroke)
{
    usePen(stroke);
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points)
        poly << qp(p);
    if (closed)
        m_painter.drawPolygon(poly);
    else
        m_painter.drawPolyline(poly);
}

void MillingQPainterCanvas::arc(Point c, double r, double start, double sweep, const Stroke& stroke)
{
    usePen(stroke);
    // Qt counts angles counter-clockwise on screen, ours grow towards +y.
    const QRectF box(c.u - r, c.v - r, 2 * r, 2 * r);
    m_painter.drawArc(box, static_cast<int>(std::lround(-start * degrees * 16)),
                      static_cast<int>(std::lround(-sweep * degrees * 16)));
}

void MillingQPainterCanvas::ring(Point c, double r, const Stroke& stroke)
{
    usePen(stroke);
    m_painter.drawEllipse(qp(c), r, r);
}

void MillingQPainterCanvas::fillCircle(Point c, double r, std::uint32_t color)
{
    m_painter.save();
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qc(color));
    m_painter.drawEllipse(qp(c), r, r);
    m_painter.restore();
    m_penSet = false;
}

void MillingQPainterCanvas::strokeRect(double x, double y, double w, double h, const Stroke& stroke)
{
    usePen(stroke);
    m_painter.drawRect(QRectF(x, y, w, h));
}

void MillingQPainterCanvas::text(Point at, const std::string& text, double pixelSize, int weight,
                                 std::uint32_t color, TextAnchor anchor)
{
    const QStaticText& laid = layout(text, pixelSize, weight);
    const QSizeF size = laid.size();
    QPointF topLeft = qp(at);
    if (anchor == TextAnchor::centre)
        topLeft -= QPointF(size.width() / 2, size.height() / 2);
    else if (anchor == TextAnchor::rightMiddle)
        topLeft -= QPointF(size.width(), size.height() / 2);
    m_painter.save();
    m_painter.setFont(font(pixelSize, weight));
    m_painter.setPen(qc(color));
    m_painter.drawStaticText(topLeft, laid);
    m_painter.restore();
    m_penSet = false;
}

}  // namespace dorvilex::milling_cad
