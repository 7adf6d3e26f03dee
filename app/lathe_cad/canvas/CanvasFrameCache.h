#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/canvas/LatheCadCanvasPainter.h"

#include <QImage>

#include <cstdint>
#include <vector>

class QPainter;

namespace dorvilex::lathe_cad {

// Paints the canvas in two layers: the drawing, kept as an image while it
// does not change, and over it what follows the pointer (the snap marks and
// an element being dragged). A drag over a large drawing then repaints the
// few things that move, not every element.
class CanvasFrameCache {
public:
    // The image is drawn anew whenever anything it shows differs: the view,
    // the selection, or any point of the elements and dimensions.
    void paint(QPainter& painter, const CanvasScene& scene, CanvasSize size, double ratio);
    // After a change the scene does not show (the language of the rulers).
    void invalidate() { m_key.clear(); }
    int rebuilds() const { return m_rebuilds; }

private:
    QImage m_base;
    std::vector<double> m_key;
    int m_rebuilds = 0;
};

}  // namespace dorvilex::lathe_cad
