#pragma once

#include "app/core/base/UiOnly.h"

#include "app/milling_cad/drawing/MillingCadEditor.h"
#include "app/milling_cad/screens/MillingCanvas.h"

#include <optional>

namespace dorvilex::milling_cad {

inline constexpr std::uint32_t selectionOrange = 0xFFFF9800;
inline constexpr std::uint32_t eraserRed = 0xFFF44336;
inline constexpr std::uint32_t previewPurple = 0xFF9C27B0;
inline constexpr std::uint32_t snapGreen = 0xFF4CAF50;
inline constexpr std::uint32_t plateBlue = 0xFF1565C0;
inline constexpr std::uint32_t dimensionIndigo = 0xFF1A237E;
inline constexpr std::uint32_t axisGray = 0xFF888888;

// The whole drawing area of the milling editor, in twelve steps: ground,
// grid, plate, axes and ruler, elements, tool preview, selection frame,
// marquee, snapping marks, eraser, dimensions and custom snap points. Reads
// the editor and changes nothing; elements wholly off the canvas are left
// out. The selected and eraser-marked elements are drawn over the others, so
// that what stays put during a drag or a marquee can be kept as one picture
// (`MillingCanvasLayers`) and the frame stays the same either way.
class MillingCadCanvasPainter {
public:
    explicit MillingCadCanvasPainter(const MillingCadEditor& editor) : m_editor(editor) {}
    void paint(MillingCanvas& canvas, double w, double h) const;

    // The parts of `paint`, in its order: ground to ruler; the elements
    // neither selected nor marked (or only the others) whose reach meets
    // `visible`; the rest, from the tool preview on.
    void paintBackground(MillingCanvas& c, double w, double h) const;
    void paintElements(MillingCanvas& c, bool highlighted, const CanvasRect& visible) const;
    void paintOverlays(MillingCanvas& c) const;
    // Selected or marked by the eraser: drawn in the highlight pass.
    bool highlighted(std::size_t index) const;
    // What the element can paint, its width and its dots included; nothing
    // when a coordinate is no finite number (the element may then paint
    // anywhere).
    std::optional<CanvasRect> reach(const MillingCadElement& e) const;

private:
    void paintGrid(MillingCanvas& c, double w, double h) const;
    void paintPlate(MillingCanvas& c) const;
    void paintAxes(MillingCanvas& c, double w, double h) const;
    void paintElement(MillingCanvas& c, const MillingCadElement& e, bool selected, bool marked,
                      const CanvasRect& visible) const;
    void paintPreview(MillingCanvas& c) const;
    void paintDimensions(MillingCanvas& c) const;

    const MillingCadEditor& m_editor;
};

void drawArrowHead(MillingCanvas& c, Point from, Point to, const Stroke& stroke);
void drawPointMarker(MillingCanvas& c, Point p, bool highlighted);
// Dashes 4 px long every 7 px from `from` towards `to`.
void drawDashedLine(MillingCanvas& c, const Stroke& stroke, Point from, Point to);
// The ruler's number: no decimals when whole, else one.
std::string rulerText(double value);

}  // namespace dorvilex::milling_cad
