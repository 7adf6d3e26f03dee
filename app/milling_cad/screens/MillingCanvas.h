#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/drawing/MillingRecords.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dorvilex::milling_cad {

struct Stroke {
    std::uint32_t color = 0xFF000000;
    double width = 1.0;
    bool roundCap = false;
};

enum class TextAnchor { topLeft, centre, rightMiddle };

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
    virtual void fillCircle(Point centre, double radius, std::uint32_t color) = 0;
    virtual void strokeRect(double x, double y, double w, double h, const Stroke& stroke) = 0;
    virtual void text(Point at, const std::string& text, double pixelSize, int weight, std::uint32_t color,
                      TextAnchor anchor)
        = 0;
};

// `color` with its alpha replaced by `alpha` (0 to 1).
std::uint32_t withAlpha(std::uint32_t color, double alpha);

}  // namespace dorvilex::milling_cad
