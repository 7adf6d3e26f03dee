#pragma once

#include "app/core/base/UiOnly.h"

#include "app/lathe_cad/canvas/LatheCanvas.h"
#include "app/ui/paint/StaticTextCache.h"

#include <QFont>
#include <QPainter>
#include <QStaticText>

namespace dorvilex::lathe_cad {

// The painter's calls on a QPainter (a widget or an off-screen image). Text
// layouts are kept by text, size and weight for the painter's lifetime, so
// the same ruler numbers and labels are laid out once.
class QPainterCanvas final : public LatheCanvas {
public:
    explicit QPainterCanvas(QPainter& painter);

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

private:
    const QStaticText& layout(const std::string& text, double pixelSize, int weight);
    void usePen(const Stroke& stroke);
    QFont font(double pixelSize, int weight) const;

    void antialias(bool on);

    QPainter& m_painter;
    Stroke m_pen;
    bool m_penSet = false;
    bool m_antialias = true;
    ui::StaticTextCache m_layouts;
};

}  // namespace dorvilex::lathe_cad
