/*
 * Turns the canvas calls into QPainter calls and skips state changes that would set what is
 * already set. Lines, arcs and rings go through usePen, which remembers the last stroke; the
 * circle, polygon and text calls put their own pen or brush on the painter and clear m_penSet, so
 * the next stroke sets its pen again. The antialiasing hint is mirrored in m_antialias in the same
 * way. Both records hold only while nothing else changes the painter's pen, brush or antialiasing
 * during this object's use. Measuring and drawing text share one store of layouts.
 */
#include "app/lathe_cad/canvas/QPainterCanvas.h"

#include <QLinearGradient>

#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <numbers>

namespace dorvilex::lathe_cad {

namespace {

QColor qc(std::uint32_t argb) { return QColor::fromRgba(argb); }
QPointF qp(CanvasPoint p) { return {p.x, p.y}; }
// Degrees per radian; arc multiplies by a further 16 for Qt's angle unit.
constexpr double kDegrees = 180.0 / std::numbers::pi;

}  // namespace

// The painter is kept by reference and has to outlive the canvas. Antialiasing is switched on here
// to agree with m_antialias starting as true; otherwise the first antialias(true) would return
// early with the hint still off.
QPainterCanvas::QPainterCanvas(QPainter& painter) : m_painter(painter)
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
}

QFont QPainterCanvas::font(double pixelSize, int weight) const
{
    return ui::StaticTextCache::sizedFont(m_painter.font(), pixelSize, weight);
}

const QStaticText& QPainterCanvas::layout(const std::string& text, double pixelSize, int weight)
{
    return m_layouts.layout(text, m_painter.font(), pixelSize, weight);
}

// The early return also relies on the brush still being empty, which holds because the calls that
// set a brush clear m_penSet. A further stroke property that shapes the pen has to join this
// comparison, or a change in it alone would be ignored.
void QPainterCanvas::usePen(const Stroke& stroke)
{
    // Runs of lines share a stroke: the pen is set once for them.
    if (m_penSet && m_pen.color == stroke.color && m_pen.width == stroke.width
        && m_pen.roundCap == stroke.roundCap)
        return;
    m_penSet = true;
    m_pen = stroke;
    QPen pen(qc(stroke.color), stroke.width);
    pen.setCapStyle(stroke.roundCap ? Qt::RoundCap : Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    // Without this, drawEllipse in ring would fill the circle with the brush of an earlier fill.
    m_painter.setBrush(Qt::NoBrush);
}

void QPainterCanvas::antialias(bool on)
{
    if (on == m_antialias)
        return;
    m_antialias = on;
    m_painter.setRenderHint(QPainter::Antialiasing, on);
}

void QPainterCanvas::fillRect(double x, double y, double w, double h, std::uint32_t color)
{
    // This overload takes the colour directly and touches neither pen nor brush, so the remembered
    // stroke stays valid.
    m_painter.fillRect(QRectF(x, y, w, h), qc(color));
}

void QPainterCanvas::line(CanvasPoint a, CanvasPoint b, const Stroke& stroke)
{
    usePen(stroke);
    // Lines along the axes (the grid, most of a turned profile) are crisp
    // without antialiasing, which costs most of a frame's raster time.
    antialias(!(a.x == b.x || a.y == b.y));
    m_painter.drawLine(qp(a), qp(b));
}

void QPainterCanvas::arc(CanvasPoint c, double r, double startAngle, double sweep, const Stroke& stroke)
{
    antialias(true);
    usePen(stroke);
    // Qt's angles run counter-clockwise on screen, in 1/16 degree; ours follow y down.
    const QRectF box(c.x - r, c.y - r, 2 * r, 2 * r);
    // Both angles change sign because the direction of turning is reversed. A start of 0 with a
    // sweep of π/2, clockwise on screen, becomes 0 and -90 × 16 = -1440.
    m_painter.drawArc(box, static_cast<int>(std::lround(-startAngle * kDegrees * 16)),
                      static_cast<int>(std::lround(-sweep * kDegrees * 16)));
}

void QPainterCanvas::ring(CanvasPoint c, double r, const Stroke& stroke)
{
    antialias(true);
    usePen(stroke);
    m_painter.drawEllipse(qp(c), r, r);
}

void QPainterCanvas::fillCircle(CanvasPoint c, double r, std::uint32_t color)
{
    // The pen and brush set below replace the stroke's, so even an identical stroke afterwards has
    // to set them again.
    m_penSet = false;
    antialias(true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qc(color));
    m_painter.drawEllipse(qp(c), r, r);
}

void QPainterCanvas::fillPolygon(const std::vector<CanvasPoint>& corners, std::uint32_t color)
{
    QPolygonF polygon;
    for (const CanvasPoint& p : corners)
        polygon << qp(p);
    m_penSet = false;
    antialias(true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qc(color));
    // drawPolygon joins the last corner to the first, so callers need not repeat the starting
    // corner.
    m_painter.drawPolygon(polygon);
}

void QPainterCanvas::fillPolygonGradient(const std::vector<CanvasPoint>& corners, double top, double bottom,
                                         const std::vector<std::pair<double, std::uint32_t>>& stops)
{
    QPolygonF polygon;
    for (const CanvasPoint& p : corners)
        polygon << qp(p);
    // Both ends share x = 0, so the colour changes with y only. With top 5 and bottom 65, a stop
    // at 0.5 lies at y = 35.
    QLinearGradient gradient(0.0, top, 0.0, bottom);
    for (const auto& [at, color] : stops)
        gradient.setColorAt(at, qc(color));
    m_penSet = false;
    antialias(true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(gradient);
    m_painter.drawPolygon(polygon);
}

void QPainterCanvas::fillRoundedRect(double x, double y, double w, double h, double radius,
                                     std::uint32_t color)
{
    m_penSet = false;
    antialias(true);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qc(color));
    m_painter.drawRoundedRect(QRectF(x, y, w, h), radius, radius);
}

CanvasSize QPainterCanvas::textSize(const std::string& text, double pixelSize, int weight)
{
    const QSizeF size = layout(text, pixelSize, weight).size();
    return {size.width(), size.height()};
}

void QPainterCanvas::text(CanvasPoint topLeft, const std::string& text, double pixelSize, int weight,
                          std::uint32_t color, double rotation)
{
    // The reference points into the layout store, so no other layout is requested between here and
    // the drawing.
    const QStaticText& laid = layout(text, pixelSize, weight);
    m_penSet = false;
    m_painter.setPen(qc(color));
    m_painter.setFont(font(pixelSize, weight));
    if (rotation == 0.0) {
        m_painter.drawStaticText(qp(topLeft), laid);
        return;
    }
    // Saved after the pen and font are set, so restore undoes only the transform. Translating
    // before rotating makes the text turn about its top left corner; at -90 degrees it runs up the
    // screen.
    m_painter.save();
    m_painter.translate(qp(topLeft));
    m_painter.rotate(rotation);
    m_painter.drawStaticText(QPointF(0, 0), laid);
    m_painter.restore();
}

}  // namespace dorvilex::lathe_cad
