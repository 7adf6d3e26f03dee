#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/screens/MillingCanvas.h"
#include "app/ui/paint/StaticTextCache.h"

#include <QFont>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStaticText>

#include <vector>

namespace dorvilex::milling_cad {

// What a canvas keeps from one frame to the next: the laid-out texts and the
// stamped discs, which do not depend on the view. A screen holds one for its
// life; a canvas given none keeps them for its own frame only.
struct MillingCanvasCache {
    // The ruler's numbers change with every pan and zoom: past this many
    // layouts the cache starts again rather than growing.
    static constexpr qsizetype maxLayouts = 512;
    struct Sprite {
        double radius;
        std::uint32_t fill;
        std::uint32_t ringColor;
        double ringWidth;
        QImage image;
    };
    ui::StaticTextCache layouts{maxLayouts};
    QString fontKey;
    std::vector<Sprite> sprites;  // a handful: a plain search
    qreal ratio = 0.0;
};

// The canvas on a QPainter (screen, image or PDF page).
class MillingQPainterCanvas final : public MillingCanvas {
public:
    explicit MillingQPainterCanvas(QPainter& painter, MillingCanvasCache* cache = nullptr);
    ~MillingQPainterCanvas() override;
    MillingQPainterCanvas(const MillingQPainterCanvas&) = delete;
    MillingQPainterCanvas& operator=(const MillingQPainterCanvas&) = delete;
    void fillRect(double x, double y, double w, double h, std::uint32_t color) override;
    void line(Point a, Point b, const Stroke& stroke) override;
    void polyline(const std::vector<Point>& points, bool closed, const Stroke& stroke) override;
    void arc(Point centre, double radius, double startAngle, double sweep, const Stroke& stroke) override;
    void ring(Point centre, double radius, const Stroke& stroke) override;
    void ellipseArc(Point centre, double rx, double ry, double startAngle, double sweep,
                    const Stroke& stroke) override;
    void fillPolygon(const std::vector<Point>& points, std::uint32_t color) override;
    void fillPie(Point centre, double radius, double startAngle, double sweep, std::uint32_t color) override;
    void fillCircle(Point centre, double radius, std::uint32_t color) override;
    void strokeRect(double x, double y, double w, double h, const Stroke& stroke) override;
    void text(Point at, const std::string& text, double pixelSize, int weight, std::uint32_t color,
              TextAnchor anchor) override;
    void hatch(double x, double y, double w, double h, std::uint32_t color) override;
    void hatchedRect(double x, double y, double w, double h, std::uint32_t fill,
                     std::uint32_t hatchColor) override;
    void crispLine(Point a, Point b, const Stroke& stroke) override;
    void marker(Point centre, double radius, std::uint32_t fill, const Stroke& ring) override;
    void slot(Point p0, Point p1, double r, const Stroke& stroke) override;

private:
    // The rectangle filled with a pattern brush from its corner, unsmoothed.
    void fillPattern(double x, double y, double w, double h, const QBrush& brush);
    void usePen(const Stroke& stroke);
    void usePen(const Stroke& stroke, Qt::PenCapStyle cap);
    const QStaticText& layout(const std::string& text, double pixelSize, int weight);
    QFont font(double pixelSize, int weight) const;
    // Small discs and rings (markers, dots) are drawn once per look into an
    // image and stamped: thousands of them per frame otherwise cost more than
    // the rest of the drawing.
    const QImage& sprite(double radius, std::uint32_t fill, const Stroke* ring);
    void stamp(const QImage& sprite, Point centre);
    // Opaque strokes wider than a pixel take the engine's line rasteriser.
    static bool onLinePath(const Stroke& stroke);
    // The arc as straight pieces appended to m_lines, each within a fifth of
    // a device pixel of the curve.
    void appendArcPieces(Point centre, double radius, double startAngle, double sweep);
    void strokePieces(const Stroke& stroke);

    QPainter& m_painter;
    MillingCanvasCache m_ownCache;
    MillingCanvasCache& m_cache;
    QFont m_baseFont;
    Stroke m_pen;
    Qt::PenCapStyle m_cap = Qt::FlatCap;
    bool m_penSet = false;
    qreal m_ratio = 1.0;
    // Reused by the outlines of a frame.
    QPolygonF m_points;
    QPainterPath m_path;
    std::vector<QLineF> m_lines;
};

}  // namespace dorvilex::milling_cad
