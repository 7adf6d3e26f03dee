#pragma once

#include "app/lathe_cad/drawing/CadRecords.h"

#include <optional>

namespace dorvilex::lathe_cad {

struct CanvasSize {
    double width = 0.0;
    double height = 0.0;
};

// The mapping between canvas pixels and lathe coordinates. X is a diameter:
// one pixel up is 2 / scaleX mm of diameter. Both scales are always equal,
// so a millimetre of radius and one along Z look the same length.
class LatheView {
public:
    double scaleX = 1.0;  // px per mm of radius
    double scaleZ = 1.0;  // px per mm along Z
    double originX = 40.0;  // canvas x of Z = 0
    double originY = 0.0;  // canvas y of the spindle axis
    double gridPixels = 20.0;
    double gridStep = 5.0;  // mm
    double zoom = 1.0;
    CanvasPoint pan;
    std::optional<CanvasSize> canvasSize;

    static constexpr double minZoom = 0.5;
    static constexpr double maxZoom = 25.0;

    // X negative below the axis; callers wanting a diameter take |X|.
    MachinePoint screenToModel(CanvasPoint p) const
    {
        return {(originY - p.y) / scaleX * 2.0, (p.x - originX) / scaleZ};
    }
    CanvasPoint modelToScreen(MachinePoint m) const
    {
        return {originX + m.z * scaleZ, originY - m.x / 2.0 * scaleX};
    }

    // Fits the raw stock into the canvas less a 100 px margin, at the zoom,
    // chooses the grid step and puts the axis at mid-height, Z 0 at 60 px
    // (both moved by the pan).
    void fit(CanvasSize size, double rawDiameter, double rawLength);
    // Zooms to `requested` (clamped) keeping `focus` on its pixel at the next fit.
    void zoomAt(CanvasPoint focus, double requested);
    void reset()
    {
        zoom = 1.0;
        pan = {};
    }
    bool isReset() const { return zoom == 1.0 && pan.x == 0.0 && pan.y == 0.0; }
};

// The grid step (mm) for a scale: the first of 0.5 … 50 mm between 15 and
// 50 px, and where that is 5 mm (or none fits) the one nearest to 25 px.
double chooseGridStep(double pixelsPerMm);

}  // namespace dorvilex::lathe_cad
