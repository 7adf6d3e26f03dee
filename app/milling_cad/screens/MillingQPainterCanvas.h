#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/screens/MillingCanvas.h"

#include <QFont>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStaticText>

#include <vector>

namespace dorvilex::milling_cad {

// The canvas on a QPainter (screen, image or PDF page).
class MillingQPainterCanvas final : public MillingCanvas {
public:
    explicit MillingQPainterCanvas(QPainter& painter);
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
    void usePen(const Stroke& stroke);
    void usePen(const Stroke& stroke, Qt::PenCapStyle cap);
    const QStaticText& layout(const std::string& text, double pixelSize, int weight);
    QFont font(double pixelSize, int weight) const;
    // Small discs and rings (markers, dots) are drawn once per look into an
    // image and stamped: thousands of them per frame otherwise cost more than
    // the rest of the drawing.
    const QImage& sprite(double radius, std::uint32_t fill, const Stroke* ring);
    void stamp(const QImage& sprite, Point centre);

    QPainter& m_painter;
    Stroke m_pen;
    Qt::PenCapStyle m_cap = Qt::FlatCap;
    bool m_penSet = false;
    QHash<QString, QStaticText> m_layouts;
    struct Sprite {
        double radius;
        std::uint32_t fill;
        std::uint32_t ringColor;
        double ringWidth;
        QImage image;
    };
    std::vector<Sprite> m_sprites;  // a handful per frame: a plain search
    qreal m_ratio = 1.0;
    // Reused by the outlines of a frame.
    QPolygonF m_points;
    QPainterPath m_path;
};

}  // namespace dorvilex::milling_cad
