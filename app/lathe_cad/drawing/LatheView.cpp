#include "app/lathe_cad/drawing/LatheView.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dorvilex::lathe_cad {

namespace {

constexpr std::array<double, 7> kGridSteps{0.5, 1, 2, 5, 10, 20, 50};

double fitScale(double available, double extent)
{
    const double divisor = std::isfinite(extent) && extent > 0.0 ? extent : 1.0;
    const double scale = available / divisor;
    return std::isfinite(scale) ? scale : 0.0;
}

}  // namespace

double chooseGridStep(double pixelsPerMm)
{
    double step = 5.0;
    for (double s : kGridSteps) {
        const double px = s * pixelsPerMm;
        if (px >= 15.0 && px <= 50.0) {
            step = s;
            break;
        }
    }
    // A 5 mm step is chosen again by nearness to 25 px: at 7.2 px/mm 2 mm
    // (14.4 px) is nearer than 5 mm (36 px).
    if (step == 5.0) {
        double best = kGridSteps[0];
        for (double s : kGridSteps)
            if (std::abs(s * pixelsPerMm - 25.0) < std::abs(best * pixelsPerMm - 25.0))
                best = s;
        step = best;
    }
    return step;
}

void LatheView::fit(CanvasSize size, double rawDiameter, double rawLength)
{
    canvasSize = size;
    const double availableWidth = std::max(size.width - 100.0, 1.0);
    const double availableHeight = std::max(size.height - 100.0, 1.0);
    const double fitZ = fitScale(availableWidth, rawLength);
    const double fitX = fitScale(availableHeight, rawDiameter);
    const double base = std::max(std::min(fitZ, fitX), 0.01);
    scaleZ = std::max(zoom * base, 0.01);
    scaleX = scaleZ;
    gridStep = chooseGridStep(scaleZ);
    gridPixels = gridStep * scaleZ;
    originX = pan.x + 60.0;
    originY = size.height / 2.0 + pan.y;
}

void LatheView::zoomAt(CanvasPoint focus, double requested)
{
    const double next = std::clamp(requested, minZoom, maxZoom);
    const double factor = 1.0 - next / zoom;
    pan.x += (focus.x - originX) * factor;
    pan.y += (focus.y - originY) * factor;
    zoom = next;
}

}  // namespace dorvilex::lathe_cad
