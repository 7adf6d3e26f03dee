#pragma once

#include "app/core/base/UiOnly.h"

#include "app/cad/records/CanvasStroke.h"
#include "app/lathe_cad/drawing/CadRecords.h"
#include "app/lathe_cad/drawing/LatheView.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dorvilex::lathe_cad {

using Stroke = cad::CanvasStroke;

// What the drawing painter draws on: a QPainter on screen or into an image,
// or a recording of the calls for tests. Dashes are cut by the painter, so
// both see the same solid pieces.
class LatheCanvas {
public:
    virtual ~LatheCanvas() = default;
    virtual void fillRect(double x, double y, double w, double h, std::uint32_t color) = 0;
    virtual void line(CanvasPoint a, CanvasPoint b, const Stroke& stroke) = 0;
    // Angles in radians on the canvas (y down), sweep signed.
    virtual void arc(CanvasPoint centre, double radius, double startAngle, double sweep, const Stroke& stroke)
        = 0;
    virtual void ring(CanvasPoint centre, double radius, const Stroke& stroke) = 0;
    virtual void fillCircle(CanvasPoint centre, double radius, std::uint32_t color) = 0;
    virtual void fillPolygon(const std::vector<CanvasPoint>& corners, std::uint32_t color) = 0;
    // Filled with a vertical gradient from `top` to `bottom`: each stop a
    // position from 0 to 1 and its colour.
    virtual void fillPolygonGradient(const std::vector<CanvasPoint>& corners, double top, double bottom,
                                     const std::vector<std::pair<double, std::uint32_t>>& stops)
        = 0;
    virtual void fillRoundedRect(double x, double y, double w, double h, double radius, std::uint32_t color)
        = 0;
    virtual CanvasSize textSize(const std::string& text, double pixelSize, int weight) = 0;
    // `rotation` in degrees about the text's top left corner.
    virtual void text(CanvasPoint topLeft, const std::string& text, double pixelSize, int weight,
                      std::uint32_t color, double rotation = 0.0)
        = 0;
};

// `color` with its alpha replaced by `alpha` (0 to 1).
std::uint32_t withAlpha(std::uint32_t color, double alpha);

}  // namespace dorvilex::lathe_cad
