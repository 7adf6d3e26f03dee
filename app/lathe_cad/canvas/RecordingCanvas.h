#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/canvas/LatheCanvas.h"

namespace dorvilex::lathe_cad {

// Keeps every call, for tests of what a painter draws. Text is measured as
// 0.6 × size per character by 1.2 × size, so positions are predictable.
class RecordingCanvas final : public LatheCanvas {
public:
    enum class Kind {
        fillRect,
        line,
        arc,
        ring,
        fillCircle,
        fillPolygon,
        fillPolygonGradient,
        fillRoundedRect,
        text
    };
    struct Op {
        Kind kind;
        std::vector<CanvasPoint> points{};  // line: a, b; arc, circles: centre; rect: top left, size
        double radius = 0.0;  // also the rounded rect's corner
        double startAngle = 0.0;
        double sweep = 0.0;
        std::uint32_t color = 0;
        double width = 0.0;
        std::string text{};
        double textSize = 0.0;
        int weight = 400;
        double rotation = 0.0;
        // fillPolygonGradient: the span from top to bottom and the stops.
        double top = 0.0;
        double bottom = 0.0;
        std::vector<std::pair<double, std::uint32_t>> stops{};
    };
    std::vector<Op> ops;

    std::vector<Op> of(Kind kind) const;
    std::vector<Op> withColor(std::uint32_t color) const;
    const Op* findText(const std::string& text) const;

    void fillRect(double x, double y, double w, double h, std::uint32_t color) override;
    void line(CanvasPoint a, CanvasPoint b, const Stroke& stroke) override;
    void arc(CanvasPoint centre, double radius, double startAngle, double sweep,
             const Stroke& stroke) override;
    void ring(CanvasPoint centre, double radius, const Stroke& stroke) override;
    void fillCircle(CanvasPoint centre, double radius, std::uint32_t color) override;
    void fillPolygon(const std::vector<CanvasPoint>& corners, std::uint32_t color) override;
    void fillPolygonGradient(const std::vector<CanvasPoint>& corners, double top, double bottom,
                             const std::vector<std::pair<double, std::uint32_t>>& stops) override;
    void fillRoundedRect(double x, double y, double w, double h, double radius, std::uint32_t color) override;
    CanvasSize textSize(const std::string& text, double pixelSize, int weight) override;
    void text(CanvasPoint topLeft, const std::string& text, double pixelSize, int weight, std::uint32_t color,
              double rotation) override;
};

}  // namespace dorvilex::lathe_cad
