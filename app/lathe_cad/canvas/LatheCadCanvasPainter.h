#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/canvas/LatheCanvas.h"
#include "app/lathe_cad/drawing/LatheDrawing.h"

#include <optional>
#include <string>
#include <vector>

namespace dorvilex::lathe_cad {

// What the editor hands the painter for one frame, read only.
// A machine axis as the drawing shows it: its name, its function
// ("radiale", "longitudinale", …) and its direction.
struct CadAxis {
    std::string name;
    std::string function;
    bool isPositive = true;
};

struct CanvasScene {
    const LatheDrawing& drawing;
    bool isDark = false;
    std::optional<CanvasPoint> snapPoint{};
    std::optional<CanvasPoint> snapTarget{};
    std::optional<std::string> snapLabel{};
    std::optional<CanvasPoint> hoverPoint{};
    std::string radialAxisName = "X";
    std::string longitudinalAxisName = "Z";
    bool radialAxisPositive = true;
    bool longitudinalAxisPositive = true;
    Translate tr{};
    // An element left out of the frame (one being dragged, drawn apart).
    std::optional<std::size_t> hiddenElement{};
};

// The scene's axis labels from the machine's axes: the first radial and the
// first longitudinal one; "X" and "Z", both positive, where there is none.
void applyAxes(CanvasScene& scene, const std::vector<CadAxis>& axes);

// Paints the drawing area in one fixed-order pass: background, grid and
// ruler numbers, raw stock, bore, axes, the mirrored half, the elements,
// snap marks, dimensions and the zoom badge.
class LatheCadCanvasPainter {
public:
    explicit LatheCadCanvasPainter(const CanvasScene& scene) : m_scene(scene) {}
    void paint(LatheCanvas& canvas, CanvasSize size) const;

    void drawGrid(LatheCanvas& canvas, CanvasSize size) const;
    void drawGridLabels(LatheCanvas& canvas, CanvasSize size) const;
    void drawRawStock(LatheCanvas& canvas) const;
    void drawBore(LatheCanvas& canvas) const;
    void drawAxes(LatheCanvas& canvas, CanvasSize size) const;
    void drawElement(LatheCanvas& canvas, const CadElement& element, bool selected, bool mirrored) const;
    void drawDimension(LatheCanvas& canvas, const CadDimension& dimension, bool selected) const;
    void drawSnapMarker(LatheCanvas& canvas, CanvasPoint at) const;
    void drawSnapTarget(LatheCanvas& canvas, CanvasPoint at) const;
    void drawZoomBadge(LatheCanvas& canvas, CanvasSize size) const;

private:
    const CanvasScene& m_scene;
};

// A filled arrowhead with its tip at `tip`, pointing away from `other`.
void drawArrowhead(LatheCanvas& canvas, CanvasPoint tip, CanvasPoint other, std::uint32_t color);
// Dashes of `dash` px every `period` px along a to b, the last one cut at b.
void drawDashedLine(LatheCanvas& canvas, CanvasPoint a, CanvasPoint b, double dash, double period,
                    const Stroke& stroke);

}  // namespace dorvilex::lathe_cad
