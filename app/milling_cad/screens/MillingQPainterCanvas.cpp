#include "app/milling_cad/screens/MillingQPainterCanvas.h"

#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dorvilex::milling_cad {

namespace {

QColor qc(std::uint32_t argb) { return QColor::fromRgba(argb); }
QPointF qp(Point p) { return {p.u, p.v}; }
constexpr double degrees = 180.0 / std::numbers::pi;
constexpr double largestSprite = 14.0;

}  // namespace

MillingQPainterCanvas::MillingQPainterCanvas(QPainter& painter, MillingCanvasCache* cache)
    : m_painter(painter), m_cache(cache ? *cache : m_ownCache), m_baseFont(painter.font())
{
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::TextAntialiasing);
    if (QPaintDevice* device = m_painter.device())
        m_ratio = device->devicePixelRatioF();
    // Stamps are drawn for one pixel ratio, layouts for one font.
    if (m_cache.ratio != m_ratio) {
        m_cache.sprites.clear();
        m_cache.ratio = m_ratio;
    }
    if (const QString key = m_baseFont.key(); m_cache.fontKey != key) {
        m_cache.layouts.clear();
        m_cache.fontKey = key;
    }
}

MillingQPainterCanvas::~MillingQPainterCanvas() { m_painter.setFont(m_baseFont); }

const QImage& MillingQPainterCanvas::sprite(double radius, std::uint32_t fill, const Stroke* ring)
{
    const std::uint32_t ringColor = ring ? ring->color : 0;
    const double ringWidth = ring ? ring->width : 0.0;
    for (const MillingCanvasCache::Sprite& s : m_cache.sprites)
        if (s.radius == radius && s.fill == fill && s.ringColor == ringColor && s.ringWidth == ringWidth)
            return s.image;
    const double half = radius + ringWidth + 1.0;
    const int side = static_cast<int>(std::ceil(2.0 * half * m_ratio));
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(m_ratio);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(side / m_ratio / 2.0, side / m_ratio / 2.0);
    if (fill) {
        p.setPen(Qt::NoPen);
        p.setBrush(qc(fill));
        p.drawEllipse(c, radius, radius);
    }
    if (ring) {
        p.setPen(QPen(qc(ring->color), ring->width));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(c, radius, radius);
    }
    p.end();
    m_cache.sprites.push_back({radius, fill, ringColor, ringWidth, std::move(image)});
    return m_cache.sprites.back().image;
}

void MillingQPainterCanvas::fillPattern(double x, double y, double w, double h, const QBrush& brush)
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setBrushOrigin(QPointF(x, y));
    m_painter.fillRect(QRectF(x, y, w, h), brush);
    m_painter.restore();
    m_penSet = false;
}

void MillingQPainterCanvas::hatch(double x, double y, double w, double h, std::uint32_t color)
{
    if (w <= 0 || h <= 0)
        return;
    // Qt's diagonal pattern is the same family of lines, x + y constant and
    // 8 px apart; the brush origin puts one through the corner.
    QBrush brush(qc(color), Qt::BDiagPattern);
    fillPattern(x, y, w, h, brush);
}

void MillingQPainterCanvas::hatchedRect(double x, double y, double w, double h, std::uint32_t fill,
                                        std::uint32_t hatchColor)
{
    if (w <= 0 || h <= 0)
        return;
    // One opaque tile holds the ground and its share of the hatch: a single
    // copy-fill instead of a fill and a blend over the whole plate.
    const int period = std::max(1, static_cast<int>(std::lround(8 * m_ratio)));
    const int thick = std::max(1, static_cast<int>(std::lround(m_ratio)));
    const QColor ground = qc(fill), ink = qc(hatchColor);
    const double a = ink.alphaF();
    const QColor mixed = QColor::fromRgbF(ground.redF() * (1 - a) + ink.redF() * a,
                                          ground.greenF() * (1 - a) + ink.greenF() * a,
                                          ground.blueF() * (1 - a) + ink.blueF() * a, ground.alphaF());
    QImage tile(period, period, QImage::Format_ARGB32_Premultiplied);
    for (int j = 0; j < period; ++j)
        for (int i = 0; i < period; ++i)
            tile.setPixelColor(i, j, (i + j) % period < thick ? mixed : ground);
    QBrush brush(tile);
    // The tile is in device pixels; the brush works in logical ones.
    brush.setTransform(QTransform::fromScale(1 / m_ratio, 1 / m_ratio));
    fillPattern(x, y, w, h, brush);
}

void MillingQPainterCanvas::crispLine(Point a, Point b, const Stroke& stroke)
{
    // Grid and axes are axis-parallel: a one-pixel rectangle is the
    // cheapest line there is.
    const double t = std::max(1.0 / m_ratio, std::round(stroke.width * m_ratio) / m_ratio);
    if (a.u == b.u) {
        const double x = std::round(a.u * m_ratio) / m_ratio;
        fillRect(x, std::min(a.v, b.v), t, std::abs(b.v - a.v), stroke.color);
        return;
    }
    if (a.v == b.v) {
        const double y = std::round(a.v * m_ratio) / m_ratio;
        fillRect(std::min(a.u, b.u), y, std::abs(b.u - a.u), t, stroke.color);
        return;
    }
    line(a, b, stroke);
}

QFont MillingQPainterCanvas::font(double pixelSize, int weight) const
{
    return ui::StaticTextCache::sizedFont(m_baseFont, pixelSize, weight);
}

const QStaticText& MillingQPainterCanvas::layout(const std::string& text, double pixelSize, int weight)
{
    return m_cache.layouts.layout(text, m_baseFont, pixelSize, weight);
}

void MillingQPainterCanvas::usePen(const Stroke& stroke)
{
    usePen(stroke, stroke.roundCap ? Qt::RoundCap : Qt::FlatCap);
}

void MillingQPainterCanvas::usePen(const Stroke& stroke, Qt::PenCapStyle cap)
{
    // Runs of lines share a stroke: the pen is set once for them.
    if (m_penSet && m_pen.color == stroke.color && m_pen.width == stroke.width && m_cap == cap)
        return;
    m_penSet = true;
    m_pen = stroke;
    m_cap = cap;
    QPen pen(qc(stroke.color), stroke.width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(Qt::MiterJoin);
    m_painter.setPen(pen);
    m_painter.setBrush(Qt::NoBrush);
}

void MillingQPainterCanvas::fillRect(double x, double y, double w, double h, std::uint32_t color)
{
    const QRectF r(x, y, w, h);
    // A rectangle on whole device pixels needs no smoothing, and without it
    // the engine fills spans instead of rasterising an outline: the ground,
    // the grid and the axes are about two hundred of them a frame.
    const auto whole = [this](double v) { return v * m_ratio == std::round(v * m_ratio); };
    if (whole(x) && whole(y) && whole(w) && whole(h)) {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.fillRect(r, qc(color));
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        return;
    }
    m_painter.fillRect(r, qc(color));
}

void MillingQPainterCanvas::line(Point a, Point b, const Stroke& stroke)
{
    // A round end costs the engine a full outline of the stroke; a flat one
    // goes through its line rasteriser. An opaque line gets its round ends
    // as two stamped discs instead: the same pixels, a third of the work.
    // (Translucent ones would show the overlap, so they keep the round pen.)
    if (stroke.roundCap && (stroke.color >> 24) == 0xFF && stroke.width > 1.0
        && stroke.width <= 2 * largestSprite) {
        usePen(stroke, Qt::FlatCap);
        m_painter.drawLine(qp(a), qp(b));
        const QImage& end = sprite(stroke.width / 2, stroke.color, nullptr);
        stamp(end, a);
        stamp(end, b);
        return;
    }
    usePen(stroke);
    m_painter.drawLine(qp(a), qp(b));
}

void MillingQPainterCanvas::polyline(const std::vector<Point>& points, bool closed, const Stroke& stroke)
{
    usePen(stroke);
    // One buffer for every outline of the frame, not one each.
    m_points.clear();
    for (const Point& p : points)
        m_points << qp(p);
    if (closed)
        m_painter.drawPolygon(m_points);
    else
        m_painter.drawPolyline(m_points);
}

bool MillingQPainterCanvas::onLinePath(const Stroke& stroke)
{
    return (stroke.color >> 24) == 0xFF && stroke.width > 1.0 && stroke.width <= 2 * largestSprite;
}

void MillingQPainterCanvas::appendArcPieces(Point c, double r, double start, double sweep)
{
    // A chord of angle a lies r (1 - cos(a / 2)) off its arc.
    constexpr double tolerance = 0.2;
    const double rDevice = r * m_ratio;
    const double step = rDevice > tolerance ? 2.0 * std::acos(1.0 - tolerance / rDevice) : std::numbers::pi;
    const int n = std::clamp(static_cast<int>(std::ceil(std::abs(sweep) / step)), 1, 720);
    // Each next point by one turn of the same small rotation: no sine per point.
    const double da = sweep / n, cd = std::cos(da), sd = std::sin(da);
    double x = r * std::cos(start), y = r * std::sin(start);
    for (int k = 0; k < n; ++k) {
        const double nx = x * cd - y * sd, ny = x * sd + y * cd;
        m_lines.emplace_back(c.u + x, c.v + y, c.u + nx, c.v + ny);
        x = nx;
        y = ny;
    }
}

void MillingQPainterCanvas::strokePieces(const Stroke& stroke)
{
    // Flat ends: the pieces meet at a few degrees, so the notch left at the
    // outside of each joint is far below a pixel.
    usePen(stroke, Qt::FlatCap);
    m_painter.drawLines(m_lines.data(), static_cast<int>(m_lines.size()));
}

void MillingQPainterCanvas::arc(Point c, double r, double start, double sweep, const Stroke& stroke)
{
    // A curve costs the engine a full outline of the stroke; straight
    // pieces go through its line rasteriser.
    if (onLinePath(stroke) && r > 0 && std::isfinite(r) && std::isfinite(start) && std::isfinite(sweep)) {
        m_lines.clear();
        appendArcPieces(c, r, start, sweep);
        strokePieces(stroke);
        if (stroke.roundCap && std::abs(sweep) < 2 * std::numbers::pi) {
            const QImage& end = sprite(stroke.width / 2, stroke.color, nullptr);
            stamp(end, {m_lines.front().x1(), m_lines.front().y1()});
            stamp(end, {m_lines.back().x2(), m_lines.back().y2()});
        }
        return;
    }
    usePen(stroke);
    // Qt counts angles counter-clockwise on screen, ours grow towards +y.
    const QRectF box(c.u - r, c.v - r, 2 * r, 2 * r);
    m_painter.drawArc(box, static_cast<int>(std::lround(-start * degrees * 16)),
                      static_cast<int>(std::lround(-sweep * degrees * 16)));
}

void MillingQPainterCanvas::ellipseArc(Point c, double rx, double ry, double start, double sweep,
                                       const Stroke& stroke)
{
    usePen(stroke);
    // Qt's arcs of an ellipse take the same parameter angle, counted the
    // other way round.
    QPainterPath path;
    const QRectF box(c.u - rx, c.v - ry, 2 * rx, 2 * ry);
    path.arcMoveTo(box, -start * degrees);
    path.arcTo(box, -start * degrees, -sweep * degrees);
    m_painter.drawPath(path);
}

void MillingQPainterCanvas::fillPolygon(const std::vector<Point>& points, std::uint32_t color)
{
    QPolygonF poly;
    poly.reserve(static_cast<qsizetype>(points.size()));
    for (const Point& p : points)
        poly << qp(p);
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qc(color));
    m_painter.drawPolygon(poly);
    m_painter.setBrush(Qt::NoBrush);
    m_penSet = false;
}

void MillingQPainterCanvas::fillPie(Point c, double r, double start, double sweep, std::uint32_t color)
{
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qc(color));
    m_painter.drawPie(QRectF(c.u - r, c.v - r, 2 * r, 2 * r),
                      static_cast<int>(std::lround(-start * degrees * 16)),
                      static_cast<int>(std::lround(-sweep * degrees * 16)));
    m_painter.setBrush(Qt::NoBrush);
    m_penSet = false;
}

void MillingQPainterCanvas::ring(Point c, double r, const Stroke& stroke)
{
    if (r <= largestSprite) {
        stamp(sprite(r, 0, &stroke), c);
        return;
    }
    if (onLinePath(stroke) && std::isfinite(r)) {
        m_lines.clear();
        appendArcPieces(c, r, 0.0, 2 * std::numbers::pi);
        strokePieces(stroke);
        return;
    }
    usePen(stroke);
    m_painter.drawEllipse(qp(c), r, r);
}

void MillingQPainterCanvas::stamp(const QImage& s, Point c)
{
    // On whole device pixels: the stamp is copied, not resampled.
    const QSizeF size = s.deviceIndependentSize();
    const double x = std::round((c.u - size.width() / 2) * m_ratio) / m_ratio;
    const double y = std::round((c.v - size.height() / 2) * m_ratio) / m_ratio;
    m_painter.drawImage(QPointF(x, y), s);
}

void MillingQPainterCanvas::marker(Point c, double r, std::uint32_t fill, const Stroke& ring)
{
    if (r > largestSprite) {
        MillingCanvas::marker(c, r, fill, ring);
        return;
    }
    stamp(sprite(r, fill, &ring), c);
}

void MillingQPainterCanvas::slot(Point p0, Point p1, double r, const Stroke& stroke)
{
    const double len = std::hypot(p1.u - p0.u, p1.v - p0.v);
    if (len < 0.001) {
        this->ring(p0, r, stroke);
        return;
    }
    if (onLinePath(stroke) && r > 0 && std::isfinite(r)) {
        // Both sides and both ends as straight pieces in one call.
        const double a = std::atan2(p1.v - p0.v, p1.u - p0.u);
        const double nu = -std::sin(a) * r, nv = std::cos(a) * r;
        m_lines.clear();
        m_lines.emplace_back(p0.u - nu, p0.v - nv, p1.u - nu, p1.v - nv);
        appendArcPieces(p1, r, a - std::numbers::pi / 2, std::numbers::pi);
        m_lines.emplace_back(p1.u + nu, p1.v + nv, p0.u + nu, p0.v + nv);
        appendArcPieces(p0, r, a + std::numbers::pi / 2, std::numbers::pi);
        strokePieces(stroke);
        return;
    }
    // One path for the whole outline: one stroke instead of four.
    const double a = std::atan2(p1.v - p0.v, p1.u - p0.u) * degrees;
    // Cleared, the path keeps its storage for the next slot.
    QPainterPath& path = m_path;
    path.clear();
    path.arcMoveTo(QRectF(p1.u - r, p1.v - r, 2 * r, 2 * r), 90 - a);
    path.arcTo(QRectF(p1.u - r, p1.v - r, 2 * r, 2 * r), 90 - a, -180);
    path.arcTo(QRectF(p0.u - r, p0.v - r, 2 * r, 2 * r), -90 - a, -180);
    path.closeSubpath();
    usePen(stroke);
    m_painter.drawPath(path);
}

void MillingQPainterCanvas::fillCircle(Point c, double r, std::uint32_t color)
{
    if (r <= largestSprite) {
        stamp(sprite(r, color, nullptr), c);
        return;
    }
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(qc(color));
    m_painter.drawEllipse(qp(c), r, r);
    m_painter.setBrush(Qt::NoBrush);
    m_penSet = false;
}

void MillingQPainterCanvas::strokeRect(double x, double y, double w, double h, const Stroke& stroke)
{
    // Opaque and wider than a pixel: four square-ended lines give the same
    // mitred corners through the engine's line rasteriser instead of a full
    // outline of the stroke.
    if ((stroke.color >> 24) == 0xFF && stroke.width > 1.0 && w > 0 && h > 0) {
        usePen(stroke, Qt::SquareCap);
        const QLineF sides[4]
            = {{x, y, x + w, y}, {x + w, y, x + w, y + h}, {x + w, y + h, x, y + h}, {x, y + h, x, y}};
        m_painter.drawLines(sides, 4);
        return;
    }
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
    else if (anchor == TextAnchor::topCentre)
        topLeft -= QPointF(size.width() / 2, 0);
    // The font and pen are simply set: a saved and restored painter state
    // per text costs more than the text (the font goes back at the end).
    m_painter.setFont(font(pixelSize, weight));
    m_painter.setPen(qc(color));
    m_painter.drawStaticText(topLeft, laid);
    m_penSet = false;
}

}  // namespace dorvilex::milling_cad
