#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/records/CanvasStroke.h"
#include "app/milling_cad/drawing/MillingRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorvilex::milling_cad {

using Stroke = cad::CanvasStroke;

enum class TextAnchor { topLeft, centre, rightMiddle, topCentre };

// What the milling painter draws on: a QPainter on screen or into an image,
// or a recording of the calls for tests. Points are canvas pixels, y down.
class MillingCanvas {
public:
    virtual ~MillingCanvas() = default;
    virtual void fillRect(double x, double y, double w, double h, std::uint32_t color) = 0;
    virtual void line(Point a, Point b, const Stroke& stroke) = 0;
    virtual void polyline(const std::vector<Point>& points, bool closed, const Stroke& stroke) = 0;
    // Angles in radians on the canvas (y down), sweep signed.
    virtual void arc(Point centre, double radius, double startAngle, double sweep, const Stroke& stroke) = 0;
    virtual void ring(Point centre, double radius, const Stroke& stroke) = 0;
    // An arc of the ellipse with half axes rx and ry about `centre`; the
    // angles are the ellipse's parameter, as for the circle.
    virtual void ellipseArc(Point centre, double rx, double ry, double startAngle, double sweep,
                            const Stroke& stroke)
        = 0;
    virtual void fillPolygon(const std::vector<Point>& points, std::uint32_t color) = 0;
    // A filled sector of the circle, angles as for arc.
    virtual void fillPie(Point centre, double radius, double startAngle, double sweep, std::uint32_t color)
        = 0;
    virtual void fillCircle(Point centre, double radius, std::uint32_t color) = 0;
    virtual void strokeRect(double x, double y, double w, double h, const Stroke& stroke) = 0;
    virtual void text(Point at, const std::string& text, double pixelSize, int weight, std::uint32_t color,
                      TextAnchor anchor)
        = 0;
    // Lines at 45° from upper right to lower left, every 8 px, inside the
    // rectangle; the one through (x, y) is the first.
    virtual void hatch(double x, double y, double w, double h, std::uint32_t color) = 0;
    // A filled rectangle with the hatch over it.
    virtual void hatchedRect(double x, double y, double w, double h, std::uint32_t fill,
                             std::uint32_t hatchColor)
    {
        fillRect(x, y, w, h, fill);
        hatch(x, y, w, h, hatchColor);
    }
    // A filled dot with a ring of the same radius.
    virtual void marker(Point centre, double radius, std::uint32_t fill, const Stroke& ring)
    {
        fillCircle(centre, radius, fill);
        this->ring(centre, radius, ring);
    }
    // The outline of a slot: two sides and two half circles of radius r
    // about the end centres (a circle when they meet).
    virtual void slot(Point p0, Point p1, double r, const Stroke& stroke);
    // A line that needs no smoothing (grid and axis lines).
    virtual void crispLine(Point a, Point b, const Stroke& stroke) { line(a, b, stroke); }
};

// `color` with its alpha replaced by `alpha` (0 to 1).
std::uint32_t withAlpha(std::uint32_t color, double alpha);

}  // namespace dorvilex::milling_cad
